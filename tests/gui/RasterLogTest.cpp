// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps what it receives: each completed raster line saved under log/ as a PNG
// named after its UTC time and stamped with when and how it was received, the raster's
// times beside it on screen, the raster saved on demand and at the end, and a disk that
// cannot be written said once while receiving goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "platform/qt/PngFile.h"
#include "station/RasterStamp.h"
#include "support/HellSignal.h"
#include "support/SmallDisk.h"
#include "tests/gui/FormRig.h"
#include "tools/ToolRun.h"
#include "tx/HellSynth.h"
#include "tx/TxQueue.h"

namespace sky::test {
namespace {

QStringList LogFiles(const FormRig& rig) {
    return QDir(QString::fromStdString(rig.config.path() + "/log"))
        .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

std::map<std::string, std::string> Fields(const std::string& path) {
    const PngText text = ReadPngText(path);
    EXPECT_EQ(text.error, "");
    return {text.fields.begin(), text.fields.end()};
}

int WrongPixels(const QImage& picture, const Bitmap& bitmap) {
    if (picture.width() != bitmap.Width() || picture.height() != bitmap.Height()) return -1;
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t c = bitmap.Pixel(x, y);
            if (picture.pixel(x, y) != qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) ++wrong;
        }
    return wrong;
}

TEST(RasterLogTest, ACompletedLineIsSavedStampedAndTimedBesideTheRaster) {
    RecordingSource source(HellSignal("CQ CQ CQ DE PA0QQ PA0QQ PA0QQ CQ CQ CQ DE PA0QQ PA0QQ K "));
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.input.source = &source;
    rig.Start();
    rig.f().SpeedGroup->item(2)->click();
    Station& station = rig.station();
    EXPECT_EQ(rig.f().TimeMarks->LineLabel(0), "04:15:00");
    EXPECT_EQ(rig.f().TimeMarks->LineLabel(1), "");

    // One analysis tick at a time, so that the picture on screen is the one saved.
    for (int i = 0; i < 10 * 60 * 10 && station.Marks().LinesCompleted() == 0; ++i)
        rig.clock.AdvanceMs(100);
    ASSERT_EQ(station.Marks().LinesCompleted(), 1u);
    const UtcTime now = station.Now();
    ASSERT_TRUE(WaitUntil([&] { return LogFiles(rig).size() == 1; }));
    const std::string name = LogFiles(rig)[0].toStdString();
    EXPECT_EQ(name, FileNameUtc(now) + ".png");
    const std::string path = rig.config.path() + "/log/" + name;

    const std::map<std::string, std::string> fields = Fields(path);
    EXPECT_EQ(fields.at(kStampStart), "2026-12-16T04:15:00Z");
    EXPECT_EQ(fields.at(kStampEnd), IsoUtc(now));
    EXPECT_EQ(fields.at(kStampCallsign), "PA0QQ");
    EXPECT_EQ(fields.at(kStampSpeedItem), "2");
    EXPECT_EQ(fields.at(kStampWindowItem), "0");

    // The saved pixels are the raster on screen, which has text in it.
    const QImage saved = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(WrongPixels(saved, station.RasterImage()), 0);
    const QImage shown = rig.f().RasterView->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(WrongPixels(shown, station.RasterImage()), 0);
    int dark = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) dark += qRed(saved.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);

