// SPDX-License-Identifier: GPL-3.0-or-later
// The contact log: ADIF records a logging program can read, appended without touching
// the ones before, with the times of the signal the raster printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "harness/SimForm.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// Checks the contact log from single ADIF fields up to a running station. ReadFields is a strict
// small parser that the record, header and file tests share, and AContact supplies a valid contact
// which tests copy and then alter. AppendContact is tried on a real file in a temporary directory,
// and the last test lets a simulated station hear a tone and log with its own call. CheckContact,
// AppendContact and LogContact return an empty string for success and a reason otherwise.
const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 4h + 15min + 20s;

using Fields = std::map<std::string, std::string>;

// Reads <NAME:LENGTH>value fields from `pos` up to <EOR> or <EOH> (which ends the read),
// taking exactly LENGTH bytes for the value: a wrong length shows as a value that runs
// into the next tag or a tag that does not start with '<'.
Fields ReadFields(const std::string& text, size_t& pos, std::string& end) {
    Fields fields;
    while (true) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n')) ++pos;
        // On a failure the read stops and `end` keeps its former value, so the caller gets the
        // fields gathered so far.
        if (pos >= text.size()) {
            ADD_FAILURE() << "no end of record";
            return fields;
        }
        if (text[pos] != '<') {
            ADD_FAILURE() << "not a tag at " << pos << ": " << text.substr(pos, 20);
            return fields;
        }
        const size_t close = text.find('>', pos);
        const std::string tag = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        const size_t colon = tag.find(':');
        // A tag without a colon closes the record. `pos` is already past its '>', so the next call
        // carries on with the following record.
        if (colon == std::string::npos) {
            end = tag;
            return fields;
        }
        // For <CALL:5>G4ABC the tag is "CALL:5", the length 5, and `pos` moves on five bytes to
        // the next tag.
        const size_t length = std::stoul(tag.substr(colon + 1));
        const std::string value = text.substr(pos, length);
        EXPECT_EQ(value.find('<'), std::string::npos) << tag << " runs into a tag: " << value;
        for (const char c : value)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << tag << " holds a byte beyond ASCII";
        fields[tag.substr(0, colon)] = value;
        pos += length;
    }
}

// The values are picked to need work on the way out: small letters in the call and locator, an end
// on the next day, and a note with angle brackets, a two-byte letter and a line break.
Contact AContact() {
    Contact c;
    c.call = "g4abc";
    c.start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 23h + 58min + 30s;
    c.end = c.start + 4min;  // over midnight
    c.rstSent = "599";
    c.rstReceived = "55";
    c.locator = "io91wm";
    c.note = "first <Hell> QSO, Tjörn\r\nvia A320";
    c.frequencyMHz = 144.36;
    c.myCall = "PA0XYZ";
    return c;
}

TEST(AdifRecord, WritesEveryFieldWithItsLengthInBytes) {
    const std::string record = AdifRecord(AContact());
    size_t pos = 0;
    std::string end;
    const Fields f = ReadFields(record, pos, end);
    EXPECT_EQ(end, "EOR");
    // 23:58:30 plus four minutes is 00:02:30 on the 16th, so the two dates differ. In the note the
    // brackets become parentheses, the two bytes of ö one question mark, and the CR LF pair one
    // space.
    const Fields expected{
        {"CALL", "G4ABC"},
        {"QSO_DATE", "20261215"},
        {"TIME_ON", "235830"},
        {"QSO_DATE_OFF", "20261216"},
        {"TIME_OFF", "000230"},
        {"MODE", "HELL"},
        {"SUBMODE", "SLOWHELL"},
        {"BAND", "2m"},
        {"FREQ", "144.36"},
        {"RST_SENT", "599"},
        {"RST_RCVD", "55"},
        {"GRIDSQUARE", "IO91wm"},
        {"COMMENT", "first (Hell) QSO, Tj?rn via A320"},
        {"STATION_CALLSIGN", "PA0XYZ"},
    };
    // Comparing whole maps also catches a field that should not be there. The order of the fields
    // is not checked.
    EXPECT_EQ(f, expected);

    // Empty optional values must leave out their tags altogether, not write them with length zero.
    Contact bare = AContact();
    bare.locator = bare.note = bare.rstSent = bare.rstReceived = "";
    pos = 0;
    const Fields g = ReadFields(AdifRecord(bare), pos, end);
    for (const char* absent : {"GRIDSQUARE", "COMMENT", "RST_SENT", "RST_RCVD"})
        EXPECT_EQ(g.count(absent), 0u) << absent;
}

