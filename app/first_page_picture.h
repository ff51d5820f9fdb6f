#pragma once

#include <QImage>

namespace orvane {

// The first page's picture for a dense screen or not, decoded once, by
// whichever thread asks first; the others wait for it.
const QImage &firstPageImage(bool dense);

} // namespace orvane