    // Beside the raster: the completed line's start, and the new line's.
    EXPECT_EQ(rig.f().TimeMarks->LineLabel(1), "04:15:00");
    EXPECT_EQ(rig.f().TimeMarks->LineLabel(0).toStdString(), IsoUtc(now).substr(11, 8));
    EXPECT_EQ(rig.f().TimeMarks->LineTop(1), rig.f().RasterView->geometry().bottom() + 1 - 112);
    // The clock shows the same UTC.
    rig.clock.AdvanceMs(1000);
    EXPECT_TRUE(rig.f().UtcClock->text().endsWith(" UTC"));
    EXPECT_EQ(rig.f().UtcClock->text().left(5).toStdString(), IsoUtc(station.Now()).substr(11, 5));
    EXPECT_TRUE(rig.messages.messages.empty());
}

// A recording begun in mid-line and decoded later with the settings saved beside it prints
// every line that began during the recording exactly as the window printed it.
TEST(RasterLogTest, ARecordingDecodesToTheLinesTheWindowPrinted) {
    RecordingSource source(
        HellSignal(" CQ CQ CQ DE PA0QQ PA0QQ PA0QQ CQ CQ CQ DE PA0QQ PA0QQ K "
                   "QRV FOR AIRCRAFT SCATTER ON 144.360 LOC JO22 QRV FOR "
                   "AIRCRAFT SCATTER K "));
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.input.source = &source;
    rig.Start();
    rig.f().SpeedGroup->item(2)->click();
    Station& station = rig.station();
    rig.clock.AdvanceMs(20000);
    rig.f().RecordAudioAction->trigger();
    ASSERT_TRUE(station.Recording());
    ASSERT_TRUE(rig.f().RecordAudioAction->isChecked());
    const std::string wav = rig.f().statusBar()->currentMessage().mid(13).toStdString();
    ASSERT_EQ(wav.substr(wav.size() - 4), ".wav");
    const uint32_t lines = station.Marks().LinesCompleted();
    for (int i = 0; i < 20 * 60 * 10 && station.Marks().LinesCompleted() < lines + 2; ++i) {
        rig.clock.AdvanceMs(100);
        // Virtual time runs far faster than the disk: give the writing thread real time,
        // or its queue (seconds of sound, plenty at the real pace) overflows.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(station.Marks().LinesCompleted(), lines + 2);
    rig.f().RecordAudioAction->trigger();
    EXPECT_FALSE(station.Recording());
    for (const auto& m : rig.messages.messages) ADD_FAILURE() << m.text;
    const std::string png = wav.substr(0, wav.size() - 4) + ".png";
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(QString::fromStdString(png)); }));

    const std::string decoded = rig.config.path() + "/decoded.png";
    const ToolResult decode =
        ToolFolder().Run({"decode", "--settings-from", png, wav, "--raster", decoded});
    ASSERT_EQ(decode.code, 0) << decode.err;
    const QImage picture =
        QImage(QString::fromStdString(decoded)).convertToFormat(QImage::Format_RGB32);
    const Bitmap& shown = station.RasterImage();
    ASSERT_EQ(picture.size(), QSize(shown.Width(), shown.Height()));
    // The two lines that began while recording: the bottom 112 rows.
    int wrong = 0, dark = 0;
    for (int y = shown.Height() - 112; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            const uint32_t c = shown.Pixel(x, y);
            wrong += picture.pixel(x, y) != qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            dark += (c & 0xFF) < 128;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(dark, 500);
}

TEST(RasterLogTest, SavedOnDemandAndAtTheEndWithTheLogOnOrOff) {
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.Start();
    rig.clock.AdvanceMs(5000);
    rig.f().SaveRasterAction->trigger();
    ASSERT_TRUE(WaitUntil([&] { return LogFiles(rig).size() == 1; }));
    EXPECT_EQ(LogFiles(rig)[0], "20261216-041505Z.png");
    EXPECT_TRUE(rig.f().statusBar()->currentMessage().contains("20261216-041505Z.png"));

    // Twice in one second: a name of its own.
    rig.f().SaveRasterAction->trigger();
    ASSERT_TRUE(WaitUntil([&] { return LogFiles(rig).size() == 2; }));
    EXPECT_TRUE(LogFiles(rig).contains("20261216-041505Z-1.png"));

    rig.clock.AdvanceMs(60000);
    rig.f().close();                     // the end saves the raster as it stands
    EXPECT_EQ(LogFiles(rig).size(), 3);  // written before the window is gone
    EXPECT_TRUE(LogFiles(rig).contains("20261216-041605Z.png"));

    // With the log off, nothing is saved at the end (on demand still is).
    FormRig off("PA0QQ NONE NONE\r\n");
    off.Start();
    off.station().SetRasterLog(false);
    off.f().close();
    EXPECT_EQ(LogFiles(off).size(), 0);
}

