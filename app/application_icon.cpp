#include "app/application_icon.h"

#include "skin/picture_file.h"

#include <QPixmap>

// Outside any namespace: the resource initialiser is declared at global scope.
static void initIconResources()
{
    Q_INIT_RESOURCE(orvane_icon);
}

using namespace Qt::Literals::StringLiterals;

namespace orvane {

const QList<QImage> &applicationIconImages()
{
    static const QList<QImage> images = [] {
        initIconResources();
        // Premultiplied, as a pixmap keeps them: the icon's pixmaps then share
        // these pictures' memory instead of converting copies.
        const auto read = [](const QString &path) {
            return readPicture(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QList<QImage> decoded;
        for (const int size : {16, 32, 48, 64}) {
            decoded.append(read(u":/orvane/icon/orvane_%1.png"_s.arg(size)));
            decoded.append(read(u":/orvane/icon/orvane_%1@2x.png"_s.arg(size)));
        }
        return decoded;
    }();
    return images;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const QImage &image : applicationIconImages())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace orvane
