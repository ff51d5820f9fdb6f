#include "app/first_page_picture.h"

#include "skin/picture_file.h"

// Outside any namespace: the resource initialiser is declared at global scope.
static void initPictureResources()
{
    Q_INIT_RESOURCE(orvane_pictures);
}

using namespace Qt::Literals::StringLiterals;

namespace orvane {
namespace {

QImage decode(bool dense)
{
    initPictureResources();
    // Three bytes a pixel: the picture has no transparency, and the conversion
    // from the decoder's four is exact both ways.
    return readPicture(dense ? u":/orvane/pictures/first_page@2x.jpg"_s
                             : u":/orvane/pictures/first_page.jpg"_s)
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace

const QImage &firstPageImage(bool dense)
{
    if (dense) {
        static const QImage image = decode(true);
        return image;
    }
    static const QImage image = decode(false);
    return image;
}

} // namespace orvane
