/*
 * Checks that desktopFont maps Windows family names onto the bundled Liberation Sans face and
 * turns a height into a pixel size. A positive height is a cell height and gives the largest em
 * whose win ascent plus descent fits; a negative height is the em itself. The metric tests compare
 * readFaceMetrics, which reads units per em and the OS/2 values at offsets 74 and 76, with
 * QRawFont's view of the same face bytes. They then break copies of the face's table directory and
 * expect std::nullopt.
 */
#include "skin/bundled_fonts.h"
#include "skin/desktop_font.h"
#include "skin/face_metrics.h"
#include "tests/support/gui_test_main.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QtEndian>

using namespace orvane;

class TestDesktopFont : public QObject {
    Q_OBJECT

private slots:
    void heights_data();
    void heights();
    void namesResolveToTheBundledFamily_data();
    void namesResolveToTheBundledFamily();
    void kickOffTimeFitsItsColumn();
    void onlyTheBundledFamilyIsSeen();
    void faceMetricsAgreeWithTheFontDatabase_data();
    void faceMetricsAgreeWithTheFontDatabase();
    void faceMetricsOfBrokenFaces_data();
    void faceMetricsOfBrokenFaces();
};

void TestDesktopFont::heights_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("em");

    // Liberation Sans: usWinAscent 1854 + usWinDescent 434 = 2288 units of 2048.
    QTest::newRow("cell 14") << 14 << false << 12; // 13 px would need a 14.5 px cell
    QTest::newRow("cell 14 bold") << 14 << true << 12;
    QTest::newRow("cell 16 bold") << 16 << true << 14;
    QTest::newRow("cell 20") << 20 << false << 17;
    // A one-pixel cell cannot hold even a one-pixel em, yet the size never drops to zero.
    QTest::newRow("cell 1 is never empty") << 1 << false << 1;
    // A negative height is used directly as the pixel size, with no fitting.
    QTest::newRow("em 11") << -11 << false << 11;
    QTest::newRow("em 16") << -16 << true << 16;
}

void TestDesktopFont::heights()
{
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(int, em);

    const QFont font = desktopFont(u"Arial", height, bold);
    QCOMPARE(font.pixelSize(), em);
    QCOMPARE(font.bold(), bold);
    if (height > 0) {
        // The em that fits: its cell stays within the height, one pixel more does not.
        QVERIFY(em * 2288 <= height * 2048 || em == 1);
        QVERIFY((em + 1) * 2288 > height * 2048);
    }
}

void TestDesktopFont::namesResolveToTheBundledFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Arial") << QStringLiteral("Arial");
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif");
}

void TestDesktopFont::namesResolveToTheBundledFamily()
{
    QFETCH(QString, family);
    const QFont font = desktopFont(family, -11);
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    // A bold request must resolve to a bold face of the same family.
    QCOMPARE(QFontInfo(desktopFont(family, -11, true)).bold(), true);
}

void TestDesktopFont::kickOffTimeFitsItsColumn()
{
    // The Time column is 38 pixels; a text fits when it is 5 narrower.
    QVERIFY(QFontMetrics(desktopFont(u"Arial", 14)).horizontalAdvance(QStringLiteral("19:45")) +
                5 <=
            38);
}

void TestDesktopFont::onlyTheBundledFamilyIsSeen()
{
    // Whatever fonts the machine has, tests see the same one: fontconfig's
    // generic names remain, and they too give the bundled face.
    const QString bundled = QStringLiteral("Liberation Sans");
    QStringList families = QFontDatabase::families();
    // Only the three fontconfig generic names are removed before requiring a single family.
    families.removeOne(QStringLiteral("Sans Serif"));
    families.removeOne(QStringLiteral("Serif"));
    families.removeOne(QStringLiteral("Monospace"));
    QCOMPARE(families, QStringList{bundled});
    for (const char *name : {"Sans Serif", "Monospace", "DejaVu Sans", "Arial"})
        QCOMPARE(QFontInfo(QFont(QString::fromLatin1(name))).family(), bundled);
}

void TestDesktopFont::faceMetricsAgreeWithTheFontDatabase_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

void TestDesktopFont::faceMetricsAgreeWithTheFontDatabase()
{
    QFETCH(bool, bold);
    const QByteArray face = bundledFace(bold);
    const QRawFont raw(face, 12);
    QVERIFY(raw.isValid());
    const QByteArray os2 = raw.fontTable("OS/2");
    QVERIFY(os2.size() >= 78); // through usWinDescent
    // The expected values come straight from the face: unitsPerEm from QRawFont and two big-endian
    // 16-bit values from the OS/2 table.
    const FaceMetrics expected{int(raw.unitsPerEm()), qFromBigEndian<quint16>(os2.constData() + 74),
                               qFromBigEndian<quint16>(os2.constData() + 76)};
    QCOMPARE(readFaceMetrics(face), expected);
    // The overload taking units per em and a bare OS/2 table must agree with parsing the whole
    // face.
    QCOMPARE(readFaceMetrics(expected.unitsPerEm, os2), expected);
}

void TestDesktopFont::faceMetricsOfBrokenFaces_data()
{
    QTest::addColumn<QByteArray>("face");
    const QByteArray whole = bundledFace(false);
    // The table directory's record of a tag, to break it.
    const auto record = [&whole](const char *tag) {
        // The table count is the big-endian 16-bit value at offset 4. Records of 16 bytes follow
        // the 12-byte header, each starting with its 4-byte tag.
        const int count = qFromBigEndian<quint16>(whole.constData() + 4);
        for (int i = 0; i < count; ++i)
            if (whole.mid(12 + i * 16, 4) == tag)
                return 12 + i * 16;
        return -1;
    };
    QVERIFY(record("OS/2") > 0 && record("head") > 0);
    // Writes a big-endian 32-bit value into a copy, leaving the shared face unchanged.
    const auto patched = [&whole](int at, quint32 value) {
        QByteArray copy = whole;
        qToBigEndian(value, copy.data() + at);
        return copy;
    };
    QTest::newRow("empty") << QByteArray();
    // Keeps the header and two records, so the directory claims more tables than are present.
    QTest::newRow("directory cut short") << whole.left(12 + 16 * 2);
    // Renaming the tag hides the table while leaving its bytes in place.
    QTest::newRow("no OS/2 table") << QByteArray(whole).replace(record("OS/2"), 4, "OS/3");
    // Offset 8 of a record is the table's offset. Pointing it 10 bytes before the end leaves the
    // table running past the data.
    QTest::newRow("OS/2 past the end") << patched(record("OS/2") + 8, quint32(whole.size()) - 10);
    // Offset 12 is the table's length; 76 is two bytes short of the 78 needed for both values.
    QTest::newRow("OS/2 too short") << patched(record("OS/2") + 12, 76);
    // The largest 32-bit length makes the head table reach far past the end of the data.
    QTest::newRow("head length past the end") << patched(record("head") + 12, 0xffffffffu);
}

void TestDesktopFont::faceMetricsOfBrokenFaces()
{
    QFETCH(QByteArray, face);
    // Each broken face must give no metrics rather than values read from outside its tables.
    QCOMPARE(readFaceMetrics(face), std::nullopt);
}

ORVANE_GUI_TEST_MAIN(TestDesktopFont)
#include "test_desktop_font.moc"
