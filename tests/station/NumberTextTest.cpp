// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in messages and readouts, as a person writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/NumberText.h"

namespace sky {
namespace {

TEST(NumberText, PlainNumberDropsWhatAPersonWouldNotWrite) {
    struct Case {
        double value;
        int maxDecimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 6, "0"},
        {5512.5, 6, "5512.5"},
        {86400.0, 6, "86400"},
        {1e6, 6, "1000000"},  // no exponent
        {384000.0, 6, "384000"},
        {-3.25, 6, "-3.25"},
        {0.1f, 6, "0.1"},            // a float's tail beyond six decimals is not shown
        {2.0 / 3.0, 6, "0.666667"},  // rounded at the last decimal kept
        {-0.0, 6, "0"},
        {-0.0000001, 6, "0"},  // rounds to nothing: no "-0"
        {1.96, 1, "2"},        // rounds up to a whole number: no bare point
        {144.36, 3, "144.36"},
        {12.7, 0, "13"},
        {std::numeric_limits<double>::infinity(), 6, "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlainNumber(c.value, c.maxDecimals), c.text);
    }
    EXPECT_EQ(PlainNumber(std::nan("")), "nan");
}

TEST(NumberText, AReadingHasTheDecimalsItsStepNeedsAndNoMore) {
    struct Case {
        double value, step;
        const char* text;
    };
    const Case cases[] = {
        {700.1953, 1.3458251, "700"},  // the waterfall's finest column: whole hertz
        {1001.294, 5.3833, "1001"},   {2312.4937, 2.69165, "2312"}, {0.0, 5.3833, "0"},
        {1000.0, 1.0, "1000"},     // a step of exactly 1: still whole
        {1000.26, 0.5, "1000.3"},  // finer than 1: one decimal, as many as needed
        {1000.0, 0.5, "1000.0"},   // kept when zero, so the width stays
        {1000.26, 0.1, "1000.3"},     {1000.254, 0.05, "1000.25"},  {-0.2, 1.0, "0"},  // no "-0"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadingText(c.value, c.step), c.text);
    }
}

}  // namespace
}  // namespace sky
