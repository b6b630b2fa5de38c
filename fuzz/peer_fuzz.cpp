// SPDX-License-Identifier: GPL-3.0-or-later
// The UDP message reader on arbitrary datagrams, as the station reads what arrives from the
// network: it never reads past the end, refuses a datagram cut short, and a message it
// takes writes back to bytes that read as the same message and write the same again (so
// nothing it kept was half read).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "peers/PeerMessages.h"

namespace {

void Fail(int line) {
    std::fprintf(stderr, "peer_fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) \
    if (!(condition)) Fail(__LINE__)

std::string Rewritten(const sky::PeerDatagram& d) {
    sky::WireWriter w;
    std::visit([&](const auto& m) { sky::WritePeerMessage(w, d.id, m); }, d.message);
    return w.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sky::PeerDatagram got;
    if (sky::ReadPeerDatagram(data, size, got) != sky::PeerRefusal::None) return 0;

    const std::string once = Rewritten(got);
    // Nothing is made up: what was read came from the bytes. Only a QSO Logged without the
    // propagation mode grows, by that empty field's four bytes.
    CHECK(once.size() <= size + 4);
    sky::PeerDatagram again;
    CHECK(sky::ReadPeerDatagram(reinterpret_cast<const uint8_t*>(once.data()), once.size(),
                                again) == sky::PeerRefusal::None);
    CHECK(again.id == got.id);
    CHECK(again.message.index() == got.message.index());
    CHECK(Rewritten(again) == once);
    // Every datagram cut short of what was read is refused, but where a message may end.
    if (once.size() > 0) {
        sky::PeerDatagram cut;
        const auto r = sky::ReadPeerDatagram(reinterpret_cast<const uint8_t*>(once.data()),
                                             once.size() - 1, cut);
        CHECK(r == sky::PeerRefusal::Truncated);
    }
    return 0;
}
