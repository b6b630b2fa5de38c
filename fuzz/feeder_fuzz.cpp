// SPDX-License-Identifier: GPL-3.0-or-later
// The send text feeder and the transmit queue, driven directly as the output playback
// drives them: a block of 4096 samples taken, then a character fed whenever the queue is
// down to the top-up mark. Arbitrary send and beacon box contents, every speed, with and
// without names to fill in, the queue's counters anywhere (near the 32-bit wrap too).
//
// Checked after every feed and every sample: the character at the head of the send box
// (after its name is filled in) moves to the end of the sent box and nothing else
// changes, an empty box reloads the beacon or sends a space, the queue grows by exactly
// that character's samples and never holds more than it can, and the samples come out
// in order: every pixel of every glyph in turn, silent where the glyph is blank and
// sounding where it is not, never louder than the tone.
//
// Input: byte 0 holds the speed (bits 0-1: 12, 6, 3, 12 characters a minute), the beacon (bit 2),
// the names (bits 3-4: none, the station's, or edge cases), a silent tone (bit 5: cheap runs) and
// counters near the wrap (bit 6); byte 1 splits the rest between send and beacon box; byte 2 bounds
// the feeds; bytes 3-6 place the counters.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "base/Constants.h"
#include "base/SignalTables.h"
#include "base/SpeedProfile.h"
#include "platform/sim/SimControls.h"
#include "station/Macros.h"
#include "base/HellFont.h"
#include "tx/OutputPlayback.h"
#include "tx/TextFeeder.h"
#include "tx/TxQueue.h"

namespace {

using sky::TxQueue;

// A broken invariant stops the run, naming its line for whoever reads the crash.
void Fail(int line) {
    std::fprintf(stderr, "feeder_fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) \
    if (!(condition)) Fail(__LINE__)

class FixedClock : public sky::WallClock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1797394502));
    }
};

// Names whose text is empty, holds line breaks and other bytes that are not sent, or
// is the name itself again.
class EdgeNames : public sky::TextExpander {
public:
    int LongestName() const override { return 4; }
    int Expand(const std::string& head, std::string& out) const override {
        static const char* const kNames[][2] = {
            {"<>", ""}, {"<E>", "EE"}, {"<LT>", "<LT>"}, {"<N>", "\r\n\x01\x7f"}};
        for (const auto& n : kNames) {
            const std::string name = n[0];
            if (head.compare(0, name.size(), name) == 0) {
                out = n[1];
                return static_cast<int>(name.size());
            }
        }
        return 0;
    }
};

// The pixels the queue must deliver, in order, and where the reading has got to.
class PixelStream {
public:
    PixelStream(int pixelSamples, bool tone) : pixel_(pixelSamples), tone_(tone) {}

    // What SendHellChar owes for `ch`: its pixels column by column, top row first; returns
    // the number of samples.
    uint32_t Expect(uint8_t ch) {
        if (ch < 0x20 || ch > 0x7E) return 0;
        if (ch == 0x20) {
            pixels_.insert(pixels_.end(), 56, 0);  // 28 analysis lengths of two pixels
            return 56u * static_cast<uint32_t>(pixel_);
        }
        const sky::HellGlyph* glyph = sky::GlyphFor(ch);
        for (uint32_t j = 0; j < glyph->width; ++j)
            for (size_t r = 1; r <= 14; ++r)
                pixels_.push_back((glyph->columns[j] & sky::HellRowMask[r]) != 0 ? 1 : 0);
        return glyph->width * 14u * static_cast<uint32_t>(pixel_);
    }

    // Takes `count` samples off the queue and checks each. This runs once a sample and
    // branches alike for every input: left uninstrumented, with its state in locals.
    __attribute__((no_sanitize("coverage", "address"))) void Take(TxQueue& queue, uint32_t count) {
        size_t next = next_;
        int inPixel = inPixel_;
        bool sounded = sounded_;
        const int loudest = static_cast<int>(sky::kToneAmplitude);
        for (uint32_t i = 0; i < count; ++i) {
            const int16_t s = queue.Take();
            CHECK(next < pixels_.size());  // nothing comes out that was not put in
            CHECK(std::abs(s) <= loudest);
            const bool on = pixels_[next] != 0;
            if (!on) CHECK(s == 0);
            sounded = sounded || s != 0;
            if (++inPixel == pixel_) {
                if (on && tone_) CHECK(sounded);
                ++next;
                inPixel = 0;
                sounded = false;
            }
        }
        next_ = next;
        inPixel_ = inPixel;
        sounded_ = sounded;
    }

    bool AllTaken() const { return next_ == pixels_.size() && inPixel_ == 0; }

private:
    const int pixel_;
    const bool tone_;
    std::vector<uint8_t> pixels_;
    size_t next_ = 0;
    int inPixel_ = 0;
    bool sounded_ = false;
};

// The boxes as the feeder must leave them, and the character it owes the queue.
struct Expected {
    std::string send, sent;
    bool sendsChar = false;
    uint8_t ch = 0;
};

