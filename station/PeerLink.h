// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's link to the programs it works beside (loggers, alert and map programs),
// through WSJT-X's UDP messages, as a client of one server address.
//
// Responsibilities:
// - sends a Heartbeat at the start and every 15 s, a Status whenever what it says changes,
//   a Decode for each line of the transcript (kept for a Replay), Clear when the decodes
//   are discarded, QSO Logged with Logged ADIF for each contact logged, and Clear then
//   Close at the end;
// - takes from the server's address alone: Halt Tx, Free Text, Location (the own locator
//   for this session), Replay, Close and Highlight Callsign (kept for the transcript's
//   pane to colour). Everything else, and anything malformed or from elsewhere, is
//   ignored and counted.
// Off, it sends nothing and reads nothing.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peers/PeerMessages.h"
#include "platform/DatagramSocket.h"
#include "platform/WallClock.h"
#include "rx/TranscriptLine.h"
#include "station/AdifRecord.h"
#include "station/NoticeBoard.h"

namespace sky {

// What a Status says of the station.
struct PeerStatus {
    std::optional<double> dialHz;  // the rig's dial frequency; none when not known
    std::string dxCall;
    bool txEnabled = false;     // Tx ON
    bool transmitting = false;  // on the air now
    uint32_t rxDf = 0, txDf = 0;
    std::optional<int> periodSeconds;  // the running sked's period
    std::string deCall, deGrid;
    bool operator==(const PeerStatus&) const = default;
};

// A call the server asks to be coloured in the transcript.
struct PeerHighlight {
    std::string call;
    PeerColor background, foreground;
    bool lastOnly = false;
    bool operator==(const PeerHighlight&) const = default;
};

class PeerLink {
public:
    // What the link asks of the station.
    class Host {
    public:
        // Halt Tx: Tx OFF now, or, for `autoOnly`, at the end of the sked's period.
        virtual void PeerHaltTx(bool autoOnly) = 0;
        // Free Text: the send box's text replaced (already as the box holds text); sent
        // when `send`.
        virtual void PeerFreeText(const std::string& text, bool send) = 0;
        // Close: ask the operator, or close when the settings allow.
        virtual void PeerClose() = 0;
        // The station as a Status tells it now.
        virtual void PeerStatusNow(PeerStatus& out) const = 0;

    protected:
        ~Host() = default;
    };

    static constexpr const char* kId = "Skyprint";
    static constexpr const char* kMode = "HELL";
    static constexpr std::chrono::seconds kHeartbeatInterval{15};
    // Decodes kept for a Replay: the newest, as many as a long evening's transcript.
    static constexpr size_t kReplayLines = 500;

    // `socket` nullptr: the link stays off whatever it is told.
    PeerLink(DatagramSocket* socket, NoticeBoard& notices, const WallClock& clock, Host& host);
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    // On or off, toward `server` (HOST:PORT). Started, it opens or closes at once. False,
    // and nothing changed, when the server is not HOST:PORT.
    bool Configure(bool on, const std::string& server);
    bool On() const { return on_; }
    const std::string& ServerText() const { return serverText_; }
    // The start: opened when on, a Heartbeat and a Status.
    void Start();
    // The station's ticks: what arrived is handled, a due Heartbeat sent, a Status when
    // the station changed.
    void Tick();
    // One transcript line: a Decode (low confidence when any character was uncertain),
    // kept for a Replay. `audioOffsetHz` is where it was heard in the audio.
    void SendDecode(const TranscriptLine& line, std::chrono::system_clock::time_point utc,
                    uint32_t audioOffsetHz);
    // The decodes are discarded: Clear, and none are kept for a Replay.
    void Cleared();
    // A contact written to the log: QSO Logged, and Logged ADIF with `adif` (a header and
    // the record, as the log file holds them).
    void Logged(const Contact& contact, const std::string& adif);
    // The end: Clear, then Close, and the socket closed. Safe to repeat.
    void Close();

    // The own locator a Location gave, for this session; "" when none has.
    const std::string& SessionLocator() const { return locator_; }
    const std::vector<PeerHighlight>& Highlights() const { return highlights_; }
    // Datagrams handled, and those ignored (from elsewhere, malformed, or not for us).
    uint64_t Accepted() const { return accepted_; }
    uint64_t Ignored() const { return ignored_; }
    // Datagrams sent.
    uint64_t Sent() const { return sent_; }
    size_t KeptDecodes() const { return kept_.size(); }

private:
    struct KeptDecode {
        uint32_t msOfDay;
        uint32_t offsetHz;
        std::string text;
        bool lowConfidence;
    };
    bool Active() const { return on_ && started_ && !closed_ && socket_ != nullptr; }
    void Open();
    template <class M>
    void Send(const M& message);
    // The station's status now, with the session's locator, into status_.
    void ReadStatus();
    // status_ as a Status message, remembered as the last sent.
    void SendStatus();
    void SendKept(const KeptDecode& d, bool isNew);
    void Poll();
    void Handle(const PeerMessage& message);
    bool FromServer(const DatagramAddress& from) const;

    DatagramSocket* socket_;
    NoticeBoard& notices_;
    const WallClock& clock_;
    Host& host_;
    bool on_ = false;
    bool started_ = false;
    bool closed_ = false;
    bool sendFailed_ = false;  // said once until a send goes out again
    std::string serverText_;
    DatagramAddress server_;
    WireWriter writer_;
    std::vector<uint8_t> buffer_;
    DatagramAddress from_;
    PeerDatagram read_;
    PeerStatus status_, lastStatus_;
    bool statusSent_ = false;
    std::chrono::system_clock::time_point nextHeartbeat_{};
    std::vector<KeptDecode> kept_;  // a ring of kReplayLines, oldest at keptStart_
    size_t keptStart_ = 0;
    std::string locator_;
    std::vector<PeerHighlight> highlights_;
    uint64_t accepted_ = 0, ignored_ = 0, sent_ = 0;
};

// A Free Text as the send box holds text: Latin-1 bytes, letters in capitals, a line break
// or a character the box cannot hold turned into a space or '?'.
std::string SendBoxText(const std::string& utf8);

}  // namespace sky
