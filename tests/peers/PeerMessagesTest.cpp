// SPDX-License-Identifier: GPL-3.0-or-later
// WSJT-X's UDP messages as the station writes and reads them: a datagram made by hand,
// byte for byte; every message there and back; every datagram cut short refused; fields
// a later version appends passed over; and the odd values of the stream format.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "peers/PeerAddress.h"
#include "peers/PeerMessages.h"

namespace sky {
namespace {

// Checks the reading and writing of peer datagrams from both sides: bytes spelled out by hand pin
// the wire layout, while samples written and read back pin that reader and writer agree. The small
// helpers below turn a message into bytes and bytes into a message plus a refusal. One sample list
// feeds three tests, which read it whole, cut at each possible length, and with extra bytes behind
// it. The remaining tests build odd or foreign input directly, and the last one covers the
// host:port text that names a server.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The id goes into the header of the datagram, so its length moves everything after it; the
// byte-for-byte test passes a short one to keep its table small.
template <class M>
std::string Written(const M& m, const std::string& id = "Skyprint") {
    WireWriter w;
    WritePeerMessage(w, id, m);
    return w.Bytes();
}

// The visitor picks the concrete type held in the variant, so that WritePeerMessage is chosen for
// that type; the id is the default one of Written.
std::string WrittenAny(const PeerMessage& m) {
    return std::visit([](const auto& x) { return Written(x); }, m);
}

// The length is passed along with the pointer because datagrams are full of zero bytes and cannot
// be read as C strings.
PeerRefusal Read(const std::string& bytes, PeerDatagram& out) {
    return ReadPeerDatagram(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(PeerMessages, DecodeIsWrittenByteForByte) {
    DecodeMessage d;
    d.isNew = true;
    // Worked out: 1 h is 3600000 ms, 2 min 120000, 3 s 3000, plus 4, which makes 0x0038cefc on the
    // wire.
    d.msOfDay = 3723004;  // 01:02:03.004
    d.snr = -12;
    d.deltaTime = 0.5;
    d.deltaFrequencyHz = 1000;
    d.mode = "HELL";
    d.message = "CQ";
    d.lowConfidence = true;
    d.offAir = false;
    const std::string expected =
        Bytes({0xad, 0xbc, 0xcb, 0xda, 0,   0,   0,   3,   0, 0, 0, 2,  // magic, schema, type
               0,    0,    0,    2,    'S', 'K',                        // id
               1,                                                       // new
               0x00, 0x38, 0xce, 0xfc,                                  // time of day
               0xff, 0xff, 0xff, 0xf4,                                  // snr -12
               0x3f, 0xe0, 0,    0,    0,   0,   0,   0,                // 0.5 s
               0,    0,    0x03, 0xe8,                                  // 1000 Hz
               0,    0,    0,    4,    'H', 'E', 'L', 'L', 0, 0, 0, 2, 'C', 'Q', 1, 0});
    // The two flags at the end differ, 1 then 0, so writing them in the wrong order would show
    // here.
    EXPECT_EQ(Written(d, "SK"), expected);
}

TEST(PeerMessages, DateTimeAndColourAreWrittenAsQtStreamsThem) {
    // 2000-01-01 12:00:00.250 UTC is Julian day 2451545.
    using namespace std::chrono;
    // Twelve hours and 250 ms are 43200250 ms, 0x02932efa in the bytes below. The day number
    // belongs to the whole civil date and does not change at noon, as the astronomers' count does.
    const auto noon = sys_days{year{2000} / 1 / 1} + 12h + 250ms;
    EXPECT_EQ(ToPeerDateTime(noon), (PeerDateTime{2451545, 43200250}));
    // Before 1970 the time of day still counts up from midnight.
    EXPECT_EQ(ToPeerDateTime(sys_days{year{1969} / 12 / 31} + 1h),
              (PeerDateTime{2440587, 3600000}));
    WireWriter w;
    w.DateTime({2451545, 43200250});
    // Each 8-bit channel is widened to 16 bits by repeating its byte, 0xab to 0xabab. Alpha comes
    // first and is full, then red, green, blue and two bytes of padding, after a leading byte that
    // says the colour is RGB.
    w.Color(PeerColor::Rgb(0xab, 0x00, 0xff));
    EXPECT_EQ(w.Bytes(),
              Bytes({0, 0,    0,    0,    0,    0x25, 0x68, 0x59, 0x02, 0x93, 0x2e, 0xfa, 1,  //
                     1, 0xff, 0xff, 0xab, 0xab, 0,    0,    0xff, 0xff, 0,    0}));
}

// A new message type added here is covered by the round trip, the cuts and the appended fields at
// once. Values are mostly unlike the defaults, so that a field left out by writer or reader shows
// up as a difference.
std::vector<PeerMessage> Samples() {
    StatusMessage status;
    status.dialFrequencyHz = 144300000;
    status.mode = status.txMode = "HELL";
    status.dxCall = "PA3XYZ";
    status.txEnabled = status.transmitting = true;
    status.rxDf = 1000;
    status.txDf = 1010;
    status.deCall = "QX7ZZ";
    status.deGrid = "JO22ab";
    status.trPeriodSeconds = 60;
    QsoLoggedMessage logged;
    logged.timeOff = {2460000, 1000};
    logged.timeOn = {2460000, 500};
    logged.dxCall = "PA3XYZ";
    logged.dxGrid = "JO21";
    logged.txFrequencyHz = 144300000;
    logged.mode = "HELL";
    logged.reportSent = "599";
    logged.comments = "via \xc3\xa9t\xc3\xa9";  // UTF-8 goes through untouched
    logged.myCall = "QX7ZZ";
    // Must stay two characters long and last on the wire: the test of cut datagrams counts on it
    // taking 4 bytes of length and 2 of text.
    logged.propagationMode = "AS";
    HighlightCallsignMessage highlight{"PA3XYZ", PeerColor::Rgb(255, 0, 0), PeerColor{}, true};
    return {HeartbeatMessage{3, "1.3", "abc"},
            status,
            DecodeMessage{false, 7, -3, -0.25, 990, "HELL", "CQ CQ", true, false},
            ClearMessage{},
            logged,
            CloseMessage{},
            ReplayMessage{},
            HaltTxMessage{true},
            FreeTextMessage{"CQ DE QX7ZZ", true},
            LocationMessage{"JO22ab"},
            LoggedAdifMessage{"<adif_ver:5>3.1.4<EOH>\n<CALL:6>PA3XYZ <EOR>\n"},
            highlight};
}

TEST(PeerMessages, EveryMessageReadsBackAsWritten) {
    for (const PeerMessage& m : Samples()) {
        PeerDatagram got;
        // The number printed on failure is the position in the variant, which is not the same as
        // the type number on the wire.
        ASSERT_EQ(Read(WrittenAny(m), got), PeerRefusal::None) << m.index();
        EXPECT_EQ(got.schema, kPeerSchema);
        EXPECT_EQ(got.id, "Skyprint");
        // Comparing variants compares the type held first and then its fields, so a datagram read
        // as the wrong message fails too.
        EXPECT_EQ(got.message, m) << m.index();
    }
}

TEST(PeerMessages, EveryDatagramCutShortIsRefused) {
    for (const PeerMessage& m : Samples()) {
        const std::string whole = WrittenAny(m);
        // Where an older sender's QSO Logged ends: before the propagation mode.
        const size_t olderEnd =
            std::holds_alternative<QsoLoggedMessage>(m) ? whole.size() - 6 : std::string::npos;
        // Starts at no bytes at all and stops one short of the whole, so cuts fall inside the
        // header, inside length counts and inside text. For messages other than QSO Logged
        // olderEnd is npos, which n never reaches.
        for (size_t n = 0; n < whole.size(); ++n) {
            PeerDatagram got;
            const PeerRefusal r = Read(whole.substr(0, n), got);
            if (n == olderEnd) {
                ASSERT_EQ(r, PeerRefusal::None);
                EXPECT_EQ(std::get<QsoLoggedMessage>(got.message).propagationMode, "");
            } else {
                EXPECT_EQ(r, PeerRefusal::Truncated) << m.index() << " cut to " << n;
            }
        }
    }
}

// The extra bytes look like a three-letter text and a flag. QSO Logged is written with its
// propagation mode, so they cannot be taken for that optional field.
TEST(PeerMessages, FieldsAppendedByLaterVersionsArePassedOver) {
    for (const PeerMessage& m : Samples()) {
        PeerDatagram got;
        ASSERT_EQ(Read(WrittenAny(m) + Bytes({0, 0, 0, 3, 'n', 'e', 'w', 1}), got),
                  PeerRefusal::None);
        EXPECT_EQ(got.message, m);
    }
}

// In the oversized case the text would begin at byte 20 of 24. Adding its count of 0xfffffffe in
// 32 bits would wrap round to 18 and seem to fit, so the count has to be held against the bytes
// left.
TEST(PeerMessages, NullAndOversizedTexts) {
    const std::string head = Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 11});
    PeerDatagram got;
    // A null id and a null locator read as empty.
    ASSERT_EQ(Read(head + Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), got),
              PeerRefusal::None);
    EXPECT_EQ(got.id, "");
    EXPECT_EQ(std::get<LocationMessage>(got.message).locator, "");
    // The length of 4 leaves out the zero that ends the literal. The flag is what tells a null
    // text from an empty one, since both come back as "", and null is no reading error.
    WireReader r(reinterpret_cast<const uint8_t*>("\xff\xff\xff\xff"), 4);
    bool null = false;
    EXPECT_EQ(r.Utf8(&null), "");
    EXPECT_TRUE(null && r.Ok());
    // A count just short of null, with four bytes behind it, fails without reading on.
    EXPECT_EQ(Read(head + Bytes({0, 0, 0, 0, 0xff, 0xff, 0xff, 0xfe, 'J', 'O', '2', '2'}), got),
              PeerRefusal::Truncated);
}

// The cases also fix which refusal is given: no bytes is Truncated rather than NotOurs, and
// schemas 1 and 4 fail although type 6 is known. Schema 2 gets as far as the type check. Type
// 0x80000008 ends in the 8 of Halt Tx and must be compared in all 32 bits.
TEST(PeerMessages, ForeignOrUnknownDatagramsAreRefused) {
    struct Case {
        std::string bytes;
        PeerRefusal refusal;
    } cases[] = {
        {"", PeerRefusal::Truncated},
        {Bytes({0xad, 0xbc, 0xcb, 0xdb, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 0}), PeerRefusal::NotOurs},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0}),
         PeerRefusal::BadSchema},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 0}),
         PeerRefusal::BadSchema},
        // Reply, WSPR decode, Switch Configuration, Configure, and one beyond.
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0}),
         PeerRefusal::UnknownType},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 10, 0, 0, 0, 0}),
         PeerRefusal::UnknownType},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0, 0, 14, 0, 0, 0, 0}),
         PeerRefusal::UnknownType},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 2, 0, 0, 0, 15, 0, 0, 0, 0}),
         PeerRefusal::UnknownType},
        {Bytes({0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0x80, 0, 0, 8, 0, 0, 0, 0, 1}),
         PeerRefusal::UnknownType},
    };
    for (const Case& c : cases) {
        PeerDatagram got;
        // PrintToString escapes the zero and unprintable bytes, which would garble a plain
        // message.
        EXPECT_EQ(Read(c.bytes, got), c.refusal) << testing::PrintToString(c.bytes);
    }
}

