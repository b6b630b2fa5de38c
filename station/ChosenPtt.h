// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which PTT keys the transmitter: the method chosen in the setup panel's further choices
// (kept in the settings file) when there is one, else the COM port of SKEDTONE.INI. This
// is the one place that decides it, and it owns the keyer that opens what it decides,
// Test PTT's method under test included.
#include <string>

#include "base/PttMethod.h"
#include "config/Configuration.h"
#include "platform/Controls.h"
#include "platform/PttDevice.h"
#include "tx/PttKeyer.h"

namespace sky {

class ChosenPtt {
public:
    // Keying faults go to `notices`; a method that is not one is said in a box to `warnings`.
    // The port is read from `config` as it stands at each open.
    ChosenPtt(PttDevice& serial, PttDevice* rig, MessageSink& notices, MessageSink& warnings,
              const Configuration& config);

    // The chosen method as written, "" for SKEDTONE.INI's port.
    const std::string& Method() const { return written_; }
    // The settings file's method at start-up, taken when it parses; opened by OpenChosen.
    // False, with why, when it does not.
    bool Restore(const std::string& written, std::string& why);
    // Closes the one open, then opens the chosen one. False after a warning when it cannot.
    bool OpenChosen();
    // Keys by this method from now on instead of the chosen one; false (after the warning,
    // with Keyer().Error() saying why) when it cannot be opened. NONE: no keying.
    bool Use(const PttMethod& method) { return keyer_.Reopen(method); }
    // A method as written, or "" for the port. False, after a warning, when it is no method
    // or cannot be opened; the one before is then kept and keys again.
    bool Choose(const std::string& written);
    // Setup OK with `written` chosen: a method under test is done with, and the choice
    // taken. The panel's NONE has always left a port opened before in use, and still does.
    bool ConfirmSetup(const std::string& written);
    // Setup Cancel: a method under test gives way to the chosen one again.
    void CancelSetup();
    // Test PTT: keys (true) or releases (false) by a written method, "" being the port the
    // panel shows. False with Keyer().Error() saying why, and nothing said on the notice
    // line: the panel that asked says it.
    bool Test(const std::string& written, bool on);
    // Test PTT keyed it and has not let go: the receive upkeep leaves the key alone.
    bool TestKeyHeld() const { return testKeyHeld_; }

    PttKeyer& Keyer() { return keyer_; }
    const PttKeyer& Keyer() const { return keyer_; }

private:
    // The keyer's warnings pass through here on their way to the notices. While Test PTT
    // opens and keys they stop here: the panel says why the test failed, once.
    class QuietableSink : public MessageSink {
    public:
        explicit QuietableSink(MessageSink& to) : to_(to) {}
        void Warning(const std::string& text, const std::string& title) override {
            if (!quiet) to_.Warning(text, title);
        }
        void Information(const std::string& text, const std::string& title) override {
            to_.Information(text, title);
        }
        void Notice(const std::string& text, const std::string& utc) override {
            if (!quiet) to_.Notice(text, utc);
        }
        bool quiet = false;

    private:
        MessageSink& to_;
    };

    QuietableSink keyerNotices_;  // before the keyer, which holds on to it
    PttKeyer keyer_;
    MessageSink& warnings_;
    const Configuration& config_;
    std::string written_;       // the chosen method, "" = the port
    bool underTest_ = false;    // Test PTT opened a method of its own
    bool testKeyHeld_ = false;  // Test PTT keyed it and has not let go
};

}  // namespace sky
