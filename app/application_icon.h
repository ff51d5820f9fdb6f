#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace orvane {

// The application icon's pictures at every size it has, decoded once, by
// whichever thread asks first; the others wait for them.
const QList<QImage> &applicationIconImages();

// The icon made of them; the task bar shows it, the caption does not. GUI thread.
QIcon applicationIcon();

} // namespace orvane
