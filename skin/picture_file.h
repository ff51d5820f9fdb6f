#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orvane {

// A picture of the program's own, in the format its file name's suffix names
// (found from the content only when that fails). Qt's image reader, left to
// find the format itself, loads every image plug-in to ask it before trying
// its own readers: named, a format Qt reads itself loads none, and another
// loads its own plug-in only.
QImage readPicture(const QString &path);
QSize pictureSize(const QString &path);

} // namespace orvane
