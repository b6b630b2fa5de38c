// SPDX-License-Identifier: GPL-3.0-or-later
// A receiving window in virtual time: a Hell "CQ" goes in at the sound input and comes out
// on the screen, in the waterfall and in the raster.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <memory>
#include <vector>

#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "support/HellSignal.h"
#include "tests/gui/FormRig.h"
#include "tx/HellSynth.h"
#include "tx/TxQueue.h"

namespace sky::test {
namespace {

int DarkPixels(const Bitmap& b, int x0, int x1, int y0, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((b.Pixel(x, y) & 0xFF) < 128 && b.Pixel(x, y) != Waterfall::kRed) ++dark;
    return dark;
}

// Every pixel the control shows is the bitmap's, colour for colour.
void ExpectShows(QtImageView* view, const Bitmap& bitmap) {
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), view->size());
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);
            if (shown.pixel(x, y) != qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ReceiveWindowTest, HellCqPrintsInTheRasterOnScreen) {
    const std::vector<int16_t> signal = HellSignal(" CQ ");
    ASSERT_GT(signal.size(), 40000u);
    RecordingSource source(signal);

    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.input.source = &source;
    rig.Start();
    rig.f().SpeedGroup->item(2)->click();  // speed 2, as sent
    ASSERT_EQ(ItemOf(rig.station().ReceiveState().SpeedIndex), 2);
    const double seconds = static_cast<double>(signal.size()) / kSampleRate + 6.0;
    ASSERT_LT(seconds, 32.0);
    rig.clock.AdvanceMs(30000);
    EXPECT_TRUE(source.Finished());
    QApplication::processEvents();

    const Bitmap& raster = rig.station().Receiving().Raster().Image();
    const Bitmap& waterfall = rig.station().Receiving().WaterfallDisplay().Image();
    // Where the station puts them is checked without a window; here it is enough that the
    // glyphs and the tone's trace are there, so that the screen has something to show.
    ASSERT_GT(DarkPixels(raster, 0, 521, 377, 433), 200);
    const int marker = rig.station().ReceiveState().MarkerX;
    ASSERT_GT(DarkPixels(waterfall, marker - 3, marker + 4, 0, 81), 20);

    ExpectShows(rig.f().RasterView, raster);
    ExpectShows(rig.f().WaterfallView, waterfall);  // 512 wide at speed 2: columns 0..511

    const QString dir = QStringLiteral(SKYPRINT_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    const QImage window = rig.f().grab().toImage();
    EXPECT_TRUE(window.save(dir + "/window-cq.png"));
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

TEST(ReceiveWindowTest, TransmittingWithTheSetupPanelOpenShowsEverySign) {
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.Start();
    rig.f().SetupItem->action()->trigger();  // opened before transmit: stays open
    QTest::keyClicks(rig.f().BeaconBox, "cq de pa0qq");
    QTest::mouseClick(rig.f().BeaconButton, Qt::LeftButton);
    QTest::mouseClick(rig.f().TransmitButton, Qt::LeftButton);
    QTest::mouseClick(rig.f().TuneButton, Qt::LeftButton);
    QTest::keyClicks(rig.f().SendBox, "hello");
    MovePointer(rig.f().WaterfallView, {300, 40});
    ASSERT_TRUE(rig.f().SetupPanel->isVisible());
    ASSERT_TRUE(rig.f().TxSign->isVisible());
    ASSERT_TRUE(rig.f().BeaconSign->isVisible());

    const QImage window = rig.f().grab().toImage();
    const QString dir = QStringLiteral(SKYPRINT_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(window.save(dir + "/window-setup-tx.png"));
    // The setup panel covers the raster; the signs show their colours.
    const QPoint menu = rig.f().client()->mapTo(&rig.f(), QPoint(0, 0));
    EXPECT_NE(window.pixel(rig.f().SetupPanel->geometry().center() + menu), qRgb(255, 255, 255));
    EXPECT_EQ(window.pixel(rig.f().TxSign->geometry().topLeft() + QPoint(3, 3) + menu),
              qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(rig.f().BeaconSign->geometry().topLeft() + QPoint(3, 3) + menu),
              qRgb(0, 255, 0));
}

}  // namespace
}  // namespace sky::test
