/*
 * Tests the main window TForm1 in its skinned and plain looks: frame thickness and fixed size,
 * control geometry under the skin's height rule, which style the window owns, fonts and text
 * colours, focus order, keys and clicks that must do nothing, caption buttons and the system menu,
 * moving by the caption bar, the outline mask, painting of states from skin pictures, check mark
 * placement, and accessible names. Each test builds its own Window: a fresh form with its own
 * temporary folder, hook records, and its own copy of the stored skin or none. Many tests are
 * data-driven over the two looks, with the expected numbers for each.
 */
#include "app/main_window.h"
#include "controls/password_box.h"
#include "skin/caption_button.h"
#include "skin/skin_painter.h"
#include "skin/skin_reader.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/widget_lookup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace orvane;
using namespace Qt::StringLiterals;
using orvane::test::widget;

namespace {

// The stored skin's frame around the client area, and the plain one.
constexpr QMargins kSkinnedFrame(6, 30, 6, 6);
// Both looks keep the same 800 x 623 client area; only these margins differ.
constexpr QMargins kPlainFrame(3, 24, 3, 3);

// Each window gets its own copy of the stored skin in a new shared pointer. A failed read gives
// null, which builds the plain look.
std::shared_ptr<const Skin> stored()
{
    const SkinRead &read = storedSkin();
    return read.skin ? std::make_shared<const Skin>(*read.skin) : nullptr;
}

// A window with no network and no dialogs, in a folder without a saved login.
struct Window {
    // messages is handed to the hooks twice and opened once, and tests read both afterwards.
    // folder gives the form a path of its own for each test.
    explicit Window(bool skinned)
    {
        form = std::make_unique<TForm1>(
            ServiceEndpoints{"127.0.0.1:1", u"maker.example"_s},
            test::recordingHooks(messages, messages, opened, folder.path()),
            skinned ? stored() : nullptr);
        form->show();
        form->activateWindow();
        // Only warns, so a platform that cannot activate windows still runs the tests.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
    }

    // Members are destroyed in reverse order, so form goes first and folder and the lists it was
    // given outlive it.
    QTemporaryDir folder;
    QStringList messages;
    QList<QUrl> opened;
    std::unique_ptr<TForm1> form;
};

// Reads the skin's source pictures straight from resources, so painted pixels can be compared with
// them.
QImage skinPicture(const char *file)
{
    return QImage(u":/orvane/skins/iOS4_Ext.skn/"_s + QLatin1StringView(file));
}

} // namespace

class TestWindowLook : public QObject {
    Q_OBJECT

private slots:
    void storedSkinReads();
    void frame_data();
    void frame();
    void geometry_data();
    void geometry();
    void heightRuleGoesWithTheSkin();
    void styleGoesWithTheWindow();
    void fonts_data();
    void fonts();
    void focusOrder_data();
    void focusOrder();
    void keysThatDoNothing();
    void captionButtonsAndSystemMenu_data();
    void captionButtonsAndSystemMenu();
    void movedByItsCaptionBarOnly_data();
    void movedByItsCaptionBarOnly();
    void outlineOnAGrab();
    void outlineSlicedAsTheFrame_data();
    void outlineSlicedAsTheFrame();
    void statesPaintedFromTheSkin_data();
    void statesPaintedFromTheSkin();
    void checkMarkThreePixelsIn_data();
    void checkMarkThreePixelsIn();
    void everyControlHasAnAccessibleName();
    void onlyTheShownTabIsAnnounced();
};

void TestWindowLook::storedSkinReads()
{
    QVERIFY2(storedSkin().skin, qPrintable(storedSkin().error));
}

void TestWindowLook::frame_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("skin") << true << kSkinnedFrame;
    QTest::newRow("plain") << false << kPlainFrame;
}

