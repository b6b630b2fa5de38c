// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the dial frequency and mode of the rig the PTT keys, on a thread of its own, about
// once a second. rigctld is asked on a connection of its own, so a keying never queues
// behind a query; a rig through Hamlib is asked through the PTT's own handle, which gives
// the PTT way (HamlibPtt::ReadRigDial). A rig that stops answering is asked on.
//
//   sky::HamlibPtt ptt;
//   sky::HamlibRigReader reader(&ptt);
//   reader.Follow(method);            // whenever the PTT method changes
//   reader.Latest();                  // the newest reading, at once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/RigReader.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/hamlib/RigctldLink.h"

namespace sky {

class HamlibRigReader : public RigReader {
public:
    // `ptt` keys the direct rigs this reader reads; nullptr: rigctld only.
    explicit HamlibRigReader(HamlibPtt* ptt);
    ~HamlibRigReader() override;
    HamlibRigReader(const HamlibRigReader&) = delete;
    HamlibRigReader& operator=(const HamlibRigReader&) = delete;

    void Follow(const PttMethod& method) override;
    DialReading Latest() const override;

private:
    void Run();
    // One round of questions to the rig of `method`.
    DialReading Ask(const PttMethod& method, const DialReading& before);
    DialReading AskDaemon(const PttMethod& method, const DialReading& before);
    DialReading AskRig(const DialReading& before);

    HamlibPtt* ptt_;
    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    PttMethod method_;
    bool changed_ = false;
    bool stop_ = false;
    DialReading latest_;
    // The reading thread's own.
    RigctldLink link_;
    std::string linkedTo_;  // host:port the link was opened for
    bool rigBusy_ = false;  // the PTT held the direct rig's handle: ask again soon
    std::thread thread_;    // last: starts once all above exists
};

}  // namespace sky
