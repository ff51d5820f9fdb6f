#include "skin/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

namespace orvane {
namespace {

// A reader of the format the suffix names, or, when that format cannot read
// the file (a picture whose name says otherwise), one that finds the format.
template <typename Result, typename Read>
Result readNamed(const QString &path, Read read, bool (*good)(const Result &))
{
    QImageReader named;
    named.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    named.setAutoDetectImageFormat(false);
    named.setFileName(path);
    Result result = read(named);
    if (good(result))
        return result;
    QImageReader any(path);
    return read(any);
}

} // namespace

QImage readPicture(const QString &path)
{
    return readNamed<QImage>(
        path, [](QImageReader &reader) { return reader.read(); },
        [](const QImage &image) { return !image.isNull(); });
}

QSize pictureSize(const QString &path)
{
    return readNamed<QSize>(
        path, [](QImageReader &reader) { return reader.size(); },
        [](const QSize &size) { return size.isValid(); });
}

} // namespace orvane
