/*
 * Tests reading, saving and deleting a login kept as two lines in a file named cap.log in a given
 * folder, or in the current directory when no folder is passed. Table-driven rows feed raw bytes
 * to readSavedLogin and compare the login, password and error text that come back. Other tests
 * replace single steps of SavedLoginFileSteps, or build real failures with held handles, sockets
 * and file-size limits. They check the error wording and that a failed save leaves the old file
 * whole with no second file beside it.
 */
#include "service/saved_login.h"

#include <QFile>
#include <QLocalServer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <QScopeGuard>
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {

QString pathIn(const QTemporaryDir &dir)
{
    // Native separators, because the expected error texts below quote the path exactly as pathIn
    // gives it.
    return QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("cap.log")));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A marker instead of an empty array, so a missing file cannot pass as an expected empty
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The error text starts with its fixed words and the quoted full path, and goes
// on with the system's description of the cause.
void verifyFileError(const std::optional<QString> &error, QStringView what, const QString &path)
{
    QVERIFY(error.has_value());
    // For "Cannot open file" and /t/cap.log the prefix is Cannot open file "/t/cap.log". followed
    // by a space, and the size check demands some cause text after it.
    const QString prefix = what.toString() + QStringLiteral(" \"") + path + QStringLiteral("\". ");
    QVERIFY2(error->startsWith(prefix) && error->size() > prefix.size(), qPrintable(*error));
}

} // namespace

class TestSavedLogin : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void roundTrip_data();
    void roundTrip();
    void deleteFile();
    void folderNamedLikeTheFile();
    void cannotOpen();
    void refusedByTheSystem_data();
    void refusedByTheSystem();
    void failedSaveKeepsOldFile();
    void workingDirectoryAtCallTime();
    void errorBoxText_data();
    void errorBoxText();
};

void TestSavedLogin::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("lines"); // what reaches the edit boxes
    QTest::addColumn<QString>("error");

    const auto row = [](const char *name, QByteArrayView content, QByteArrayList lines,
                        const QString &error = {}) {
        QTest::newRow(name) << content.toByteArray() << lines << error;
    };
    // The bracketed number follows the rows: 1 when the file yields one line, 0 when it yields
    // none.
    const QString one = QStringLiteral("List index out of bounds (1)");
    row("CR LF", "user\r\npass\r\n", {"user", "pass"});
    row("no last break", "user\r\npass", {"user", "pass"});
    row("empty lines", "\r\n\r\n", {"", ""});
    row("LF only", "user\npass\n", {"user", "pass"});
    row("CR only", "user\rpass\r", {"user", "pass"});
    row("LF then CR: two breaks", "user\n\rpass", {"user", ""});
    row("more lines", "a\r\nb\r\nc\r\n", {"a", "b"});
    row("8-bit", "\xc8\xe2\xe0\xed\r\n\xef \xe0\t\r\n", {"\xc8\xe2\xe0\xed", "\xef \xe0\t"});
    row("zero byte in line 2", QByteArrayView("user\r\np\0ss\r\n", 12), {"user", "p"});
    row("one line", "user\r\n", {"user"}, one);
    row("one line, no break", "user", {"user"}, one);
    // Here the zero byte ends the whole text, so only one line is seen and the one-line error
    // follows.
    row("zero byte ends the text", QByteArrayView("user\0\r\npass\r\n", 13), {"user"}, one);
    row("empty", "", {}, QStringLiteral("List index out of bounds (0)"));
}

void TestSavedLogin::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, error);

    QTemporaryDir dir;
    writeFile(pathIn(dir), content);
    const SavedLoginRead result = readSavedLogin(dir.path());
    QVERIFY(result.found);
    // found stays true even when an error is reported; fields past the lines read are empty
    // optionals.
    QCOMPARE(result.login, lines.size() > 0 ? std::optional(lines.at(0)) : std::nullopt);
    QCOMPARE(result.password, lines.size() > 1 ? std::optional(lines.at(1)) : std::nullopt);
    QCOMPARE(result.error.value_or(QString()), error);
}

void TestSavedLogin::roundTrip_data()
{
    // A null QByteArray means no file, unlike QByteArray(""), which the "empty" row uses as a real
    // empty login.
    QTest::addColumn<QByteArray>("old"); // what the file held before; null: no file
    QTest::addColumn<QByteArray>("login");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArrayList>("readBack");

    QTest::newRow("as typed") << QByteArray() << QByteArray(" \xc8\xe2 ") << QByteArray("p\x01")
                              << QByteArray(" \xc8\xe2 \r\np\x01\r\n")
                              << QByteArrayList{" \xc8\xe2 ", "p\x01"};
    QTest::newRow("empty") << QByteArray() << QByteArray("") << QByteArray("")
                           << QByteArray("\r\n\r\n") << QByteArrayList{"", ""};
    // The inner "\n" is written unchanged, so reading splits the login into "a" and "b" and "p"
    // becomes an unread third line.
    QTest::newRow("line break inside: reads back split")
        << QByteArray() << QByteArray("a\nb") << QByteArray("p") << QByteArray("a\nb\r\np\r\n")
        << QByteArrayList{"a", "b"};
    QTest::newRow("longer old file replaced")
        << QByteArray("old login is long\r\nold password\r\nthird\r\n") << QByteArray("u")
        << QByteArray("p") << QByteArray("u\r\np\r\n") << QByteArrayList{"u", "p"};
}

