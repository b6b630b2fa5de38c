// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/RasterStamp.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/NumberText.h"
#include "config/FileText.h"

namespace sky {

namespace {

using namespace std::chrono;

// Turns a raster's stamp into text fields and back, and formats and parses the UTC times they use.
// ToFields writes the speed and window twice, as words for people and as an item number for
// programs; FromFields prefers the number. Reading starts from a full set of defaults, and the
// helpers overwrite a value only once its text has passed, adding a line to the problems
// otherwise. A bad field therefore never stops the rest from being read. The position of a word in
// these tables is its item number, so their order must match the settings.
constexpr std::array<const char*, kSpeeds> kSpeedWords = {"3 chars/min", "6 chars/min",
                                                          "12 chars/min"};
constexpr std::array<const char*, 3> kWindowWords = {"100 Hz", "250 Hz", "500 Hz"};
constexpr std::array<const char*, 2> kDisplayWords = {"standard", "enhanced"};
// The words name every item the settings allow, and no more.
static_assert(kSpeedWords.size() == settings::kSpeed.max + 1 && settings::kSpeed.min == 0);
static_assert(kWindowWords.size() == settings::kWindow.max + 1 && settings::kWindow.min == 0);

// The first field with the key wins if it occurs twice. The pointer reaches into `fields` and
// holds only while that vector is unchanged.
const std::string* Find(const StampFields& fields, const char* key) {
    for (const auto& [k, v] : fields)
        if (k == key) return &v;
    return nullptr;
}

// A whole number and nothing else: no sign games, no spaces, no trailing text.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Demanding that parsing ends at the last character refuses "12 " and "12x"; a number too
    // large for an int is refused through ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The match is exact, capitals and spaces included.
template <size_t N>
std::optional<int> WordsItem(const std::array<const char*, N>& words, const std::string& text) {
    for (size_t i = 0; i < N; ++i)
        if (text == words[i]) return static_cast<int>(i);
    return std::nullopt;
}

std::string Quoted(const std::string& key, const std::string& value, const char* why) {
    return key + ": '" + value + "' " + why;
}

// A setting in [lo, hi]: a whole number field.
void ReadRange(const StampFields& fields, const char* key, int lo, int hi, int& out,
               StampRead& read) {
    const std::string* v = Find(fields, key);
    if (v == nullptr) {
        read.problems.push_back(std::string(key) + ": missing");
        return;
    }
    // Set before the value is judged, so a bad setting still counts as one that was there.
    read.hasSettings = true;
    const std::optional<int> x = WholeNumber(*v);
    if (!x || *x < lo || *x > hi) {
        const std::string range =
            "is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        read.problems.push_back(Quoted(key, *v, range.c_str()));
        return;
    }
    out = *x;
}

void ReadSetting(const StampFields& fields, const WholeSetting& setting, int& out,
                 StampRead& read) {
    ReadRange(fields, setting.stampKey, setting.min, setting.max, out, read);
}

// A choice of three: by its item when that is there, else by the words people read.
template <size_t N>
void ReadChoice(const StampFields& fields, const char* itemKey, const char* wordsKey,
                const std::array<const char*, N>& words, int& out, StampRead& read) {
    // When the item is there it decides alone: a bad item is reported, and the words are not tried
    // in its place.
    if (Find(fields, itemKey) != nullptr) {
        ReadRange(fields, itemKey, 0, static_cast<int>(N) - 1, out, read);
        return;
    }
    const std::string* v = Find(fields, wordsKey);
    if (v == nullptr) {
        read.problems.push_back(std::string(wordsKey) + ": missing");
        return;
    }
    read.hasSettings = true;
    const std::optional<int> item = WordsItem(words, *v);
    if (!item) {
        std::string known = "is none of";
        // Builds the list for the message: is none of '100 Hz', '250 Hz', '500 Hz'.
        for (size_t i = 0; i < N; ++i) known += std::string(i ? ", '" : " '") + words[i] + "'";
        read.problems.push_back(Quoted(wordsKey, *v, known.c_str()));
        return;
    }
    out = *item;
}

void ReadTime(const StampFields& fields, const char* key, std::optional<sys_seconds>& out,
              StampRead& read) {
    const std::string* v = Find(fields, key);
    if (v == nullptr) return;
    const std::optional<sys_seconds> t = ParseIsoUtc(*v);
    if (!t) {
        read.problems.push_back(Quoted(key, *v, "is not a UTC time like 2026-12-16T04:15:02Z"));
        return;
    }
    out = t;
}

struct Civil {
    int year;
    unsigned month, day;
    long hour, minute, second;
};

Civil ToCivil(sys_seconds s) {
    // floor, not a cast that cuts toward zero, keeps the time of day from going negative before
    // 1970: one second before the epoch is 1969-12-31 23:59:59.
    const sys_days d = floor<days>(s);
    const year_month_day ymd{d};
    const hh_mm_ss<seconds> hms{s - d};
    return {static_cast<int>(ymd.year()),
            static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()),
            static_cast<long>(hms.hours().count()),
            static_cast<long>(hms.minutes().count()),
            static_cast<long>(hms.seconds().count())};
}

// The digits text[at, at + n), or -1.
int Digits(const std::string& text, size_t at, size_t n) {
    // Does not check the length: the caller must know that the text reaches at + n. Since a sign
    // is no digit, -1 cannot be mistaken for a value that was read.
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// To the hertz, which is all a rig's dial says.
std::string WholeHertz(double hz) {
    char text[32];
    // The 32 characters hold any long long, which needs 20 at most with its sign. 14063000.6 gives
    // "14063001".
    const auto written = std::to_chars(text, text + sizeof text, std::llround(hz));
    return std::string(text, written.ptr);
}

}  // namespace

RasterStamp StampOf(const StationSettings& settings, const std::string& callsign) {
    RasterStamp s;
    s.callsign = callsign;
    s.speed = SpeedFromItem(settings.speedItem);
    s.txFrequency = settings.frequency;
    s.windowItem = settings.windowItem;
    s.sensitivity = settings.sensitivity;
    s.threshold = settings.threshold;
    return s;
}

StampFields ToFields(const RasterStamp& s) {
    StampFields f;
    if (s.start) f.emplace_back(kStampStart, IsoUtc(*s.start));
    if (s.end) f.emplace_back(kStampEnd, IsoUtc(*s.end));
    f.emplace_back(kStampCallsign, s.callsign);
    // This number indexes kSpeedWords and is also written as the item, so the words and the item
    // agree.
    const int speed = ItemOf(SpeedFromItem(ItemOf(s.speed)));
    f.emplace_back(kStampSpeed, kSpeedWords[static_cast<size_t>(speed)]);
    f.emplace_back(kStampSpeedItem, std::to_string(speed));
    // The shortest text that reads back as the same float.
    char buf[32];
    // to_chars ignores the locale, so the decimal sign is a point everywhere, as from_chars in
    // FromFields expects. 1500.5 is written as "1500.5".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, s.txFrequency);
    f.emplace_back(kStampFrequency, std::string(buf, ec == std::errc() ? end : buf));
    // An item outside the table falls back to 0 before it is used as an index, and both window
    // fields then say 100 Hz.
    const int window = s.windowItem >= 0 && s.windowItem < 3 ? s.windowItem : 0;
    f.emplace_back(kStampWindow, kWindowWords[static_cast<size_t>(window)]);
    f.emplace_back(kStampWindowItem, std::to_string(window));
    f.emplace_back(kStampSensitivity, std::to_string(s.sensitivity));
    f.emplace_back(kStampThreshold, std::to_string(s.threshold));
    f.emplace_back(kStampDisplay, kDisplayWords[s.enhanced ? 1 : 0]);
    f.emplace_back(kStampSoftware, s.software);
    if (s.dialHz) {
        f.emplace_back(kStampDial, WholeHertz(*s.dialHz));
        // Summed before rounding, so the two fractions are not rounded apart. A dial of 14063000
        // with a tone of 1000 gives 14064000.
        f.emplace_back(kStampRf, WholeHertz(*s.dialHz + static_cast<double>(s.txFrequency)));
    }
    // The stamp holds UTF-8 and the field Latin-1; FromFields turns it back.
    if (!s.transcript.empty()) f.emplace_back(kStampTranscript, Utf8ToLatin1(s.transcript));
    if (!s.flights.empty()) {
        f.emplace_back(kStampPropMode, "AS");
        f.emplace_back(kStampFlights, s.flights);
    }
    return f;
}

StampRead FromFields(const StampFields& fields, const RasterStamp& defaults) {
    StampRead read;
    RasterStamp& s = read.stamp;
    // The defaults must be in place before any reader runs, because a field that is missing or bad
    // simply leaves its value alone. The RF and propagation mode fields are not read back:
    // ToFields derives them again from the dial, the tone and the flights.
    s = defaults;
    ReadTime(fields, kStampStart, s.start, read);
    ReadTime(fields, kStampEnd, s.end, read);
    if (const std::string* v = Find(fields, kStampCallsign)) s.callsign = *v;
    if (const std::string* v = Find(fields, kStampSoftware)) s.software = *v;
    if (const std::string* v = Find(fields, kStampTranscript)) s.transcript = Latin1ToUtf8(*v);
    if (const std::string* v = Find(fields, kStampFlights)) s.flights = *v;

    // ReadChoice works on an int, so the speed passes through its item number and keeps the
    // default when nothing good is read.
    int speed = ItemOf(s.speed);
    ReadChoice(fields, kStampSpeedItem, kStampSpeed, kSpeedWords, speed, read);
    s.speed = SpeedFromItem(speed);

    if (const std::string* v = Find(fields, kStampFrequency)) {
        read.hasSettings = true;
        float f = 0.0f;
        const char* end = v->data() + v->size();
        const auto [ptr, ec] = std::from_chars(v->data(), end, f);
        const RealSetting& range = settings::kFrequency;
        // The whole text must be a number and lie within the range of the setting. Here too a bad
        // value leaves the default and adds a problem.
        if (v->empty() || ec != std::errc() || ptr != end || !range.Holds(f)) {
            const std::string why = "is not a frequency from " + PlainNumber(range.min) + " to " +
                                    PlainNumber(range.max) + " " + range.unit;
            read.problems.push_back(Quoted(kStampFrequency, *v, why.c_str()));
        } else {
            s.txFrequency = f;
        }
    } else {
        read.problems.push_back(std::string(kStampFrequency) + ": missing");
    }

    ReadChoice(fields, kStampWindowItem, kStampWindow, kWindowWords, s.windowItem, read);
    ReadSetting(fields, settings::kSensitivity, s.sensitivity, read);
    ReadSetting(fields, settings::kThreshold, s.threshold, read);
    if (const std::string* v = Find(fields, kStampDisplay)) {
        read.hasSettings = true;
        // The item is the index in kDisplayWords, so 1 stands for "enhanced".
        if (const std::optional<int> item = WordsItem(kDisplayWords, *v))
            s.enhanced = *item == 1;
        else
            read.problems.push_back(Quoted(kStampDisplay, *v, "is none of 'standard', 'enhanced'"));
    }
    if (const std::string* v = Find(fields, kStampDial)) {
        double hz = 0.0;
        const char* end = v->data() + v->size();
        const auto [ptr, ec] = std::from_chars(v->data(), end, hz);
        // Written as !(hz > 0.0) and not hz <= 0.0 so that a NaN, which from_chars accepts as
        // text, is refused as well.
        if (v->empty() || ec != std::errc() || ptr != end || !(hz > 0.0))
            read.problems.push_back(Quoted(kStampDial, *v, "is not a frequency in Hz"));
        else
            s.dialHz = hz;
    }
    return read;
}

std::string IsoUtc(system_clock::time_point t) {
    // floor rounds toward the past, so half a second before the epoch still belongs to 23:59:59 of
    // the day before.
    return IsoUtc(floor<seconds>(t));
}

std::string FileNameUtc(system_clock::time_point t) {
    return FileNameUtc(floor<seconds>(t));
}

std::string IsoUtc(sys_seconds t) {
    const Civil c = ToCivil(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return buf;
}

std::string FileNameUtc(sys_seconds t) {
    const Civil c = ToCivil(t);
    char buf[48];
    // No colons, which Windows does not allow in file names. The fixed widths make names with
    // four-digit years sort in order of time.
    std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02ld%02ld%02ldZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

std::optional<sys_seconds> ParseIsoUtc(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    // The length check above makes these fixed positions valid to read.
    const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    // Month and day are tested for -1 here because they are cast to unsigned below. A leap second,
    // written as :60, is refused.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    // Catches what the digit checks let through, such as month 13 or 2026-02-29, while 2028-02-29
    // passes. It must come before the conversion to sys_days, which would otherwise give some
    // other day or an unspecified one.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace sky
