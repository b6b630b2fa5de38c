// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PTT through Hamlib: a rig daemon (rigctld) over the network, or a rig on its own device,
// keyed with the rig's PTT command. Hamlib's own chatter on stderr is cut to its errors.
//
//   sky::HamlibPtt ptt;
//   if (ptt.Open(sky::PttMethod::Rigctld("127.0.0.1", 4532))) {
//       ptt.SetPtt(true);          // false when the rig or daemon does not answer
//   }                              // released and closed by Close() or the destructor
#include <string>

#include "platform/PttDevice.h"

struct s_rig;  // Hamlib's RIG, kept out of the includers

namespace sky {

class HamlibPtt : public PttDevice {
public:
    HamlibPtt();
    ~HamlibPtt() override;
    HamlibPtt(const HamlibPtt&) = delete;
    HamlibPtt& operator=(const HamlibPtt&) = delete;

    // Serves the rigctld and hamlib methods. Opening sends nothing to the rig.
    bool Open(const PttMethod& method) override;
    bool IsOpen() const override { return rig_ != nullptr; }
    bool SetPtt(bool on) override;
    // Releases the key when this device may have keyed it, then closes.
    void Close() override;
    const std::string& Error() const override { return error_; }

private:
    s_rig* rig_ = nullptr;
    std::string what_;  // the open method in words, for the messages
    bool mayBeKeyed_ = false;
    std::string error_;
};

}  // namespace sky
