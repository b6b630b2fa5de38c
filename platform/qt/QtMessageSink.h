// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Warnings and the about box as modal message boxes with no owner window; notices, which
// the window shows on its own notice line, also go to stderr (the desktop's journal), so
// that those of the way out are not lost with the window.
#include "platform/Controls.h"

namespace sky {

class QtMessageSink : public MessageSink {
public:
    // Warning icon, one OK button.
    void Warning(const std::string& text, const std::string& title) override;
    // No icon, one OK button.
    void Information(const std::string& text, const std::string& title) override;
    void Notice(const std::string& text, const std::string& utc) override;
};

}  // namespace sky
