// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The messages of WSJT-X's UDP protocol that the station sends or accepts, each as a plain
// struct that lists its fields in wire order once (Fields), for the writer and the reader
// alike. One message per datagram: the magic number, the schema, the type, the sender's id,
// then the fields.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "peers/PeerWire.h"

namespace sky {

constexpr uint32_t kPeerMagic = 0xadbccbdau;
// Schema 3: dates and times as Qt 5.4 streams them. The one the station writes.
constexpr uint32_t kPeerSchema = 3;
// A 32-bit field with no value ("not applicable").
constexpr uint32_t kPeerNoValue = 0xffffffffu;
// The largest datagram the station reads whole.
constexpr size_t kPeerDatagramMax = 65536;

enum class PeerType : uint32_t {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    Reply = 4,
    QsoLogged = 5,
    Close = 6,
    Replay = 7,
    HaltTx = 8,
    FreeText = 9,
    WsprDecode = 10,
    Location = 11,
    LoggedAdif = 12,
    HighlightCallsign = 13,
    SwitchConfiguration = 14,
    Configure = 15,
};

struct HeartbeatMessage {
    static constexpr PeerType kType = PeerType::Heartbeat;
    uint32_t maxSchema = kPeerSchema;
    std::string version, revision;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.maxSchema), f(m.version), f(m.revision);
    }
    bool operator==(const HeartbeatMessage&) const = default;
};

struct StatusMessage {
    static constexpr PeerType kType = PeerType::Status;
    uint64_t dialFrequencyHz = 0;
    std::string mode, dxCall, report, txMode;
    bool txEnabled = false, transmitting = false, decoding = false;
    uint32_t rxDf = 0, txDf = 0;
    std::string deCall, deGrid, dxGrid;
    bool txWatchdog = false;
    std::string subMode;
    bool fastMode = false;
    uint8_t specialOperation = 0;
    uint32_t frequencyTolerance = kPeerNoValue;
    uint32_t trPeriodSeconds = kPeerNoValue;
    std::string configurationName;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.dialFrequencyHz), f(m.mode), f(m.dxCall), f(m.report), f(m.txMode), f(m.txEnabled),
            f(m.transmitting), f(m.decoding), f(m.rxDf), f(m.txDf), f(m.deCall), f(m.deGrid),
            f(m.dxGrid), f(m.txWatchdog), f(m.subMode), f(m.fastMode), f(m.specialOperation),
            f(m.frequencyTolerance), f(m.trPeriodSeconds), f(m.configurationName);
    }
    bool operator==(const StatusMessage&) const = default;
};

struct DecodeMessage {
    static constexpr PeerType kType = PeerType::Decode;
    bool isNew = true;
    uint32_t msOfDay = 0;  // sent as a time of day
    int32_t snr = 0;
    double deltaTime = 0.0;
    uint32_t deltaFrequencyHz = 0;
    std::string mode, message;
    bool lowConfidence = false, offAir = false;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.isNew), f(m.msOfDay), f(m.snr), f(m.deltaTime), f(m.deltaFrequencyHz), f(m.mode),
            f(m.message), f(m.lowConfidence), f(m.offAir);
    }
    bool operator==(const DecodeMessage&) const = default;
};

// Sent with no fields; a server's may name a window (ignored).
struct ClearMessage {
    static constexpr PeerType kType = PeerType::Clear;
    template <class S, class F>
    static void Fields(S&, F&) {}
    bool operator==(const ClearMessage&) const = default;
};

struct QsoLoggedMessage {
    static constexpr PeerType kType = PeerType::QsoLogged;
    PeerDateTime timeOff;
    std::string dxCall, dxGrid;
    uint64_t txFrequencyHz = 0;
    std::string mode, reportSent, reportReceived, txPower, comments, name;
    PeerDateTime timeOn;
    std::string operatorCall, myCall, myGrid, exchangeSent, exchangeReceived;
    // Appended by later versions; an older sender's message ends before it.
    std::string propagationMode;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.timeOff), f(m.dxCall), f(m.dxGrid), f(m.txFrequencyHz), f(m.mode), f(m.reportSent),
            f(m.reportReceived), f(m.txPower), f(m.comments), f(m.name), f(m.timeOn),
            f(m.operatorCall), f(m.myCall), f(m.myGrid), f(m.exchangeSent), f(m.exchangeReceived),
            f.MayEndHere(), f(m.propagationMode);
    }
    bool operator==(const QsoLoggedMessage&) const = default;
};

