#include "app/run_program.h"

#include "app/application_icon.h"
#include "app/application_title.h"
#include "app/first_page_picture.h"
#include "app/main_window.h"
#include "skin/bundled_fonts.h"
#include "skin/skin_reader.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <orvane/build_config.h>
#include <utility>

namespace orvane {
namespace {

// Calls back once the first paint of the watched window is done: the paint
// event comes before the drawing and the flush, so the call is queued behind them.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(std::function<void()> callback) : m_callback(std::move(callback)) {}
    bool armed() const { return bool(m_callback); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_callback) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, std::exchange(m_callback, {}), Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_callback;
};

} // namespace

int runProgram(int argc, char *argv[], std::function<void()> firstShown)
{
#ifdef Q_OS_LINUX
    // A Wayland client can neither place its window nor cut its outline: ask
    // for X11 (XWayland under a Wayland session) unless the user chose.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
    QApplication app(argc, argv);
    // Decoding the skin's pictures, the icon and the first page's picture are
    // the longest steps before the window and need nothing of the GUI
    // thread's, so they run beside the font registration and the form's
    // making, the first page's picture on a thread of its own: it takes as
    // long as the other two. The GUI thread waits for each picture only where
    // it first uses it.
    std::jthread skinReader = readStoredSkinAside([] { applicationIconImages(); });
    std::jthread pageReader([dense = qApp->devicePixelRatio() > 1.0] { firstPageImage(dense); });
    // Not the display name: Qt would append that to the window's caption.
    QCoreApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
    // Lets the task bar and the window manager match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(build::kApplicationId));

    if (!installBundledFonts())
        std::fputs("orvane: the bundled fonts could not be installed; text may not fit.\n", stderr);

    FirstPaintWatcher watcher(std::move(firstShown));
    TForm1 Form1({QByteArray(build::kServiceHost), QString::fromUtf8(build::kMakerSite)});
    if (watcher.armed())
        Form1.installEventFilter(&watcher);
    Form1.show();
    return QApplication::exec();
}

} // namespace orvane
