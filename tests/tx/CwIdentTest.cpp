// SPDX-License-Identifier: GPL-3.0-or-later
// The Morse ident: its length, its blocks and lockout, and every sample, checked against
// an ident put together here from the Morse signs and the element timing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/SignalTables.h"
#include "harness/SimForm.h"
#include "tx/CwIdent.h"

namespace sky {
namespace {

// Rebuilds the Morse ident from its timing and compares it with what CwIdent renders. Timeline
// turns a text into tone elements with start and length, using these signs, and ExpectedIdent
// draws each element as a ramped sine. The Ident fixture calls BuildCwId directly, while the
// SimForm tests go through a station to check queueing, the button lockout and when an ident is
// rendered again. Signs missing here make at() throw, so a new test text may need a new entry; the
// empty ones stand for characters that add only a gap.
const std::map<char, std::string> kSigns = {
    {'A', ".-"}, {'B', "-..."}, {'C', "-.-."},  {'D', "-.."},   {'E', "."}, {'L', ".-.."},
    {'N', "-."}, {'O', "---"},  {'0', "-----"}, {'9', "----."}, {'-', ""},  {'@', ""},
};

struct Element {
    int start, length;
};

// Tone elements and total length of an ident text, from the timing table.
std::vector<Element> Timeline(const std::string& text, int& total) {
    std::vector<Element> elements;
    int p = 0;
    for (char c : text) {
        // A word space adds 4410 samples to the gap that already follows the character before it.
        if (c == ' ') {
            p += 4410;
            continue;
        }
        for (char e : kSigns.at(c)) {
            // A dash is 0.2 s, 2205 samples; a dot is 0.067 s, 738.675 samples cut to 738.
            const int length = e == '-' ? 2205 : 738;
            elements.push_back({p, length});
            p += length + 738;
        }
        // This gap comes on top of the 738 after the last element. An E takes 738 + 738 + 2205 =
        // 3681 samples, and "DE " takes 8100 + 3681 + 4410 = 16191.
        p += 2205;
    }
    total = p;
    return elements;
}

std::vector<int16_t> ExpectedIdent(const std::string& text, float f, const RampTable& ramp) {
    int total = 0;
    const std::vector<Element> elements = Timeline(text, total);
    std::vector<int16_t> out(static_cast<size_t>(total), 0);
    for (const Element& e : elements) {
        const float d = e.length == 2205 ? 0.2f : 0.067f;
        // The span keeps its fraction: a dot has 738 samples, but its phase is spread over
        // 738.675. Using the cut length here would raise the pitch slightly and break the exact
        // match.
        const float span = d * 11025.0f;
        const double cycle = 6.2831852 * static_cast<double>(d) * static_cast<double>(f);
        // Counting from 1 means an element starts one step into the sine, and each element starts
        // its phase afresh.
        for (int s = 1; s <= e.length; ++s) {
            float v = static_cast<float>(std::sin(cycle * (s / static_cast<double>(span))));
            if (s <= 100) v = v * ramp[static_cast<size_t>(s - 1)];
            // The fall runs from ramp[99] down to ramp[0] on the sample before the last. The last
            // sample would need index -1, so it is set to zero instead.
            if (e.length - s <= 100)
                v = s == e.length ? 0.0f : v * ramp[static_cast<size_t>(e.length - s - 1)];
            out[static_cast<size_t>(e.start + s - 1)] = static_cast<int16_t>(v * 30000.0);
        }
    }
    return out;
}

struct Ident : ::testing::Test {
    Ident() { FillRampTable(ramp); }
    // The rendered part and the silence after it, as the buffer holds them.
    void Build(const std::string& call, float f = 1000.0f) { id->BuildCwId(f, call, ramp); }
    // Stops at the rendered length, so two idents can be compared without the silence that fills
    // the buffer.
    std::vector<int16_t> Rendered() const {
        const auto& b = id->CwIdBuffer();
        return {b.begin(), b.begin() + id->RenderedSamples()};
    }
    // Checks up to the end of the buffer, not just the last block, so remains of a longer ident
    // built earlier would show.
    bool SilentFrom(int from) const {
        const auto& b = id->CwIdBuffer();
        for (size_t i = static_cast<size_t>(from); i < b.size(); ++i)
            if (b[i] != 0) return false;
        return true;
    }
    RampTable ramp{};
    // One object serves all Build calls of a test, which makes each rebuild also a check that the
    // old samples are gone.
    std::unique_ptr<CwIdent> id = std::make_unique<CwIdent>();
};

TEST(CwIdentSend, LengthBlocksAndLockoutFollowTheCallsign) {
    struct Case {
        std::string call;
        int samples, blocks, lockoutMs;
    };
    // NOCALL gives 16191 + 54477 = 70668 samples, or 17.3 blocks, so 18 are queued.
    for (const Case& c : {Case{"", 16191, 4, 3000}, Case{"NOCALL", 70668, 18, 10000}}) {
        SimForm form;
        form.station().SetCallsign(c.call);
        // Setting the speed renders the ident, so the callsign must be in place before it.
        form.SetSpeed(0);
        form.station().ToggleTransmit();
        const CwIdent& id = form.station().CwId();
        EXPECT_EQ(id.RenderedSamples(), c.samples) << c.call;
        EXPECT_EQ(id.CwIdBlocks(), c.blocks) << c.call;

        // WriteCount keeps counting up, so only the difference across SendIdent tells what it
        // queued.
        const uint32_t before = form.station().Tx().Queue().WriteCount();
        form.station().SendIdent();
        EXPECT_EQ(form.station().Tx().Queue().WriteCount() - before, uint32_t(c.blocks) * 4096u);
        EXPECT_EQ(form.IdentLockTimer->Interval(), c.lockoutMs) << c.call;
        EXPECT_TRUE(form.IdentLockTimer->Enabled());
        EXPECT_FALSE(form.IdentButton.Enabled());
        EXPECT_TRUE(form.SendBox.HasFocus());
    }
}

TEST_F(Ident, EverySampleMatchesTheElementTiming) {
    for (float f : {1000.0f, 1234.5f, 2700.0f}) {
        Build("NOCALL", f);
        EXPECT_EQ(Rendered(), ExpectedIdent("DE NOCALL", f, ramp)) << f;
        EXPECT_TRUE(SilentFrom(id->RenderedSamples())) << f;
    }
}

TEST_F(Ident, ElementsStartSmallAndEndOnZero) {
    Build("NOCALL");
    int total = 0;
    const auto& b = id->CwIdBuffer();
    for (const Element& e : Timeline("DE NOCALL", total)) {
        // At 1000 Hz the first sample would be about 16000 without the ramp; the first ramp weight
        // brings it down to 3.
        EXPECT_EQ(b[static_cast<size_t>(e.start)], 3) << e.start;
        EXPECT_EQ(b[static_cast<size_t>(e.start + e.length - 1)], 0) << e.start;
        EXPECT_NE(b[static_cast<size_t>(e.start + e.length / 2)], 0) << e.start;
        EXPECT_EQ(b[static_cast<size_t>(e.start + e.length)], 0) << e.start;  // the gap
    }
}

TEST_F(Ident, HyphenAndAtAddOnlyACharacterGap) {
    Build("AB");
    const std::vector<int16_t> plain = Rendered();
    for (const std::string call : {"A-B", "A@B"}) {
        Build(call);
        std::vector<int16_t> expected = plain;
        int total = 0;
        // The extra gap belongs right after the A, at sample 16191 + 6624 = 22815.
        Timeline("DE A", total);
        expected.insert(expected.begin() + total, 2205, 0);
        EXPECT_EQ(Rendered(), expected) << call;
    }
}

TEST_F(Ident, LowerCaseIsSentAsUpperCaseAndUnknownSignsAreSkipped) {
    Build("NOCALL");
    const std::vector<int16_t> upper = Rendered();
    Build("nocall");
    EXPECT_EQ(Rendered(), upper);
    // Unlike the hyphen, these characters do not even add a gap.
    Build("NO#CA!LL\x80");
    EXPECT_EQ(Rendered(), upper);
}

TEST_F(Ident, ATooLongIdentStopsAtTheLastWholeSign) {
    Build("000000");
    ASSERT_EQ(id->RenderedSamples(), 117711);
    const std::vector<int16_t> six = Rendered();
    // A seventh 0 would bring the total to 134631 samples, more than the 31 blocks (126976)
    // allowed below. In the last call the 9 does not fit but the E after it would; it must still
    // be left out, because rendering stops at the first sign that is too long.
    for (const std::string call : {"0000000", "000000000000", "0000009E"}) {
        Build(call);
        EXPECT_EQ(id->RenderedSamples(), 117711) << call;
        EXPECT_EQ(Rendered(), six) << call;
        EXPECT_LE(id->CwIdBlocks(), 31) << call;
        EXPECT_TRUE(SilentFrom(117711)) << call;
    }
    Build("000000E");  // a short sign still fits after the six
    EXPECT_EQ(id->RenderedSamples(), 117711 + 3681);
    EXPECT_EQ(id->CwIdBlocks(), 30);
}

TEST_F(Ident, ZeroHertzIsSilenceOfTheUsualLength) {
    Build("NOCALL", 0.0f);
    EXPECT_EQ(id->RenderedSamples(), 70668);
    EXPECT_EQ(id->CwIdBlocks(), 18);
    EXPECT_TRUE(SilentFrom(0));
}

TEST(CwIdentLockout, TheButtonComesBackWhenTheLockoutEnds) {
    SimForm form;
    form.SetSpeed(0);
    form.station().ToggleTransmit();
    form.station().SendIdent();
    // One millisecond short of the 3000 ms lockout of the shortest ident, so the next step hits
    // the exact end.
    form.clock.AdvanceMs(2999);
    EXPECT_FALSE(form.IdentButton.Enabled());
    form.clock.AdvanceMs(1);
    EXPECT_TRUE(form.IdentButton.Enabled());
    EXPECT_FALSE(form.IdentLockTimer->Enabled());
}

TEST(CwIdentLockout, AnIdentQueuedInReceiveIsDroppedAtTheNextStart) {
    SimForm form;
    form.SetSpeed(0);
    form.station().ToggleTransmit();
    form.station().SendIdent();
    form.station().ToggleTransmit();
    form.clock.AdvanceMs(3000);
    EXPECT_TRUE(form.IdentButton.Enabled());  // enabled in receive, as the lockout leaves it
    const uint32_t before = form.station().Tx().Queue().WriteCount();
    // The station is in receive here, yet the press still queues four blocks; the next start must
    // empty the queue so that they do not go out late.
    form.station().SendIdent();
    EXPECT_EQ(form.station().Tx().Queue().WriteCount() - before, 4u * 4096u);
    form.station().ToggleTransmit();
    EXPECT_EQ(form.station().Tx().Queue().Level(), 0u);
}

TEST(CwIdentRebuild, OnlySettingTheFrequencyRendersANewIdent) {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/skyprint-cwid-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    SimForm form({.configDirectory = dir});
    form.SetSpeed(0);
    EXPECT_EQ(form.station().CwId().RenderedSamples(), 16191);
    // The setup panel saves a callsign: the ident waits for the next frequency setting.
    form.station().OpenSetup();
    form.TypeInto(form.CallsignBox, "NOCALL");
    form.station().ConfirmSetup();
    // Removed before the next ASSERT, which could leave the test early and leave the folder
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(form.station().Callsign(), "NOCALL");
    EXPECT_EQ(form.station().CwId().RenderedSamples(), 16191);
    // The new callsign is already stored, but the four blocks queued are still those of the old
    // ident.
    form.station().SendIdent();
    EXPECT_EQ(form.station().Tx().Queue().Level(), 4u * 4096u);

    form.station().WaterfallClick(100);
    EXPECT_EQ(form.station().CwId().RenderedSamples(), 70668);
    form.station().SetCallsign("E");
    // A speed change renders the ident too, so the E set just before is now included.
    form.SetSpeed(1);
    EXPECT_EQ(form.station().CwId().RenderedSamples(), 16191 + 3681);
}

}  // namespace
}  // namespace sky
