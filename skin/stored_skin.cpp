#include "skin/picture_file.h"
#include "skin/skin_reader.h"

#include <QFile>
#include <QImageReader>

// Outside any namespace: the resource initialiser is declared at global scope.
static void initSkinResources()
{
    Q_INIT_RESOURCE(orvane_skins);
}

namespace orvane {

const SkinRead &storedSkin()
{
    static const SkinRead read = [] {
        initSkinResources();
        const QString folder = QStringLiteral(":/orvane/skins/iOS4_Ext.skn/");
        QFile settings(folder + QStringLiteral("skin.ini"));
        if (!settings.open(QIODevice::ReadOnly))
            return SkinRead{std::nullopt, QStringLiteral("the stored skin is missing")};
        // Most screens use one density: the other set is decoded only if drawn.
        return readSkin(
            settings.readAll(),
            [folder](const QString &file) { return readPicture(folder + file); },
            [&folder](const QString &file) { return pictureSize(folder + file); });
    }();
    return read;
}

std::jthread readStoredSkinAside(std::function<void()> thenDecode)
{
#ifdef Q_OS_WIN
    // The image plug-ins are searched for on this thread, before the reader's
    // first picture: on Windows the search matches file names with a regular
    // expression, whose JIT stack is a thread_local with a destructor, and a
    // MinGW build mishandles those as a thread ends (a std::thread crashes on
    // freed memory, a QThread hangs the program's exit), so no thread but the
    // GUI thread may make one. The reader only decodes.
    QImageReader::supportedImageFormats();
#endif
    return std::jthread([thenDecode = std::move(thenDecode)] {
        storedSkin();
        if (thenDecode)
            thenDecode();
    });
}

} // namespace orvane
