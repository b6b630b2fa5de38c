// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/PeerLink.h"

#include <cmath>
#include <type_traits>

#include "base/ProgramInfo.h"
#include "peers/PeerAddress.h"

namespace sky {

// Speaks a UDP message protocol with one server address on behalf of the station, which it reaches
// through Host. Configure and Start open the socket. After that Tick drives everything: it drains
// what has arrived, then sends a due Heartbeat, then a Status if the station's state differs from
// the last one sent. Outgoing messages pass through Send, which is silent unless the link is on,
// started, not closed and its socket open. Decodes are kept in a ring so that a Replay can send
// them again. The writer, receive buffer and parsed datagram are members reused from call to call.
PeerLink::PeerLink(DatagramSocket* socket, NoticeBoard& notices, const WallClock& clock, Host& host)
    : socket_(socket), notices_(notices), clock_(clock), host_(host) {
    serverText_ = kDefaultPeerServer;
    ParsePeerServer(serverText_, server_);
    buffer_.resize(kPeerDatagramMax);
}

bool PeerLink::Configure(bool on, const std::string& server) {
    DatagramAddress address;
    // Parsed into a local first, so a bad text leaves the running link as it was.
    if (!ParsePeerServer(server, address)) return false;
    const bool changed = on != on_ || !(address == server_);
    on_ = on;
    serverText_ = server;
    server_ = address;
    // Before Start, or after Close, the new values are just remembered; Start opens the socket
    // with them.
    if (!started_ || closed_ || !changed) return true;
    if (socket_ != nullptr && socket_->IsOpen()) {
        // The server we leave learns we are gone.
        WritePeerMessage(writer_, kId, CloseMessage{});
        // Sent straight through the socket: on_ already holds the new value, so Send would stay
        // silent when the link is being switched off. The socket must still be open toward the old
        // server here, so this comes before Close and Open.
        socket_->Send(reinterpret_cast<const uint8_t*>(writer_.Bytes().data()),
                      writer_.Bytes().size());
        socket_->Close();
    }
    if (on_) {
        Open();
        // The clock's epoch lies before any current time, so the Tick below finds a Heartbeat due
        // at once. Clearing statusSent_ likewise makes it send a Status, since the new server has
        // seen neither.
        nextHeartbeat_ = {};
        statusSent_ = false;
        Tick();
    }
    return true;
}

void PeerLink::Open() {
    if (socket_ == nullptr) return;
    if (!socket_->Open(server_))
        notices_.Post("UDP messages to " + serverText_ + " cannot go out: " + socket_->Error());
}

void PeerLink::Start() {
    if (started_) return;
    // Set even when the link is off, because Configure opens the socket at once only on a started
    // link.
    started_ = true;
    if (!on_) return;
    Open();
    Tick();
}

template <class M>
void PeerLink::Send(const M& message) {
    // Active() also rules out a null socket, so it must be tested before IsOpen().
    if (!Active() || !socket_->IsOpen()) return;
    WritePeerMessage(writer_, kId, message);
    const auto& bytes = writer_.Bytes();
    if (socket_->Send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        ++sent_;
        sendFailed_ = false;
    } else if (!sendFailed_) {
        // One notice for a run of failures. The next send that succeeds clears the flag, and a
        // later failure is told again.
        sendFailed_ = true;
        notices_.Post("UDP messages to " + serverText_ + " do not go out: " + socket_->Error());
    }
}

void PeerLink::Tick() {
    if (!Active()) return;
    Poll();
    if (!Active()) return;  // a Close handled may have ended the link
    const auto now = clock_.Now();
    if (now >= nextHeartbeat_) {
        // Counted from now and not from the time that was due, so a long gap between ticks gives
        // one Heartbeat and no burst to catch up.
        nextHeartbeat_ = now + kHeartbeatInterval;
        HeartbeatMessage beat;
        beat.version = SKYPRINT_VERSION;
        Send(beat);
    }
    // Read after Poll, so a Location that has just arrived already shows in the Status of this
    // same tick.
    ReadStatus();
    if (!statusSent_ || !(status_ == lastStatus_)) SendStatus();
}

void PeerLink::ReadStatus() {
    host_.PeerStatusNow(status_);
    if (!locator_.empty()) status_.deGrid = locator_;
}

void PeerLink::SendStatus() {
    // SendStatus does not read the station itself: ReadStatus must have filled status_ before.
    lastStatus_ = status_;
    statusSent_ = true;
    StatusMessage m;
    // An unknown, zero or negative dial goes out as 0, which also keeps a negative number from
    // being cast to unsigned. A dial of 14074000.4 gives 14074000.
    m.dialFrequencyHz = status_.dialHz && *status_.dialHz > 0
                            ? static_cast<uint64_t>(std::llround(*status_.dialHz))
                            : 0;
    m.mode = kMode;
    m.txMode = kMode;
    m.dxCall = status_.dxCall;
    m.txEnabled = status_.txEnabled;
    m.transmitting = status_.transmitting;
    m.rxDf = status_.rxDf;
    m.txDf = status_.txDf;
    m.deCall = status_.deCall;
    m.deGrid = status_.deGrid;
    if (status_.periodSeconds) m.trPeriodSeconds = static_cast<uint32_t>(*status_.periodSeconds);
    Send(m);
}

void PeerLink::SendKept(const KeptDecode& d, bool isNew) {
    DecodeMessage m;
    m.isNew = isNew;
    m.msOfDay = d.msOfDay;
    m.deltaFrequencyHz = d.offsetHz;
    m.mode = kMode;
    m.message = d.text;
    m.lowConfidence = d.lowConfidence;
    Send(m);
}

void PeerLink::SendDecode(const TranscriptLine& line, std::chrono::system_clock::time_point utc,
                          uint32_t audioOffsetHz) {
    KeptDecode d{MsOfDay(utc), audioOffsetHz, line.Text(), !line.AllCertain()};
    // Sent before it is kept, because the moves below empty d. While the link is off nothing goes
    // out, yet the line is still kept for a later Replay.
    SendKept(d, true);
    if (kept_.size() < kReplayLines) {
        kept_.push_back(std::move(d));
    } else {
        // The ring is full, so the oldest line gives way. The 501st line lands in slot 0 and
        // keptStart_ becomes 1, the slot of what is now the oldest.
        kept_[keptStart_] = std::move(d);
        keptStart_ = (keptStart_ + 1) % kReplayLines;
    }
}

void PeerLink::Cleared() {
    kept_.clear();
    // The ring fills by push_back from slot 0, so a start left over from before would replay the
    // new lines out of order.
    keptStart_ = 0;
    Send(ClearMessage{});
}

void PeerLink::Logged(const Contact& contact, const std::string& adif) {
    QsoLoggedMessage m;
    m.timeOff = ToPeerDateTime(contact.end);
    m.timeOn = ToPeerDateTime(contact.start);
    m.dxCall = contact.call;
    m.dxGrid = contact.locator;
    // Rounded and not cut, since a product such as 14.074 * 1e6 may fall just below the whole
    // hertz.
    m.txFrequencyHz = contact.frequencyMHz > 0
                          ? static_cast<uint64_t>(std::llround(contact.frequencyMHz * 1e6))
                          : 0;
    m.mode = kMode;
    m.reportSent = contact.rstSent;
    m.reportReceived = contact.rstReceived;
    m.comments = contact.note;
    m.myCall = contact.myCall;
    m.myGrid = locator_;
    m.propagationMode = "AS";  // aircraft scatter: what this station works by
    Send(m);
    Send(LoggedAdifMessage{adif});
}

void PeerLink::Close() {
    if (Active()) {
        // Both messages must go before closed_ is set, as Send checks Active(). Nothing sets
        // closed_ back, so a second call sends nothing.
        Send(ClearMessage{});
        Send(CloseMessage{});
    }
    closed_ = true;
    if (socket_ != nullptr) socket_->Close();
}

bool PeerLink::FromServer(const DatagramAddress& from) const {
    const DatagramAddress& server = socket_->Server();
    if (from.port != server.port) return false;
    // A group's replies come from the server's own address, which the group does not name.
    return from.host == server.host || IsMulticastHost(server.host);
}

void PeerLink::Poll() {
    for (;;) {
        const long n = socket_->Receive(buffer_.data(), buffer_.size(), from_);
        // A negative count ends the loop; an empty datagram has n = 0 and goes on to be judged
        // like the others.
        if (n < 0) return;
        if (!FromServer(from_) ||
            ReadPeerDatagram(buffer_.data(), static_cast<size_t>(n), read_) != PeerRefusal::None) {
            ++ignored_;
            continue;
        }
        Handle(read_.message);
        // The host may have closed the link or switched it off while handling the message.
        if (!Active()) return;
    }
}

void PeerLink::Handle(const PeerMessage& message) {
    bool taken = true;
    // A return inside the lambda leaves the lambda alone, so the counting after the visit still
    // takes place.
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, HaltTxMessage>) {
                host_.PeerHaltTx(m.autoOnly);
            } else if constexpr (std::is_same_v<M, FreeTextMessage>) {
                host_.PeerFreeText(SendBoxText(m.text), m.send);
            } else if constexpr (std::is_same_v<M, LocationMessage>) {
                // A 4 or 6 character locator, written as locators are: JO22ab.
                std::string grid = m.locator;
                if ((grid.size() != 4 && grid.size() != 6) || !ValidLocator(grid)) {
                    taken = false;
                    return;
                }
                // Field letters become capitals and subsquare letters small, with the digits
                // untouched: "jo22AB" becomes "JO22ab".
                for (size_t i = 0; i < grid.size(); ++i) {
                    char& c = grid[i];
                    if (i < 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                    if (i >= 4 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                }
                locator_ = grid;
            } else if constexpr (std::is_same_v<M, ReplayMessage>) {
                // Oldest first. Until the ring is full keptStart_ is 0 and the order is that of
                // the vector; once full, a start of 1 gives slots 1 to 499, then 0. With nothing
                // kept the loop does not run, so there is no modulo by zero.
                for (size_t i = 0; i < kept_.size(); ++i)
                    SendKept(kept_[(keptStart_ + i) % kept_.size()], false);
                // Sent whether or not the station changed, unlike in Tick.
                ReadStatus();
                SendStatus();
            } else if constexpr (std::is_same_v<M, CloseMessage>) {
                host_.PeerClose();
            } else if constexpr (std::is_same_v<M, HighlightCallsignMessage>) {
                if (m.call.empty()) {
                    taken = false;
                    return;
                }
                // The old entry goes first, so a call has at most one highlight and the newest
                // stands last.
                std::erase_if(highlights_,
                              [&](const PeerHighlight& h) { return h.call == m.call; });
                // Both colours invalid takes the highlight away.
                if (m.background.Valid() || m.foreground.Valid())
                    highlights_.push_back({m.call, m.background, m.foreground, m.lastOnly});
            } else if constexpr (std::is_same_v<M, HeartbeatMessage>) {
                // The server's answer to ours: nothing to do, the schema we write is its.
            } else {
                taken = false;  // ours to send, not to take
            }
        },
        message);
    if (taken)
        ++accepted_;
    else
        ++ignored_;
}

// Decodes one- and two-byte UTF-8 sequences, which cover all of Latin-1, and puts one byte out for
// each sequence. "é" (C3 A9) gives 3 << 6 | 0x29 = 0xE9 and is kept, "ł" (C5 82) gives 0x142 and
// becomes '?', and the three bytes of "€" become a single '?'.
std::string SendBoxText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = '?';
        size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xe0) == 0xc0 && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xc0) == 0x80) {
            code = (c & 0x1fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
            length = 2;
        } else {
            // A longer sequence: one '?' for all its bytes.
            while (i + length < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + length]) & 0xc0) == 0x80)
                ++length;
        }
        i += length;
        // Control characters, line breaks among them, become spaces, including the range 0x80 to
        // 0x9f that Latin-1 leaves to controls.
        if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0)) code = ' ';
        if (code > 0xff) code = '?';
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        out += static_cast<char>(code);
    }
    return out;
}

}  // namespace sky
