// SPDX-License-Identifier: GPL-3.0-or-later
// SKEDTONE.INI: the tokens read from it, the start-up load, and the setup panel's save,
// each on files in a directory of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Callsign.h"
#include "base/Constants.h"
#include "base/ProgramInfo.h"
#include "config/ConfigTokens.h"
#include "config/Configuration.h"
#include "harness/SimForm.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::ConfigDir;
using Tokens = std::array<std::string, 3>;

// Three words as the station reads them at start-up; the first kept to 14 characters here.
constexpr TokenLimits kStartup{3, {14, kPortNameMax, kPortNameMax}};

// The start-up test compares the box as a whole, so the blank at the start of the last line and
// the two before "Transmit" count.
constexpr const char* kMissingText =
    "No Configuration File !\nRun Set Up if you want to\n use program to  Transmit";

// The boxes shown since message `from`, one line each, so a failure shows them all.
std::string Shown(const SimMessageSink& sink, size_t from = 0) {
    std::string shown;
    for (size_t i = from; i < sink.messages.size(); ++i) {
        const SimMessage& m = sink.messages[i];
        // Notice goes before warning: a message with both flags comes out as a notice. An empty
        // title gives "notice [] ", which the expected texts below spell out.
        shown += (m.notice    ? "notice ["
                  : m.warning ? "warning ["
                              : "information [") +
                 m.title + "] " + m.text + "\n";
    }
    return shown;
}

std::string Warning(const std::string& title, const std::string& text) {
    // Has to keep the exact form Shown() gives a warning, line end included, since the two are
    // compared as strings.
    return "warning [" + title + "] " + text + "\n";
}

// A file's bytes; "<missing>" when there is no file to read.
std::string Bytes(const std::string& path) {
    // A directory under that name counts as missing too, so the failed-save test can compare
    // before and after without reading one.
    if (!fs::is_regular_file(path)) return "<missing>";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty file sets only the stream's failbit here; str() then gives "" as wanted, which
    // stays distinct from "<missing>".
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Callsign, HasCapitalsDigitsAndSlashesAndAtMostSixteen) {
    // The string with a NUL needs its length, 7, or it would end at PA3. The last literal is in
    // two pieces because the hex escape would otherwise take the following A1 as further digits.
    const std::pair<std::string, bool> cases[] = {
        {"PA0XYZ", true},
        {"pa0xyz", false},  // made capitals before it is checked
        {"G4ABC/P", true},
        {"PA/G4ABC/MM", true},
        {"A", true},
        {"NOCALL", true},
        {"ABCDEFGHIJKLMNOP", true},
        {"ABCDEFGHIJKLMNOPQ", false},
        {"", false},
        {"PA0 XYZ", false},
        {"PA0-XYZ", false},
        {"PA0XYZ.", false},
        {"PA0XYZ\r", false},
        {std::string("PA3\0ABC", 7), false},
        {"\xc3\x89"
         "A1",
         false},  // a letter, but not one the ident can send
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(IsCallsign(text), ok) << testing::PrintToString(text);
}

TEST(Callsign, OnlyAToZIsMadeCapitals) {
    EXPECT_EQ(UpperCaseCallsign("pa3abc/p"), "PA3ABC/P");
    // Latin-1 and UTF-8 letters, and everything else, stay for the check to refuse.
    EXPECT_EQ(UpperCaseCallsign("pa3/\xfc \xc3\xbc<>`{"), "PA3/\xfc \xc3\xbc<>`{");
}

TEST(Callsign, AMessageQuotesAWordPrintablyAndNoLongerThanTwentyCharacters) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // Each unprintable byte becomes one question mark, so the count of bytes stays visible. Twenty
    // characters still fit; at the twenty-first the word is cut, and the dots stand outside the
    // closing quote to tell the cut from dots in the word.
    const std::pair<std::string, std::string> cases[] = {
        {"PA0-XYZ", "\"PA0-XYZ\""},
        {std::string("PA3\0ABC", 7), "\"PA3?ABC\""},
        {"\x01\x7f\xff\t", "\"????\""},
        {twenty, "\"" + twenty + "\""},
        {twenty + "U", "\"" + twenty + "\"..."},
        {"", "\"\""},
    };
    for (const auto& [word, quoted] : cases)
        EXPECT_EQ(QuoteForMessage(word), quoted) << testing::PrintToString(word);
}

