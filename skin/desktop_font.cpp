#include "skin/desktop_font.h"

#include "skin/bundled_fonts.h"
#include "skin/face_metrics.h"
#include "skin/skin_settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QThread>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace orvane {
namespace {

struct WindowsMetrics {
    int unitsPerEm = 2048;
    int cell = 2288; // usWinAscent + usWinDescent of Arial and of its stand-in
};

// Fonts are made on the GUI thread only: the skin is read on a thread of its
// own while the GUI thread registers the bundled fonts, and the metrics below
// are kept unguarded.
void requireGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qFatal("orvane: a font was made off the GUI thread");
}

// From the face's OS/2 table; Arial's values when the face has none. The
// bundled faces are read from their own bytes: asking the font database would
// load a font engine at a size nothing draws in.
WindowsMetrics windowsMetrics(const QFont &font)
{
    static QHash<QString, WindowsMetrics> known;
    const QString key = font.family() + (font.bold() ? u"/b"_s : u"/r"_s);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;

    std::optional<FaceMetrics> face;
    if (font.family() == bundledFontFamily()) {
        face = readFaceMetrics(bundledFace(font.bold()));
    } else if (const QRawFont raw = QRawFont::fromFont(font); raw.isValid()) {
        face = readFaceMetrics(int(raw.unitsPerEm()), raw.fontTable("OS/2"));
    }
    WindowsMetrics metrics;
    if (face && face->unitsPerEm > 0 && face->winAscent + face->winDescent > 0)
        metrics = {face->unitsPerEm, face->winAscent + face->winDescent};
    known.insert(key, metrics);
    return metrics;
}

} // namespace

int emPixelsForHeight(const QFont &font, int height)
{
    requireGuiThread();
    if (height < 0)
        return -height;
    const WindowsMetrics metrics = windowsMetrics(font);
    return qMax(1, height * metrics.unitsPerEm / metrics.cell);
}

QFont desktopFont(QStringView family, int height, bool bold)
{
    const bool desktopFamily = family == u"Arial" || family == u"MS Sans Serif";
    QFont font(desktopFamily ? bundledFontFamily() : family.toString());
    font.setBold(bold);
    font.setPixelSize(emPixelsForHeight(font, height));
    return font;
}

QFont DesktopFontSpec::font() const
{
    QFont result = desktopFont(family, height, bold);
    result.setUnderline(underline);
    return result;
}

std::optional<DesktopFontSpec> parseDesktopFont(QByteArrayView text)
{
    const QList<QByteArrayView> parts = splitValue(text, ',');
    if (parts.size() < 2)
        return std::nullopt;
    DesktopFontSpec font;
    font.family = QString::fromLatin1(parts[0].trimmed());
    bool ok = false;
    font.height = parts[1].trimmed().toInt(&ok);
    if (!ok || font.family.isEmpty() || font.height == 0)
        return std::nullopt;
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QByteArrayView style = parts[i].trimmed();
        if (style == "bold")
            font.bold = true;
        else if (style == "underline")
            font.underline = true;
        else
            return std::nullopt;
    }
    return font;
}

bool applyDesktopFont(QWidget *widget)
{
    const QVariant value = widget->property(kDesktopFontProperty);
    if (!value.isValid())
        return false;
    const std::optional<DesktopFontSpec> font = parseDesktopFont(value.toString().toLatin1());
    if (!font)
        return false;
    widget->setFont(font->font());
    return true;
}

void applyDesktopFonts(QWidget *root)
{
    applyDesktopFont(root);
    for (QWidget *child : root->findChildren<QWidget *>())
        applyDesktopFont(child);
}

} // namespace orvane
