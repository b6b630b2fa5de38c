// SPDX-License-Identifier: GPL-3.0-or-later
// What a saved raster carries as text: the UTC forms, the round trip through the text
// fields, and reading fields that are missing or bad.
#include "station/RasterStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace sky {
namespace {

using namespace std::chrono;

struct Instant {
    long long epochSeconds;  // worked out independently of the code under test
    const char* iso;
    const char* fileName;
};

// The two 1900 rows are one second apart, so a calendar that gave that year a leap day would fail
// at least one of them. The rows below zero also test counting days backwards from the epoch.
const Instant kInstants[] = {
    {0, "1970-01-01T00:00:00Z", "19700101-000000Z"},
    {-1, "1969-12-31T23:59:59Z", "19691231-235959Z"},
    {-2203891201, "1900-02-28T23:59:59Z", "19000228-235959Z"},  // 1900 has no 29 February
    {-2203891200, "1900-03-01T00:00:00Z", "19000301-000000Z"},
    {-11670998400, "1600-02-29T00:00:00Z", "16000229-000000Z"},  // but 1600 has
    {946684799, "1999-12-31T23:59:59Z", "19991231-235959Z"},
    {951825600, "2000-02-29T12:00:00Z", "20000229-120000Z"},
    {1709251199, "2024-02-29T23:59:59Z", "20240229-235959Z"},
    {1797394502, "2026-12-16T04:15:02Z", "20261216-041502Z"},
};

TEST(RasterStamp, UtcFormsAtInstantsAcrossLeapYearsAndCenturies) {
    for (const Instant& i : kInstants) {
        const sys_seconds t{seconds{i.epochSeconds}};
        EXPECT_EQ(IsoUtc(t), i.iso) << i.epochSeconds;
        EXPECT_EQ(FileNameUtc(t), i.fileName) << i.epochSeconds;
        EXPECT_EQ(ParseIsoUtc(i.iso), t) << i.iso;
    }
}

TEST(RasterStamp, AFractionOfASecondIsDroppedTowardTheEarlierSecond) {
    // One millisecond before the epoch belongs to second -1. Rounding toward zero would give
    // second 0 and print 1970-01-01T00:00:00Z; after the epoch, as in the next check, both ways
    // agree.
    const system_clock::time_point justBefore1970 = sys_seconds{} - milliseconds{1};
    EXPECT_EQ(IsoUtc(justBefore1970), "1969-12-31T23:59:59Z");
    EXPECT_EQ(IsoUtc(sys_seconds{seconds{1797394502}} + milliseconds{999}), "2026-12-16T04:15:02Z");
}

TEST(RasterStamp, OnlyTheExactIsoFormReadsAsATime) {
    // Some of these have the right length and still must be refused: "-026" would pass as a signed
    // number, 2023 and 1900 have no 29 February, and hour 24, minute 60 and second 60 are each one
    // too many.
    for (const char* text :
         {"", "2026-12-16T04:15:02", "2026-12-16 04:15:02Z", "2026-12-16T04:15:02+00:00",
          "2026-12-16T04:15:02.5Z", "2026-12-16t04:15:02z", "2023-02-29T00:00:00Z",
          "1900-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-00-10T00:00:00Z",
          "2026-04-31T00:00:00Z", "2026-12-16T24:00:00Z", "2026-12-16T04:60:02Z",
          "2026-12-16T04:15:60Z", "-026-12-16T04:15:02Z", "2026-1a-16T04:15:02Z"})
        EXPECT_EQ(ParseIsoUtc(text), std::nullopt) << text;
}

// Serves as the input and, changed in the members a case touches, as the expected result. The end
// is 900 s after the start, so 04:15:02 becomes 04:30:02.
RasterStamp Chosen() {
    RasterStamp s;
    s.start = sys_seconds{seconds{1797394502}};
    s.end = sys_seconds{seconds{1797395402}};
    s.callsign = "PA0XYZ/P";
    s.speed = Speed::Cpm12;
    s.txFrequency = 1234.56787f;  // a click's frequency: not a round number
    s.windowItem = 1;
    s.sensitivity = 57;
    s.threshold = 33;
    s.enhanced = true;
    s.dialHz = 432200000.0;
    return s;
}

// The first match wins. A missing key gives "(absent)", which keeps it apart from a field that is
// there with an empty value.
std::string Value(const StampFields& fields, const std::string& key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return "(absent)";
}

TEST(RasterStamp, FieldsReadBackAsTheSameStampAndSayItInWords) {
    const StampFields fields = ToFields(Chosen());
    // The keys and words stay as they are: logs written today are read by later versions.
    EXPECT_EQ(Value(fields, "Start UTC"), "2026-12-16T04:15:02Z");
    EXPECT_EQ(Value(fields, "End UTC"), "2026-12-16T04:30:02Z");
    EXPECT_EQ(Value(fields, "Callsign"), "PA0XYZ/P");
    EXPECT_EQ(Value(fields, "Speed"), "12 chars/min");
    // The choice is stored twice, as an item number and as words. The reader goes by the item and
    // turns to the words when the item is missing. Here item 2 is "12 chars/min".
    EXPECT_EQ(Value(fields, "Speed item"), "2");
    EXPECT_EQ(Value(fields, "Window"), "250 Hz");
    EXPECT_EQ(Value(fields, "Window item"), "1");
    EXPECT_EQ(Value(fields, "Sensitivity"), "57");
    EXPECT_EQ(Value(fields, "Threshold"), "33");
    EXPECT_EQ(Value(fields, "Display"), "enhanced");
    EXPECT_EQ(Value(fields, "Software"), std::string("Skyprint ") + kVersion);
    EXPECT_EQ(Value(fields, "Dial Hz"), "432200000");
    // 432200000 + 1234.56787 = 432201234.56787, written as the nearest whole hertz.
    EXPECT_EQ(Value(fields, "RF Hz"), "432201235") << "the dial plus the Hell tone";

    const StampRead read = FromFields(fields);
    // front() is evaluated only if the check fails, because GoogleTest skips the streamed text
    // otherwise, so it is not called on an empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    EXPECT_TRUE(read.hasSettings);
    // Exact equality, the frequency included: the text must carry enough digits for 1234.56787f to
    // read back as the same float.
    EXPECT_EQ(read.stamp, Chosen());
}

TEST(RasterStamp, TheFlightsThatCrossedAreWrittenAsAircraftScatterOnlyWhenThereWere) {
    EXPECT_EQ(Value(ToFields(Chosen()), "Prop mode"), "(absent)");
    EXPECT_EQ(Value(ToFields(Chosen()), "Flights"), "(absent)");
    RasterStamp s = Chosen();
    // Only the flights are set, yet two fields appear: the propagation mode follows from them.
    s.flights = "KLM1023 4CA123";
    const StampFields fields = ToFields(s);
    EXPECT_EQ(Value(fields, "Prop mode"), "AS");
    EXPECT_EQ(Value(fields, "Flights"), "KLM1023 4CA123");
    EXPECT_EQ(FromFields(fields).stamp, s);
}

TEST(RasterStamp, UnknownTimesAreLeftOutAndReadBackAsUnknown) {
    RasterStamp s = Chosen();
    s.start.reset();
    s.end.reset();
    const StampFields fields = ToFields(s);
    EXPECT_EQ(Value(fields, "Start UTC"), "(absent)");
    EXPECT_EQ(Value(fields, "End UTC"), "(absent)");
    // The defaults given here do have times, which shows that an absent time takes the caller's.
    // Without defaults, further down, it stays unknown.
    const StampRead read = FromFields(fields, Chosen());
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.stamp.start, Chosen().start);  // absent: the default stands
    EXPECT_EQ(FromFields(fields).stamp, s);
}