Expected Model(const std::string& send, const std::string& sent, const std::string& beacon,
               bool beaconOn, const sky::TextExpander* names) {
    Expected e{send, sent};
    if (names != nullptr && !e.send.empty() && e.send[0] == '<') {
        std::string text;
        const size_t shown = std::min(e.send.size(), static_cast<size_t>(names->LongestName()));
        const int n = names->Expand(e.send.substr(0, shown), text);
        if (n > 0) e.send = text + e.send.substr(static_cast<size_t>(n));
    }
    if (!e.send.empty() && e.send[0] != '\0') {
        e.sendsChar = true;
        e.ch = static_cast<uint8_t>(e.send[0]);
        e.sent += e.send[0];
        e.send.erase(0, 1);
        return e;
    }
    // A NUL at the head reads as an empty box (the feeder takes character 0 for none): it is
    // cut and dropped, and the beacon or a space follows as for an empty box.
    if (!e.send.empty()) e.send.erase(0, 1);
    if (beaconOn && !beacon.empty()) {
        e.send += beacon;
    } else {
        e.sendsChar = true;
        e.ch = 0x20;
    }
    return e;
}

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    static TxQueue queue;  // 2 MB: kept between runs, its counters set afresh
    static const sky::RampTable ramp = [] {
        sky::RampTable r{};
        sky::FillRampTable(r);
        return r;
    }();
    static const FixedClock clock;
    static const std::string callsign = "PA0XYZ";
    static const sky::SendMacros stationNames(clock, callsign);
    static const EdgeNames edgeNames;

    const uint8_t flags = data[0];
    sky::TransmitSettings settings;
    // The fast speed twice as often: its glyphs cost a quarter of the slow one's samples.
    static constexpr sky::Speed kSpeeds[] = {sky::Speed::Cpm12, sky::Speed::Cpm6, sky::Speed::Cpm3,
                                             sky::Speed::Cpm12};
    settings.SpeedIndex = kSpeeds[flags & 3];
    settings.BeaconActive = (flags & 4) != 0;
    const sky::TextExpander* names = nullptr;
    if (((flags >> 3) & 3) == 1) names = &stationNames;
    if (((flags >> 3) & 3) == 2) names = &edgeNames;
    const bool tone = (flags & 32) == 0;
    settings.PhaseIncrement =
        tone ? static_cast<float>(2.0 * std::numbers::pi * 1000.0 / sky::kSampleRate) : 0.0f;
    const uint32_t start =
        (flags & 64) != 0 ? 0xFFFFFFFFu - (Le32(data + 3) & 0x3FFFFF) : Le32(data + 3);
    queue.SetCounters(start, start);
    // Samples cost the time: a fast glyph is some 50,000, a slow one a quarter of a million,
    // so a run stops feeding after a few glyphs' worth (non-printing bytes cost nothing).
    const int feeds = 1 + data[2] % 32;
    const uint32_t budget = 100000;

    const size_t split = 7 + (size - 7) * data[1] / 256;
    sky::SimFocus focus;
    sky::EditText send;
    sky::SimTextBox sent(focus), beacon(focus);
    send.SetText(std::string(reinterpret_cast<const char*>(data) + 7, split - 7));
    beacon.SetText(std::string(reinterpret_cast<const char*>(data) + split, size - split));
    sky::Clipboard clipboard;
    sky::TextFeeder feeder(settings, send, sent, beacon, clipboard, queue, ramp);
    feeder.SetExpander(names);

    const sky::SpeedProfile& speed = sky::ProfileFor(settings.SpeedIndex);
    PixelStream stream(speed.pixelSamples, tone);
    const std::string beaconText = beacon.Text();
    uint32_t appended = 0;
    for (int fed = 0; fed < feeds && appended < budget;) {
        const uint32_t level = queue.Level();
        CHECK(level <= TxQueue::kSize);
        const uint32_t take = std::min<uint32_t>(level, sky::OutputPlayback::kBlockSamples);
        stream.Take(queue, take);
        if (queue.Level() > sky::OutputPlayback::kTopUpLevel) continue;

        const Expected want =
            Model(send.Text(), sent.Text(), beaconText, settings.BeaconActive, names);
        const uint32_t before = queue.Level();
        const uint32_t owed = want.sendsChar ? stream.Expect(want.ch) : 0;
        feeder.FeedNextCharacter();
        ++fed;
        CHECK(send.Text() == want.send);
        CHECK(sent.Text() == want.sent);
        CHECK(beacon.Text() == beaconText);
        CHECK(queue.Level() - before == owed);
        CHECK(queue.Level() <= TxQueue::kSize);
        CHECK(queue.WriteCount() - start == appended + owed);
        appended += owed;
    }
    stream.Take(queue, queue.Level());
    CHECK(stream.AllTaken());
    CHECK(queue.ReadCount() == queue.WriteCount());
    return 0;
}
