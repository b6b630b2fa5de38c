// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/AdifRecord.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "base/ProgramInfo.h"

namespace sky {

namespace {

// Checks a contact and writes it as ADIF text. AdifRecord refuses nothing, so a contact has to
// pass CheckContact first; both take the band from AdifBand, so one that passed has a band to
// write. Typed text goes through AdifText before AppendField, which puts the value's length in
// front of it: cleaning can change that length, so it cannot come later. AdifHeader opens a log
// with the same field writer.
struct Band {
    const char* name;
    double lowMHz, highMHz;
};

// The ADIF band table, in MHz, edges included.
constexpr std::array<Band, 33> kBands{{
    {"2190m", 0.1357, 0.1378},   {"630m", 0.472, 0.479},      {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},          {"80m", 3.5, 4.0},           {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},           {"30m", 10.1, 10.15},        {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},     {"15m", 21.0, 21.45},        {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},         {"8m", 40.0, 45.0},          {"6m", 50.0, 54.0},
    {"5m", 54.000001, 69.9},     {"4m", 70.0, 71.0},          {"2m", 144.0, 148.0},
    {"1.25m", 222.0, 225.0},     {"70cm", 420.0, 450.0},      {"33cm", 902.0, 928.0},
    {"23cm", 1240.0, 1300.0},    {"13cm", 2300.0, 2450.0},    {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},     {"3cm", 10000.0, 10500.0},   {"1.25cm", 24000.0, 24250.0},
    {"6mm", 47000.0, 47200.0},   {"4mm", 75500.0, 81000.0},   {"2.5mm", 119980.0, 123000.0},
    {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0}, {"submm", 300000.0, 7500000.0},
}};

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string s) {
    for (char& c : s) c = Upper(c);
    return s;
}

// "YYYYMMDD" and "HHMMSS" of a UTC time.
std::string AdifDate(UtcTime t) {
    // Floor rather than truncation: a time before 1970 still falls on its own day, not on the
    // next.
    const std::chrono::year_month_day d(std::chrono::floor<std::chrono::days>(t));
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

std::string AdifTime(UtcTime t) {
    // Taking the day off leaves 0 to just under 24 hours. Fractions of a second are cut, not
    // rounded, so 23:59:59.9 gives 235959 and does not run into a day that AdifDate did not write.
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::hh_mm_ss<std::chrono::seconds> s(
        std::chrono::floor<std::chrono::seconds>(t - day));
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(s.hours().count()),
                  static_cast<int>(s.minutes().count()), static_cast<int>(s.seconds().count()));
    return text;
}

// MHz with a decimal point whatever the locale, to the hertz, without trailing zeros.
std::string AdifFrequency(double mhz) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, mhz, std::chars_format::fixed, 6);
    // to_chars writes no closing '\0', hence the end pointer. 50 MHz arrives as "50.000000": the
    // zeros are taken off back to the point, which shields the 0 of 50, and then the point goes
    // too, leaving "50".
    std::string s(text, written.ptr);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string AdifBand(double frequencyMHz) {
    // Both edges count, so 54.0 is still 6m, and 5m begins one hertz higher. No match, which
    // includes a NaN, gives the empty string that CheckContact takes as outside the bands.
    for (const Band& b : kBands)
        if (frequencyMHz >= b.lowMHz && frequencyMHz <= b.highMHz) return b.name;
    return "";
}

bool ValidLocator(const std::string& locator) {
    const std::string l = UpperCase(locator);
    const size_t n = l.size();
    // Whole pairs only. An empty locator fails here, so CheckContact, where it is optional, tests
    // for empty first.
    if (n != 2 && n != 4 && n != 6 && n != 8) return false;
    // Field A-R, square 0-9, subsquare A-X, extended square 0-9.
    for (size_t i = 0; i < n; ++i) {
        const char c = l[i];
        const bool ok = i < 2   ? c >= 'A' && c <= 'R'
                        : i < 4 ? IsDigit(c)
                        : i < 6 ? c >= 'A' && c <= 'X'
                                : IsDigit(c);
        if (!ok) return false;
    }
    return true;
}

bool ValidCall(const std::string& call) {
    bool letter = false, digit = false;
    for (const char c : UpperCase(call)) {
        if (IsUpper(c))
            letter = true;
        else if (IsDigit(c))
            digit = true;
        else if (c != '/')
            return false;
    }
    // At least one of each: "PA3ABC/P" passes, while "/", "2024" and an empty call do not.
    return letter && digit;
}

std::string CheckContact(const Contact& c) {
    // The tests run in order and the first that fails gives the message; an empty string means the
    // contact passed.
    if (!ValidCall(c.call)) return "Their call is not a call: letters, digits and '/'.";
    if (!c.locator.empty() && !ValidLocator(c.locator))
        return "The locator is not a Maidenhead locator (e.g. JO22 or JO22ab).";
    if (c.end < c.start) return "The contact ends before it starts.";
    if (AdifBand(c.frequencyMHz).empty())
        return "The frequency lies in no amateur band: give it in MHz, e.g. 144.360.";
    return "";
}

