// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters of the send box go out.
#include "tx/SendableText.h"

#include <gtest/gtest.h>

#include <memory>

#include "tx/HellSynth.h"

namespace sky {
namespace {

TEST(SendableText, WhatIsMarkedIsExactlyWhatTheSynthesizerPassesOver) {
    const SpeedProfile& speed = ProfileFor(Speed::Cpm3);
    RampTable ramp{};
    auto queue = std::make_unique<TxQueue>();  // 2 MB: off the stack
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (byte == '\r' || byte == '\n') {
            EXPECT_FALSE(Unsendable(byte));
            continue;
        }
        queue->Reset();
        SendHellChar(static_cast<uint8_t>(b), speed, 0.1f, ramp, *queue);
        EXPECT_EQ(Unsendable(byte), queue->Level() == 0) << b;
    }
}

}  // namespace
}  // namespace sky