void TestWindowLook::frame()
{
    QFETCH(bool, skinned);
    QFETCH(QMargins, frame);
    Window window(skinned);
    TForm1 &form = *window.form;

    QCOMPARE(form.frameThickness(), frame);
    // The skinned window is 800 + 6 + 6 by 623 + 30 + 6, so 812 x 659. The plain one is 806 x 650.
    QCOMPARE(form.size(), QSize(800, 623).grownBy(frame));
    // Equal minimum and maximum sizes fix the window's size.
    QCOMPARE(form.minimumSize(), form.maximumSize()); // never resized
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(widget<QTabWidget>(form, "page")->geometry(),
             QRect(QPoint(frame.left(), frame.top()), QSize(800, 623)));
    QCOMPARE(form.windowTitle(), u"Orvane"_s);

    // Centred on the primary screen's available area, frame included.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The x centre must match exactly. The y centre may be one pixel off, from integer rounding of
    // the centres.
    QCOMPARE(form.geometry().center().x() - screen.center().x(), 0);
    QVERIFY(qAbs(form.geometry().center().y() - screen.center().y()) <= 1);

    // A maximize asked of the window, as a window manager's shortcut would, changes nothing.
    const QRect before = form.geometry();
    form.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    QVERIFY(!form.isMaximized());
    QCOMPARE(form.size(), before.size());

    // A double click on the caption bar neither maximizes nor shrinks it.
    QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(form.width() / 3, frame.top() / 2));
    // Position as well as size must be unchanged, so the window neither maximizes nor moves.
    QCOMPARE(form.geometry(), before);
}

void TestWindowLook::geometry_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect"); // in its parent

    // both adds a skin row and a plain row with their own rectangles; same uses one rectangle for
    // both.
    const auto both = [](const char *name, QRect skin, QRect plain) {
        QTest::addRow("skin %s", name) << true << QString::fromLatin1(name) << skin;
        QTest::addRow("plain %s", name) << false << QString::fromLatin1(name) << plain;
    };
    const auto same = [&both](const char *name, QRect rect) {
        both(name, rect, rect);
    };
    // The height rule: an edit is 21 high with the skin, a button 28, a status label 20;
    // positions never move.
    both("loginedit", {384, 296, 353, 21}, {384, 296, 353, 18});
    same("passedit", {384, 344, 353, 21});
    both("spSkinXFormButton1", {504, 432, 137, 28}, {504, 432, 137, 25});
    same("zap", {392, 392, 97, 25}); // the flat check box keeps its size
    same("Image1", {0, 0, 798, 601});
    same("spSkinTabSheet1", {1, 22, 798, 601});
    same("spSkinPanel1", {0, 0, 798, 25});
    same("spSkinXFormButton2", {0, 0, 97, 25}); // stretches to any size
    same("NG", {0, 25, 798, 576});
    // Against the panel's inner right edge: margins 2, 3, 2, 2 with the skin, 1 without.
    both("pr2", {655, 3, 141, 20}, {656, 1, 141, 23});
    both("pr1", {495, 3, 160, 20}, {496, 1, 160, 23});
    same("spSkinShadowLabel1", {696, 8, 87, 19});
}

void TestWindowLook::geometry()
{
    QFETCH(bool, skinned);
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Window window(skinned);
    QWidget *control = widget<QWidget>(*window.form, name.toLatin1().constData());
    // The tab sheet's parent is not the tab widget, so its rectangle is mapped into the tab widget
    // before comparing.
    if (name == u"spSkinTabSheet1") { // the page area, in the page control
        QTabWidget *page = widget<QTabWidget>(*window.form, "page");
        page->setCurrentIndex(0);
        QCOMPARE(QRect(control->mapTo(page, QPoint(0, 0)), control->size()), rect);
        return;
    }
    if (name == u"spSkinShadowLabel1") { // sized to its text; the rest is the label's test
        QCOMPARE(control->pos(), rect.topLeft());
        QCOMPARE(control->height(), rect.height());
        return;
    }
    QCOMPARE(control->geometry(), rect);
    // The rule holds when the bounds change later, too.
    if (skinned && name == u"loginedit") {
        control->resize(300, 40);
        // The asked width 300 is kept but the height stays at the skin's 21.
        QCOMPARE(control->size(), QSize(300, 21));
    }
}

