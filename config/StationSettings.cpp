// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/StationSettings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <variant>

#include "config/AtomicFile.h"
#include "config/FileText.h"
#include "config/SettingsTable.h"

namespace sky {

namespace {

// Turns StationSettings into key=value text and back. The list kFields ties a key to a member
// pointer and its range: DefaultSettings and FormatSettings walk it, ParseSettings searches it,
// and StartField, WriteField and ReadField choose their branch by the member's type. ReadSettings
// loads a file into memory and hands it to ParseSettings, while SaveSettings passes formatted text
// to WriteFileAtomically. The macros are an array outside kFields, so the reader and the writer
// handle them separately. The small readers store their result only on success, so a bad line
// leaves the earlier value standing.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool ReadWhole(const std::string& text, const WholeSetting& setting, int& out) {
    // Without this an empty value would pass as 0: strtoll would stop at once on the terminating
    // NUL, which the test of *end accepts.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale error would
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The range is tested on the long long, before the cast to int could change the number. For
    // "12x" end rests on the x, and the value is refused.
    if (errno != 0 || *end != '\0' || !setting.Holds(v)) return false;
    out = static_cast<int>(v);
    return true;
}

// Always with a decimal point, whatever locale the window set: from_chars and to_chars
// know none.
bool ReadReal(const std::string& text, const RealSetting& setting, double& out) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, v);
    // The stop must be the end of the text, so "14.5x" is refused rather than read as 14.5.
    if (error != std::errc() || stop != end || !setting.Holds(v)) return false;
    out = v;
    return true;
}