struct CloseMessage {
    static constexpr PeerType kType = PeerType::Close;
    template <class S, class F>
    static void Fields(S&, F&) {}
    bool operator==(const CloseMessage&) const = default;
};

struct ReplayMessage {
    static constexpr PeerType kType = PeerType::Replay;
    template <class S, class F>
    static void Fields(S&, F&) {}
    bool operator==(const ReplayMessage&) const = default;
};

struct HaltTxMessage {
    static constexpr PeerType kType = PeerType::HaltTx;
    bool autoOnly = false;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.autoOnly);
    }
    bool operator==(const HaltTxMessage&) const = default;
};

struct FreeTextMessage {
    static constexpr PeerType kType = PeerType::FreeText;
    std::string text;
    bool send = false;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.text), f(m.send);
    }
    bool operator==(const FreeTextMessage&) const = default;
};

struct LocationMessage {
    static constexpr PeerType kType = PeerType::Location;
    std::string locator;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.locator);
    }
    bool operator==(const LocationMessage&) const = default;
};

struct LoggedAdifMessage {
    static constexpr PeerType kType = PeerType::LoggedAdif;
    std::string adif;  // a whole ADIF file: header and one record
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.adif);
    }
    bool operator==(const LoggedAdifMessage&) const = default;
};

struct HighlightCallsignMessage {
    static constexpr PeerType kType = PeerType::HighlightCallsign;
    std::string call;
    PeerColor background, foreground;
    bool lastOnly = false;
    template <class S, class F>
    static void Fields(S& m, F& f) {
        f(m.call), f(m.background), f(m.foreground), f(m.lastOnly);
    }
    bool operator==(const HighlightCallsignMessage&) const = default;
};

// Any message the reader knows.
using PeerMessage =
    std::variant<HeartbeatMessage, StatusMessage, DecodeMessage, ClearMessage, QsoLoggedMessage,
                 CloseMessage, ReplayMessage, HaltTxMessage, FreeTextMessage, LocationMessage,
                 LoggedAdifMessage, HighlightCallsignMessage>;

// A datagram read: who sent it and what it says.
struct PeerDatagram {
    uint32_t schema = 0;
    std::string id;
    PeerMessage message;
};

// Why a datagram was not taken.
enum class PeerRefusal {
    None,
    NotOurs,      // no magic number
    BadSchema,    // a schema this reader does not know
    UnknownType,  // a type the station does not read
    Truncated,    // a length that runs past the datagram's end
};

// The whole datagram for `message`, from the program `id`, into `out` (cleared first).
template <class M>
void WritePeerMessage(WireWriter& out, const std::string& id, const M& message);

// Reads one datagram. On success `out` holds it and the result is None.
PeerRefusal ReadPeerDatagram(const uint8_t* data, size_t size, PeerDatagram& out);

// The writer's side of Fields.
struct PeerFieldWriter {
    WireWriter& w;
    void operator()(bool v) const { w.Bool(v); }
    void operator()(uint8_t v) const { w.U8(v); }
    void operator()(uint32_t v) const { w.U32(v); }
    void operator()(int32_t v) const { w.I32(v); }
    void operator()(uint64_t v) const { w.U64(v); }
    void operator()(double v) const { w.Double(v); }
    void operator()(const std::string& v) const { w.Utf8(v); }
    void operator()(const PeerDateTime& v) const { w.DateTime(v); }
    void operator()(const PeerColor& v) const { w.Color(v); }
    void MayEndHere() const {}
};

template <class M>
void WritePeerMessage(WireWriter& out, const std::string& id, const M& message) {
    out.Clear();
    out.U32(kPeerMagic);
    out.U32(kPeerSchema);
    out.U32(static_cast<uint32_t>(M::kType));
    out.Utf8(id);
    PeerFieldWriter f{out};
    M::Fields(message, f);
}

}  // namespace sky