void TestWindowLook::heightRuleGoesWithTheSkin()
{
    Window window(true);
    QWidget *edit = widget<QWidget>(*window.form, "loginedit");
    window.form->setSkin(nullptr);
    edit->resize(353, 18);
    QCOMPARE(edit->size(), QSize(353, 18));
    // The edit sets its own limits while plain, so the test can see what the skin overrides and
    // what comes back.
    edit->setMinimumSize(100, 12);
    edit->setMaximumSize(400, 19);
    window.form->setSkin(stored());
    // 21 is above the edit's own maximum of 19, so the skin's rule wins while the skin is set.
    QCOMPARE(edit->size(), QSize(353, 21));
    // The limits the edit had of its own come back with the skin gone.
    window.form->setSkin(nullptr);
    QCOMPARE(edit->minimumSize(), QSize(100, 12));
    QCOMPARE(edit->maximumSize(), QSize(400, 19));
}

// The window's style is its own: the one a skin replaces goes at once, and
// the last goes with the window.
void TestWindowLook::styleGoesWithTheWindow()
{
    Window window(true);
    const QPointer<QStyle> first = window.form->style();
    // Children take the window's style, so replacing it changes theirs too.
    QCOMPARE(widget<QWidget>(*window.form, "loginedit")->style(), first.data());
    window.form->setSkin(nullptr);
    // The QPointer goes null, so the style the skin set was deleted when the skin went.
    QVERIFY(!first);
    const QPointer<QStyle> second = window.form->style();
    QVERIFY(second);
    window.form.reset();
    // The plain look's style is deleted with the form.
    QVERIFY(!second);
}

void TestWindowLook::fonts_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("em"); // pixel size: a desktop height of 14 is a 12-pixel em
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("ink"); // its text role: Fusion's black where the desktop's

    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    QTest::newRow("skin LOGIN:") << true << u"spSkinStdLabel1"_s << 12 << false << white;
    QTest::newRow("plain LOGIN:") << false << u"spSkinStdLabel1"_s << 11 << false << black;
    QTest::newRow("skin PASSWORD:") << true << u"spSkinStdLabel2"_s << 11 << false << black;
    QTest::newRow("plain PASSWORD:") << false << u"spSkinStdLabel2"_s << 11 << false << black;
    QTest::newRow("skin version") << true << u"spSkinShadowLabel1"_s << 14 << true << black;
    QTest::newRow("skin check box") << true << u"zap"_s << 12 << false << white;
    QTest::newRow("plain check box") << false << u"zap"_s << 12 << false << black;
    QTest::newRow("skin LOGIN button") << true << u"spSkinXFormButton1"_s << 12 << false << black;
    QTest::newRow("skin status label") << true << u"pr1"_s << 12 << false << QColor(73, 86, 104);
    QTest::newRow("plain status label") << false << u"pr1"_s << 12 << false << black;
    QTest::newRow("skin edit") << true << u"loginedit"_s << 12 << false << black;
}

void TestWindowLook::fonts()
{
    QFETCH(bool, skinned);
    QFETCH(QString, name);
    QFETCH(int, em);
    QFETCH(bool, bold);
    QFETCH(QColor, ink);
    Window window(skinned);
    QWidget *control = widget<QWidget>(*window.form, name.toLatin1().constData());
    // The family is the same in every row, skinned or plain; size, weight and colour differ.
    QCOMPARE(QFontInfo(control->font()).family(), u"Liberation Sans"_s);
    QCOMPARE(control->font().pixelSize(), em);
    QCOMPARE(control->font().bold(), bold);
    // Line edits draw their text in the Text role, and the other controls in WindowText.
    const QPalette::ColorRole role =
        qobject_cast<QLineEdit *>(control) ? QPalette::Text : QPalette::WindowText;
    QCOMPARE(control->palette().color(role), ink);
}

void TestWindowLook::focusOrder_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::newRow("skin") << true;
    QTest::newRow("plain") << false;
}

