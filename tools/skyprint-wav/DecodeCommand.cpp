// SPDX-License-Identifier: GPL-3.0-or-later
// `decode`: a recording through the station's own receiver (capture, analysis and
// displays) in virtual time; the raster, the waterfall and, on request, every frame's spectrum out.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Constants.h"
#include "harness/SimReceiver.h"
#include "platform/qt/PngFile.h"
#include "rx/WatchedCalls.h"
#include "station/RasterStamp.h"
#include "station/RecordKeeper.h"
#include "station/RecordingLead.h"
#include "tools/common/DisplayOptions.h"
#include "tools/common/Options.h"
#include "tools/common/RecordingStream.h"
#include "tools/common/TranscriptPrinter.h"
#include "tools/skyprint-wav/Commands.h"
#include "tools/skyprint-wav/StreamSource.h"

namespace sky {

namespace {

constexpr const char* kName = "skyprint-wav decode";

constexpr const char* kUsage =
    "usage: skyprint-wav decode [--settings-from R0.png] [--speed S] [--freq F]\n"
    "                    [--window W] [--sens P] [--threshold P]\n"
    "                    [--enhanced | --standard] IN [--raster R.png]\n"
    "                    [--waterfall W.png] [--spectrum S.txt]\n"
    "                    [--text] [--watch CALL[,CALL...]]\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s(skyprint-wav decode --help tells more)\n", kName,
                 message.c_str(), kUsage);
    return 2;
}

volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}

// An output written under a side name and renamed into place only when every output
// is complete; whatever was staged goes again on failure.
struct Output {
    std::string path;
    std::string stage;
};

class Outputs {
public:
    ~Outputs() {
        if (!committed_)
            for (const Output& o : outputs_) std::remove(o.stage.c_str());
    }
    // Claims the side name now, so an unwritable place shows before the long work.
    std::string Stage(const std::string& path) {
        const std::string stage = path + ".decoding";
        std::FILE* f = std::fopen(stage.c_str(), "wb");
        if (f == nullptr) return "cannot write " + path;
        std::fclose(f);
        outputs_.push_back({path, stage});
        return "";
    }
    std::string Commit() {
        for (const Output& o : outputs_)
            if (std::rename(o.stage.c_str(), o.path.c_str()) != 0) return "cannot write " + o.path;
        committed_ = true;
        return "";
    }

private:
    std::vector<Output> outputs_;
    bool committed_ = false;
};

// Writes SpectrumLine after every frame: 600 values, "%.9g", one line per frame.
struct SpectrumWriter {
    std::FILE* file = nullptr;
    const Spectrum* spectrum = nullptr;
    bool failed = false;
    char line[Spectrum::kColumns * 20];

    static void OnFrame(void* context) {
        auto* w = static_cast<SpectrumWriter*>(context);
        size_t used = 0;
        for (int x = 0; x < Spectrum::kColumns; ++x) {
            const int n =
                std::snprintf(w->line + used, sizeof w->line - used, x == 0 ? "%.9g" : " %.9g",
                              static_cast<double>(w->spectrum->SpectrumLine[x]));
            used += static_cast<size_t>(n);
        }
        w->line[used++] = '\n';
        if (std::fwrite(w->line, 1, used, w->file) != used) w->failed = true;
    }
};

// Shows how far a long decode has come, on a terminal only.
class Progress {
public:
    explicit Progress(uint32_t blocks) : blocks_(blocks) {
        // Short recordings finish before anyone would read it.
        shown_ = isatty(STDERR_FILENO) != 0 && blocks_ > 80;
    }
    void Update(uint32_t done) {
        if (!shown_) return;
        const int percent = std::min(100, static_cast<int>(100.0 * done / blocks_));
        if (percent == last_) return;
        last_ = percent;
        std::fprintf(stderr, "\r%s: %3d%% of %.1f s", kName, percent,
                     blocks_ * static_cast<double>(kBlockSamples) / kSampleRate);
        std::fflush(stderr);
    }
    ~Progress() {
        if (shown_ && last_ >= 0) std::fprintf(stderr, "\n");
    }

private:
    uint32_t blocks_;
    bool shown_;
    int last_ = -1;
};

// Each receive setting of a raster's fields and the option that overrides it.
struct SettingField {
    const char* key;
    const char* option;
    const char* otherOption = nullptr;  // a second option that replaces it too
};
constexpr SettingField kSettingFields[] = {
    {kStampSpeedItem, "speed"},     {kStampSpeed, "speed"},
    {kStampFrequency, "freq"},      {kStampWindowItem, "window"},
    {kStampWindow, "window"},       {kStampSensitivity, "sens"},
    {kStampThreshold, "threshold"}, {kStampDisplay, "enhanced", "standard"},
};