// A case changes or removes one field of a good stamp. expect then turns Chosen() into the wanted
// result. The lambdas in the table capture nothing, which is what lets them convert to plain
// function pointers.
struct FieldCase {
    const char* key;
    const char* value;                          // nullptr: the field is left out
    const char* problem;                        // the key the problem names; nullptr: none
    void (*expect)(RasterStamp& fromDefaults);  // what differs from Chosen()
};

// The defaults a reader passes in: every setting differs from Chosen().
RasterStamp Defaults() {
    RasterStamp d;
    d.speed = Speed::Cpm6;
    d.txFrequency = 800.0f;
    d.windowItem = 2;
    d.sensitivity = 20;
    d.threshold = 5;
    return d;
}

// A bad item is not rescued by the words: "Speed" still says 12 chars/min beside item "3", yet the
// default speed is taken. With the item left out the same words do count. Leaving out the
// threshold or the frequency is a problem, but leaving out the callsign, a time, the display or
// the dial is not.
const FieldCase kFieldCases[] = {
    {"Speed item", "3", "Speed item", [](RasterStamp& s) { s.speed = Defaults().speed; }},
    {"Speed item", " 2", "Speed item", [](RasterStamp& s) { s.speed = Defaults().speed; }},
    // Without the item, the words people read still tell the speed.
    {"Speed item", nullptr, nullptr, [](RasterStamp&) {}},
    {"Tx frequency Hz", "nan", "Tx frequency Hz",
     [](RasterStamp& s) { s.txFrequency = Defaults().txFrequency; }},
    {"Tx frequency Hz", "6000", "Tx frequency Hz",
     [](RasterStamp& s) { s.txFrequency = Defaults().txFrequency; }},
    {"Tx frequency Hz", "1000Hz", "Tx frequency Hz",
     [](RasterStamp& s) { s.txFrequency = Defaults().txFrequency; }},
    {"Tx frequency Hz", nullptr, "Tx frequency Hz",
     [](RasterStamp& s) { s.txFrequency = Defaults().txFrequency; }},
    {"Window item", "-1", "Window item",
     [](RasterStamp& s) { s.windowItem = Defaults().windowItem; }},
    {"Sensitivity", "0", "Sensitivity",
     [](RasterStamp& s) { s.sensitivity = Defaults().sensitivity; }},
    {"Sensitivity", "101", "Sensitivity",
     [](RasterStamp& s) { s.sensitivity = Defaults().sensitivity; }},
    {"Threshold", "", "Threshold", [](RasterStamp& s) { s.threshold = Defaults().threshold; }},
    {"Threshold", nullptr, "Threshold", [](RasterStamp& s) { s.threshold = Defaults().threshold; }},
    {"Start UTC", "yesterday", "Start UTC", [](RasterStamp& s) { s.start.reset(); }},
    {"End UTC", nullptr, nullptr, [](RasterStamp& s) { s.end.reset(); }},
    {"Callsign", nullptr, nullptr, [](RasterStamp& s) { s.callsign.clear(); }},
    {"Display", "Enhanced", "Display", [](RasterStamp& s) { s.enhanced = Defaults().enhanced; }},
    // Rasters from before the field all show the standard reading: no problem.
    {"Display", nullptr, nullptr, [](RasterStamp& s) { s.enhanced = Defaults().enhanced; }},
    {"Dial Hz", "432.2 MHz", "Dial Hz", [](RasterStamp& s) { s.dialHz.reset(); }},
    // Rasters received without CAT say no dial: no problem.
    {"Dial Hz", nullptr, nullptr, [](RasterStamp& s) { s.dialHz.reset(); }},
};