void TestWindowLook::focusOrder()
{
    QFETCH(bool, skinned);
    Window window(skinned);
    TForm1 &form = *window.form;
    QTabBar *tabs = widget<QTabWidget>(form, "page")->tabBar();
    // Focus reaches the tab strip only after the window shows, so this waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tabs));
    QCOMPARE(tabs->height(), skinned ? 21 : 20);

    const QList<QWidget *> cycle{widget<QWidget>(form, "loginedit"),
                                 widget<QWidget>(form, "passedit"), tabs};
    // Tab moves from the strip to loginedit, then passedit, then back to the strip, and the
    // controls set to NoFocus at the end are skipped.
    for (QWidget *next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Backtab from the strip goes back to the password edit.
    QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), cycle[1]);

    // On the forecast page the strip and the grid take turns.
    widget<QTabWidget>(form, "page")->setCurrentIndex(1);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widget<QWidget>(form, "NG"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tabs));
    for (const char *never : {"zap", "spSkinXFormButton1", "spSkinXFormButton2"})
        QCOMPARE(widget<QWidget>(form, never)->focusPolicy(), Qt::NoFocus);
}

void TestWindowLook::keysThatDoNothing()
{
    Window window(true);
    TForm1 &form = *window.form;
    int clicks = 0;
    connect(widget<QPushButton>(form, "spSkinXFormButton1"), &QPushButton::clicked,
            [&clicks] { ++clicks; });
    for (const char *edit : {"loginedit", "passedit"}) {
        QWidget *box = widget<QWidget>(form, edit);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(box, Qt::Key_Space);
    }
    QCOMPARE(clicks, 0);
    QVERIFY(!widget<QCheckBox>(form, "zap")->isChecked());

    // The only visible tab: a click on it changes nothing.
    QTabWidget *page = widget<QTabWidget>(form, "page");
    const QRect tab = page->tabBar()->tabRect(0);
    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, tab.center());
    // The second tab is hidden, so a click on the only visible tab leaves page 0 shown and nothing
    // reported.
    QCOMPARE(page->currentIndex(), 0);
    QVERIFY(!page->isTabVisible(1));
    QVERIFY(window.messages.isEmpty());
}

void TestWindowLook::captionButtonsAndSystemMenu_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<QString>("how"); // how the window is closed
    // Two looks and three ways to close the window make six rows.
    for (const bool skinned : {true, false}) {
        const char *look = skinned ? "skin" : "plain";
        for (const char *how : {"close button", "system menu", "Alt+F4"})
            QTest::addRow("%s, %s", look, how) << skinned << QString::fromLatin1(how);
    }
}

void TestWindowLook::captionButtonsAndSystemMenu()
{
    QFETCH(bool, skinned);
    QFETCH(QString, how);
    Window window(skinned);
    TForm1 &form = *window.form;

    QMenu *menu = form.systemMenu();
    QStringList commands;
    // Each action reads as text|shortcut, so Minimize, which has no shortcut, ends with '|'.
    for (const QAction *action : menu->actions())
        commands << action->text() + u'|' + action->shortcut().toString();
    QCOMPARE(commands, QStringList({u"Mi&nimize|"_s, u"&Close|Alt+F4"_s}));

    CaptionButton *system = form.frameButton(SkinnedWindow::FrameButton::SystemMenu);
    CaptionButton *close = form.frameButton(SkinnedWindow::FrameButton::Close);
    for (CaptionButton *button :
         {system, close, form.frameButton(SkinnedWindow::FrameButton::Minimize)}) {
        QVERIFY(button->isVisible());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // The button's bottom edge is above the top margin, so it lies inside the caption bar.
        QVERIFY(button->geometry().bottom() < form.frameThickness().top()); // in the caption bar
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        // sendEvent returns true when the button takes the event; no tool tip text is set either.
        QVERIFY(QCoreApplication::sendEvent(button, &tip)); // taken: no tool tip
        QVERIFY(button->toolTip().isEmpty());
    }
    // The system menu button sits in the left half and the close button in the right half.
    QVERIFY(system->x() < form.width() / 2);
    QVERIFY(close->x() > form.width() / 2);

    QTest::mouseClick(system, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    if (how == u"close button") {
        // Released outside the button: no click.
        QTest::mousePress(close, Qt::LeftButton);
        QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-30, 5));
        QVERIFY(form.isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
    } else if (how == u"system menu") {
        // Index 1 is the Close action, as the command list above shows.
        menu->actions().at(1)->trigger();
    } else {
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
    }
    QVERIFY(!form.isVisible());
}