void TestSavedLogin::roundTrip()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, login);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, written);
    QFETCH(QByteArrayList, readBack);

    QTemporaryDir dir;
    const QString path = pathIn(dir);
    if (!old.isNull()) {
        writeFile(path, old);
        // The old file gets world-read, so the Unix check below proves the save narrows the mode
        // rather than keeping it.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    }
    QCOMPARE(SaveLogin({login, password}, dir.path()), std::nullopt);
    QCOMPARE(readFile(path), written);
    // Only cap.log may remain: no temporary file from the save is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cap.log")});
#ifdef Q_OS_UNIX
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions mode = QFile::permissions(path);
    QVERIFY(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!mode.testAnyFlags(others | QFileDevice::ExeOwner));
#endif

    const SavedLoginRead result = readSavedLogin(dir.path());
    QVERIFY(result.found);
    QCOMPARE(result.login, readBack.at(0));
    QCOMPARE(result.password, readBack.at(1));
    QCOMPARE(result.error, std::nullopt);
}

void TestSavedLogin::deleteFile()
{
    QTemporaryDir dir;
    writeFile(pathIn(dir), "u\r\np\r\n");
    deleteSavedLogin(dir.path());
    QVERIFY(!QFileInfo::exists(pathIn(dir)));

    const SavedLoginRead result = readSavedLogin(dir.path());
    QVERIFY(!result.found);
    QCOMPARE(result.login, std::nullopt);
    QCOMPARE(result.error, std::nullopt);
    deleteSavedLogin(dir.path()); // nothing to delete, nothing reported
}

void TestSavedLogin::folderNamedLikeTheFile()
{
    QTemporaryDir dir;
    // A folder at the file's path: the read reports no file and no error, the delete leaves it,
    // and the save fails with a create error.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cap.log")));

    const SavedLoginRead result = readSavedLogin(dir.path());
    QVERIFY(!result.found);
    QCOMPARE(result.error, std::nullopt);

    deleteSavedLogin(dir.path());
    QVERIFY(QFileInfo(pathIn(dir)).isDir());

    verifyFileError(SaveLogin({"u", "p"}, dir.path()), u"Cannot create file", pathIn(dir));
    QVERIFY(QFileInfo(pathIn(dir)).isDir());
}

void TestSavedLogin::cannotOpen()
{
    // A file in the file's place that nobody can open, an administrator included.
    QTemporaryDir dir;
    const QString path = pathIn(dir);
#ifdef Q_OS_WIN
    // On Windows: a file another handle holds open and shares with no one.
    writeFile(path, "u\r\np\r\n");
    // Share mode 0 opens the file exclusively, so every other open of it fails while this handle
    // lives.
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ,
                                    0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const auto release = qScopeGuard([held] { CloseHandle(held); });
#else
    // Elsewhere: a socket, which no one can open as a file.
    QLocalServer server;
    // Listening on the path creates a local socket there.
    QVERIFY(server.listen(path));
#endif

    const SavedLoginRead result = readSavedLogin(dir.path());
    QVERIFY(result.found); // the remember box is ticked before the error shows
    QCOMPARE(result.login, std::nullopt);
    QCOMPARE(result.password, std::nullopt);
    verifyFileError(result.error, u"Cannot open file", path);
}

void TestSavedLogin::refusedByTheSystem_data()
{
    QTest::addColumn<int>("step"); // 0 open for reading, 1 open for writing, 2 narrow permissions
    QTest::addColumn<QByteArray>("old"); // null: no file before
    QTest::addColumn<QString>("error");

    // The system's permission-denied text, in the same form the injected steps return, so the
    // expected messages match exactly.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("no read permission")
        << 0 << QByteArray("u\r\np\r\n") << u"Cannot open file \"%1\". "_s + denied;
    QTest::newRow("read-only folder, no file")
        << 1 << QByteArray() << u"Cannot create file \"%1\". "_s + denied;
    QTest::newRow("read-only file")
        << 1 << QByteArray("a\r\nb\r\n") << u"Cannot create file \"%1\". "_s + denied;
    // Only the prefix is expected here; the check below uses startsWith, so any cause text after
    // it passes.
    QTest::newRow("permissions cannot be narrowed")
        << 2 << QByteArray("a\r\nb\r\n") << u"Cannot create file \"%1\". "_s;
}