std::string AdifText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // The continuation bytes of a UTF-8 sequence go with it.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            // One '?' for the whole sequence: a two-byte "é" gives one, not two. What comes out is
            // plain ASCII, so its bytes and its characters are the same in number.
            out += '?';
        } else if (c == '<') {
            out += '(';
        } else if (c == '>') {
            out += ')';
        } else if (c < 0x20 || c == 0x7F) {
            // A CR LF pair is one line break: one space.
            if (!(c == '\n' && i > 0 && text[i - 1] == '\r')) out += ' ';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Every field is appended to one string: chains of operator+ on temporaries make GCC 12 at
// -O3 warn of overlapping copies (-Wrestrict) that cannot happen.
void AppendField(std::string& to, const char* name, const std::string& value) {
    // An empty value leaves out the whole field, name included. The length below counts the bytes
    // of the value alone: 6 for "PA3ABC".
    if (value.empty()) return;
    to += '<';
    to += name;
    to += ':';
    to += std::to_string(value.size());
    to += '>';
    to += value;
}

std::string AdifField(const std::string& name, const std::string& value) {
    std::string field;
    AppendField(field, name.c_str(), value);
    return field;
}

std::string AdifHeader(UtcTime created) {
    // ADIF readers take a first character other than '<' as the sign that a header follows, so
    // this free text has to stay at the front.
    std::string h = "Skyprint contact log\n";
    AppendField(h, "ADIF_VER", "3.1.4");
    h += '\n';
    AppendField(h, "PROGRAMID", "Skyprint");
    h += '\n';
    AppendField(h, "PROGRAMVERSION", SKYPRINT_VERSION);
    h += '\n';
    std::string stamp = AdifDate(created);
    stamp += ' ';
    stamp += AdifTime(created);
    AppendField(h, "CREATED_TIMESTAMP", stamp);
    h += "\n<EOH>\n";
    return h;
}

std::string AdifRecord(const Contact& c) {
    std::string r;
    r.reserve(256 + c.note.size());
    AppendField(r, "CALL", UpperCase(AdifText(c.call)));
    // Writes the space between fields ahead of the field, and does so even if AppendField then
    // adds nothing; hence the test for an empty value before an optional field.
    const auto field = [&r](const char* name, const std::string& value) {
        r += ' ';
        AppendField(r, name, value);
    };
    field("QSO_DATE", AdifDate(c.start));
    field("TIME_ON", AdifTime(c.start));
    field("QSO_DATE_OFF", AdifDate(c.end));
    field("TIME_OFF", AdifTime(c.end));
    field("MODE", "HELL");
    field("SUBMODE", "SLOWHELL");
    field("BAND", AdifBand(c.frequencyMHz));
    field("FREQ", AdifFrequency(c.frequencyMHz));
    // Optional fields, by pointer so that the strings are not copied. The names are compared as
    // std::string below, since == on two char pointers would compare addresses.
    for (const auto& [name, value] :
         {std::pair{"RST_SENT", &c.rstSent}, std::pair{"RST_RCVD", &c.rstReceived},
          std::pair{"GRIDSQUARE", &c.locator}, std::pair{"COMMENT", &c.note},
          std::pair{"STATION_CALLSIGN", &c.myCall}}) {
        // The note keeps its case. A locator is raised first and then has its fifth and sixth
        // characters lowered: "jo22AB" becomes "JO22AB", then "JO22ab". That sum is right for
        // capitals only, so it needs the raising before it and a locator that ValidLocator
        // accepts.
        std::string v = AdifText(*value);
        if (std::string(name) != "COMMENT") v = UpperCase(v);
        // Written as locators usually are: JO22ab.
        if (std::string(name) == "GRIDSQUARE")
            for (size_t i = 4; i < v.size() && i < 6; ++i)
                v[i] = static_cast<char>(v[i] - 'A' + 'a');
        if (!v.empty()) field(name, v);
    }
    // Aircraft scatter, AS, is claimed only when flights are named. "ab12" and "cd3" become one
    // value, "AB12 CD3". The field's name carries the PROGRAMID of the header, as ADIF has it for
    // a program's own fields, so the two must change together.
    if (!c.flights.empty()) {
        std::string flights;
        for (const std::string& flight : c.flights)
            flights += (flights.empty() ? "" : " ") + UpperCase(AdifText(flight));
        field("PROP_MODE", "AS");
        field("APP_SKYPRINT_FLIGHTS", flights);
    }
    r += " <EOR>\n";
    return r;
}

}  // namespace sky