// The settings a raster was received with, as the start for this decode's own options;
// a field that is bad or missing is named unless an option replaces it. Returns "" or
// why the file gives no settings.
std::string SettingsFrom(const std::string& path, const Options& o, DisplayOptions& out) {
    const PngText text = ReadPngText(path);
    if (!text.error.empty()) return text.error;
    RasterStamp defaults;
    defaults.speed = SpeedFromItem(out.speed);
    defaults.txFrequency = static_cast<float>(out.freq);
    defaults.windowItem = out.window;
    defaults.sensitivity = out.sens;
    defaults.threshold = out.threshold;
    defaults.enhanced = out.enhanced;
    const StampRead read = FromFields(text.fields, defaults);
    if (!read.hasSettings)
        return path + " carries no receive settings (skyprint-wav writes them into its rasters)";
    for (const std::string& problem : read.problems)
        for (const SettingField& f : kSettingFields)
            if (problem.rfind(std::string(f.key) + ":", 0) == 0 && !o.Has(f.option) &&
                !(f.otherOption && o.Has(f.otherOption))) {
                std::fprintf(stderr, "%s: %s: %s; the default is used\n", kName, path.c_str(),
                             problem.c_str());
                break;
            }
    out.speed = ItemOf(read.stamp.speed);
    out.freq = read.stamp.txFrequency;
    out.window = read.stamp.windowItem;
    out.sens = read.stamp.sensitivity;
    out.threshold = read.stamp.threshold;
    out.enhanced = read.stamp.enhanced;
    return "";
}

}  // namespace

void DecodeHelp() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "  IN          a WAV (PCM, float, A-law or mu-law) or FLAC recording at 1000\n"
        "              to 384000 Hz (mixed to mono, resampled to 11025 Hz), read in\n"
        "              pieces; a WAV whose header counts too few samples is read to its\n"
        "              end (said on stderr); one cut short or damaged is decoded as far\n"
        "              as it goes, said, and the exit status is 1\n"
        "  --settings-from  the speed, frequency, window, sensitivity, threshold and\n"
        "              display a raster saved by skyprint-wav was received with; options\n"
        "              given as well win over the file\n",
        stdout);
    std::fputs(DisplayOptionsHelp().c_str(), stdout);
    std::fputs(
        "  --raster    the Hell raster as a PNG, with the recording's start and end\n"
        "              (UTC, when the recording carries its start) and the settings\n"
        "  --waterfall the waterfall as a PNG\n"
        "  --spectrum  one line per analysis frame: the 600 spectrum values\n"
        "  --text      the transcript on stdout, one line per printed line of the\n"
        "              raster: TIME<TAB>TEXT<TAB>CONFIDENCE; TIME in UTC when the\n"
        "              recording carries its start, else seconds from its start; a\n"
        "              character the reader is not sure of is printed as \xC2\xB7;\n"
        "              CONFIDENCE is the least of the line's characters' (0 to 1)\n"
        "  --watch     calls or words to watch for (with --text): a line\n"
        "              ALERT<TAB>TIME<TAB>CALL for each one read with confidence as a\n"
        "              whole word\n"
        "  (one of --raster and --text is needed)\n",
        stdout);
}

