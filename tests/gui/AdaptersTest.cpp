// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt adapters on their own: message boxes, help pages, timers, radio groups, images,
// the application's error net and the signal-driven close.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <csignal>
#include <stdexcept>

#include <QTextBrowser>
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtImageView.h"
#include "platform/qt/QtMessageSink.h"
#include "platform/qt/QtRadioGroup.h"
#include "platform/qt/QtTimer.h"
#include "tests/gui/FormRig.h"
#include "ui/SignalCloser.h"
#include "ui/SkyprintApplication.h"

namespace sky::test {
namespace {

// What a message box showed, copied out while it was still open. AnswerNextBox fills it by
// position, so the order of the fields must match its brace list. A default can equal an expected
// value, as NoIcon does, so a test has to check seen before it trusts the rest; owned starts true
// so that a box without a parent has to be observed, not assumed.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool owned = true;
    bool seen = false;
};

// Answers the next modal message box with OK, noting what it showed.
SeenBox AnswerNextBox(const std::function<void()>& show) {
    // A modal box holds show() in its own event loop, so nothing after the call can answer it. The
    // timer keeps firing inside that loop and clicks from there. If show() returns without a box,
    // the result comes back with seen still false.
    SeenBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A modal widget of another kind casts to null and the poll goes on. Once a box has been
        // noted, later ticks do nothing, so the first record is not overwritten.
        if (box == nullptr || seen.seen) return;
        // Copied before the click, which ends the box's loop and may take the box with it.
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->textFormat(),
                box->parentWidget() != nullptr,
                true};
        box->button(QMessageBox::Ok)->click();
    });
    // Has to run before show(), which may not return until the box is answered.
    poll.start(10);
    show();
    return seen;
}

// The text carries a line break and a tag on purpose: with PlainText the operator reads the tag as
// typed instead of seeing bold letters.
TEST(QtMessageSinkTest, WarningHasTheWarningIconAndOneOkButton) {
    QtMessageSink sink;
    const SeenBox box = AnswerNextBox(
        [&] { sink.Warning("No file !\n<b>not bold</b>", "QX7ZZ Skyprint Program"); });
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "QX7ZZ Skyprint Program");
    EXPECT_EQ(box.text, "No file !\n<b>not bold</b>");
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_FALSE(box.owned);
}