TEST(AdifRecord, HeaderNamesTheProgramAndEndsInEoh) {
    const std::string header = AdifHeader(kStart);
    ASSERT_FALSE(header.empty());
    EXPECT_NE(header[0], '<');  // a file beginning with '<' has no header
    // ReadFields accepts nothing but tags, so the free text at the head is skipped first.
    size_t pos = header.find('<');
    std::string end;
    const Fields f = ReadFields(header, pos, end);
    EXPECT_EQ(end, "EOH");
    EXPECT_EQ(f.at("ADIF_VER").substr(0, 2), "3.");
    EXPECT_EQ(f.at("PROGRAMID"), "Skyprint");
    EXPECT_EQ(f.at("PROGRAMVERSION"), SKYPRINT_VERSION);
    EXPECT_EQ(f.at("CREATED_TIMESTAMP"), "20261216 041520");
}

TEST(AdifRecord, BandsLocatorsCallsAndText) {
    // Both band edges count as inside: 144.0 and 148.0 give 2m, while 148.01 gives an empty name,
    // as does any frequency between bands such as 100.0.
    const std::pair<double, const char*> bands[] = {
        {144.36, "2m"}, {144.0, "2m"},   {148.0, "2m"},    {50.2, "6m"},
        {70.2, "4m"},   {432.2, "70cm"}, {1296.2, "23cm"}, {10368.1, "3cm"},
        {7.05, "40m"},  {100.0, ""},     {148.01, ""},     {0.0, ""},
    };
    for (const auto& [mhz, band] : bands) EXPECT_EQ(AdifBand(mhz), band) << mhz;
    // Pairs of letters and digits alternate, from two characters up to eight, in either case. The
    // first pair ends at R, so SO22 fails, and the third at X, so JO22ay fails.
    for (const char* good : {"JO22", "jo22ab", "IO91WM", "RR99xx99", "AA"})
        EXPECT_TRUE(ValidLocator(good)) << good;
    for (const char* bad : {"", "J", "JO2", "SO22", "JO2A", "JO22ay", "JO22ab1", "JO22abcd"})
        EXPECT_FALSE(ValidLocator(bad)) << bad;
    // A call needs at least one letter and one digit, and may hold slashes: ABC and 1234 each lack
    // one of the two.
    for (const char* good : {"G4ABC", "pa0xyz", "PA/G4ABC/P"}) EXPECT_TRUE(ValidCall(good)) << good;
    for (const char* bad : {"", "G4 ABC", "ABC", "1234", "G4<ABC>"})
        EXPECT_FALSE(ValidCall(bad)) << bad;
    EXPECT_EQ(AdifText("a<b>c"), "a(b)c");
    // One question mark stands for a whole character, not for a byte: two bytes for the first,
    // three for the last.
    EXPECT_EQ(AdifText("\xC3\xA9t\xE2\x82\xAC"), "?t?");  // é, t, €
    EXPECT_EQ(AdifText("a\r\nb\tc\nd"), "a b c d");
    EXPECT_EQ(AdifField("NAME", ""), "");
}

TEST(AdifRecord, AContactThatCannotBeLoggedSaysWhy) {
    Contact c = AContact();
    // The untouched contact must pass first, so that a refusal below can come only from the one
    // value spoiled.
    EXPECT_EQ(CheckContact(c), "");
    for (auto spoil : std::initializer_list<void (*)(Contact&)>{
             [](Contact& x) { x.call = "no call"; },
             [](Contact& x) { x.locator = "ZZ99"; },
             [](Contact& x) { x.end = x.start - 1s; },
             [](Contact& x) { x.frequencyMHz = 100.0; },
         }) {
        Contact bad = AContact();
        spoil(bad);
        EXPECT_NE(CheckContact(bad), "");
    }
}

