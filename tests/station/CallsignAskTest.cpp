// SPDX-License-Identifier: GPL-3.0-or-later
// A station without a callsign says so once a session, at the first thing the operator does
// that would send it, and then goes on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/ProgramInfo.h"
#include "harness/SimForm.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

using test::ConfigDir;

const std::string kNoCallSaid =
    "The callsign is not set: the CW ident and <MYCALL> go out as NOCALL.\n"
    "Set it with SetUp. This is said once a session.";
const std::string kNoneSaid =
    "The callsign is not set: the CW ident goes out as \"DE\" alone, and <MYCALL> as nothing.\n"
    "Set it with SetUp. This is said once a session.";

// A station started over SKEDTONE.INI holding `file` (none when empty), its start-up's own
// boxes put aside.
struct Started {
    explicit Started(const std::optional<std::string>& file)
        : form({.configDirectory = dir.path()}) {
        if (file) dir.Write(*file);
        form.station().FormActivate();
        form.messages.messages.clear();
    }
    Station& station() { return form.station(); }
    // The boxes shown: what each says, with the program's title.
    int Said(const std::string& text) const {
        int n = 0;
        for (const SimMessage& m : form.messages.messages)
            if (m.warning && !m.notice && m.title == kProgramTitle && m.text == text) ++n;
        return n;
    }
    ConfigDir dir;
    SimForm form;
};

struct Action {
    const char* name;
    std::function<void(Station&)> press;
    std::function<bool(Station&)> wentOn;  // the press did what it does, box or not
};

const Action kActions[] = {
    {"Tx ON", [](Station& s) { s.ToggleTransmit(); }, [](Station& s) { return s.Tx().Active(); }},
    {"Beacon ON", [](Station& s) { s.ToggleBeacon(); },
     [](Station& s) { return s.Tx().BeaconOn(); }},
    {"CW I/D", [](Station& s) { s.SendIdent(); },
     [](Station& s) { return s.Tx().Queue().Level() > 0; }},
    {"a sked's start",
     [](Station& s) {
         s.StartSked({60, true});
     },
     [](Station& s) { return s.SkedRunning(); }},
};

TEST(CallsignAsk, TheFirstThingThatWouldSendItSaysSoOnceAndGoesOn) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        const std::string* said;  // nullptr: nothing to say
    };
    const Case cases[] = {
        {"NOCALL, as an empty box saves it", "NOCALL NONE NONE\n", &kNoCallSaid},
        {"no file", std::nullopt, &kNoneSaid},
        {"a callsign that is not one", "PA0-XYZ NONE NONE\n", &kNoneSaid},
        {"a callsign", "PA0XYZ NONE NONE\n", nullptr},
        {"an older file's lower case", "pa0xyz NONE NONE\r\n", nullptr},
    };
    for (const Case& c : cases) {
        for (const Action& first : kActions) {
            SCOPED_TRACE(std::string(c.name) + ", first " + first.name);
            Started s(c.file);
            first.press(s.station());
            EXPECT_TRUE(first.wentOn(s.station()));
            const size_t expected = c.said != nullptr ? 1u : 0u;
            EXPECT_EQ(s.form.messages.messages.size(), expected);
            if (c.said != nullptr) {
                EXPECT_EQ(s.Said(*c.said), 1);
            }

            // Everything after it, Tx ON again among it, goes out without another word.
            s.station().StopSked();
            if (s.station().Tx().TransmitOn()) s.station().ToggleTransmit();
            for (const Action& then : kActions) then.press(s.station());
            s.station().ToggleTransmit();
            s.station().ToggleTransmit();
            EXPECT_EQ(s.form.messages.messages.size(), expected);
        }
    }
}

TEST(CallsignAsk, ACallsignSetBeforeTheFirstTransmissionLeavesNothingToSay) {
    Started s("NOCALL NONE NONE\n");
    s.station().OpenSetup();
    s.form.TypeInto(s.form.CallsignBox, "pa0xyz");
    s.station().ConfirmSetup();
    s.station().ToggleTransmit();
    EXPECT_TRUE(s.station().TransmitState().TxActive);
    EXPECT_EQ(s.form.messages.messages.size(), 0u);
}

}  // namespace
}  // namespace sky
