// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PTT through a rig: Hamlib's rig daemon (rigctld), spoken to in its own protocol over a
// connection that is made again when it fails, or a rig on its own device through Hamlib,
// keyed with the rig's PTT command. Hamlib's own chatter on stderr is cut to its errors.
// No call waits on the far end for much more than a second.
//
//   sky::HamlibPtt ptt;
//   if (ptt.Open(sky::PttMethod::Rigctld("127.0.0.1", 4532))) {
//       ptt.SetPtt(true);          // false when the rig or daemon does not answer
//       ptt.ReadBack();            // what the rig itself says
//   }                              // released and closed by Close() or the destructor
#include <atomic>
#include <mutex>
#include <string>

#include "platform/PttDevice.h"
#include "platform/hamlib/RigctldLink.h"

struct s_rig;  // Hamlib's RIG, kept out of the includers

namespace sky {

class HamlibPtt : public PttDevice {
public:
    HamlibPtt();
    ~HamlibPtt() override;
    HamlibPtt(const HamlibPtt&) = delete;
    HamlibPtt& operator=(const HamlibPtt&) = delete;

    // Serves the rigctld and hamlib methods. Opening sends nothing that keys the rig; a
    // daemon or rig that cannot be reached then fails the open.
    bool Open(const PttMethod& method) override;
    bool IsOpen() const override { return open_; }
    // A connection that fails is dropped, made again and the command sent once more on it.
    bool SetPtt(bool on) override;
    std::optional<bool> ReadBack() override;
    // Makes a dropped connection again, without waiting.
    void Poll() override;
    // Releases the key when this device may have keyed it, then closes.
    void Close() override;
    const std::string& Error() const override { return error_; }

    // A rig through Hamlib is read through the handle this device keys it by, from
    // another thread (HamlibRigReader), and Hamlib's handle is for one thread at a time.
    // The PTT comes first: a reading is not begun while the key may be on or a keying
    // waits, so a keying waits at most for the one query under way, which the rig's
    // time-out bounds.
    enum class DialRead { Done, Busy, Failed };
    // Busy: the PTT has the rig now, ask later. Failed: `why` says why. Not for rigctld,
    // which is read on a connection of its own.
    DialRead ReadRigDial(double& hz, std::string& mode, std::string& why);

private:
    // One command to the daemon within the deadline, retried once on a fresh connection
    // when the line failed or the reply is none of those `answers` accepts. The reply, or
    // nullopt with error_ set.
    using Answers = bool (*)(const std::string& reply);
    std::optional<std::string> AskDaemon(const std::string& command, Answers answers, Deadline by);
    bool SetDaemonPtt(bool on, Deadline by);
    bool SetRigPtt(bool on);
    std::optional<bool> ReadRigPtt();
    bool ReopenRig();  // a direct rig whose line failed is opened again at the next use
    void DropRig(int code);

    bool open_ = false;
    bool daemon_ = false;   // rigctld, else a rig through Hamlib
    RigctldLink link_;      // rigctld
    s_rig* rig_ = nullptr;  // a direct rig, initialised
    bool rigOpen_ = false;  // ... and its device open
    std::string what_;      // the open method in words, for the messages
    std::atomic<bool> mayBeKeyed_{false};
    std::mutex rigMutex_;             // the direct rig's handle, shared with the reader
    std::atomic<int> pttWaiting_{0};  // keyings waiting for the handle
    std::string error_;
};

}  // namespace sky
