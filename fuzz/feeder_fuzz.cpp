// SPDX-License-Identifier: GPL-3.0-or-later
// The send text feeder with arbitrary send and beacon box contents, at every speed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness/SimForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int speed = data[0] % 3;
    const bool beacon = (data[0] & 4) != 0;
    const bool tune = (data[0] & 8) != 0;
    const size_t split = 2 + (size - 2) * data[1] / 256;
    const std::string send(reinterpret_cast<const char*>(data) + 2, split - 2);
    const std::string beaconText(reinterpret_cast<const char*>(data) + split, size - split);

    sky::SimForm form({.configDirectory = "/nonexistent-skyprint-fuzz"});
    form.output->record = false;
    sky::Station& st = form.station();
    st.FormActivate();
    form.SetSpeed(speed);
    form.Memo4.SetText(send);
    form.Memo6.SetText(beaconText);
    if (beacon) st.Button2Click();
    st.Button1Click();
    if (tune) st.Button9Click();
    // Enough blocks for every character of a short text plus a beacon reload or two.
    for (int i = 0; i < 150; ++i) {
        form.clock.AdvanceSamples(4096);
        const sky::TxQueue& q = st.Queue();
        if (q.Level() > sky::TxQueue::kSize) std::abort();  // read passed write
        if (form.output->WholeBlockViolations() != 0) std::abort();
    }
    st.Button1Click();
    return 0;
}
