// SPDX-License-Identifier: GPL-3.0-or-later
// The aircraft in the window: the panel drawn from a picture (its rows, the countdown, the
// feed's state), shown by itself once there is a feed and then as the operator chooses; each
// crossing under the raster line that printed when it crossed; the mark of the aircraft in
// the path at its Doppler shift over the waterfall; a crossing notice said once; Follow
// predicted Doppler; and the window with all of it, saved to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <chrono>
#include <cmath>

#include "base/SpeedProfile.h"
#include "station/FormDefinition.h"
#include "tests/gui/AircraftShot.h"
#include "tests/gui/FormRig.h"
#include "tests/support/FeedPeer.h"
#include "tests/support/ScriptedFlight.h"
#include "ui/AircraftFeeds.h"
#include "ui/AircraftPanel.h"
#include "ui/DopplerMarker.h"
#include "ui/OperateMenu.h"
#include "ui/TimeStrip.h"

namespace sky::test {
namespace {

AircraftPictureRow Row(uint32_t icao, const std::string& flight, double crossingTime,
                       double doppler) {
    AircraftPictureRow r;
    r.icao = icao;
    r.flight = flight;
    r.crossingTime = crossingTime;
    r.heightMarginM = 2345.4;
    r.crossingAngleDeg = 71.6;
    r.dopplerHz = doppler;
    r.dopplerRateHzS = -1.3;
    r.grade = 'B';
    return r;
}

// A feed up with two aircraft to cross at t0 + 90.5 s and t0 + 400 s.
AircraftPicture TwoComing(double t0) {
    AircraftPicture p;
    p.enabled = true;
    p.feedUp = true;
    p.feedState = "SBS-1 127.0.0.1:30003: 14 aircraft";
    p.aircraftKnown = 14;
    p.next = {Row(0x484C56, "KLM1234", t0 + 90.5, 42.4), Row(0x4CA2B1, "", t0 + 400.0, -17.0)};
    return p;
}

QStringList RowText(const QTableWidget& t, int row) {
    QStringList cells;
    for (int c = 0; c < t.columnCount(); ++c) cells << t.item(row, c)->text();
    return cells;
}

// Pixels of the mark's orange (or the strip's) in a rectangle of an image.
int OrangePixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 60 && c.green() < 160 && c.blue() < 60) ++n;
        }
    return n;
}

TEST(AircraftPanelTest, CountdownReadsMinutesAndSecondsUpToTheNextWholeSecond) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {90.5, "1:31"}, {60.0, "1:00"},  {59.01, "1:00"},  {0.2, "0:01"},
        {0.0, "0:00"},  {-4.7, "-0:04"}, {-75.0, "-1:15"}, {3599.0, "59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AircraftPanel::Countdown(c.seconds), c.shown) << c.seconds;
}

TEST(AircraftPanelTest, ListsTheCrossingsAndCountsDownFromTheClock) {
    AircraftPanel panel(nullptr);
    const double t0 = 1.8e9;
    AircraftPicture p = TwoComing(t0);
    p.inPath = p.next[1];
    panel.Show(p, t0);
    ASSERT_EQ(panel.table->rowCount(), 2);
    EXPECT_EQ(RowText(*panel.table, 0),
              QStringList({"KLM1234", "1:31", "2345", "72", "+42", "-1.3", "B"}));
    // No flight given: the address, as six hex digits.
    EXPECT_EQ(RowText(*panel.table, 1),
              QStringList({"4CA2B1", "6:40", "2345", "72", "-17", "-1.3", "B"}));
    EXPECT_TRUE(panel.table->item(1, 0)->font().bold());  // the one in the path
    EXPECT_FALSE(panel.table->item(0, 0)->font().bold());
    EXPECT_EQ(panel.feedLine->text(), "SBS-1 127.0.0.1:30003: 14 aircraft");

    // The same picture half a minute on: only the clock moved.
    panel.Show(p, t0 + 30.0);
    EXPECT_EQ(panel.table->item(0, AircraftPanel::ToCrossing)->text(), "1:01");
    EXPECT_EQ(panel.table->item(1, AircraftPanel::ToCrossing)->text(), "6:10");

    // Fewer aircraft: the rows go with them.
    p.next.pop_back();
    p.inPath.reset();
    panel.Show(p, t0 + 31.0);
    EXPECT_EQ(panel.table->rowCount(), 1);
}

