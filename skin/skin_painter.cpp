#include "skin/skin_painter.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvane {
namespace {

// Slice boundaries along one axis: 0, first, end - last, end.
std::array<int, 4> cuts(int length, int first, int last)
{
    if (first + last > length && first + last > 0) {
        const int shrunk = length * first / (first + last);
        first = shrunk;
        last = length - shrunk;
    }
    return {0, first, length - last, length};
}

// Large pieces (the frame, the page) are drawn straight each time: kept whole
// they would hold megabytes for the program's life. A slice drawn straight
// lands on the same pixels with the same values as through a kept picture as
// long as the painter moves by whole device pixels only.
constexpr qint64 kLargestKeptPixels = 128 * 1024;

bool drawsStraight(const QPainter &painter, qreal ratio, QSize target)
{
    const QTransform &moved = painter.worldTransform();
    return qint64(target.width()) * target.height() * qint64(ratio * ratio) > kLargestKeptPixels &&
           ratio == qreal(int(ratio)) && moved.type() <= QTransform::TxTranslate &&
           moved.dx() * ratio == qreal(int(moved.dx() * ratio)) &&
           moved.dy() * ratio == qreal(int(moved.dy() * ratio));
}

// Whether every pixel of `part` of a 32-bit `image` is the same.
bool isUniform(const QImage &image, const QRect &part)
{
    const QRgb first = image.pixel(part.topLeft());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

enum class Uniform { Scale, Fill };

// Draws `part` of `image` (whose pixels are `scale` times the logical ones)
// over `onto`, copied alone: smooth scaling must not sample its neighbours.
// With Uniform::Fill a 32-bit part of one colour is filled with it, as
// nearest-pixel scaling would leave it.
void drawSlice(QPainter &painter, const QImage &image, int scale, const QRect &part,
               const QRect &onto, Uniform uniform)
{
    const QRect pixels(part.topLeft() * scale, part.size() * scale);
    if (uniform == Uniform::Fill && isUniform(image, pixels))
        painter.fillRect(onto, QColor::fromRgb(image.pixel(pixels.topLeft())));
    else
        painter.drawImage(QRectF(onto), image.copy(pixels));
}

// Draws `from` of `image` (whose pixels are `scale` times the logical ones) over
// `to` in nine slices, each with drawSlice(). Slices wholly outside `visible`,
// when it is valid, are skipped.
void drawSlices(QPainter &painter, const QImage &image, int scale, const QRect &from,
                const QMargins &slices, const QRect &to, const QRect &visible = {})
{
    const NineSlices s = nineSlices(from.size(), slices, to.size());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect part(from.left() + s.sourceX[column], from.top() + s.sourceY[row],
                             s.sourceX[column + 1] - s.sourceX[column],
                             s.sourceY[row + 1] - s.sourceY[row]);
            const QRect onto(to.left() + s.targetX[column], to.top() + s.targetY[row],
                             s.targetX[column + 1] - s.targetX[column],
                             s.targetY[row + 1] - s.targetY[row]);
            if (part.isEmpty() || onto.isEmpty() ||
                (visible.isValid() && !visible.intersects(onto)))
                continue;
            drawSlice(painter, image, scale, part, onto, Uniform::Scale);
        }
    }
}

// The picture's gray levels, each in all three channels of a 32-bit pixel:
// the painter then scales it onto a 32-bit outline as it is, converting
// nothing. A one-bit picture is read bit by bit, each pixel taking its
// colour's level as Qt's conversion to gray gives it.
QImage grayLevels(const QImage &image)
{
    const bool msbFirst = image.format() == QImage::Format_Mono;
    if ((!msbFirst && image.format() != QImage::Format_MonoLSB) || image.colorCount() != 2)
        return image.convertToFormat(QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_RGB32);
    QImage pair(2, 1, image.format());
    pair.setColorTable(image.colorTable());
    pair.setPixel(0, 0, 0);
    pair.setPixel(1, 0, 1);
    const QImage levels = pair.convertToFormat(QImage::Format_Grayscale8);
    const QRgb level[2] = {
        qRgb(levels.constScanLine(0)[0], levels.constScanLine(0)[0], levels.constScanLine(0)[0]),
        qRgb(levels.constScanLine(0)[1], levels.constScanLine(0)[1], levels.constScanLine(0)[1])};
    QImage gray(image.size(), QImage::Format_RGB32);
    gray.setDevicePixelRatio(image.devicePixelRatio());
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *bits = image.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(gray.scanLine(y));
        for (int x = 0; x < width; x += 8) {
            const uint byte = bits[x >> 3];
            for (int bit = 0; bit < 8 && x + bit < width; ++bit)
                out[x + bit] = level[(byte >> (msbFirst ? 7 - bit : bit)) & 1];
        }
    }
    return gray;
}

// Whether rows `from` to `to` - 1 of a 32-bit `image` are alike.
bool rowsAlike(const QImage &image, int from, int to)
{
    const size_t bytes = size_t(image.width()) * sizeof(QRgb);
    for (int y = from + 1; y < to; ++y) {
        if (std::memcmp(image.constScanLine(y), image.constScanLine(from), bytes) != 0)
            return false;
    }
    return true;
}

// An outline's rectangles, gathered row by row from top to bottom: the runs of
// dark pixels of each row (dark is inside, as a one-bit conversion by threshold
// would have it), a row like the one above it only lengthening that row's.
class OutlineRows {
public:
    explicit OutlineRows(int width) : m_above(size_t(width)) {}

