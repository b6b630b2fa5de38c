// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/StationSettings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "config/AtomicFile.h"
#include "config/SettingsTable.h"

namespace sky {

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool ReadWhole(const std::string& text, const WholeSetting& setting, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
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
    if (error != std::errc() || stop != end || !setting.Holds(v)) return false;
    out = v;
    return true;
}

bool ReadFrequency(const std::string& text, float& out) {
    double v = 0.0;
    if (!ReadReal(text, settings::kFrequency, v)) return false;
    out = static_cast<float>(v);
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
    const int n = key[5] - '1';
    return n >= 0 && n < kMacroCount ? n : -1;
}

}  // namespace

std::string EscapeSettingText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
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

bool UnescapeSettingText(const std::string& written, std::string& text) {
    std::string out;
    for (size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c != '\\') {
            out += c;
            continue;
        }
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
                if (i + 2 >= written.size()) return false;
                const int hi = HexDigit(written[i + 1]), lo = HexDigit(written[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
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
    namespace k = settings;
    StationSettings d;
    d.speedItem = k::kSpeed.start;
    d.windowItem = k::kWindow.start;
    d.sensitivity = k::kSensitivity.start;
    d.threshold = k::kThreshold.start;
    d.frequency = static_cast<float>(k::kFrequency.start);
    d.watchdogMinutes = k::kWatchdog.start;
    d.rasterLog = k::kRasterLog.start != 0;
    d.enhanced = k::kEnhanced.start != 0;
    d.logFrequencyMHz = k::kLogFrequency.start;
    d.skedSeconds = k::kSkedPeriod.start;
    d.skedFirst = k::kSkedFirst.start != 0;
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
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const auto eq = trimmed.find('=');
        if (eq == std::string::npos) {
            read.problems.push_back("line " + std::to_string(number) + " is not key=value");
            continue;
        }
        const std::string key = Trim(trimmed.substr(0, eq));
        const std::string value = Trim(trimmed.substr(eq + 1));
        bool ok = true;
        namespace k = settings;
        if (key == k::kSpeed.key)
            ok = ReadWhole(value, k::kSpeed, s.speedItem);
        else if (key == k::kWindow.key)
            ok = ReadWhole(value, k::kWindow, s.windowItem);
        else if (key == k::kSensitivity.key)
            ok = ReadWhole(value, k::kSensitivity, s.sensitivity);
        else if (key == k::kThreshold.key)
            ok = ReadWhole(value, k::kThreshold, s.threshold);
        else if (key == k::kFrequency.key)
            ok = ReadFrequency(value, s.frequency);
        else if (key == k::kWatchdog.key)
            ok = ReadWhole(value, k::kWatchdog, s.watchdogMinutes);
        else if (key == k::kInputDevice.key)
            ok = ReadName(value, s.inputDevice);
        else if (key == k::kOutputDevice.key)
            ok = ReadName(value, s.outputDevice);
        else if (key == k::kPtt.key)
            ok = ReadName(value, s.pttMethod);
        else if (key == k::kRasterLog.key)
            ok = ReadFlag(value, s.rasterLog);
        else if (key == k::kEnhanced.key)
            ok = ReadFlag(value, s.enhanced);
        else if (key == k::kLogFrequency.key)
            ok = ReadReal(value, k::kLogFrequency, s.logFrequencyMHz);
        else if (key == k::kSkedPeriod.key)
            ok = ReadWhole(value, k::kSkedPeriod, s.skedSeconds);
        else if (key == k::kSkedFirst.key)
            ok = ReadFlag(value, s.skedFirst);
        else if (MacroIndex(key) >= 0)
            ok = UnescapeSettingText(value, s.macros[static_cast<size_t>(MacroIndex(key))]);
        if (!ok) read.problems.push_back(key + "=" + value + " is not a usable value");
    }
    return read;
}

SettingsRead ReadSettings(const std::string& path, const StationSettings& defaults) {
    SettingsRead unread;
    unread.settings = defaults;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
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
    std::fclose(f);
    if (err != 0) {
        unread.status = SettingsRead::Status::Unreadable;
        unread.problems.push_back(std::strerror(err));
        return unread;
    }
    return ParseSettings(text, defaults);
}

std::string FormatSettings(const StationSettings& s) {
    // The shortest text that brings the float back exactly.
    char frequency[32];
    const auto written = std::to_chars(frequency, frequency + sizeof frequency - 1, s.frequency);
    *written.ptr = '\0';
    namespace k = settings;
    std::ostringstream out;
    out << "# Skyprint's settings, kept between runs (SKEDTONE.INI holds callsign and port)\n"
        << k::kSpeed.key << "=" << s.speedItem << "\n"
        << k::kWindow.key << "=" << s.windowItem << "\n"
        << k::kSensitivity.key << "=" << s.sensitivity << "\n"
        << k::kThreshold.key << "=" << s.threshold << "\n"
        << k::kFrequency.key << "=" << frequency << "\n"
        << k::kWatchdog.key << "=" << s.watchdogMinutes << "\n"
        << k::kInputDevice.key << "=" << s.inputDevice << "\n"
        << k::kOutputDevice.key << "=" << s.outputDevice << "\n"
        << k::kPtt.key << "=" << s.pttMethod << "\n"
        << k::kRasterLog.key << "=" << (s.rasterLog ? 1 : 0) << "\n"
        << k::kEnhanced.key << "=" << (s.enhanced ? 1 : 0) << "\n";
    char megahertz[32];
    const auto end = std::to_chars(megahertz, megahertz + sizeof megahertz - 1, s.logFrequencyMHz);
    *end.ptr = '\0';
    out << k::kLogFrequency.key << "=" << megahertz << "\n"
        << k::kSkedPeriod.key << "=" << s.skedSeconds << "\n"
        << k::kSkedFirst.key << "=" << (s.skedFirst ? 1 : 0) << "\n";
    for (int i = 0; i < kMacroCount; ++i)
        out << "macro" << i + 1 << "=" << EscapeSettingText(s.macros[static_cast<size_t>(i)])
            << "\n";
    return out.str();
}

std::string SaveSettings(const std::string& path, const StationSettings& settings) {
    return WriteFileAtomically(path, FormatSettings(settings));
}

}  // namespace sky
