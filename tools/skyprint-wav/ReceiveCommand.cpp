// SPDX-License-Identifier: GPL-3.0-or-later
// skyprint-wav receive: records from the sound card through the station's own capture
// pipeline for a while and writes the displays (and the raw recording).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/Constants.h"
#include "platform/qt/PngFile.h"
#include "rx/WatchedCalls.h"
#include "station/RasterStamp.h"
#include "tools/common/AudioFiles.h"
#include "tools/common/DisplayOptions.h"
#include "tools/common/LiveForm.h"
#include "tools/common/Options.h"
#include "tools/common/TranscriptPrinter.h"
#include "tools/skyprint-wav/Commands.h"

namespace sky {

namespace {

// Turns the command line into one timed run of a station on the real input device. RunReceive
// refuses bad options before it opens the device, then lets the form's clock drive capture and
// analysis, copying new blocks and taking transcript lines between ticks. When the time is up it
// waits for the analysis, ends the open transcript line, shuts the station down and writes the
// files asked for. Transcript lines go to stdout, notices and figures to stderr, so the transcript
// can be piped.
constexpr const char* kUsage =
    "usage: skyprint-wav receive --seconds N [--raster R.png] [--waterfall W.png]\n"
    "                [--record REC.wav] [--speed S] [--freq F] [--window W]\n"
    "                [--sens P] [--threshold P] [--enhanced | --standard]\n"
    "                [--input-device NAME] [--text] [--watch CALL[,CALL...]]\n";

// Returns the exit status for a bad command line, 2, so that callers can return it directly;
// device and file failures give 1 instead.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "skyprint-wav receive: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

void ReceiveHelp() {
    std::fputs(kUsage, stdout);
    // The joined string is a temporary that lives until fputs returns, which keeps c_str() valid
    // for the call.
    std::fputs(
        (std::string("Records from the sound card through the receiver for N seconds and writes\n"
                     "the raster and the waterfall as the window shows them.\n") +
         OptionLine("--seconds", "how long to receive: more than 0, at most 86400") +
         OptionLine("--raster",
                    "the Hell raster as a PNG, with when receiving began and ended "
                    "(UTC) and the settings (this or --text is required)") +
         OptionLine("--waterfall", "the waterfall as a PNG") +
         OptionLine("--record", "the recording itself as a WAV, its start in the date field") +
         OptionLine("--text",
                    "the transcript on stdout as it is read, one line per printed line of "
                    "the raster: UTC<TAB>TEXT<TAB>CONFIDENCE, a character the reader is not "
                    "sure of printed as \xC2\xB7, CONFIDENCE the least of the line's "
                    "characters' (0 to 1)") +
         OptionLine("--watch",
                    "calls or words to watch for (with --text): a line ALERT<TAB>UTC<TAB>CALL "
                    "for each one read with confidence as a whole word") +
         OptionLine("--input-device",
                    "the sound input by a name the devices command lists; a name that is not "
                    "there gets a warning and the default is used") +
         DisplayOptionsHelp())
            .c_str(),
        stdout);
}

int RunReceive(int argc, char** argv) {
    // The display options' names come from DisplayOptionNames and DisplayFlagNames, but kUsage
    // spells them out by hand and has to be kept in step.
    std::set<std::string> valued = DisplayOptionNames();
    valued.insert({"seconds", "raster", "waterfall", "record", "input-device", "watch"});
    std::set<std::string> flags = DisplayFlagNames();
    flags.insert("text");
    Options options(argc, argv, 1, valued, flags);
    if (!options.ok()) return UsageError(options.error());
    if (!options.Positional().empty()) return UsageError("unexpected " + options.Positional()[0]);
    if (!options.Has("seconds")) return UsageError("--seconds is required");
    const bool text = options.Has("text");
    if (!options.Has("raster") && !text) return UsageError("--raster or --text is required");
    if (options.Has("watch") && !text) return UsageError("--watch needs --text");
    const std::vector<std::string> watched = ParseWatchList(options.Get("watch"));
    // A --watch that yields no call is refused here, since the run would otherwise raise no alert
    // and give no reason.
    if (options.Has("watch") && watched.empty()) return UsageError("--watch needs a call");
    const auto seconds = options.Number("seconds", 0.0, 0.0, 86400.0);
    if (!seconds) return UsageError(options.error());
    // The range given to Number starts at 0, so 0 itself has to be refused separately.
    if (*seconds <= 0.0) return UsageError("--seconds must be more than 0");
    DisplayOptions display;
    if (const std::string why = ParseDisplayOptions(options, display); !why.empty())
        return UsageError(why);

    // The operator's SKEDTONE.INI plays no part here: no port is keyed while receiving.
    LiveForm form("/nonexistent-skyprint-receive");
    form.messages.quiet = true;
    Station& station = form.station();
    // The name has to be set before FormActivate, which opens the input; the fallback notice and
    // the warning checked below come out of that call.
    form.input.SetDeviceName(options.Get("input-device"));
    station.FormActivate();
    // The station's own boxes stay quiet here: the tool says it in its own words.
    if (!form.input.FallbackNotice().empty())
        std::fprintf(stderr, "skyprint-wav receive: %s\n", form.input.FallbackNotice().c_str());
    // A fallback to the default device lets the run go on, but an input that did not open ends it.
    // The warning is found by its text, so this string must keep matching the station's.
    if (form.messages.Warned("Cannot Open Audio Input Device")) {
        std::fprintf(stderr, "skyprint-wav receive: cannot open the audio input device\n");
        return 1;
    }
    ApplyDisplayOptions(
        display, station,
        {&form.SpeedGroup, &form.WindowWidthGroup, &form.SensitivitySlider, &form.ThresholdSlider});

    RealTimeClock::StopOnSignals();
    // Held in memory until the end at 2 bytes a sample: at 11025 Hz an hour takes about 80 MB, a
    // full day about 1.9 GB.
    std::vector<int16_t> recording;
    const bool keep = options.Has("record");
    uint32_t copied = station.BlocksCaptured();
    // The count advances even without --record, because the closing summary reports it.
    const auto copyNew = [&] {
        // Asked after every timer tick, so the ring of eight never laps this.
        for (; copied != station.BlocksCaptured(); ++copied)
            if (keep) {
                const int16_t* slot = station.CapturedBlock(copied);
                recording.insert(recording.end(), slot, slot + CapturePipeline::kBlockSamples);
            }
    };
    // Taken after ApplyDisplayOptions, so the fields written into the raster PNG show the settings
    // given on the command line.
    RasterStamp stamp = StampOf(station.Settings(), station.Callsign());
    stamp.enhanced = station.ReceiveState().Enhanced;
    stamp.start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto end = form.clock.Now() + std::chrono::duration_cast<RealTimeClock::Clock::duration>(
                                            std::chrono::duration<double>(*seconds));
    TranscriptPrinter printer(stdout, stamp.start, watched);
    // Lines are taken from the station even without --text; only the printing depends on it.
    const auto printLines = [&] {
        TranscriptLine line;
        while (station.Receiving().TakeTranscriptLine(line))
            if (text) printer.Print(line);
    };
    // The condition does the periodic work as well as testing the time. RunUntil's result is
    // ignored, so a run stopped by a signal still goes on to write what it has.
    form.clock.RunUntil([&] {
        copyNew();
        printLines();
        return form.clock.Now() >= end;
    });
    // Let the analysis catch up with what was captured (a tick per block).
    const auto settle = form.clock.Now() + std::chrono::seconds(4);
    // Ends as soon as the two counts agree, or after 4 seconds, so a slow analysis cannot hold up
    // the exit for good.
    form.clock.RunUntil([&] {
        return station.BlocksProcessed() == station.BlocksCaptured() || form.clock.Now() >= settle;
    });
    copyNew();
    // The line the raster was printing when receiving ended.
    station.Receiving().Reader().EndLine();
    // Has to follow EndLine, or the last, unfinished line would be missing from the transcript.
    printLines();
    stamp.end = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const CaptureLosses losses = station.InputLosses();
    // The images below are still read from the station after this, so Shutdown must leave them
    // intact.
    station.Shutdown();

    // The first failure skips the writes after it: if the raster fails, neither the waterfall nor
    // the recording is tried. Files already written stay.
    std::string error;
    if (options.Has("raster"))
        error = WritePng(options.Get("raster"), station.RasterImage(), ToFields(stamp));
    if (error.empty() && options.Has("waterfall"))
        error = WritePng(options.Get("waterfall"), station.WaterfallImage());
    if (error.empty() && keep)
        error = WriteWav(options.Get("record"), recording, IsoUtc(*stamp.start));
    if (!error.empty()) {
        std::fprintf(stderr, "skyprint-wav receive: %s\n", error.c_str());
        return 1;
    }
    // The product is formed in integers before the division, and even a full day fits in 32
    // unsigned bits: 86400 s at 11025 Hz is 952,560,000 samples.
    std::fprintf(stderr, "received %u blocks (%.1f s)\n", copied,
                 copied * CapturePipeline::kBlockSamples / static_cast<double>(kSampleRate));
    // Every block is accounted for: what went missing is said, never left out.
    std::fprintf(stderr,
                 "lost %llu samples, %llu overflows, %u dropped, %u late blocks, %u written over "
                 "before analysis\n",
                 static_cast<unsigned long long>(losses.lostSamples),
                 static_cast<unsigned long long>(losses.overflows), losses.dropped, losses.late,
                 losses.overwritten);
    // Lost samples are reported but do not change the exit status.
    return 0;
}

}  // namespace sky