// Only "0" and "1", as written.
bool ReadFlag(const std::string& text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

// Names are kept as they stand; a control character would break the line format.
bool ReadName(const std::string& text, std::string& out) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    out = text;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "macro1".."macro8": the index, or -1.
int MacroIndex(const std::string& key) {
    if (key.size() != 6 || key.compare(0, 5, "macro") != 0) return -1;
    // One digit follows the word: "macro1" gives 0 and "macro8" gives 7, while "macro0" gives -1
    // and "macro9" gives 8, both outside the range. More than nine macros would need another
    // parser here.
    const int n = key[5] - '1';
    return n >= 0 && n < kMacroCount ? n : -1;
}

// One visitor from several lambdas.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Deduces the lambda types from the braces, so that the visits below need not name them.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A setting's line bound to its field of StationSettings: the one list that the defaults,
// the reader and the writer follow, in the order the file is written.
struct Field {
    using Member =
        std::variant<int StationSettings::*, float StationSettings::*, double StationSettings::*,
                     bool StationSettings::*, std::string StationSettings::*>;
    const char* key;
    Member member;
    // Set for int and bool members, as `real` is for float and double ones. ReadField and
    // StartField dereference them unchecked and rely on the Bind overloads for the pairing.
    const WholeSetting* whole = nullptr;
    const RealSetting* real = nullptr;
    bool typed = false;  // the operator's text: escaped, UTF-8, written after the macros
};

constexpr Field Bind(const WholeSetting& s, int StationSettings::*m) {
    return {s.key, m, &s};
}
// A flag takes its key and start value from the WholeSetting; ReadFlag does not consult the range.
constexpr Field Bind(const WholeSetting& s, bool StationSettings::*m) {
    return {s.key, m, &s};
}
constexpr Field Bind(const RealSetting& s, float StationSettings::*m) {
    return {s.key, m, nullptr, &s};
}
constexpr Field Bind(const RealSetting& s, double StationSettings::*m) {
    return {s.key, m, nullptr, &s};
}
constexpr Field Bind(const TextSetting& s, std::string StationSettings::*m) {
    return {s.key, m};
}
constexpr Field Bind(const TypedTextSetting& s, std::string StationSettings::*m) {
    return {s.key, m, nullptr, nullptr, true};
}

using S = StationSettings;
namespace k = settings;
// A new member of StationSettings needs an entry here, or it is neither read nor written. Typed
// entries keep their order among themselves, but FormatSettings writes them in a later pass.
const std::array kFields = {
    Bind(k::kSpeed, &S::speedItem),
    Bind(k::kWindow, &S::windowItem),
    Bind(k::kSensitivity, &S::sensitivity),
    Bind(k::kThreshold, &S::threshold),
    Bind(k::kFrequency, &S::frequency),
    Bind(k::kWatchdog, &S::watchdogMinutes),
    Bind(k::kInputDevice, &S::inputDevice),
    Bind(k::kOutputDevice, &S::outputDevice),
    Bind(k::kPtt, &S::pttMethod),
    Bind(k::kRasterLog, &S::rasterLog),
    Bind(k::kEnhanced, &S::enhanced),
    Bind(k::kLogFrequency, &S::logFrequencyMHz),
    Bind(k::kSkedPeriod, &S::skedSeconds),
    Bind(k::kSkedFirst, &S::skedFirst),
    Bind(k::kUdp, &S::udp),
    Bind(k::kUdpServer, &S::udpServer),
    Bind(k::kUdpClose, &S::udpClose),
    Bind(k::kWatchList, &S::watchList),
    Bind(k::kWatchSound, &S::watchSound),
    Bind(k::kTranscriptPane, &S::transcriptPane),
    Bind(k::kMyLocator, &S::myLocator),
    Bind(k::kMyHeight, &S::myHeightM),
    Bind(k::kDxCall, &S::dxCall),
    Bind(k::kDxLocator, &S::dxLocator),
    Bind(k::kDxHeight, &S::dxHeightM),
    Bind(k::kPathFrequency, &S::pathFrequencyMHz),
    Bind(k::kAircraftFeed, &S::aircraftFeed),
    Bind(k::kFollowDoppler, &S::followDoppler),
    Bind(k::kAircraftSound, &S::aircraftSound),
    Bind(k::kBeacon, &S::beacon),
};

// An operator's text as its line holds it, and back.
std::string WriteTyped(const std::string& text) {
    return Latin1ToUtf8(EscapeSettingText(text));
}
bool ReadTyped(const std::string& value, std::string& text) {
    // The reverse order of WriteTyped: UTF-8 is undone first, so a byte made by an escape such as
    // \xE9 is not itself taken for UTF-8.
    return UnescapeSettingText(Utf8ToLatin1(value), text);
}

bool ReadField(const Field& f, const std::string& value, StationSettings& s) {
    return std::visit(Overloaded{
                          [&](int S::*m) { return ReadWhole(value, *f.whole, s.*m); },
                          [&](float S::*m) {
                              // ReadReal parses and checks in double, so a float member needs this
                              // intermediate value.
                              double v = 0.0;
                              if (!ReadReal(value, *f.real, v)) return false;
                              s.*m = static_cast<float>(v);
                              return true;
                          },
                          [&](double S::*m) { return ReadReal(value, *f.real, s.*m); },
                          [&](bool S::*m) { return ReadFlag(value, s.*m); },
                          [&](std::string S::*m) {
                              return f.typed ? ReadTyped(value, s.*m) : ReadName(value, s.*m);
                          },
                      },
                      f.member);
}

// The shortest text that brings the number back exactly.
template <class Real>
std::string Shortest(Real v) {
    // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308.
    // to_chars writes no NUL, hence the string built from two pointers. The template keeps a float
    // a float: 0.1f gives "0.1", where widened to double it would give "0.10000000149011612".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    return std::string(text, written.ptr);
}

std::string WriteField(const Field& f, const StationSettings& s) {
    // std::visit needs the same return type from each lambda, hence the explicit std::string
    // around the flag's digit.
    return std::visit(Overloaded{
                          [&](int S::*m) { return std::to_string(s.*m); },
                          [&](float S::*m) { return Shortest(s.*m); },
                          [&](double S::*m) { return Shortest(s.*m); },
                          [&](bool S::*m) { return std::string(s.*m ? "1" : "0"); },
                          [&](std::string S::*m) { return f.typed ? WriteTyped(s.*m) : s.*m; },
                      },
                      f.member);
}

void StartField(const Field& f, StationSettings& s) {
    std::visit(Overloaded{
                   [&](int S::*m) { s.*m = f.whole->start; },
                   [&](float S::*m) { s.*m = static_cast<float>(f.real->start); },
                   [&](double S::*m) { s.*m = f.real->start; },
                   [&](bool S::*m) { s.*m = f.whole->start != 0; },
                   [&](std::string S::*m) { (s.*m).clear(); },
               },
               f.member);
}

}  // namespace

