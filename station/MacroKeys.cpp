// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/MacroKeys.h"

namespace sky {

// Focuses the send box, then hands it the text stored at that index.
void MacroKeys::Insert(int index) {
    if (index < 0 || index >= kMacroCount) return;
    sendBox_.SetFocus();
    sendBox_.SetSelTextBuf(texts_[static_cast<size_t>(index)]);
}

}  // namespace sky