TEST(AircraftPanelTest, FeedLineSaysWhenThereIsNoFeedAndWhenItIsGone) {
    AircraftPanel panel(nullptr);
    AircraftPicture p;
    panel.Show(p, 0.0);
    EXPECT_EQ(panel.feedLine->text(), "No aircraft feed");
    p.feedState = "no locator of your own";
    panel.Show(p, 0.0);
    EXPECT_EQ(panel.feedLine->text(), "No aircraft feed: no locator of your own");

    p = TwoComing(0.0);
    p.malformed = 3;
    panel.Show(p, 0.0);
    EXPECT_EQ(panel.feedLine->text(), "SBS-1 127.0.0.1:30003: 14 aircraft, 3 not understood");
    const QColor up = panel.feedLine->palette().color(QPalette::WindowText);
    p.feedUp = false;
    p.feedState = "SBS-1 127.0.0.1:30003: gone; trying again";
    panel.Show(p, 0.0);
    EXPECT_EQ(panel.feedLine->text(), "SBS-1 127.0.0.1:30003: gone; trying again");
    p.feedState.clear();
    panel.Show(p, 0.0);
    EXPECT_EQ(panel.feedLine->text(), "Feed gone");
    EXPECT_NE(panel.feedLine->palette().color(QPalette::WindowText), up);
}

// Three lines printed, begun at 10:00:00, 10:02:00 and 10:04:30; a crossing belongs to the
// line that was printing when it happened, and is written under that line's time.
TEST(AircraftStripTest, EachCrossingStandsAtTheLineThatPrintedThen) {
    QWidget form;
    form.resize(600, 560);
    QtImageView waterfall(&form, QRect(0, 16, form::kWaterfallWidth, form::kWaterfallHeight));
    QtImageView raster(&form, QRect(60, 104, form::kRasterWidth, form::kRasterHeight));
    TimeMarks marks;
    const UtcTime t0 =
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{10};
    using std::chrono::seconds;
    marks.StartLine(t0);
    marks.CompleteLine(t0 + seconds{120});
    marks.CompleteLine(t0 + seconds{270});
    TimeStrip strip(&form, marks, waterfall, raster);
    strip.move(0, 0);
    strip.resize(TimeStrip::kWidth, 560);
    const double s0 = UnixSeconds(t0);
    strip.SetCrossings({{s0 - 10.0, "EARLY1"},  // before anything printed: nowhere
                        {s0 + 5.0, "AFR12"},
                        {s0 + 119.9, "BAW9"},
                        {s0 + 120.0, "DLH400"},  // the moment the second line began
                        {s0 + 600.0, "EZY77"}});
    EXPECT_EQ(strip.CrossingsAt(2), QStringList({"AFR12", "BAW9"}));
    EXPECT_EQ(strip.CrossingsAt(1), QStringList({"DLH400"}));
    EXPECT_EQ(strip.CrossingsAt(0), QStringList({"EZY77"}));
    for (int age = 3; age < TimeMarks::kLines; ++age) EXPECT_TRUE(strip.CrossingsAt(age).isEmpty());

    // Drawn within its own line, and nowhere else.
    const QImage shown = strip.grab().toImage();
    const auto line = [&](int age) { return QRect(0, strip.LineTop(age), TimeStrip::kWidth, 56); };
    EXPECT_GT(OrangePixels(shown, line(2)), 10);
    EXPECT_GT(OrangePixels(shown, line(1)), 10);
    EXPECT_GT(OrangePixels(shown, line(0)), 10);
    EXPECT_EQ(OrangePixels(shown, QRect(0, 0, TimeStrip::kWidth, strip.LineTop(2))), 0);

    strip.SetCrossings({});
    EXPECT_EQ(OrangePixels(strip.grab().toImage(), strip.rect()), 0);
}

