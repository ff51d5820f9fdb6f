/*
 * Checks that destroying a NetworkWorker while its run() waits ends the process with a message on
 * stderr, instead of letting run() return. Since that ends the process, main has two roles. Given
 * the flag argument alone, it runs the failing scenario as a child. Otherwise it runs the Qt test,
 * which starts this same executable with the flag and inspects how the child ended.
 */
#include "app/network_worker.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>
#include <string_view>

using namespace orvane;

namespace {

constexpr std::string_view kDestroyWhileWaiting = "--destroy-while-waiting";

// The fault the worker guards against: its owner destroyed from inside the wait.
int destroyWhileWaiting()
{
    auto worker = std::make_unique<NetworkWorker>();
    // A zero-delay timer fires only once run() processes events, so the reset lands inside the
    // wait.
    QTimer::singleShot(0, [&worker] { worker.reset(); });
    const bool finished = worker->run([](http::HttpClient &, const http::CancelToken &cancel) {
        while (!cancel.isCancelled())
            QThread::msleep(10);
    });
    return finished ? 0 : 1;
}

} // namespace

class TestNetworkWorker : public QObject {
    Q_OBJECT

private slots:
    void destroyedWhileRunWaitsEndsTheProgram();
};

// Rather than run() going on with a worker that is gone.
void TestNetworkWorker::destroyedWhileRunWaitsEndsTheProgram()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kDestroyWhileWaiting)});
    QVERIFY(child.waitForFinished(60'000));
    // Exit codes 0 and 1 both mean run() returned, so only a crash or a higher code passes.
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() > 1);
    const QByteArray said = child.readAllStandardError();
    QVERIFY2(said.contains("NetworkWorker destroyed while run() waits"), said.constData());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && argv[1] == kDestroyWhileWaiting)
        return destroyWhileWaiting();
    TestNetworkWorker test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_network_worker.moc"
