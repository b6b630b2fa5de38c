// SPDX-License-Identifier: GPL-3.0-or-later
// The two files Skyprint reads at start-up, on arbitrary contents: SKEDTONE.INI (callsign and
// port) through the configuration as the station loads it (a word that is not a callsign
// refused), the setup panel's OK that writes it back and the same bytes typed into the
// panel, and the ident rendered from the callsign; SKYPRINT.INI through the settings reader,
// whose every setting must come back the same when written and read again. The same bytes go
// to both readers.
//
// The pieces are driven directly rather than a whole station started per input: that costs
// milliseconds a run, and the station adds nothing that depends on these files' contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/Callsign.h"
#include "base/Constants.h"
#include "base/PttMethod.h"
#include "base/SignalTables.h"
#include "config/ConfigTokens.h"
#include "config/Configuration.h"
#include "config/SettingsTable.h"
#include "config/StationSettings.h"
#include "platform/sim/SimControls.h"
#include "tx/CwIdent.h"

namespace {

// A broken invariant stops the run, naming its line for whoever reads the crash.
void Fail(int line) {
    std::fprintf(stderr, "config_fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) \
    if (!(condition)) Fail(__LINE__)

std::string Dir() {
    static const std::string dir = [] {
        // In memory where the system has it: a disk's flushes would cost most of a run.
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, error)
                              ? shm
                              : std::filesystem::temp_directory_path();
        auto d = base / ("skyprint-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    // Gone when the run ends: a campaign under -fork starts many processes.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code error;
            std::filesystem::remove_all(dir, error);
        }
    } cleanup;
    return dir;
}

std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

void CheckConfiguration(const uint8_t* data, size_t size, const std::string& text) {
    static const sky::RampTable ramp = [] {
        sky::RampTable r{};
        sky::FillRampTable(r);
        return r;
    }();
    static sky::CwIdent ident;  // 256 kB: kept between runs, rendered afresh each time

    // One character past the longest callsign tells a longer word from a callsign.
    const sky::TokenLimits limits{3, {sky::kCallsignMax + 1, sky::kPortNameMax, sky::kPortNameMax}};
    const auto tokens = sky::ParseConfigTokens(text, limits);
    CHECK(tokens[1].size() <= static_cast<size_t>(sky::kPortNameMax));
    const std::string upper = sky::UpperCaseCallsign(tokens[0]);
    const bool refused = !tokens[0].empty() && !sky::IsCallsign(upper);

    const std::string path = Dir() + "/" + sky::kConfigFileName;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    sky::SimFocus focus;
    sky::SimPanel panel(false);
    sky::SimTextBox callsignBox(focus), sendBox(focus);
    sky::SimRadioGroup ports({"COM1", "COM2", "COM3", "COM4", "NONE"}, 4);
    sky::SimMessageSink messages;
    sky::Configuration config(messages, {&panel, &callsignBox, &ports, &sendBox}, Dir());
    config.Load();
    // A word that is not a callsign is refused, once, naming the file; a file read whole
    // with a callsign or none says nothing.
    CHECK(messages.messages.size() <= 1);
    if (refused)
        CHECK(messages.messages.size() == 1 &&
              messages.messages[0].text.find(path) != std::string::npos);
    if (!refused && size <= static_cast<size_t>(sky::kConfigReadMax))
        CHECK(messages.messages.empty());
    // The file read from disk says what the same text says in memory, in capitals, but for a
    // refused callsign, which is not kept.
    CHECK(config.Callsign() == (refused ? std::string() : upper));
    CHECK(config.Callsign().empty() || sky::IsCallsign(config.Callsign()));
    CHECK(config.PttPort() == tokens[1]);
    const size_t shown = messages.messages.size();

    // The ident carries the loaded callsign and always fits its buffer. Rendering it is
    // most of a run's time, and it is the same for callsigns with the same Morse signs
    // (letters in either case, codes 44 to 90; the ident skips the rest), so each sequence
    // of signs is rendered once.
    static std::set<std::string> rendered;
    std::string signs;
    for (char c : config.Callsign()) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 44 && c <= 90) signs += c;
    }
    if (rendered.insert(signs).second) {
        if (rendered.size() > 100000) rendered.clear();
        ident.BuildCwId(1000.0f, config.Callsign(), ramp);
        CHECK(ident.CwIdBlocks() >= 1 && ident.CwIdBlocks() <= 31);
        CHECK(ident.RenderedSamples() <= sky::CwIdent::kBufferSamples);
    }

