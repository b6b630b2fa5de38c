// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings and pictures that tell the truth when writing goes wrong: a recording killed
// mid-way loses at most its last second, and a full disk leaves no file that looks saved
// but is not, while the writer says what happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/PngFile.h"
#include "platform/sndfile/SndfileRecorder.h"
#include "support/SmallDisk.h"
#include "tools/ToolRun.h"
#include "tools/common/AudioFiles.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr int kBlock = 4096;

// The sample at position i of what the tests record: a ramp that shows any gap or shift.
int16_t At(long i) {
    return static_cast<int16_t>((i * 7) % 20000 - 10000);
}
std::vector<int16_t> Block(long first) {
    std::vector<int16_t> b(kBlock);
    for (int i = 0; i < kBlock; ++i) b[static_cast<size_t>(i)] = At(first + i);
    return b;
}

TEST(RecorderFault, ARecordingKilledMidWayLosesAtMostItsLastSecond) {
    test::ToolFolder folder;
    const std::string wav = folder.Path("killed.wav");
    const int blocks = 30;  // 11 s of sound
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SndfileRecorder recorder;
        if (!recorder.Start(wav, "2026-12-16T04:15:02Z", "")) _exit(2);
        for (int k = 0; k < blocks; ++k) {
            const std::vector<int16_t> b = Block(long(k) * kBlock);
            recorder.Write(b.data(), kBlock);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const char done = 'k';
        if (write(ready[1], &done, 1) != 1) _exit(3);
        for (;;) pause();  // killed here, never closing the file
    }
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const Recording r = ReadRecording(wav);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.date, "2026-12-16T04:15:02Z");
    const size_t sent = size_t(blocks) * kBlock;
    EXPECT_GE(r.samples.size(), sent - 11025);
    EXPECT_LE(r.samples.size(), sent);
    for (size_t i = 0; i < r.samples.size(); ++i)
        if (r.samples[i] != At(long(i))) {
            ADD_FAILURE() << "sample " << i << " differs";
            break;
        }
    const test::ToolResult decode =
        folder.Run({"decode", "--speed", "2", "killed.wav", "--raster", "R.png"});
    EXPECT_EQ(decode.code, 0) << decode.err;
    EXPECT_TRUE(fs::exists(folder.Path("R.png")));
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk_.Why().empty()) GTEST_SKIP() << disk_.Why();
    }
    std::string Path(const std::string& name) const { return folder_.Path("log/" + name); }
    // The files on the disk but its filler, with their sizes.
    std::map<std::string, uintmax_t> Left() const {
        std::map<std::string, uintmax_t> files;
        for (const auto& e : fs::directory_iterator(folder_.Path("log")))
            if (e.path().filename() != "filler") files[e.path().filename()] = e.file_size();
        return files;
    }
    test::ToolFolder folder_;
    test::SmallDisk disk_{folder_.Path("log"), 256};
};

TEST_F(FullDisk, ARecordingThatFillsItIsCutShortWholeAndSaysSo) {
    disk_.FillLeaving(48);
    SndfileRecorder recorder;
    ASSERT_TRUE(recorder.Start(Path("rec.wav"), "2026-12-16T04:15:02Z", ""))
        << recorder.TakeFailure();
    long sent = 0;
    for (int k = 0; k < 40 && recorder.Recording(); ++k, sent += kBlock) {
        const std::vector<int16_t> b = Block(sent);
        recorder.Write(b.data(), kBlock);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The write that failed ended the recording, with no word from the caller.
    for (int i = 0; i < 500 && recorder.Recording(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(recorder.Recording());
    const std::string failure = recorder.TakeFailure();
    EXPECT_NE(failure.find("rec.wav is cut short after "), std::string::npos) << failure;
    EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
    recorder.Stop();
    EXPECT_EQ(recorder.TakeFailure(), "");

    // What was written is kept, its header telling how much there is.
    const Recording r = ReadRecording(Path("rec.wav"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.note, "");
    EXPECT_GT(r.samples.size(), 11025u);
    EXPECT_LT(r.samples.size(), size_t(sent));
    for (size_t i = 0; i < r.samples.size(); ++i)
        if (r.samples[i] != At(long(i))) {
            ADD_FAILURE() << "sample " << i << " differs";
            break;
        }
    EXPECT_EQ(Left().size(), 1u);
}

TEST_F(FullDisk, NothingWrittenLeavesNoFileAndIsSaid) {
    disk_.FillLeaving(0);
    // The picture: no file at all, not one of 0 bytes.
    Bitmap picture(400, 300);
    const std::string png = WritePng(Path("raster.png"), picture, {{"Callsign", "PA0QQ"}});
    EXPECT_NE(png.find("cannot write " + Path("raster.png") + ": No space left on device"),
              std::string::npos)
        << png;

    // The recording: removed, not left as an empty file.
    SndfileRecorder recorder;
    if (recorder.Start(Path("rec.wav"), "", "")) {
        const std::vector<int16_t> b = Block(0);
        recorder.Write(b.data(), kBlock);
        recorder.Stop();
        EXPECT_FALSE(recorder.Recording());
    }
    const std::string failure = recorder.TakeFailure();
    EXPECT_NE(failure.find("rec.wav"), std::string::npos) << failure;
    for (const auto& [name, size] : Left()) ADD_FAILURE() << name << " left, " << size << " bytes";
}

}  // namespace
}  // namespace sky