// The mark's column, read back through the hover readout's mapping, is the tone plus the
// shift to within a column, at each speed; off the painted columns there is none.
TEST(AircraftMarkerTest, ColumnIsTheToneShiftedByTheDoppler) {
    const struct {
        Speed speed;
        float tone;
        double doppler;
    } cases[] = {
        {Speed::Cpm3, 1000.0f, 58.0},  {Speed::Cpm3, 1000.0f, -58.0},
        {Speed::Cpm6, 1500.0f, 120.0}, {Speed::Cpm12, 980.0f, -240.0},
        {Speed::Cpm3, 1000.0f, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doppler);
        const std::optional<int> column = DopplerMarker::ColumnFor(c.speed, c.tone, c.doppler);
        ASSERT_TRUE(column);
        const double step = ProfileFor(c.speed).hoverStep;
        EXPECT_NEAR(HoverFrequency(c.speed, *column), c.tone + c.doppler, 1.5 * step);
    }
    EXPECT_FALSE(DopplerMarker::ColumnFor(Speed::Cpm3, 1000.0f, -400.0));  // under 700 Hz
    EXPECT_FALSE(DopplerMarker::ColumnFor(Speed::Cpm3, 1500.0f, 60.0));    // past 1506 Hz
}

class AircraftWindowTest : public ::testing::Test {
protected:
    AircraftWindowTest() : rig("PA0XYZ COM1 COM1\r\n") { rig.Start(); }
    MainWindow& f() { return rig.f(); }
    double Now() { return UnixSeconds(rig.station().Now()); }
    FormRig rig;
};

TEST_F(AircraftWindowTest, MarksTheAircraftInThePathBesideTheReceiveWindow) {
    f().ShowAircraft(AircraftPicture{});
    EXPECT_FALSE(f().AircraftMarker->isVisible());

    AircraftPicture p = TwoComing(Now());
    p.inPath = p.next[0];
    f().ShowAircraft(p);
    const Station& s = rig.station();
    const std::optional<int> expected = DopplerMarker::ColumnFor(
        s.ReceiveState().SpeedIndex, s.Receiving().Frequency(), p.inPath->dopplerHz);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(f().AircraftMarker->isVisible());
    EXPECT_EQ(f().AircraftMarker->Column(), expected);
    EXPECT_EQ(f().AircraftMarker->Label(), "KLM1234 +42 Hz");
    // A higher tone: right of the receive window's own marker.
    EXPECT_GT(*expected, s.ReceiveState().MarkerX + 3);

    // On the screen at that column, at the waterfall's top edge; not at the tone itself.
    const QImage shown = f().WaterfallView->grab().toImage();
    const int x = f().WaterfallView->ScaleX().Edge(*expected);
    EXPECT_GT(OrangePixels(shown, QRect(x - 2, 0, 5, 4)), 4);
    const int tone = f().WaterfallView->ScaleX().Edge(s.ReceiveState().MarkerX);
    EXPECT_EQ(OrangePixels(shown, QRect(tone - 2, 0, 5, 4)), 0);

    p.inPath.reset();
    f().ShowAircraft(p);
    EXPECT_FALSE(f().AircraftMarker->isVisible());
}

TEST_F(AircraftWindowTest, NoticeIsSaidOncePerCountAndSoundsOnlyWhenAsked) {
    AircraftPicture p = TwoComing(Now());
    f().ShowAircraft(p);  // count 0: nothing yet
    EXPECT_EQ(f().AircraftNotices, 0);
    p.notice = "KLM1234 crosses the path in 60 s, grade B";
    p.noticeCount = 1;
    f().ShowAircraft(p);
    f().ShowAircraft(p);
    EXPECT_EQ(f().AircraftNotices, 1);
    EXPECT_EQ(f().AircraftBells, 1);
    EXPECT_EQ(f().statusBar()->currentMessage(), QString::fromStdString(p.notice));

    f().SetAircraftSound(false);
    p.notice = "DLH400 crosses the path in 60 s, grade A";
    p.noticeCount = 2;
    f().ShowAircraft(p);
    EXPECT_EQ(f().AircraftNotices, 2);
    EXPECT_EQ(f().AircraftBells, 1);
    EXPECT_EQ(f().statusBar()->currentMessage(), QString::fromStdString(p.notice));
}