TEST(RasterLogTest, RecordingsAndPicturesInOneSecondEachGetANameOfTheirOwn) {
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.Start();
    rig.clock.AdvanceMs(5000);
    rig.f().SaveRasterAction->trigger();
    for (int i = 0; i < 2; ++i) {  // recorded twice, stopped at once
        rig.f().RecordAudioAction->trigger();
        ASSERT_TRUE(rig.station().Recording());
        rig.f().RecordAudioAction->trigger();
    }
    ASSERT_TRUE(WaitUntil([&] { return LogFiles(rig).size() == 3; }));
    EXPECT_EQ(LogFiles(rig), QStringList({"20261216-041505Z-1.png", "20261216-041505Z-2.png",
                                          "20261216-041505Z.png"}));
    EXPECT_EQ(QDir(QString::fromStdString(rig.config.path() + "/log"))
                  .entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name),
              QStringList({"20261216-041505Z-1.wav", "20261216-041505Z-2.wav"}));
}

TEST(RasterLogTest, ALogThatCannotBeWrittenIsSaidOnceAndReceivingGoesOn) {
    FormRig rig("PA0QQ NONE NONE\r\n");
    // A file where the folder should be: nothing can be written under it.
    QFile blocker(QString::fromStdString(rig.config.path() + "/log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.Start();
    rig.f().SaveRasterAction->trigger();
    rig.f().SaveRasterAction->trigger();
    const uint32_t before = rig.station().BlocksProcessed();
    ASSERT_TRUE(WaitUntil([&] {
        rig.clock.AdvanceMs(100);
        return !rig.messages.messages.empty();
    }));
    ASSERT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_NE(rig.messages.messages[0].text.find("raster log could not be written"),
              std::string::npos)
        << rig.messages.messages[0].text;
    rig.f().SaveRasterAction->trigger();
    rig.clock.AdvanceMs(5000);
    EXPECT_EQ(rig.messages.messages.size(), 1u);
    EXPECT_GT(rig.station().BlocksProcessed(), before + 5);
}

// A full disk under log/: the recording is cut short with what was written kept whole,
// the pictures that find no room leave nothing behind, both are said, and receiving goes on.
TEST(RasterLogTest, AFullDiskLeavesNoFileThatLooksSavedAndSaysWhatWasCut) {
    FormRig rig("PA0QQ NONE NONE\r\n");
    SmallDisk disk(rig.config.path() + "/log", 256);
    if (!disk.Why().empty()) GTEST_SKIP() << disk.Why();
    disk.FillLeaving(48);
    rig.Start();
    rig.clock.AdvanceMs(5000);
    rig.f().RecordAudioAction->trigger();
    ASSERT_TRUE(rig.station().Recording());
    ASSERT_TRUE(WaitUntil([&] {
        rig.clock.AdvanceMs(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !rig.station().Recording();
    }));
    rig.clock.AdvanceMs(200);
    EXPECT_FALSE(rig.f().RecordAudioAction->isChecked());
    const QString status = rig.f().statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith("Recording cut short: ")) << status.toStdString();
    EXPECT_TRUE(status.contains("No space left on device")) << status.toStdString();
    bool said = false;
    for (const auto& m : rig.messages.messages)
        said = said || m.text.rfind("Recording cut short: ", 0) == 0;
    EXPECT_TRUE(said);

    rig.f().SaveRasterAction->trigger();
    ASSERT_TRUE(WaitUntil([&] {
        rig.clock.AdvanceMs(100);
        for (const auto& m : rig.messages.messages)
            if (m.text.find("raster log could not be written") != std::string::npos) return true;
        return false;
    }));
    const uint32_t before = rig.station().BlocksProcessed();
    rig.clock.AdvanceMs(3000);
    EXPECT_GT(rig.station().BlocksProcessed(), before + 5);

    // Every file left is whole: the recording reads to its header's count, no picture is
    // empty or half written.
    const QDir log(QString::fromStdString(rig.config.path() + "/log"));
    int recordings = 0;
    for (const QFileInfo& file : log.entryInfoList(QDir::Files)) {
        if (file.fileName() == "filler") continue;
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_GT(file.size(), 0);
        EXPECT_FALSE(file.fileName().endsWith(".partial"));
        if (file.suffix() == "png") {
            EXPECT_FALSE(QImage(file.filePath()).isNull());
        }
        if (file.suffix() == "wav") {
            ++recordings;
            const ToolResult decode =
                ToolFolder().Run({"decode", file.filePath().toStdString(), "--raster",
                                  rig.config.path() + "/decoded.png"});
            EXPECT_EQ(decode.code, 0) << decode.err;
            EXPECT_EQ(decode.err, "");
        }
    }
    EXPECT_EQ(recordings, 1);
}

}  // namespace
}  // namespace sky::test