std::string EscapeSettingText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that Latin-1 bytes from 0x80 up do not turn negative and fall under the
        // control character test.
        const auto c = static_cast<unsigned char>(text[i]);
        // Only outer spaces need an escape, as Trim leaves inner ones alone: " A B " becomes
        // "\x20A B\x20". A text of a single space is both first and last, and is escaped once.
        const bool edge = i == 0 || i + 1 == text.size();
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F || (c == ' ' && edge)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Builds the result aside and assigns it at the end, so a broken escape leaves `text` as it was.
bool UnescapeSettingText(const std::string& written, std::string& text) {
    std::string out;
    for (size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the letter after the backslash; a backslash that ends the text has none and
        // is refused.
        if (++i == written.size()) return false;
        switch (written[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Here i is on the x and both digits must exist. "\x4" has size 3 and i is 1, so 3
                // >= 3 refuses it; "\x41" has size 4 and gives 4 * 16 + 1 = 65, an A.
                if (i + 2 >= written.size()) return false;
                const int hi = HexDigit(written[i + 1]), lo = HexDigit(written[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                // Leaves i on the second digit; the loop's own step moves past it.
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    text = out;
    return true;
}

StationSettings DefaultSettings() {
    StationSettings d;
    // The table's start values replace the initializers in the struct, which stay in force only
    // for the macros, absent from kFields.
    for (const Field& f : kFields) StartField(f, d);
    return d;
}

SettingsRead ParseSettings(const std::string& text, const StationSettings& defaults) {
    SettingsRead read;
    read.settings = defaults;
    StationSettings& s = read.settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a problem matches the line in an
        // editor.
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // Splits at the first '=', so a value may hold more of them: "macro1=A=B" gives the value
        // "A=B".
        const auto eq = trimmed.find('=');
        if (eq == std::string::npos) {
            read.problems.push_back("line " + std::to_string(number) + " is not key=value");
            continue;
        }
        const std::string key = Trim(trimmed.substr(0, eq));
        const std::string value = Trim(trimmed.substr(eq + 1));
        // Stays true for a key found neither in kFields nor among the macros, so such a line adds
        // no problem. When a key is repeated, the last usable value wins.
        bool ok = true;
        const auto field = std::find_if(kFields.begin(), kFields.end(),
                                        [&](const Field& f) { return key == f.key; });
        if (field != kFields.end())
            ok = ReadField(*field, value, s);
        else if (MacroIndex(key) >= 0)
            ok = ReadTyped(value, s.macros[static_cast<size_t>(MacroIndex(key))]);
        if (!ok) read.problems.push_back(key + "=" + value + " is not a usable value");
    }
    return read;
}

SettingsRead ReadSettings(const std::string& path, const StationSettings& defaults) {
    SettingsRead unread;
    unread.settings = defaults;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        // Saved at once, since later library calls may change errno. A missing file gets its own
        // status and no problem text, unlike other failures to open.
        const int err = errno;
        unread.status =
            err == ENOENT ? SettingsRead::Status::Missing : SettingsRead::Status::Unreadable;
        if (err != ENOENT) unread.problems.push_back(std::strerror(err));
        return unread;
    }
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    // A directory opens but does not read: that and any other read error count as unreadable.
    const int err = std::ferror(f) ? errno : 0;
    // Closed only after the read error has been saved, as fclose may set errno itself.
    std::fclose(f);
    // Whatever was read before the error is dropped, so the caller gets the plain defaults and not
    // half a file.
    if (err != 0) {
        unread.status = SettingsRead::Status::Unreadable;
        unread.problems.push_back(std::strerror(err));
        return unread;
    }
    return ParseSettings(text, defaults);
}

std::string FormatSettings(const StationSettings& s) {
    std::ostringstream out;
    out << "# Skyprint's settings, kept between runs (SKEDTONE.INI holds callsign and port)\n";
    // WriteField has already made the numbers into text, so the stream's locale cannot alter them.
    for (const Field& f : kFields)
        if (!f.typed) out << f.key << "=" << WriteField(f, s) << "\n";
    for (int i = 0; i < kMacroCount; ++i)
        out << "macro" << i + 1 << "=" << WriteTyped(s.macros[static_cast<size_t>(i)]) << "\n";
    for (const Field& f : kFields)
        if (f.typed) out << f.key << "=" << WriteField(f, s) << "\n";
    return out.str();
}

std::string SaveSettings(const std::string& path, const StationSettings& settings) {
    return WriteFileAtomically(path, FormatSettings(settings));
}

}  // namespace sky