TEST(ConfigTokens, TheTextAndTheFileGiveTheSameTokens) {
    // As long as the first limit of kStartup allows. With OPQ added the word is cut back to these
    // 14, and OPQ must not turn up as the second word.
    const std::string call14 = "ABCDEFGHIJKLMN";
    const std::string port63(kPortNameMax, 'P');
    struct Case {
        const char* name;
        std::string text;
        Tokens want;
    };
    const Case cases[] = {
        {"the setup panel's line", "PA0XYZ COM1 COM1\r\n", {"PA0XYZ", "COM1", "COM1"}},
        {"a first word of 14 is kept", call14 + " COM2 COM3", {call14, "COM2", "COM3"}},
        {"a longer first word is cut, its rest dropped",
         call14 + "OPQ COM2 COM3",
         {call14, "COM2", "COM3"}},
        {"ports of 63 are kept", "A " + port63 + " " + port63, {"A", port63, port63}},
        {"a longer port is cut, its rest dropped", "A " + port63 + "XYZ B", {"A", port63, "B"}},
        {"a device path", "A /dev/ttyUSB0 /dev/ttyUSB0", {"A", "/dev/ttyUSB0", "/dev/ttyUSB0"}},
        {"tabs", "A\tCOM3\tCOM4", {"A", "COM3", "COM4"}},
        {"LF line ends", "A\nCOM3\nCOM4\n", {"A", "COM3", "COM4"}},
        {"CR LF line ends", "A\r\nCOM3\r\nCOM4\r\n", {"A", "COM3", "COM4"}},
        {"vertical tab and form feed", "A\vCOM3\fCOM4", {"A", "COM3", "COM4"}},
        {"several separators in a row", "A \t \r\n\r\n  COM3\t\tCOM4", {"A", "COM3", "COM4"}},
        {"leading separators", "\r\n\t  A COM3 COM4", {"A", "COM3", "COM4"}},
        {"a fourth token is not read", "A COM3 COM4 MORE", {"A", "COM3", "COM4"}},
        {"a NUL byte belongs to its token",
         std::string("A\0B COM3 COM4", 13),
         {std::string("A\0B", 3), "COM3", "COM4"}},
        {"an empty file", "", {"", "", ""}},
        {"only separators", " \r\n\t", {"", "", ""}},
        {"only a callsign", "PA0XYZ\r\n", {"PA0XYZ", "", ""}},
        {"two tokens", "PA0XYZ COM1", {"PA0XYZ", "COM1", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseConfigTokens(c.text, kStartup), c.want);
        // The same text now goes through a file, so the two readers are held to one table of
        // results.
        ConfigDir dir(c.text);
        const TokenRead read = ReadConfigTokens(dir.File(), kStartup);
        // An empty file is read well and holds no words; that differs from a file that is missing.
        EXPECT_EQ(read.status, ReadStatus::Ok);
        EXPECT_EQ(read.tokens, c.want);
        EXPECT_EQ(read.reason, "");
    }
}

TEST(ConfigTokens, AFileThatIsNotThereOrCannotBeReadSaysWhich) {
    struct Case {
        const char* name;
        std::function<void(const ConfigDir&)> make;
        ReadStatus status;
        std::string reason;
    };
    const Case cases[] = {
        {"no file", [](const ConfigDir&) {}, ReadStatus::Missing, ""},
        {"a directory in its place", [](const ConfigDir& d) { fs::create_directory(d.File()); },
         ReadStatus::Unreadable, std::strerror(EISDIR)},
        // Opens, then fails at the first read: the kernel refuses to read unmapped memory.
        {"a file that fails at the first read",
         [](const ConfigDir& d) { fs::create_symlink("/proc/self/mem", d.File()); },
         ReadStatus::Unreadable, std::strerror(EIO)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir;
        c.make(dir);
        const TokenRead read = ReadConfigTokens(dir.File(), kStartup);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(read.tokens, Tokens{});
    }
}

TEST(ConfigTokens, TheFileIsReadNoFurtherThanItsFirstFewKilobytes) {
    const size_t cap = kConfigReadMax;
    struct Case {
        const char* name;
        std::string start;  // the file's first bytes
        // A size below the length of `start`, such as 0, leaves the file as written. NUL is no
        // separator, so the padding lengthens a word that touches it: PA0XYZ takes eight NULs and
        // is then 14 long, the limit.
        uintmax_t size;     // then NULs (a sparse file) up to this size
        Tokens want;
        // True when the words asked for were not complete within the first kConfigReadMax bytes
        // and the file goes on. A gigabyte after COM1 and a blank does not count, as all three
        // words had ended by then; CO at the very end of the buffer does, as its next bytes were
        // not read.
        bool cut;
    };
    const std::string spaces(cap, ' ');
    const Case cases[] = {
        {"the words, then a gigabyte",
         "PA0XYZ COM1 COM1 ",
         uintmax_t{1} << 30,
         {"PA0XYZ", "COM1", "COM1"},
         false},
        {"a gigabyte in one word",
         "PA0XYZ",
         uintmax_t{1} << 30,
         {"PA0XYZ" + std::string(8, '\0'), "", ""},
         true},
        {"a full buffer of spaces and no more", spaces, cap, {"", "", ""}, false},
        {"a full buffer of spaces, then the words",
         spaces + "PA0XYZ COM1 COM1",
         0,
         {"", "", ""},
         true},
        {"the last word reaches the end of the buffer",
         std::string(cap - 9, ' ') + "A COM1 CO",
         cap + 2,
         {"A", "COM1", "CO"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir(c.start);
        if (c.size > c.start.size()) fs::resize_file(dir.File(), c.size);
        const TokenRead read = ReadConfigTokens(dir.File(), kStartup);
        EXPECT_EQ(read.status, ReadStatus::Ok);
        EXPECT_EQ(read.tokens, c.want);
        EXPECT_EQ(read.cut, c.cut);
        // Text in memory is taken to the same length.
        if (fs::file_size(dir.File()) <= cap + 16) {
            // The margin of 16 is the length of "PA0XYZ COM1 COM1", so the case with those words
            // behind a full buffer is included, while the gigabyte files are not loaded into
            // memory.
            EXPECT_EQ(ParseConfigTokens(Bytes(dir.File()), kStartup), c.want);
        }
    }
}

TEST(ConfigFile, LivesInTheGivenDirectoryOrTheWorkingOne) {
    // No directory gives the bare name, which the system looks up in the working directory; a
    // slash already at the end is not doubled.
    const std::pair<std::string, std::string> cases[] = {
        {"", "SKEDTONE.INI"}, {"/a/b", "/a/b/SKEDTONE.INI"}, {"/a/b/", "/a/b/SKEDTONE.INI"}};
    for (const auto& [directory, path] : cases) {
        SimForm form({.configDirectory = directory});
        EXPECT_EQ(form.station().Config().FilePath(), path) << directory;
    }
}

// A station started over a configuration directory, as the program starts.
struct Started {
    // After the constructor the station has been through its start-up: the file is loaded and any
    // boxes it gave are in form.messages.
    explicit Started(const std::string& directory) : form({.configDirectory = directory}) {
        form.station().FormActivate();
    }
    Station& station() { return form.station(); }
    // Through the setup panel: `keys` typed over the callsign the box opens with (or
    // pasted, past the key filter), the caret put at `caret` (-1: where the typing left it),
    // port item `item` chosen, then OK.
    void Save(const std::string& keys, int item, int caret = -1, bool pasted = false) {
        // Opening puts the callsign in force into the box with all of it selected, so typed keys
        // replace it. With empty `keys` the box keeps that callsign.
        station().OpenSetup();
        if (pasted)
            form.CallsignBox.SetSelTextBuf(keys);
        else
            form.TypeInto(form.CallsignBox, keys);
        if (caret >= 0) form.CallsignBox.SetSelStart(caret);
        // Items 0 to 3 are COM1 to COM4 and 4 is NONE; -1, no item, is saved as NONE too.
        form.PttPortGroup.SetItemIndex(item);
        station().ConfirmSetup();
    }
    SimForm form;
};

// What CW I/D queues.
std::vector<int16_t> IdentOf(Station& station) {
    station.SendIdent();
    std::vector<int16_t> samples;
    // The level is read once, before the first Take, so the loop takes as many samples as the
    // ident left in the queue.
    for (uint32_t n = station.Tx().Queue().Level(); n > 0; --n)
        samples.push_back(station.Tx().Queue().Take());
    return samples;
}

TEST(ConfigLoad, StartUpTakesTheCallsignAndPortOrSaysWhyNot) {
    struct Case {
        const char* name;
        std::function<void(const ConfigDir&)> make;
        std::string callsign, port;
        std::string shown;  // the message boxes, as Shown() gives them
    };
    const auto file = [](const std::string& text) {
        // `text` is captured by value: the returned lambda is called long after the argument is
        // gone.
        return [text](const ConfigDir& d) { d.Write(text); };
    };
    // The PTT's own fault is a notice on the line, not a box.
    const std::string cannotOpen = "notice [] Cannot open COM Port\nno port is named\n";
    const Case cases[] = {
        {"a good file", file("PA0XYZ COM2 COM2\r\n"), "PA0XYZ", "COM2", ""},
        {"the longest callsign", file("ABCDEFGHIJKLMNOP COM1 COM1\r\n"), "ABCDEFGHIJKLMNOP", "COM1",
         ""},
        {"lower case and a portable call", file("g4abc/p COM1 COM1"), "G4ABC/P", "COM1", ""},
        {"an older version's CR LF line ends", file("PA0XYZ\r\nCOM2\r\nCOM2\r\n"), "PA0XYZ", "COM2",
         ""},
        {"no callsign set", file("NOCALL NONE NONE\n"), "NOCALL", "NONE", ""},
        {"no port", file("PA0XYZ NONE NONE\r\n"), "PA0XYZ", "NONE", ""},
        // An empty port token is a port name like any other: tried, and it will not open.
        {"only a callsign", file("PA0XYZ\r\n"), "PA0XYZ", "", cannotOpen},
        {"an empty file", file(""), "", "", cannotOpen},
        {"no file", [](const ConfigDir&) {}, "", "NONE", Warning(kProgramTitle, kMissingText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir;
        c.make(dir);
        // Start-up must not tidy the file either: lower case and CR LF stay as they are on disk.
        const std::string before = dir.Read();
        Started s(dir.path());
        EXPECT_EQ(dir.Read(), before);  // loading never writes
        EXPECT_EQ(s.station().Callsign(), c.callsign);
        EXPECT_EQ(s.station().PttPort(), c.port);
        EXPECT_EQ(Shown(s.form.messages), c.shown);
        // Derived from the row: a port opens when it is not NONE and no box was shown. PA0XYZ NONE
        // NONE shows nothing and opens nothing; PA0XYZ alone has an empty port name, gives the
        // notice and opens nothing either.
        const bool opens = c.shown.empty() && c.port != "NONE";
        EXPECT_EQ(s.station().PttPortOpen(), opens);
        EXPECT_EQ(s.form.serial.OpenName(), opens ? c.port : "");
    }
}

TEST(ConfigLoad, ACallsignThatIsNotOneIsRefusedWithOneWarningAndTheStationRunsWithoutOne) {
    const std::string megabyteWord(10u << 20, 'W');
    ConfigDir empty("");
    Started noCall(empty.path());
    const std::vector<int16_t> noCallIdent = IdentOf(noCall.station());
    // The ident to compare with comes from a station started on an empty file. Its length is
    // asserted first, 4 x 4096 = 16384 samples, since two empty idents would also be equal and
    // prove nothing.
    ASSERT_EQ(noCallIdent.size(), 4u * 4096u);
    struct Case {
        const char* name;
        std::string file;
        std::string quoted;  // as the warning quotes the word
        // The 10 MB word fills all that is read, so no port word is reached: the port is then
        // empty, and the notice that it will not open comes after the warning.
        bool cut;            // the warning also says the file was not read whole
    };
    const Case cases[] = {
        {"one character too many", "ABCDEFGHIJKLMNOPQ COM1 COM1\r\n", "\"ABCDEFGHIJKLMNOPQ\"",
         false},
        {"a NUL inside", std::string("PA3\0ABC COM1 COM1", 18), "\"PA3?ABC\"", false},
        {"a hyphen", "PA0-XY COM1 COM1", "\"PA0-XY\"", false},
        {"bytes of no text", "\x01\xfe\x80\x7f COM1 COM1", "\"????\"", false},
        {"Latin-1, as an older version wrote what was typed", "pa3/\xfc COM1 COM1\r\n", "\"pa3/?\"",
         false},
        {"a word of 10 MB", megabyteWord + " COM1 COM1",
         "\"" + megabyteWord.substr(0, 20) + "\"...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir(c.file);
        Started s(dir.path());
        std::string text = "The callsign in " + dir.File() + ", " + c.quoted +
                           ", is not a callsign: the station runs without one.\n" + kCallsignRule;
        if (c.cut)
            text += "\nOnly the first " + std::to_string(kConfigReadMax) + " bytes of " +
                    dir.File() + " were read: it holds more than a callsign and a PTT port.";
        // The port's own warning follows when reading stopped before the port.
        EXPECT_EQ(
            Shown(s.form.messages),
            Warning(kProgramTitle, text) +
                (c.cut ? std::string("notice [] Cannot open COM Port\nno port is named\n") : ""));
        // A refused callsign leaves the empty one, as an empty file does; NOCALL is not put in its
        // place.
        EXPECT_EQ(s.station().Callsign(), "");
        // The port is the file's as ever; only the callsign is refused.
        EXPECT_EQ(s.station().PttPort(), c.cut ? "" : "COM1");
        // The Morse ident is the one of a station with no callsign: "DE " alone.
        EXPECT_EQ(IdentOf(s.station()), noCallIdent);
    }
}

TEST(ConfigLoad, AnUnreadableFileWarnsWithItsPathAndReasonAndTheStationRunsWithoutPort) {
    ConfigDir dir;
    fs::create_directory(dir.File());
    Started s(dir.path());
    EXPECT_EQ(Shown(s.form.messages),
              Warning(kProgramTitle, "Cannot read the configuration file " + dir.File() + ": " +
                                         std::strerror(EISDIR) +
                                         "\nThe station runs without callsign and PTT port."));
    EXPECT_EQ(s.station().Callsign(), "");
    // NONE here and not the empty name an empty file gives, so the port is never tried and no
    // notice follows the warning.
    EXPECT_EQ(s.station().PttPort(), "NONE");
    EXPECT_EQ(s.form.serial.Opens(), 0);
}

TEST(SetupPanel, OpensWithTheCallsignInForceAllSelectedAndNothingElse) {
    ConfigDir dir("PA0QQ COM2 COM2\r\n");
    Started s(dir.path());
    // Whatever an earlier opening left in the box stays out of the next.
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        s.station().OpenSetup();
        EXPECT_TRUE(s.form.SetupPanel.Visible());
        EXPECT_TRUE(s.form.SetupPanel.Enabled());
        EXPECT_EQ(s.form.CallsignBox.Text(), "PA0QQ");
        EXPECT_EQ(s.form.CallsignBox.SelStart(), 0);
        EXPECT_EQ(s.form.CallsignBox.SelLength(), 5);
        EXPECT_TRUE(s.form.CallsignBox.HasFocus());
        EXPECT_EQ(s.form.PttPortGroup.ItemIndex(), 1);
        // The caret at the end drops the selection, so the junk comes behind PA0QQ. The next round
        // then shows that opening fills the box afresh and selects all of it again.
        s.form.CallsignBox.SetSelStart(5);
        s.form.TypeInto(s.form.CallsignBox, " junk\r");
        s.station().CancelSetup();
    }
}

// The operator's round that used to leave the old callsign in the box and the file: OK,
// then SetUp again and a new callsign typed.
TEST(SetupPanel, OkTwiceWritesTheFileCleanEachTime) {
    ConfigDir dir;
    Started s(dir.path());
    const size_t shownBefore = s.form.messages.messages.size();
    s.Save("pa3abc", 4);
    EXPECT_EQ(dir.Read(), "PA3ABC NONE NONE\n");
    s.station().OpenSetup();
    // Nothing is cleared first: the box opened with PA3ABC all selected, and the new callsign must
    // take its place instead of being put in front of or behind it.
    s.form.TypeInto(s.form.CallsignBox, "g4abc");
    EXPECT_EQ(s.form.CallsignBox.Text(), "G4ABC");  // typed over the old one, in capitals
    s.form.PttPortGroup.SetItemIndex(1);
    s.station().ConfirmSetup();
    // One byte shorter than the first file, 16 after 17, so a remainder of the old text would
    // show.
    EXPECT_EQ(dir.Read(), "G4ABC COM2 COM2\n");
    EXPECT_EQ(s.station().Callsign(), "G4ABC");
    EXPECT_EQ(s.station().PttPort(), "COM2");
    EXPECT_EQ(Shown(s.form.messages, shownBefore), "");
}

TEST(SetupPanel, OkWritesThreeWordsReadsThemBackAndANewStartFindsTheSame) {
    struct Case {
        const char* name;
        std::string before;  // the file at start-up; "" for none
        std::string keys;
        int item, caret;
        std::string file, callsign, port;
        bool pasted = false;
    };
    const Case cases[] = {
        {"a callsign and the first port", "", "PA0XYZ", 0, -1, "PA0XYZ COM1 COM1\n", "PA0XYZ",
         "COM1"},
        // The file keeps its three words; the station sends NOCALL, and says so (Tx ON).
        {"an empty box", "", "", 0, -1, "NOCALL COM1 COM1\n", "NOCALL", "COM1"},
        {"lower case typed", "", "pa0xyz", 3, -1, "PA0XYZ COM4 COM4\n", "PA0XYZ", "COM4"},
        {"lower case pasted", "", "pa0xyz", 3, -1, "PA0XYZ COM4 COM4\n", "PA0XYZ", "COM4", true},
        {"a portable call", "", "PA3ABC/P", 2, -1, "PA3ABC/P COM3 COM3\n", "PA3ABC/P", "COM3"},
        {"the longest callsign", "", "ABCDEFGHIJKLMNOP", 1, -1, "ABCDEFGHIJKLMNOP COM2 COM2\n",
         "ABCDEFGHIJKLMNOP", "COM2"},
        {"no port", "", "PA0XYZ", 4, -1, "PA0XYZ NONE NONE\n", "PA0XYZ", "NONE"},
        {"no item chosen", "", "PA0XYZ", -1, -1, "PA0XYZ NONE NONE\n", "PA0XYZ", "NONE"},
        {"the caret inside the callsign", "", "PA0XYZ", 0, 2, "PA0XYZ COM1 COM1\n", "PA0XYZ",
         "COM1"},
        {"spaces and a line break around it", "", "  PA0X \r", 2, -1, "PA0X COM3 COM3\n", "PA0X",
         "COM3"},
        {"over a longer file", "PA0QQQQQQQQQQQ COM4 COM4 and a second line\r\n", "A", 0, -1,
         "A COM1 COM1\n", "A", "COM1"},
        {"over an older version's broken file", "pa3abcpa3/\xfc x<>G4ABC NONE NONE\r\n", "G4ABC", 4,
         -1, "G4ABC NONE NONE\n", "G4ABC", "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir;
        // An empty `before` writes nothing, so the station then starts without a file and warns;
        // that is why boxes are counted from after the start.
        if (!c.before.empty()) dir.Write(c.before);
        Started s(dir.path());
        const size_t shownBefore = s.form.messages.messages.size();
        s.Save(c.keys, c.item, c.caret, c.pasted);
        EXPECT_FALSE(s.form.SetupPanel.Visible());
        EXPECT_EQ(Shown(s.form.messages, shownBefore), "");
        // The whole file is compared, so nothing of a longer old one may remain, and the port name
        // has to be there twice.
        EXPECT_EQ(dir.Read(), c.file);
        EXPECT_EQ(s.station().Callsign(), c.callsign);
        EXPECT_EQ(s.station().PttPort(), c.port);
        // The simulated serial port must hold the newly chosen port, or none at all when NONE was
        // saved, even if another was open before.
        EXPECT_EQ(s.form.serial.OpenName(), c.port == "NONE" ? "" : c.port);
        EXPECT_TRUE(s.form.SendBox.HasFocus());

        // A second station on the same directory, with the first still in being, reads what was
        // saved. No box may appear: the save has to write a file that start-up takes without
        // complaint.
        Started again(dir.path());
        EXPECT_EQ(again.station().Callsign(), c.callsign);
        EXPECT_EQ(again.station().PttPort(), c.port);
        EXPECT_EQ(Shown(again.form.messages), "");
    }
}

TEST(SetupPanel, OkWithACallsignThatIsNotOneSaysWhyKeepsThePanelOpenAndWritesNothing) {
    struct Case {
        std::string keys;    // typed: letters come out in capitals
        std::string quoted;  // as the warning quotes the box
    };
    // Each byte counts by itself in the quotation: the same accented letter is one question mark
    // in Latin-1 and two in UTF-8, where it takes two bytes.
    const Case cases[] = {
        {"pa0 xyz", "\"PA0 XYZ\""},
        {"PA0XYZ junk", "\"PA0XYZ JUNK\""},
        {"pa3/\xfc", "\"PA3/?\""},       // Latin-1
        {"pa3/\xc3\xbc", "\"PA3/??\""},  // UTF-8
        {"x<>G4ABC", "\"X<>G4ABC\""},
        {"ABCDEFGHIJKLMNOPQ", "\"ABCDEFGHIJKLMNOPQ\""},
        {"PA0-XYZ", "\"PA0-XYZ\""},
        {"pa0\\xyz", "\"PA0\\XYZ\""},
        {"\x01", "\"?\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        ConfigDir dir("PA0QQ COM2 COM2\r\n");
        Started s(dir.path());
        // COM1 is chosen while COM2 is in force, so a port taken over in spite of the refused
        // callsign would show in the checks below.
        s.Save(c.keys, 0);
        EXPECT_EQ(Shown(s.form.messages),
                  Warning(kProgramTitle, c.quoted + " is not a callsign, and nothing was saved.\n" +
                                             kCallsignRule));
        EXPECT_TRUE(s.form.SetupPanel.Visible());
        EXPECT_EQ(s.form.CallsignBox.Text(), UpperCaseCallsign(c.keys));  // for putting right
        EXPECT_EQ(dir.Read(), "PA0QQ COM2 COM2\r\n");
        EXPECT_EQ(s.station().Callsign(), "PA0QQ");
        EXPECT_EQ(s.station().PttPort(), "COM2");
        EXPECT_EQ(s.form.serial.Opens(), 1);

        // Put right, the same OK saves it.
        s.form.CallsignBox.Clear();
        s.form.TypeInto(s.form.CallsignBox, "PA0XYZ");
        // The panel was never closed, so item 0 is still chosen and COM1 is saved without choosing
        // it again.
        s.station().ConfirmSetup();
        EXPECT_FALSE(s.form.SetupPanel.Visible());
        EXPECT_EQ(dir.Read(), "PA0XYZ COM1 COM1\n");
        EXPECT_EQ(s.station().Callsign(), "PA0XYZ");
        EXPECT_EQ(s.form.messages.messages.size(), 1u);
    }
}

TEST(SetupPanel, CancelWritesNothingAndKeepsTheSettings) {
    ConfigDir dir("PA0QQ COM2 COM2\r\n");
    Started s(dir.path());
    s.station().OpenSetup();
    s.form.TypeInto(s.form.CallsignBox, "X");
    s.form.PttPortGroup.SetItemIndex(0);
    s.station().CancelSetup();
    EXPECT_FALSE(s.form.SetupPanel.Visible());
    EXPECT_TRUE(s.form.SendBox.HasFocus());
    // The CR LF is part of the check: a save would have written a bare LF.
    EXPECT_EQ(dir.Read(), "PA0QQ COM2 COM2\r\n");
    EXPECT_EQ(s.station().Callsign(), "PA0QQ");
    EXPECT_EQ(s.station().PttPort(), "COM2");
    EXPECT_EQ(s.form.serial.Opens(), 1);
}

// Each way holds as root too: no case relies on file permissions.
TEST(SetupPanel, AFailedSaveWarnsAndLeavesTheFileTheSettingsAndThePortAsTheyWere) {
    struct Case {
        const char* name;
        // Sets the scene in the directory; returns the configuration directory to use.
        std::function<std::string(const ConfigDir&)> make;
        int error;
    };
    const Case cases[] = {
        {"the new file cannot be made beside the old",
         [](const ConfigDir& d) {
             d.Write("PA0QQ COM2 COM2\r\n");
             // The save goes by way of a file with .new added to the name. A directory there keeps
             // that file from being opened for writing, with EISDIR, before the old one is
             // touched.
             fs::create_directory(d.File() + ".new");
             return d.path();
         },
         EISDIR},
        {"the new file cannot replace a directory",
         [](const ConfigDir& d) {
             // Here the new file can be made, and the step that fails is putting it in the place
             // of the directory. It has to be removed again afterwards, which is checked below.
             fs::create_directory(d.File());
             return d.path();
         },
         EISDIR},
        {"the directory is a regular file",
         [](const ConfigDir& d) {
             // The temporary stream is destroyed at the end of this statement, so the bytes are in
             // the file before the station starts.
             std::ofstream(d.path() + "/plain") << "PA0QQ COM2 COM2\r\n";
             return d.path() + "/plain";
         },
         ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDir dir;
        // The scene has to be set before the station starts, and make() runs first, as it gives
        // the constructor its argument.
        Started s(c.make(dir));
        const std::string path = s.station().Config().FilePath();
        const std::string bytes = Bytes(path);
        // Read from the running station and not written in the table, because the scenes start
        // differently: the first with PA0QQ and COM2, the second with an unreadable file and so
        // with neither.
        const std::string callsign = s.station().Callsign(), port = s.station().PttPort();
        const int opens = s.form.serial.Opens();
        const size_t shownBefore = s.form.messages.messages.size();

        s.Save("PA9NEW", 0);
        EXPECT_EQ(Shown(s.form.messages, shownBefore),
                  Warning(kProgramTitle, "Cannot write " + path + ": " + std::strerror(c.error)));
        // In the second case this is "<missing>" both times: the path must still be no regular
        // file.
        EXPECT_EQ(Bytes(path), bytes);
        // Asks for a regular file, not for any entry, because the first scene has itself put a
        // directory under that name.
        EXPECT_FALSE(fs::is_regular_file(path + ".new"));  // no half-made file left behind
        EXPECT_EQ(s.station().Callsign(), callsign);
        EXPECT_EQ(s.station().PttPort(), port);
        EXPECT_EQ(s.form.serial.Opens(), opens);  // the port was not reopened
    }
}

}  // namespace
}  // namespace sky