TEST(RasterStamp, AMissingOrBadFieldIsNamedAndKeepsItsDefault) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(absent)"));
        StampFields fields = ToFields(Chosen());
        const auto it = std::find_if(fields.begin(), fields.end(),
                                     [&](const auto& f) { return f.first == c.key; });
        // Stops a key in the table that ToFields does not write before the iterator is used.
        ASSERT_NE(it, fields.end());
        if (c.value)
            it->second = c.value;
        else
            fields.erase(it);
        const StampRead read = FromFields(fields, Defaults());
        RasterStamp want = Chosen();
        c.expect(want);
        EXPECT_EQ(read.stamp, want);
        EXPECT_TRUE(read.hasSettings);
        if (c.problem == nullptr) {
            EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        } else {
            ASSERT_EQ(read.problems.size(), 1u);
            // rfind with position 0 can match only at the start, so this tests for a prefix such
            // as "Threshold: ".
            EXPECT_EQ(read.problems[0].rfind(std::string(c.problem) + ": ", 0), 0u)
                << read.problems[0];
        }
    }
}

TEST(RasterStamp, TheWordsAloneCarryTheChoicesAndWrongWordsAreNamed) {
    StampFields fields;
    for (const auto& f : ToFields(Chosen()))
        if (f.first != "Speed item" && f.first != "Window item") fields.push_back(f);
    EXPECT_EQ(FromFields(fields, Defaults()).stamp, Chosen());

    for (auto& f : fields)
        if (f.first == "Window") f.second = "250Hz";
    // The words must match exactly: "250Hz" lacks the blank of "250 Hz", so the window falls back
    // to the default item 2 and the problem quotes the text found.
    const StampRead read = FromFields(fields, Defaults());
    EXPECT_EQ(read.stamp.windowItem, Defaults().windowItem);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].rfind("Window: '250Hz'", 0), 0u) << read.problems[0];
}

TEST(RasterStamp, FieldsOfAnotherProgramHoldNoSettings) {
    const StampRead read =
        FromFields({{"Software", "Some paint program"}, {"Title", "x"}}, Defaults());
    EXPECT_FALSE(read.hasSettings);
    RasterStamp want = Defaults();
    // The Software text is taken over even from a stranger, while the settings keep their
    // defaults.
    want.software = "Some paint program";
    EXPECT_EQ(read.stamp, want);
    EXPECT_FALSE(read.problems.empty());
}

TEST(RasterStamp, TheStationsSettingsMakeTheStamp) {
    StationSettings settings;
    settings.speedItem = 1;
    settings.windowItem = 2;
    settings.sensitivity = 44;
    settings.threshold = 12;
    settings.frequency = 1733.25f;
    const RasterStamp s = StampOf(settings, "G4ABC");
    // Speed item 1 is Cpm6; item 2, as the field test above shows, is Cpm12.
    EXPECT_EQ(s.speed, Speed::Cpm6);
    EXPECT_EQ(s.windowItem, 2);
    EXPECT_EQ(s.sensitivity, 44);
    EXPECT_EQ(s.threshold, 12);
    EXPECT_EQ(s.txFrequency, 1733.25f);
    EXPECT_EQ(s.callsign, "G4ABC");
    // The settings say nothing of when a raster was received, so both times stay unknown.
    EXPECT_FALSE(s.start || s.end);
}

}  // namespace
}  // namespace sky