void TestSavedLogin::refusedByTheSystem()
{
    QFETCH(int, step);
    QFETCH(QByteArray, old);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = pathIn(dir);
    if (!old.isNull())
        writeFile(path, old);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    // Starts from the real steps and replaces at most one; the lambdas capture denied by
    // reference, and it outlives every call.
    SavedLoginFileSteps steps = SavedLoginFileSteps::system();
    if (step == 0)
        steps.openForReading = [&](QFile &) {
            return std::optional(denied);
        };
    if (step == 1)
        steps.openForWriting = [&](QSaveFile &) {
            return std::optional(denied);
        };
    if (step == 2)
        steps.restrictToOwner = [](QSaveFile &) {
            return false;
        };

    // Row 0 covers only reading, so the save path is not exercised there.
    if (step == 0) {
        const SavedLoginRead result = readSavedLogin(dir.path(), steps);
        QVERIFY(result.found);
        QCOMPARE(result.login, std::nullopt);
        QCOMPARE(result.error, error.arg(path));
        return;
    }
    const std::optional<QString> saved = SaveLogin({"new", "secret"}, dir.path(), steps);
    QVERIFY(saved.has_value());
    QVERIFY2(saved->startsWith(error.arg(path)), qPrintable(*saved));
    // Nothing of the new login reached the disk, and the old file is whole.
    QCOMPARE(QFileInfo::exists(path), !old.isNull());
    if (!old.isNull())
        QCOMPARE(readFile(path), old);
    // With no old file the folder must stay empty; otherwise it holds just the untouched cap.log.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             old.isNull() ? QStringList() : QStringList{u"cap.log"_s});
}

void TestSavedLogin::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = pathIn(dir);
    const QByteArray old("old\r\nfile\r\n");
    writeFile(path, old);

#ifdef Q_OS_WIN
    // On Windows, where a file's size cannot be limited: another program (an
    // editor, a virus scanner) holds the old file open and lets nobody replace
    // it, so the new file, written whole, cannot take its place.
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const auto release = qScopeGuard([held] { CloseHandle(held); });
    verifyFileError(SaveLogin({"new login", "new password"}, dir.path()), u"Cannot create file",
                    path);
#else
    // Elsewhere: a file size limit makes the write itself fail, for root as well.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // A 3-byte limit is far below the bytes the new login needs, so the write fails partway.
    small.rlim_cur = 3;
    // Ignored, so exceeding the limit yields a write error instead of a signal that ends the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<QString> error = SaveLogin({"new login", "new password"}, dir.path());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(error, QStringLiteral("Stream write error"));
#endif

    // The old content is intact and no other file was left in the folder.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cap.log")});
}

void TestSavedLogin::workingDirectoryAtCallTime()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString started = QDir::currentPath();
    // Restores the start directory even when a check returns early, so later tests do not run in a
    // removed temporary folder.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(started); });

    QVERIFY(QDir::setCurrent(first.path()));
    // With no folder argument, each call resolves the file against the current directory at that
    // moment.
    QCOMPARE(SaveLogin({"u", "p"}), std::nullopt);
    QCOMPARE(readSavedLogin().login, QByteArray("u"));

    QVERIFY(QDir::setCurrent(second.path()));
    QVERIFY(!readSavedLogin().found);
    // Deleting in the second folder must not touch the file saved in the first.
    deleteSavedLogin();
    QVERIFY(QFileInfo::exists(pathIn(first)));
    QCOMPARE(SaveLogin({"v", "q"}), std::nullopt);
    QCOMPARE(readFile(pathIn(second)), QByteArray("v\r\nq\r\n"));
    QCOMPARE(readFile(pathIn(first)), QByteArray("u\r\np\r\n"));
}

void TestSavedLogin::errorBoxText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");

    const auto row = [](const char *name, const char16_t *error, const char16_t *shown) {
        QTest::newRow(name) << QString::fromUtf16(error) << QString::fromUtf16(shown);
    };
    // The rows probe the boundary around '.' in character order. '/', just after it, gets a full
    // stop; '-', just before it, does not, nor do ')' or '.' itself. Letters, Cyrillic included,
    // get one, and an empty text stays empty.
    row("letter", u"Permission denied", u"Permission denied.");
    row("closing bracket", u"List index out of bounds (1)", u"List index out of bounds (1)");
    row("full stop", u"Done.", u"Done.");
    row("slash, just after the full stop", u"a/", u"a/.");
    row("hyphen, just before", u"a-", u"a-");
    row("Cyrillic", u"Ошибка", u"Ошибка.");
    row("empty", u"", u"");
}

void TestSavedLogin::errorBoxText()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(orvane::errorBoxText(error), shown);
}

QTEST_GUILESS_MAIN(TestSavedLogin)
#include "test_saved_login.moc"
