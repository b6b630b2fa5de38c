// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the send box's characters go on the air. Hell sends the space and the
// characters of its font (base/HellFont.h); a line break goes out as a pause of its own.
// Anything else (letters with accents, control characters) is passed over in silence, so
// the box marks it as typed and the count of what waits leaves it out.
namespace sky {

// True for a byte that is neither sent nor a line break.
bool Unsendable(char byte);

}  // namespace sky