TEST(QtMessageSinkTest, InformationHasNoIcon) {
    QtMessageSink sink;
    const SeenBox box = AnswerNextBox([&] { sink.Information("About", "Information"); });
    // NoIcon is also the default in SeenBox, so without this the icon check would pass with no box
    // at all.
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The opener passed in records each URL in place of showing a page. One page exists only in the
// installed directory and is opened from there; the other exists in both, and the working copy
// wins. The missing page never reaches the opener, so two URLs are left from three calls.
TEST(QtHelpViewerTest, PrefersTheWorkingDirectoryThenTheInstalledCopy) {
    QTemporaryDir work, installed;
    auto touch = [](const QTemporaryDir& d, const char* name) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(installed, "skprhelp.htm");
    touch(installed, "skprhelp-nl-def-02.htm");
    touch(work, "skprhelp-nl-def-02.htm");
    std::vector<QUrl> opened;
    QtHelpViewer viewer(work.path(), installed.path(), [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    viewer.OpenPage("skprhelp.htm");
    viewer.OpenPage("skprhelp-nl-def-02.htm");
    viewer.OpenPage("missing.htm");  // nothing at all
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(installed.filePath("skprhelp.htm")));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(work.filePath("skprhelp-nl-def-02.htm")));
}

// No web browser needed: the pages show in the program's own window, and a link from one
// language's page to the other's follows there.
TEST(QtHelpViewerTest, ShowsThePagesInItsOwnWindowAndFollowsTheirLinks) {
    // Nothing is written to the installed directory, so both pages can only come from the working
    // one.
    QTemporaryDir work, installed;
    auto write = [](const QTemporaryDir& d, const char* name, const char* html) {
        QFile f(d.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    };
    write(work, "skprhelp.htm",
          "<html><body><h1>Skyprint help</h1><a href=\"skprhelp-nl-def-02.htm\">Nederlands</a>"
          "</body></html>");
    write(work, "skprhelp-nl-def-02.htm", "<html><body><h1>Hulp</h1></body></html>");
    QtHelpViewer viewer(work.path(), installed.path());
    viewer.OpenPage("skprhelp.htm");
    QTextBrowser* window = nullptr;
    // The window is looked up among the application's top-level widgets; the visibility check
    // passes over browsers that are hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b != nullptr && b->isVisible()) window = b;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->toPlainText().contains("Skyprint help"));
    // Stands in for a click on the link. The address is relative, as in the page, so the viewer
    // has to find the file itself.
    emit window->anchorClicked(QUrl("skprhelp-nl-def-02.htm"));
    EXPECT_TRUE(window->toPlainText().contains("Hulp")) << window->toPlainText().toStdString();

    viewer.OpenPage("missing.htm");  // said in the window, not silently dropped
    EXPECT_TRUE(window->toPlainText().contains("missing.htm"));
    window->close();
}

TEST(QtHelpViewerTest, InstalledDirectoryComesFromTheBuild) {
    EXPECT_TRUE(QtHelpViewer::InstalledHelpDirectory().endsWith("/share/skyprint/help"));
}

// Both timers start enabled, but an interval of 0 means no ticks while Enabled() still says true.
// The idle count is read only after the other timer has ticked three times and a further 30 ms
// have passed, so the event loop had ample chance to run it.
TEST(QtTimerTest, TicksWhileEnabledAndNeverAtIntervalZero) {
    int ticks = 0, idle = 0;
    QtTimer timer(5, true, [&] { ++ticks; });
    QtTimer zero(0, true, [&] { ++idle; });
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Enabled());
    const int stopped = ticks;
    // Six periods of the 5 ms timer, enough for a tick to show if it were still running.
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
    EXPECT_EQ(idle, 0);
    EXPECT_TRUE(zero.Enabled());
    // A new interval alone sets the timer going; it was enabled all along.
    zero.SetInterval(5);
    EXPECT_TRUE(WaitUntil([&] { return idle >= 1; }));
    EXPECT_EQ(zero.Interval(), 5);
}

// Setting the index from code moves the selection silently; a click runs the handler, and only if
// it changes the choice. Hence 0 to 2 by code leaves clicks at 0, the click on 1 makes it 1, and
// the second click on 1 adds nothing.
TEST(QtRadioGroupTest, OnlyAChoiceByTheOperatorRunsTheHandler) {
    QtRadioGroup group(nullptr, QRect(0, 0, 129, 65), "Speed", {"a", "b", "c"}, 0);
    int clicks = 0;
    group.OnClick([&] { ++clicks; });
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.item(2)->isChecked());
    EXPECT_EQ(clicks, 0);
    group.item(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    group.item(1)->click();  // already chosen
    EXPECT_EQ(clicks, 1);
    // -1 means no choice. Exclusive radio buttons normally keep one checked, so the button is
    // looked at as well as the index.
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.item(1)->isChecked());
}

// Pixels are 0x00BBGGRR, so 0x000000FF must come out as red and not blue. Narrowing the view from
// 4 to 3 cuts off the last column and does not squeeze the image: red and blue stay at columns 1
// and 2. A pixel never set shows white.
TEST(QtImageViewTest, PaintsColorrefPixelsAndReportsImageColumns) {
    Bitmap bitmap(4, 3);
    bitmap.SetPixel(1, 1, 0x000000FF);  // red
    bitmap.SetPixel(2, 1, 0x00FF0000);  // blue
    bitmap.SetPixel(3, 1, 0x00000000);  // black, beyond the control's width
    QtImageView view(nullptr, QRect(0, 0, 4, 3));
    view.SetBitmap(&bitmap);
    view.SetWidth(3);
    EXPECT_EQ(view.Width(), 3);
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.width(), 3);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 0, 255));

    std::vector<int> moves, ups;
    view.OnMouseMove([&](int x) { moves.push_back(x); });
    view.OnMouseUp([&](int x) { ups.push_back(x); });
    // Without tracking, Qt sends move events only while a button is held.
    EXPECT_TRUE(view.hasMouseTracking());
    QTest::mouseClick(&view, Qt::MiddleButton, {}, QPoint(2, 1));
    EXPECT_EQ(ups, std::vector<int>{2});
}