TEST_F(AircraftWindowTest, PanelFollowsTheFeedUntilTheOperatorChooses) {
    QAction* item = f().Operate->aircraft;
    EXPECT_FALSE(f().AircraftDock->isVisible());  // no feed on a fresh station
    EXPECT_FALSE(item->isChecked());

    f().ShowAircraft(TwoComing(Now()));
    EXPECT_TRUE(f().AircraftDock->isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(f().AircraftDock->table->rowCount(), 2);
    // The window made the room: the form keeps its size.
    EXPECT_EQ(f().client()->size(), QSize(kClientWidth, kClientHeight));

    item->trigger();  // the operator hides it: a feed no longer brings it back
    EXPECT_FALSE(f().AircraftDock->isVisible());
    EXPECT_EQ(f().client()->size(), QSize(kClientWidth, kClientHeight));
    f().ShowAircraft(TwoComing(Now()));
    EXPECT_FALSE(f().AircraftDock->isVisible());
    item->trigger();
    EXPECT_TRUE(f().AircraftDock->isVisible());
    f().AircraftDock->close();  // by its own button
    EXPECT_FALSE(item->isChecked());
}

TEST_F(AircraftWindowTest, FollowPredictedDopplerIsTheStationsChoice) {
    QAction* item = f().Operate->followDoppler;
    ASSERT_TRUE(item->isCheckable());
    item->trigger();
    EXPECT_TRUE(rig.station().FollowDoppler());
    item->trigger();
    EXPECT_FALSE(rig.station().FollowDoppler());
    rig.station().SetFollowDoppler(true);  // as the kept settings would
    emit f().Operate->menu->aboutToShow();
    EXPECT_TRUE(item->isChecked());
}

// The window as an operator sees it while an aircraft crosses, left in the artifacts: the
// panel, the mark over the waterfall, the crossing beside the raster and the notice.
TEST_F(AircraftWindowTest, WindowWithAnAircraftCrossingIsSaved) {
    const double now = Now();
    AircraftPicture p = TwoComing(now);
    p.next[0].crossingTime = now - 3.0;
    p.inPath = p.next[0];
    p.passed = {{now, "KLM1234"}};  // as the line being printed began
    p.notice = "DLH400 crosses the path in 60 s, grade A";
    p.noticeCount = 1;
    const QString saved = SaveAircraftWindow(f(), p, QStringLiteral("window-aircraft"));
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_TRUE(f().AircraftDock->isVisible());
    EXPECT_TRUE(f().AircraftMarker->isVisible());
    ASSERT_TRUE(rig.station().Marks().LineStart(0));
    EXPECT_EQ(f().TimeMarks->CrossingsAt(0), QStringList({"KLM1234"}));
}

// The station's own picture, not one made by hand: an aircraft a decoder tells of second by
// second is listed, announced a minute ahead, marked over the waterfall while in the path,
// left on the time strip once it crossed, and the window is saved as it crosses.
TEST_F(AircraftWindowTest, AScriptedCrossingFromTheFeedIsShownAsItComesAndGoes) {
    const AircraftPathSetting path{"JO22AA", 20.0, "G4ABC", "IO91AA", 10.0};
    ASSERT_TRUE(rig.station().SetAircraft("sbs", path, 432.2));
    ASSERT_NE(rig.aircraftFeed, nullptr);
    const double crossAt = Now() + 90.0;
    const auto runTo = [&](double t) {
        while (Now() < t) {
            SendScriptedFlight(*rig.aircraftFeed,
                               ScriptedFlight(path.myLocator, path.dxLocator, Now() - crossAt),
                               "4CA123", "TEST123");
            rig.clock.AdvanceMs(1000);
            QApplication::processEvents();
        }
    };

    runTo(crossAt - 70.0);
    ASSERT_TRUE(f().AircraftDock->isVisible());
    ASSERT_EQ(f().AircraftDock->table->rowCount(), 1);
    EXPECT_EQ(f().AircraftDock->table->item(0, AircraftPanel::Flight)->text(), "TEST123");
    EXPECT_EQ(f().AircraftDock->table->item(0, AircraftPanel::Grade)->text(), "A");
    EXPECT_FALSE(f().AircraftMarker->isVisible());

    runTo(crossAt - 55.0);
    EXPECT_TRUE(f().statusBar()->currentMessage().startsWith("Aircraft TEST123 crosses the path"))
        << f().statusBar()->currentMessage().toStdString();

    runTo(crossAt - 5.0);
    ASSERT_TRUE(f().AircraftMarker->isVisible());
    EXPECT_TRUE(f().AircraftMarker->Label().startsWith("TEST123 +"))
        << f().AircraftMarker->Label().toStdString();
    EXPECT_FALSE(SaveAircraftWindow(f(), rig.station().Aircraft(),
                                    QStringLiteral("window-aircraft-crossing"))
                     .isEmpty());

    runTo(crossAt + 60.0);
    EXPECT_FALSE(f().AircraftMarker->isVisible());
    bool marked = false;
    for (int age = 0; age < 40 && !marked; ++age)
        marked = f().TimeMarks->CrossingsAt(age).contains("TEST123");
    EXPECT_TRUE(marked);
}

// The window on a real SBS-1 feed over the loopback from a peer that floods and is then
// killed: the receiver loses no block, the panel says the feed is gone, and the feed is
// read again when the peer returns.
TEST_F(AircraftWindowTest, PanelSaysTheFeedIsGoneAndBackWhileTheReceiverLosesNothing) {
    FeedPeer peer;
    rig.openAircraftFeed = OpenPosixAircraftFeed;
    const AircraftPathSetting path{"JO22AA", 20.0, "G4ABC", "IO91AA", 10.0};
    ASSERT_TRUE(
        rig.station().SetAircraft("sbs 127.0.0.1:" + std::to_string(peer.Port()), path, 144.3));
    const QLabel& feedLine = *f().AircraftDock->feedLine;
    const auto tickUntil = [&](double seconds, const std::function<bool()>& done) {
        const auto until = FeedPeer::Until(seconds);
        while (std::chrono::steady_clock::now() < until) {
            rig.clock.AdvanceMs(100);
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(peer.WaitConnected(5));
    const std::string position =
        "MSG,3,1,1,40621D,1,2026/12/16,04:15:07.488,2026/12/16,04:15:07.515,,38000,,,52.25720,"
        "3.91937,,,,,,0\r\n";
    std::string burst;
    for (int i = 0; i < 1000; ++i) burst += position;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(peer.Send(burst));  // a second's flood at once
    ASSERT_TRUE(tickUntil(10, [&] { return feedLine.text().contains("1 aircraft"); }))
        << feedLine.text().toStdString();
    const QColor up = feedLine.palette().color(QPalette::WindowText);

    peer.Stop();
    ASSERT_TRUE(tickUntil(10, [&] { return feedLine.text().contains("gone"); }))
        << feedLine.text().toStdString();
    EXPECT_NE(feedLine.palette().color(QPalette::WindowText), up);

    peer.Restart();
    ASSERT_TRUE(tickUntil(20, [&] { return rig.station().Aircraft().feedUp; }));
    tickUntil(0.5, [] { return false; });
    EXPECT_FALSE(feedLine.text().contains("gone")) << feedLine.text().toStdString();
    EXPECT_EQ(rig.station().InputLosses(), CaptureLosses{});
    EXPECT_GT(rig.station().BlocksProcessed(), 0u);
}

}  // namespace
}  // namespace sky::test
