// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers every part of the station agrees on.

namespace sky {

// Samples per second in both directions: 16-bit signed mono PCM.
constexpr int kSampleRate = 11025;
// Generated tones swing to this amplitude.
constexpr double kToneAmplitude = 30000.0;
// The program's own value of 2*pi, kept everywhere so that every phase comes out the same.
constexpr double kTwoPi = 6.2831852;
// Samples in a block, the unit both directions move sound in: a capture block is analysed
// whole, and playback circulates blocks of this size (0.37 s at the sample rate).
constexpr int kBlockSamples = 4096;
// Longest callsign (base/Callsign.h has the whole rule).
constexpr int kCallsignMax = 16;
// Longest PTT port name: wide enough for a device path such as /dev/ttyUSB0.
constexpr int kPortNameMax = 63;

}  // namespace sky