// Throws out of event() for a User event: a std::exception with a message, or a plain int when
// throwStd is false. Other events go to QObject as usual.
class Thrower : public QObject {
public:
    bool throwStd = true;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (throwStd) throw std::runtime_error("cannot write SKEDTONE.INI");
        throw 42;
    }
};

TEST(SkyprintApplicationTest, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn) {
    auto* app = static_cast<SkyprintApplication*>(QCoreApplication::instance());
    std::vector<std::string> shown;
    app->SetErrorReporter([&](const std::string& m) { shown.push_back(m); });
    Thrower thrower;
    QEvent e(QEvent::User);
    // The first error goes through a direct send, the second through the queue. Qt deletes a
    // posted event itself, so that one must come from new, while the sent one may live on the
    // stack.
    QCoreApplication::sendEvent(&thrower, &e);
    thrower.throwStd = false;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // The application object is shared by the tests and the reporter above refers to a local
    // vector, so it must be replaced before this test returns. An int has no text, hence the empty
    // second message.
    app->SetErrorReporter(FailOnEscapedError);
    EXPECT_EQ(shown, std::vector<std::string>({"cannot write SKEDTONE.INI", ""}));
}

// Device stands for something held open while the program runs; its destructor sets closed. The
// reporter stores that flag at the moment it is called, which shows whether the stack was unwound
// before the error was reported.
TEST(SkyprintApplicationTest, AnErrorEndingTheProgramFailsItAfterTheDevicesAreClosed) {
    auto* app = static_cast<SkyprintApplication*>(QCoreApplication::instance());
    struct Device {
        bool& closed;
        ~Device() { closed = true; }
    };
    struct Shown {
        std::string message;
        bool deviceClosed;
    };
    std::vector<Shown> shown;
    bool closed = false;
    app->SetErrorReporter([&](const std::string& m) { shown.push_back({m, closed}); });
    // The return type is spelled out because a body that only throws would be deduced as void.
    const int startUp = app->Run([&]() -> int {
        Device device{closed};
        throw std::runtime_error("no sound system");
    });
    const int unknown = app->Run([]() -> int { throw 42; });
    // Normal results pass through Run unchanged and report nothing, so shown keeps just the two
    // errors.
    const int done = app->Run([] { return 0; });
    const int quitWith3 = app->Run([] { return 3; });
    app->SetErrorReporter(FailOnEscapedError);

    EXPECT_NE(startUp, 0);
    EXPECT_NE(unknown, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(quitWith3, 3);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "no sound system");
    EXPECT_TRUE(shown[0].deviceClosed);  // closed before the operator reads the error
    EXPECT_EQ(shown[1].message, "");
}

TEST(SignalCloserTest, TerminationClosesTheWindowWhichShutsTheStationDown) {
    FormRig rig("PA0QQ COM1 COM1\r\n");
    rig.Start();
    QTest::mouseClick(rig.f().TransmitButton, Qt::LeftButton);
    // The transmitter must really be keyed here, or finding it unkeyed at the end would prove
    // nothing.
    ASSERT_TRUE(rig.serial.Keyed());
    {
        // Must exist before the signal is raised: the default action of SIGTERM would end the test
        // process. The window is then polled with the event loop running, since the close need not
        // have happened when raise() returns.
        SignalCloser closer(&rig.f(), {SIGTERM});
        std::raise(SIGTERM);
        EXPECT_TRUE(WaitUntil([&] { return !rig.f().isVisible(); }));
    }
    EXPECT_EQ(rig.f().shutdowns(), 1);
    EXPECT_FALSE(rig.serial.Keyed());
}

}  // namespace
}  // namespace sky::test
