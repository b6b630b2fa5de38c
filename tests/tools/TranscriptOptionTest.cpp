// SPDX-License-Identifier: GPL-3.0-or-later
// decode --text and --watch: the transcript on stdout, one line per printed line, and an
// alert for each watched call read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/ToolRun.h"
#include "tools/common/AudioFiles.h"

namespace sky {
namespace {

std::vector<std::vector<std::string>> Rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

class TranscriptOption : public ::testing::Test {
protected:
    // The message at 12 chars/min, a little silence before and after, through a channel
    // that adds noise, with `date` in the file's date field ("" for none).
    std::string MakeRecording(const std::string& text, const std::string& date) {
        const std::string clean = folder.Path("clean.wav");
        EXPECT_EQ(
            folder.Run({"encode", "--speed", "12", "--freq", "1000", "--text", text, clean}).code,
            0);
        Recording r = ReadRecording(clean);
        std::vector<int16_t> padded(5 * 7 * 1024, 0);
        padded.insert(padded.end(), r.samples.begin(), r.samples.end());
        padded.insert(padded.end(), 8 * 7 * 1024, 0);
        const std::string padPath = folder.Path("padded.wav");
        EXPECT_EQ(WriteWav(padPath, padded), "");
        const std::string noisy = folder.Path("noisy.wav");
        EXPECT_EQ(folder.Run({"channel", padPath, noisy, "--snr", "0", "--seed", "2"}).code, 0);
        // The channel keeps no date: it goes in afterwards, as a recording the window made.
        const std::string in = folder.Path("rx.wav");
        EXPECT_EQ(WriteWav(in, ReadRecording(noisy).samples, date), "");
        return in;
    }
    test::ToolFolder folder;
};

TEST_F(TranscriptOption, PrintsTheTextAndOneAlertPerWatchedCallRead) {
    const std::string in = MakeRecording("CQ DE PA3ABC K", "");
    const test::ToolResult r = folder.Run(
        {"decode", "--speed", "12", "--freq", "1000", in, "--text", "--watch", "pa3abc,on4xyz"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string text;
    int alerts = 0;
    for (const auto& row : Rows(r.out)) {
        ASSERT_EQ(row.size(), 3u) << r.out;
        if (row[0] == "ALERT") {
            EXPECT_EQ(row[2], "PA3ABC");
            ++alerts;
            continue;
        }
        // Seconds from the start: the recording does not say when it began.
        EXPECT_NO_THROW(std::stod(row[0])) << row[0];
        text += row[1];
        const double confidence = std::stod(row[2]);
        EXPECT_GE(confidence, 0.0);
        EXPECT_LE(confidence, 1.0);
    }
    EXPECT_NE(text.find("CQ DE PA3ABC K"), std::string::npos) << r.out;
    EXPECT_EQ(alerts, 1) << r.out;
    // Nothing but the transcript was asked for: no picture is written.
    EXPECT_EQ(folder.Files().count("rx.png"), 0u);
}

TEST_F(TranscriptOption, DatesEachLineInUtcWhenTheRecordingCarriesItsStart) {
    const std::string in = MakeRecording("DE PA3ABC", "2026-12-16T04:15:02Z");
    const test::ToolResult r =
        folder.Run({"decode", "--speed", "12", "--freq", "1000", in, "--text"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][0], "2026-12-16T04:15:02Z") << r.out;
}

TEST_F(TranscriptOption, RefusesWhatItCannotDo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"decode", "in.wav"},  // neither --raster nor --text
             {"decode", "in.wav", "--raster", "r.png", "--watch", "PA3ABC"},  // --watch alone
             {"decode", "in.wav", "--text", "--watch", ",,"},                 // no call in it
             {"receive", "--seconds", "1", "--watch", "PA3ABC"}}) {
        const test::ToolResult r = folder.Run(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << args.back() << ": " << r.err;
    }
}

}  // namespace
}  // namespace sky