    void add(const QRgb *row, int y)
    {
        const int width = int(m_above.size());
        if (m_started && std::memcmp(row, m_above.data(), m_above.size() * sizeof(QRgb)) == 0) {
            lengthenTo(y);
            return;
        }
        std::memcpy(m_above.data(), row, m_above.size() * sizeof(QRgb));
        m_started = true;
        m_rowStart = qsizetype(m_rects.size());
        for (int x = 0; x < width;) {
            if (qBlue(row[x]) >= 128) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && qBlue(row[x]) < 128)
                ++x;
            m_rects.emplace_back(QPoint(from, y), QPoint(x - 1, y));
        }
    }

    // The last row added, repeated down to `y`.
    void lengthenTo(int y)
    {
        for (qsizetype i = m_rowStart; i < qsizetype(m_rects.size()); ++i)
            m_rects[size_t(i)].setBottom(y);
    }

    QRegion region() const
    {
        QRegion region;
        region.setRects(m_rects.data(), int(m_rects.size()));
        return region;
    }

private:
    std::vector<QRgb> m_above; // the last row added
    bool m_started = false;
    qsizetype m_rowStart = 0; // index in m_rects of the last row's first
    std::vector<QRect> m_rects;
};

} // namespace

NineSlices nineSlices(QSize source, const QMargins &slices, QSize target)
{
    return {cuts(source.width(), slices.left(), slices.right()),
            cuts(source.height(), slices.top(), slices.bottom()),
            cuts(target.width(), slices.left(), slices.right()),
            cuts(target.height(), slices.top(), slices.bottom())};
}

void drawSkinPiece(QPainter &painter, const Skin &skin, const SkinPiece &piece, SkinState state,
                   const QRect &target)
{
    const SkinPicture *picture = skin.picture(piece.picture);
    if (!picture || target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const bool dense =
        ratio > 1.0 && !picture->image2x.isNull() && !picture->image2x.image().isNull();
    const QImage &image = dense ? picture->image2x.image() : picture->image;
    const QRect source = piece.rect(state);
    const QMargins &s = piece.slices;
    const int scale = dense ? 2 : 1;

    if (drawsStraight(painter, ratio, target.size())) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSlices(painter, image, scale, source, s, target,
                   painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : QRect());
        painter.restore();
        return;
    }

    // The image's key names the skin's picture; the source rectangle, its state.
    const QString key =
        u"orvane-skin/%1/%2,%3,%4,%5/%6,%7,%8,%9/%10x%11@%12"_s
            .arg(QString::number(image.cacheKey()), QString::number(source.x()),
                 QString::number(source.y()), QString::number(source.width()),
                 QString::number(source.height()), QString::number(s.left()),
                 QString::number(s.top()), QString::number(s.right()), QString::number(s.bottom()))
            .arg(target.width())
            .arg(target.height())
            .arg(ratio);
    QPixmap sliced;
    if (!QPixmapCache::find(key, &sliced)) {
        sliced = QPixmap((QSizeF(target.size()) * ratio).toSize());
        sliced.setDevicePixelRatio(ratio);
        sliced.fill(Qt::transparent);
        QPainter onto(&sliced);
        onto.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSlices(onto, image, scale, source, s, QRect(QPoint(0, 0), target.size()));
        onto.end();
        QPixmapCache::insert(key, sliced);
    }
    painter.drawPixmap(target.topLeft(), sliced);
}

QRegion frameMask(const Skin &skin, QSize size)
{
    const SkinPicture *mask = skin.picture(skin.frame.mask);
    if (!mask || size.isEmpty())
        return {};
    const QImage source = grayLevels(mask->image);
    const NineSlices s = nineSlices(source.size(), skin.frame.face.slices, size);
    // Drawn one row of slices at a time, each row whole (a slice drawn in part
    // may sample other pixels), and the middle row, where its picture's rows
    // are alike, one pixel high: drawing the whole window and reading it back
    // was the dearest step of showing it.
    OutlineRows rows(size.width());
    for (int row = 0; row < 3; ++row) {
        const int top = s.targetY[row];
        const int height = s.targetY[row + 1] - top;
        if (height <= 0)
            continue;
        const bool once = row == 1 && rowsAlike(source, s.sourceY[1], s.sourceY[2]);
        QImage band(size.width(), once ? 1 : height, QImage::Format_RGB32);
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            for (int column = 0; column < 3; ++column) {
                const QRect part(s.sourceX[column], s.sourceY[row],
                                 s.sourceX[column + 1] - s.sourceX[column],
                                 s.sourceY[row + 1] - s.sourceY[row]);
                const QRect onto(s.targetX[column], 0, s.targetX[column + 1] - s.targetX[column],
                                 band.height());
                // Nearest pixels: a mask has no half-transparent edge to blend.
                if (!part.isEmpty() && !onto.isEmpty())
                    drawSlice(painter, source, 1, part, onto, Uniform::Fill);
            }
        }
        for (int y = 0; y < band.height(); ++y)
            rows.add(reinterpret_cast<const QRgb *>(band.constScanLine(y)), top + y);
        if (once)
            rows.lengthenTo(top + height - 1);
    }
    return rows.region();
}

} // namespace orvane