TEST(PeerMessages, DateTimeWithAnOffsetIsBroughtToUtc) {
    // 00:30 at UTC+1 is 23:30 UTC the day before.
    const std::string bytes = Bytes({0, 0, 0, 0, 0, 0x25, 0x68, 0x59, 0, 0x1b, 0x77, 0x40, 2,  //
                                     0, 0, 0x0e, 0x10});
    WireReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The time read is 1800000 ms and the offset 3600 s; the difference of -1800000 borrows a day,
    // giving 86400000 - 1800000 = 84600000 on day 2451544.
    EXPECT_EQ(r.DateTime(), (PeerDateTime{2451544, 84600000}));
    EXPECT_TRUE(r.Ok());
    // The four bytes of the offset must be consumed as well, or the next field would be read from
    // the wrong place.
    EXPECT_EQ(r.Left(), 0u);
}

TEST(PeerAddress, ServerIsHostColonPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:2237", true, "127.0.0.1", 2237},
        {"239.255.0.1:2237", true, "239.255.0.1", 2237},
        {"logger-pc.local:65535", true, "logger-pc.local", 65535},
        {"127.0.0.1", false, "", 0},
        {":2237", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:22x", false, "", 0},
        {"host name:2237", false, "", 0},
    };
    for (const Case& c : cases) {
        // Starts with a recognisable value because a refused text must leave the address as it
        // was; an accepted one must format back to exactly the text given.
        DatagramAddress a{"untouched", 1};
        EXPECT_EQ(ParsePeerServer(c.text, a), c.ok) << c.text;
        EXPECT_EQ(FormatPeerServer(a), c.ok ? c.text : "untouched:1") << c.text;
    }
    // The multicast range is 224 to 239 in the first number, so 240 lies just past it, and a bare
    // "224" is not a full dotted address.
    EXPECT_TRUE(IsMulticastHost("224.0.0.1"));
    EXPECT_TRUE(IsMulticastHost("239.255.0.0"));
    EXPECT_FALSE(IsMulticastHost("127.0.0.1"));
    EXPECT_FALSE(IsMulticastHost("240.0.0.1"));
    EXPECT_FALSE(IsMulticastHost("224"));
}

}  // namespace
}  // namespace sky