int RunDecode(int argc, char** argv) {
    std::set<std::string> valued = DisplayOptionNames();
    valued.insert({"raster", "waterfall", "spectrum", "settings-from", "watch"});
    std::set<std::string> flags = DisplayFlagNames();
    flags.insert("text");
    Options o(argc, argv, 1, valued, flags);
    if (!o.ok()) return UsageError(o.error());
    DisplayOptions display;
    const std::string bad = ParseDisplayOptions(o, display);
    if (!bad.empty()) return UsageError(bad);
    if (o.Positional().size() != 1)
        return UsageError(o.Positional().empty() ? "no input recording given"
                                                 : "more than one input recording given");
    const std::string in = o.Positional()[0];
    const bool text = o.Has("text");
    if (!text && !o.Has("raster")) return UsageError("--raster R.png or --text is needed");
    if (o.Has("raster") && o.Get("raster").empty()) return UsageError("--raster needs a file name");
    if (o.Has("watch") && !text) return UsageError("--watch needs --text");
    const std::vector<std::string> watched = ParseWatchList(o.Get("watch"));
    if (o.Has("watch") && watched.empty()) return UsageError("--watch needs a call");
    if (o.Has("settings-from") && o.Get("settings-from").empty())
        return UsageError("--settings-from needs a file name");
    std::vector<std::string> paths;
    for (const char* name : {"raster", "waterfall", "spectrum"}) {
        if (!o.Has(name)) continue;
        if (o.Get(name).empty()) return UsageError(std::string("--") + name + " needs a file name");
        paths.push_back(o.Get(name));
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] == in) return UsageError("an output would overwrite the input " + in);
        for (size_t j = i + 1; j < paths.size(); ++j)
            if (paths[i] == paths[j]) return UsageError("two outputs name " + paths[i]);
    }

    if (o.Has("settings-from")) {
        // Read before anything is written: the raster may replace the file it came from.
        DisplayOptions fromFile;
        const std::string why = SettingsFrom(o.Get("settings-from"), o, fromFile);
        if (!why.empty()) {
            std::fprintf(stderr, "%s: %s\n", kName, why.c_str());
            return 1;
        }
        // Checked once above already; now over the file's settings.
        ParseDisplayOptions(o, fromFile);
        display = fromFile;
    }

    RecordingStream recording;
    if (const std::string why = recording.Open(in); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", kName, why.c_str());
        return 1;
    }
    if (!recording.Note().empty())
        std::fprintf(stderr, "%s: %s: %s\n", kName, in.c_str(), recording.Note().c_str());
    // A recording the window made: its first blocks prime the analysis, then the raster
    // takes up where the window's stood.
    const std::optional<RecordingLead> lead = ParseRecordingLead(recording.Comment());
    // Other programs write their own date forms; only ours tells the start in UTC.
    const std::optional<std::chrono::sys_seconds> recorded = ParseIsoUtc(recording.Date());

    Outputs outputs;
    for (const std::string& p : paths) {
        const std::string error = outputs.Stage(p);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
            return 1;
        }
    }

    // The source outlives the receiver: closing the input at the end still reads it.
    StreamSource source(recording);
    SimReceiver rig;
    rig.input->source = &source;
    Receiver& receiver = rig.receiver();
    rig.Start();
    ApplyDisplayOptions(display, receiver);

    SpectrumWriter writer;
    if (o.Has("spectrum")) {
        writer.file = std::fopen((o.Get("spectrum") + ".decoding").c_str(), "wb");
        if (writer.file == nullptr) {
            std::fprintf(stderr, "%s: cannot write %s\n", kName, o.Get("spectrum").c_str());
            return 1;
        }
        writer.spectrum = &receiver.SpectrumData();
        receiver.SetFrameObserver(&SpectrumWriter::OnFrame, &writer);
    }

    receiver.Reader().SetWatched(watched);
    TranscriptPrinter printer(stdout, recorded, watched);
    const auto printLines = [&] {
        TranscriptLine line;
        while (receiver.TakeTranscriptLine(line))
            if (text) printer.Print(line);
    };

    // Every sample captured (the last block padded with silence by the source) and
    // every captured block analysed. Small steps stop the run right after the tick
    // that analyses the last block, before a block of padding follows it.
    const auto blocksFor = [](uint64_t samples) {
        return static_cast<uint32_t>((samples + CapturePipeline::kBlockSamples - 1) /
                                     CapturePipeline::kBlockSamples);
    };
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    {
        Progress progress(blocksFor(recording.ExpectedSamples()));
        bool leadPending = lead.has_value();
        while (
            !(source.Finished() && receiver.BlocksProcessed() >= blocksFor(source.Delivered())) &&
            !gInterrupted) {
            // Each 10 ms step analyses a block at most, so the lead's end is met exactly.
            if (leadPending &&
                receiver.BlocksProcessed() >= static_cast<uint32_t>(lead->leadInBlocks)) {
                receiver.ResumeRasterAt(lead->hellRow, lead->lineColumns);
                leadPending = false;
            }
            rig.clock.AdvanceMs(10);
            progress.Update(receiver.BlocksProcessed());
            printLines();
        }
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    receiver.SetFrameObserver(nullptr, nullptr);
    // The line the raster was printing when the recording ended.
    if (!gInterrupted) {
        receiver.Reader().EndLine();
        printLines();
    }
    if (gInterrupted) {
        if (writer.file) std::fclose(writer.file);
        std::fprintf(stderr, "%s: interrupted; nothing written\n", kName);
        return 1;
    }

    std::string error;
    if (writer.file) {
        const bool closed = std::fclose(writer.file) == 0;
        if (writer.failed || !closed) error = "cannot write " + o.Get("spectrum");
    }
    // No callsign: the recording's is not known.
    RasterStamp stamp = StampOf(receiver, "");
    if (recorded) {
        stamp.start = recorded;
        stamp.end = *recorded +
                    std::chrono::round<std::chrono::seconds>(
                        std::chrono::duration<double>(double(source.Delivered()) / kSampleRate));
    }
    if (error.empty() && o.Has("raster") &&
        !WritePng(o.Get("raster") + ".decoding", receiver.RasterImage(), ToFields(stamp)).empty())
        error = "cannot write " + o.Get("raster");
    if (error.empty() && o.Has("waterfall") &&
        !WritePng(o.Get("waterfall") + ".decoding", receiver.WaterfallImage()).empty())
        error = "cannot write " + o.Get("waterfall");
    if (error.empty()) error = outputs.Commit();
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    // What the file held is decoded and written, but the file failed: said, and exit 1.
    if (!recording.Fault().empty()) {
        std::fprintf(stderr, "%s: %s: %s; the outputs hold what could be read\n", kName, in.c_str(),
                     recording.Fault().c_str());
        return 1;
    }
    return 0;
}

}  // namespace sky
