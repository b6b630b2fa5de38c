// SPDX-License-Identifier: GPL-3.0-or-later
// The live window ended by SIGTERM while it records: the recording is closed whole and
// readable, and the raster as it stood is in the log.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QStatusBar>
#include <csignal>
#include <string>

#include "e2e/ChildProcess.h"
#include "gui-live/LiveRig.h"
#include "ui/SignalCloser.h"

namespace sky::live {
namespace {

using e2e::kNoSoundServer;
using e2e::SoundServerPresent;

TEST(GuiLiveSoundServerRecord, SigtermClosesTheRecordingWholeAndKeepsTheRaster) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    LiveRig window;
    ASSERT_TRUE(window.Start());
    MainWindow& f = window.f();
    f.RecordAudioAction->trigger();
    ASSERT_TRUE(window.station().Recording()) << "no recording started";
    const std::string wav = f.statusBar()->currentMessage().mid(13).toStdString();
    const uint32_t before = window.Captured();
    ASSERT_TRUE(WaitUntil([&] { return window.station().BlocksProcessed() >= 4; }, 8000))
        << "blocks captured: " << window.Captured() - before;
    const QDir log(window.dir.path() + "/log");
    const int picturesBefore = static_cast<int>(log.entryList({"*.png"}, QDir::Files).size());
    {
        SignalCloser closer(&f, {SIGTERM});
        std::raise(SIGTERM);
        EXPECT_TRUE(WaitUntil([&] { return !f.isVisible(); }, 5000));
    }
    EXPECT_EQ(f.shutdowns(), 1);
    EXPECT_FALSE(window.station().Recording());

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << wav << ": " << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    // Whole blocks, the two that primed the analysis and each one analysed since.
    EXPECT_GE(info.frames, 4 * 4096);
    EXPECT_EQ(info.frames % 4096, 0);
    sf_close(file);
    // The recording's own picture, and the raster as it stood at the end.
    EXPECT_GE(static_cast<int>(log.entryList({"*.png"}, QDir::Files).size()), picturesBefore + 1);
}

}  // namespace
}  // namespace sky::live
