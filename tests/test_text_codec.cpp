/*
 * Tests fromCp1251 and toCp1251 against the system's own code page 1251 conversion: the Windows
 * API on Windows, or QStringDecoder and QStringEncoder elsewhere. Every single byte must decode to
 * one distinct character that encodes back to the same byte. Listed pairs of bytes and text are
 * checked in both directions. Characters the code page cannot hold must encode as '?', one for
 * each character.
 */
#include "text/text_codec.h"

#include <QSet>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

using namespace orvane;

namespace {

constexpr char kUnassigned = '\x98'; // the one byte Windows-1251 leaves without a letter

// The system's own conversion of the code page, as a reference the table is held to:
// Windows' code page 1251, or ICU's "windows-1251" under Qt on Linux.
#ifdef Q_OS_WIN
QString systemDecode(const QByteArray &bytes)
{
    // Eight wide characters are enough because each call converts one byte or "A".
    wchar_t out[8] = {};
    const int n = MultiByteToWideChar(1251, 0, bytes.constData(), int(bytes.size()), out, 8);
    return QString::fromWCharArray(out, n);
}

QByteArray systemEncode(const QString &text)
{
    char out[8] = {};
    const std::wstring wide = text.toStdWString();
    // WC_NO_BEST_FIT_CHARS with the "?" default keeps Windows from replacing a missing letter with
    // a near one, which is the behaviour toCp1251 is compared with.
    const int n = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                                      out, sizeof out, "?", nullptr);
    return QByteArray(out, n);
}
#else
QString systemDecode(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    // A decoder that cannot be made gives an empty string, which the check at the start of the
    // first test turns into a clear failure.
    return decoder.isValid() ? decoder(bytes) : QString();
}

QByteArray systemEncode(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.isValid() ? encoder(text) : QByteArray();
}
#endif

} // namespace

class TestTextCodec : public QObject {
    Q_OBJECT

private slots:
    void everyByteAsTheSystemConvertsIt();
    void everyByteRoundTrips();
    void knownLetters_data();
    void knownLetters();
    void unmappableCharacters_data();
    void unmappableCharacters();
};

void TestTextCodec::everyByteAsTheSystemConvertsIt()
{
    // Fails once with a reason instead of reporting a mismatch for every byte.
    if (systemDecode("A") != u"A")
        QFAIL("this system cannot convert Windows-1251 (on Linux: Qt without ICU)");
    for (int b = 0; b < 256; ++b) {
        const QByteArray single(1, char(b));
        if (single.front() == kUnassigned)
            continue; // not every system gives it a character; knownLetters pins it
        const QString expected = systemDecode(single);
        // The message gives the byte as two hex digits, so byte 10 reads "byte 0x0a".
        QVERIFY2(fromCp1251(single) == expected,
                 qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QLatin1Char('0'))));
        // Encoding is checked on the system's own decoded text, so both directions agree with the
        // system for every assigned byte.
        QCOMPARE(toCp1251(expected), systemEncode(expected));
    }
}

void TestTextCodec::everyByteRoundTrips()
{
    // 256 distinct characters make decoding one-to-one, which lets toCp1251 invert it exactly.
    QSet<QChar> seen;
    for (int b = 0; b < 256; ++b) {
        const QByteArray single(1, char(b));
        const QString text = fromCp1251(single);
        // Each byte must yield exactly one UTF-16 unit, never a pair and never nothing.
        QCOMPARE(text.size(), 1);
        QVERIFY2(!seen.contains(text.front()), "two bytes decode to one character");
        seen.insert(text.front());
        QCOMPARE(toCp1251(text), single);
    }
}

void TestTextCodec::knownLetters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("Spain. Liga 1.85") << QStringLiteral("Spain. Liga 1.85");
    QTest::newRow("cyrillic") << QByteArray("\xc7\xe0\xe2\xe5\xf0\xf8\xe5\xed")
                              << QStringLiteral("Завершен");
    QTest::newRow("first and last letters")
        << QByteArray("\xc0\xdf\xe0\xff") << QStringLiteral("АЯая");
    QTest::newRow("yo, Ukrainian and Serbian letters")
        << QByteArray("\xa8\xb8\xaa\xaf\xb2\xb3\xa5\xb4\x80\x8f\x9f")
        << QStringLiteral("ЁёЄЇІіҐґЂЏџ");
    QTest::newRow("punctuation and signs")
        << QByteArray("\x82\x84\x85\x88\x96\x97\x99\xa0\xab\xbb\xb9")
        << QStringLiteral("‚„…€–—™\u00a0«»№");
    QTest::newRow("unassigned byte") << QByteArray(1, kUnassigned) << QStringLiteral("\u0098");
    // The lengths are given, so the zero byte inside is kept rather than ending the literal, and
    // it must survive both directions.
    QTest::newRow("zero byte kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
}

void TestTextCodec::knownLetters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromCp1251(bytes), text);
    QCOMPARE(toCp1251(text), bytes);
}

void TestTextCodec::unmappableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The emoji is a surrogate pair but yields a single '?', like the CJK letter: "a?b?c".
    QTest::newRow("CJK and emoji") << QStringLiteral("a\u4e2db\U0001F600c") << QByteArray("a?b?c");
    // Letters a best-fit conversion would bend to a neighbour stay unknown.
    QTest::newRow("Latin-1 letters") << QStringLiteral("é\u00ff") << QByteArray("??");
    // A low surrogate followed by a high one is not a pair, so each gives its own '?'.
    QTest::newRow("lone surrogates, low before high")
        << QString(QChar(0xdc00)) + QChar(0xd800) + u'x' << QByteArray("??x");
    // Only U+0098 maps to the unassigned byte. Other C1 controls have no byte.
    QTest::newRow("C1 control other than U+0098") << QStringLiteral("\u0081") << QByteArray("?");
}

void TestTextCodec::unmappableCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toCp1251(text), bytes);
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "test_text_codec.moc"