void TestWindowLook::movedByItsCaptionBarOnly_data()
{
    QTest::addColumn<bool>("onCaption");
    QTest::newRow("caption bar") << true;
    QTest::newRow("page") << false;
}

void TestWindowLook::movedByItsCaptionBarOnly()
{
    QFETCH(bool, onCaption);
    Window window(true);
    TForm1 &form = *window.form;
    const QPoint before = form.pos();
    // With no window manager to move it (the offscreen platform has none), the
    // window follows the pointer itself.
    const QPoint grab = onCaption ? QPoint(form.width() / 3, 12) : QPoint(200, 300);
    // The events go to the form itself, not to a child under the point.
    QWidget *target = &form; // as the events reach it when nothing inside takes them
    // The pointer's own path on the screen, whatever the window does meanwhile.
    const auto send = [&](QEvent::Type type, QPoint delta, Qt::MouseButtons buttons) {
        const QPoint global = before + grab + delta;
        QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, {20, 0}, Qt::LeftButton);
    send(QEvent::MouseMove, {40, 25}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {40, 25}, {});
    // A grab on the caption bar moves the window by the final delta 40,25. A grab at 200,300 on
    // the page does not move it.
    QCOMPARE(form.pos(), onCaption ? before + QPoint(40, 25) : before);
}