TEST(ContactLog, AppendsRecordsAfterOneHeaderAndKeepsWhatWasThere) {
    test::ConfigDir dir;
    const std::string path = dir.path() + "/" + kContactLogFileName;
    ASSERT_EQ(AppendContact(path, AContact(), kStart), "");
    Contact second = AContact();
    second.call = "DL1XYZ";
    ASSERT_EQ(AppendContact(path, second, kStart + 1h), "");
    Contact bad = AContact();
    bad.call = "";
    // A refused contact must leave the file as it was; the list of calls read back below would
    // show a stray record.
    EXPECT_NE(AppendContact(path, bad, kStart), "");
    // A directory that does not exist is reported as a failure.
    EXPECT_NE(AppendContact(dir.path() + "/missing/x.adi", AContact(), kStart), "");

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = text.find('<');
    std::string end;
    ReadFields(text, pos, end);
    ASSERT_EQ(end, "EOH");
    std::vector<std::string> calls;
    // `pos` stands after the last end tag, so the loop stops once no further '<' follows.
    while (text.find('<', pos) != std::string::npos) {
        const Fields f = ReadFields(text, pos, end);
        EXPECT_EQ(end, "EOR");
        calls.push_back(f.at("CALL"));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"G4ABC", "DL1XYZ"}));
    // First and last position agree only if the header was written once, though two records were
    // appended at different times.
    EXPECT_EQ(text.find("<EOH>"), text.rfind("<EOH>"));
}

// A station hearing a steady tone on its frequency from 20 s to 50 s after the start.
TEST(ContactLog, TheStationLogsWithItsCallTheTimesTheRasterPrintedInk) {
    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    // `n` counts samples, so dividing by the rate gives seconds. The tone is 1000 Hz and silence
    // surrounds it.
    GeneratorSource tone([](int64_t n) -> int16_t {
        if (n < 20 * kSampleRate || n >= 50 * kSampleRate) return 0;
        return static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 1000.0 * n / kSampleRate));
    });
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
    // The source has to be in place before FormActivate, or the station would begin by hearing
    // something else.
    form.input->source = &tone;
    Station& station = form.station();
    station.FormActivate();
    clock.AdvanceMs(15000);
    EXPECT_FALSE(station.Heard().First().has_value());  // silence prints no ink
    // This brings the clock to 80 s, 30 s after the tone ended, so the last ink has been printed
    // by now.
    clock.AdvanceMs(65000);
    ASSERT_TRUE(station.Heard().First().has_value());
    ASSERT_TRUE(station.Heard().Last().has_value());
    const auto first = *station.Heard().First() - kStart;
    const auto last = *station.Heard().Last() - kStart;
    // Ink may trail the sound, so up to six seconds are allowed at both ends, but it may never
    // come before the tone.
    EXPECT_GE(first, 20s);
    EXPECT_LE(first, 26s);
    EXPECT_GE(last, 50s);
    EXPECT_LE(last, 56s);

    Contact c = AContact();
    // With no call in the contact the station must put in its own, PA0XYZ from the configuration
    // file.
    c.myCall = "";
    // Different from AContact's 144.36, so the remembered frequency and the 70cm band below must
    // come from this contact.
    c.frequencyMHz = 432.2;
    ASSERT_EQ(station.LogContact(c), "");
    EXPECT_FALSE(station.Heard().First().has_value());  // the next contact starts afresh
    EXPECT_EQ(station.LogFrequencyMHz(), 432.2);
    std::ifstream in(station.ContactLogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<STATION_CALLSIGN:6>PA0XYZ"), std::string::npos);
    EXPECT_NE(text.str().find("<BAND:4>70cm"), std::string::npos);

    c.call = "?";
    EXPECT_NE(station.LogContact(c), "");
}

}  // namespace
}  // namespace sky