    // The setup panel opened and closed with OK writes the same callsign back, and the
    // port the panel shows, as exactly three words in ASCII and an LF.
    const std::string callsign = config.Callsign();
    config.OpenSetup();
    const std::string port = config.PanelPort();
    CHECK(config.ConfirmSetup());
    const std::string written = callsign.empty() ? sky::kNoCallsign : callsign;
    CHECK(config.Callsign() == written);
    CHECK(config.PttPort() == port);
    CHECK(messages.messages.size() == shown);
    CHECK(FileBytes(path) == written + " " + port + " " + port + "\n");

    // The same bytes pasted into the panel over what it opened with: OK takes them only when,
    // without the separators around them, they are a callsign or nothing, and otherwise says
    // so and writes nothing. The file holds three words and an LF either way.
    const std::string saved = config.Callsign();
    const std::string before = FileBytes(path);
    config.OpenSetup();
    callsignBox.SetSelTextBuf(text);
    const std::string typed = sky::CallsignFromBox(text);
    const bool typedRefused = !typed.empty() && !sky::IsCallsign(typed);
    CHECK(config.ConfirmSetup() == !typedRefused);
    CHECK(messages.messages.size() == shown + (typedRefused ? 1 : 0));
    CHECK(panel.Visible() == typedRefused);
    if (typedRefused) {
        CHECK(config.Callsign() == saved);
        CHECK(FileBytes(path) == before);
    } else {
        CHECK(config.Callsign() == (typed.empty() ? sky::kNoCallsign : typed));
        CHECK(FileBytes(path) == config.Callsign() + " " + port + " " + port + "\n");
    }
    CHECK(config.Callsign().empty() || sky::IsCallsign(config.Callsign()));
}

void CheckSettings(const std::string& text) {
    // The station's own start values, all inside their ranges, so that a file that sets
    // nothing writes back a file that reads without a problem.
    static const sky::StationSettings defaults = sky::DefaultSettings();
    const sky::SettingsRead read = sky::ParseSettings(text, defaults);
    CHECK(read.status == sky::SettingsRead::Status::Ok);
    const sky::StationSettings& s = read.settings;
    namespace k = sky::settings;
    CHECK(k::kSpeed.Holds(s.speedItem));
    CHECK(k::kWindow.Holds(s.windowItem));
    CHECK(k::kSensitivity.Holds(s.sensitivity));
    CHECK(k::kThreshold.Holds(s.threshold));
    CHECK(k::kFrequency.Holds(s.frequency));
    CHECK(k::kWatchdog.Holds(s.watchdogMinutes));
    CHECK(k::kLogFrequency.Holds(s.logFrequencyMHz));
    CHECK(k::kSkedPeriod.Holds(s.skedSeconds));

    // What is kept is written so that it reads back the same, with nothing to complain of.
    const sky::SettingsRead again = sky::ParseSettings(sky::FormatSettings(s), defaults);
    CHECK(again.problems.empty());
    CHECK(again.settings == s);

    // A stored PTT method that reads as one writes as one that reads back the same.
    sky::PttMethod method;
    std::string error;
    if (sky::ParsePttMethod(s.pttMethod, method, error)) {
        sky::PttMethod back;
        CHECK(sky::ParsePttMethod(sky::FormatPttMethod(method), back, error));
        CHECK(back == method);
    } else {
        CHECK(!error.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckConfiguration(data, size, text);
    CheckSettings(text);
    return 0;
}