void TestWindowLook::outlineOnAGrab()
{
    Window skinned(true);
    TForm1 &form = *skinned.form;
    // The skinned window has a mask region shaped from the skin's mask picture.
    const QRegion outline = form.mask();
    const int w = form.width();
    const int h = form.height();
    // Rounded corners: the corner pixels are outside, the middle of each edge inside.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QVERIFY2(!outline.contains(corner), qPrintable(u"%1,%2"_s.arg(corner.x()).arg(corner.y())));
    for (const QPoint edge :
         {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
        QVERIFY(outline.contains(edge));
    const QImage grab = form.grab().toImage();
#ifdef Q_OS_WIN
    // Windows cuts the outline with the window's region alone: no layered window.
    QVERIFY(!form.testAttribute(Qt::WA_TranslucentBackground));
#else
    // The frame picture agrees: clear outside the outline, so corners stay clean
    // where a compositor draws the window's pixels and not its shape.
    QCOMPARE(grab.pixelColor(0, 0).alpha(), 0);
#endif
    // Row 1 in the middle of the top edge is inside the outline and fully opaque, as is the
    // centre.
    QCOMPARE(grab.pixelColor(w / 2, 1).alpha(), 255);
    QCOMPARE(grab.pixelColor(w / 2, h / 2).alpha(), 255);

    Window plain(false);
    // A plain frame has no mask, and its corner pixel is opaque.
    QVERIFY(plain.form->mask().isEmpty()); // a plain frame is a rectangle
    QCOMPARE(plain.form->grab().toImage().pixelColor(0, 0).alpha(), 255);
}

// A mask drawn from text, '#' for the window's pixels, sliced two pixels in.
void TestWindowLook::outlineSlicedAsTheFrame_data()
{
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("inside");

    const QStringList rounded{u".####."_s, u"######"_s, u"######"_s,
                              u"######"_s, u"######"_s, u".####."_s};
    // The 6 x 6 mask grows to 10 x 8 with 2-pixel corners. Row 0 lacks its end pixels, so x 0 and
    // 9 are outside on row 0; rows 1 to 4 are full and fill rows 1 to 6.
    QTest::newRow("rounded corners, the middle rows alike")
        << rounded << QSize(10, 8) << QList<QRect>{{1, 0, 8, 1}, {0, 1, 10, 6}, {1, 7, 8, 1}};
    // At 4 x 4 only the 2 x 2 corners remain: row 0 keeps x 1 and 2, rows 1 and 2 are full, and
    // row 3 matches row 0.
    QTest::newRow("rounded corners, as small as the corners")
        << rounded << QSize(4, 4) << QList<QRect>{{1, 0, 2, 1}, {0, 1, 4, 2}, {1, 3, 2, 1}};
    // The middle rows stretch to twice their height, each to two rows.
    QTest::newRow("a notch in the middle rows")
        << QStringList{u"######"_s, u"######"_s, u"######"_s, u".#####"_s, u"######"_s, u"######"_s}
        << QSize(10, 8) << QList<QRect>{{0, 0, 10, 4}, {1, 4, 9, 2}, {0, 6, 10, 2}};
    // The hole in columns 2 and 3 grows to columns 2 to 7 and rows 2 to 5, leaving two pillars 2
    // wide.
    QTest::newRow("a hole in the middle, its rows alike")
        << QStringList{u"######"_s, u"######"_s, u"##..##"_s, u"##..##"_s, u"######"_s, u"######"_s}
        << QSize(10, 8) << QList<QRect>{{0, 0, 10, 2}, {0, 2, 2, 4}, {8, 2, 2, 4}, {0, 6, 10, 2}};
}

void TestWindowLook::outlineSlicedAsTheFrame()
{
    QFETCH(QStringList, mask);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, inside);

    // Black pixels ('#') are inside the window; white ones are outside.
    QImage picture(int(mask.first().size()), int(mask.size()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, mask[y][x] == u'#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    Skin skin;
    skin.pictures.append(SkinPicture{u"mask.png"_s, picture, {}});
    // The mask is an index into pictures, here the only picture, 0.
    skin.frame.mask = 0;
    skin.frame.face.slices = QMargins(2, 2, 2, 2);

    QRegion expected;
    for (const QRect &rect : inside)
        expected += rect;
    QCOMPARE(frameMask(skin, size), expected);
}

void TestWindowLook::statesPaintedFromTheSkin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // the element's picture
    QTest::addColumn<QRect>("state");  // the state's rectangle in it
    QTest::addColumn<QString>("how");  // normal, hover, pressed, disabled

    // The button's states sit side by side, 88 pixels apart: 0, 88, 176 and 264. The edit's
    // disabled state is at 177, three 59-pixel widths in.
    QTest::newRow("button normal")
        << u"spSkinXFormButton1"_s << u"button.png"_s << QRect(0, 0, 88, 28) << u"normal"_s;
    QTest::newRow("button hover") << u"spSkinXFormButton1"_s << u"button.png"_s
                                  << QRect(88, 0, 88, 28) << u"hover"_s;
    QTest::newRow("button pressed")
        << u"spSkinXFormButton1"_s << u"button.png"_s << QRect(176, 0, 88, 28) << u"pressed"_s;
    QTest::newRow("button disabled")
        << u"spSkinXFormButton1"_s << u"button.png"_s << QRect(264, 0, 88, 28) << u"disabled"_s;
    QTest::newRow("edit normal") << u"loginedit"_s << u"edit.png"_s << QRect(0, 0, 59, 21)
                                 << u"normal"_s;
    QTest::newRow("edit disabled")
        << u"loginedit"_s << u"edit.png"_s << QRect(177, 0, 59, 21) << u"disabled"_s;
    QTest::newRow("refresh normal")
        << u"spSkinXFormButton2"_s << u"resizebutton.png"_s << QRect(0, 0, 39, 39) << u"normal"_s;
    QTest::newRow("panel") << u"spSkinPanel1"_s << u"panel.png"_s << QRect(0, 0, 59, 52)
                           << u"normal"_s;
}

void TestWindowLook::statesPaintedFromTheSkin()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QRect, state);
    QFETCH(QString, how);
    Window window(true);
    // The panel and the refresh button are on the forecast page, which must be shown to paint.
    if (name.startsWith(u"spSkinPanel") || name == u"spSkinXFormButton2")
        widget<QTabWidget>(*window.form, "page")->setCurrentIndex(1);
    QWidget *control = widget<QWidget>(*window.form, name.toLatin1().constData());
    if (how == u"hover")
        control->setAttribute(Qt::WA_UnderMouse);
    if (how == u"pressed")
        qobject_cast<QPushButton *>(control)->setDown(true);
    if (how == u"disabled")
        control->setEnabled(false);

    // The middle of the picture is what the middle of the control shows, at the
    // middle of its height; a point left of any text, in the stretched middle.
    const QImage picture = skinPicture(file.toLatin1().constData());
    QVERIFY(!picture.isNull());
    const QImage shown = control->grab().toImage();
    const QColor expected =
        picture.pixelColor(state.left() + state.width() / 2, state.top() + state.height() / 2);
    // The panel's middle between the Refresh button and the status labels.
    const int x = name == u"spSkinPanel1" ? 300 : 12;
    // The point stays left of any text at 12, or at 300 on the panel, and at half the control's
    // height.
    const QColor seen = shown.pixelColor(x, control->height() / 2);
    // Each channel may differ by up to 2, for scaling and blending.
    QVERIFY2(qAbs(seen.red() - expected.red()) <= 2 && qAbs(seen.green() - expected.green()) <= 2 &&
                 qAbs(seen.blue() - expected.blue()) <= 2,
             qPrintable(seen.name() + u" != "_s + expected.name()));
}

