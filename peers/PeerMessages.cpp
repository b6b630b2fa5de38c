// SPDX-License-Identifier: GPL-3.0-or-later
#include "peers/PeerMessages.h"

namespace sky {

namespace {

// The reader's side of Fields. Past MayEndHere, a message that ends exactly at a field's
// start is whole: the fields after it keep their defaults.
struct PeerFieldReader {
    WireReader& r;
    // Set by the message's Fields through MayEndHere; until then running out of bytes is a
    // failure.
    bool mayEnd = false;
    bool ended = false;

    // True when the field is to keep its default. Once the end is found it holds for the rest of
    // the message, so each later field is passed over without touching the reader.
    bool Skip() {
        if (ended) return true;
        // Left() is also 0 after a failed read, so Ok() must tell a whole message from a broken
        // one. A single byte left over does not count as an end: the field is then read, and fails
        // if it is cut short.
        if (mayEnd && r.Ok() && r.Left() == 0) ended = true;
        return ended;
    }
    void operator()(bool& v) {
        if (!Skip()) v = r.Bool();
    }
    void operator()(uint8_t& v) {
        if (!Skip()) v = r.U8();
    }
    void operator()(uint32_t& v) {
        if (!Skip()) v = r.U32();
    }
    void operator()(int32_t& v) {
        if (!Skip()) v = r.I32();
    }
    void operator()(uint64_t& v) {
        if (!Skip()) v = r.U64();
    }
    void operator()(double& v) {
        if (!Skip()) v = r.Double();
    }
    void operator()(std::string& v) {
        if (!Skip()) v = r.Utf8();
    }
    void operator()(PeerDateTime& v) {
        if (!Skip()) v = r.DateTime();
    }
    void operator()(PeerColor& v) {
        if (!Skip()) v = r.Color();
    }
    void MayEndHere() { mayEnd = true; }
};

template <class M>
bool ReadFields(WireReader& r, PeerMessage& out) {
    // Filled apart from `out`, so a message cut short leaves `out` as it was. Bytes left after the
    // last field are not an error.
    M m;
    PeerFieldReader f{r};
    M::Fields(m, f);
    if (!r.Ok()) return false;
    out = std::move(m);
    return true;
}

}  // namespace

PeerRefusal ReadPeerDatagram(const uint8_t* data, size_t size, PeerDatagram& out) {
    WireReader r(data, size);
    // A read past the end gives 0, which is not the magic number either, so Ok() separates the two
    // cases: three bytes are Truncated, four wrong ones NotOurs.
    if (r.U32() != kPeerMagic) return r.Ok() ? PeerRefusal::NotOurs : PeerRefusal::Truncated;
    const uint32_t schema = r.U32();
    const uint32_t type = r.U32();
    std::string id = r.Utf8();
    // One check covers the three reads above, since a failed reader stays failed. It comes before
    // the schema check because a missing schema reads as 0 and would be reported as BadSchema.
    if (!r.Ok()) return PeerRefusal::Truncated;
    // Schema 2 differs only in how a date and time is streamed; 1 is Qt 5.0's.
    if (schema < 2 || schema > kPeerSchema) return PeerRefusal::BadSchema;
    bool read = false;
    // The enum has a fixed underlying type, so any 32-bit value may be cast to it. Numbers without
    // a case, among them the listed Reply and Configure, reach the default.
    switch (static_cast<PeerType>(type)) {
        case PeerType::Heartbeat:
            read = ReadFields<HeartbeatMessage>(r, out.message);
            break;
        case PeerType::Status:
            read = ReadFields<StatusMessage>(r, out.message);
            break;
        case PeerType::Decode:
            read = ReadFields<DecodeMessage>(r, out.message);
            break;
        case PeerType::Clear:
            read = ReadFields<ClearMessage>(r, out.message);
            break;
        case PeerType::QsoLogged:
            read = ReadFields<QsoLoggedMessage>(r, out.message);
            break;
        case PeerType::Close:
            read = ReadFields<CloseMessage>(r, out.message);
            break;
        case PeerType::Replay:
            read = ReadFields<ReplayMessage>(r, out.message);
            break;
        case PeerType::HaltTx:
            read = ReadFields<HaltTxMessage>(r, out.message);
            break;
        case PeerType::FreeText:
            read = ReadFields<FreeTextMessage>(r, out.message);
            break;
        case PeerType::Location:
            read = ReadFields<LocationMessage>(r, out.message);
            break;
        case PeerType::LoggedAdif:
            read = ReadFields<LoggedAdifMessage>(r, out.message);
            break;
        case PeerType::HighlightCallsign:
            read = ReadFields<HighlightCallsignMessage>(r, out.message);
            break;
        default:
            return PeerRefusal::UnknownType;
    }
    if (!read) return PeerRefusal::Truncated;
    // Set only after the fields were read whole, so a refused datagram changes nothing in `out`.
    out.schema = schema;
    out.id = std::move(id);
    return PeerRefusal::None;
}

}  // namespace sky