void TestWindowLook::checkMarkThreePixelsIn_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QRect>("mark"); // in checkbox.png
    QTest::newRow("unticked") << false << QRect(0, 0, 19, 18);
    QTest::newRow("ticked") << true << QRect(76, 0, 19, 18);
}

void TestWindowLook::checkMarkThreePixelsIn()
{
    QFETCH(bool, ticked);
    QFETCH(QRect, mark);
    Window window(true);
    auto *zap = widget<QCheckBox>(*window.form, "zap");
    zap->setChecked(ticked);
    const QImage shown = zap->grab().toImage();
    const QImage picture = skinPicture("checkbox.png").copy(mark);
    // Where the mark is opaque the grab shows it alone, at its own size.
    const QPoint at(3, (zap->height() - mark.height()) / 2);
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Partly transparent pixels are blended with what lies below, so only fully opaque
            // ones are compared.
            if (picture.pixelColor(x, y).alpha() < 255)
                continue;
            ++opaque;
            QCOMPARE(shown.pixelColor(at + QPoint(x, y)), picture.pixelColor(x, y));
        }
    }
    // Guards against a mark with no opaque pixel, which would pass without comparing anything.
    QVERIFY(opaque > 0);
}

void TestWindowLook::everyControlHasAnAccessibleName()
{
    Window window(true);
    for (const char *name : {"page", "loginedit", "passedit", "zap", "spSkinXFormButton1",
                             "spSkinXFormButton2", "NG", "pr1", "pr2", "spSkinShadowLabel1",
                             "spSkinLinkLabel1", "spSkinStdLabel1", "spSkinStdLabel2"}) {
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(widget<QWidget>(*window.form, name));
        QVERIFY2(accessible, name);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), name);
    }
    // The login edit's name is exactly "LOGIN", not just any non-empty text.
    QCOMPARE(QAccessible::queryAccessibleInterface(widget<QWidget>(*window.form, "loginedit"))
                 ->text(QAccessible::Name),
             u"LOGIN"_s);
}

void TestWindowLook::onlyTheShownTabIsAnnounced()
{
    Window window(true);
    auto *page = widget<QTabWidget>(*window.form, "page");
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(page->tabBar());
    // Each with its place among them.
    const auto tabs = [strip] {
        QStringList names;
        for (int i = 0; i < strip->childCount(); ++i) {
            QAccessibleInterface *tab = strip->child(i);
            // Each tab is listed as its name and its index among the strip's children, so a hidden
            // tab left in the list would show up.
            names << tab->text(QAccessible::Name) + u' ' +
                         QString::number(strip->indexOfChild(tab));
        }
        return names;
    };
    QCOMPARE(tabs(), QStringList{u"About 0"_s});
    page->setCurrentIndex(1);
    page->setTabVisible(0, false);
    page->setTabVisible(1, true);
    // With tab 0 hidden and tab 1 shown, the strip has one child, Forecast, at index 0.
    QCOMPARE(tabs(), QStringList{u"Forecast 0"_s});
}

ORVANE_GUI_TEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
