// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript in the window: the pane under the raster with each line's UTC start, the
// uncertain characters dim, a watched call highlighted and said once in the status bar;
// the pane's switch kept; the watch list set in the setup panel; Log contact offered the
// call read last; a saved picture's text field as the day file has it; and a received
// message with a watched call that alerts exactly once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/Constants.h"
#include "config/FileText.h"
#include "peers/PeerMessages.h"
#include "platform/qt/PngFile.h"
#include "station/RasterStamp.h"
#include "support/HellSignal.h"
#include "tests/gui/FormRig.h"
#include "ui/LogContactDialog.h"
#include "ui/OperateMenu.h"
#include "ui/TranscriptPane.h"

namespace sky::test {
namespace {

// A line as the reader would hand it: '~' is a character it was unsure of.
TranscriptLine Read(const std::string& text, double ageSeconds = 0.0) {
    TranscriptLine line;
    line.ageSeconds = ageSeconds;
    for (const char c : text)
        line.Add(c == '~' ? ReadCharacter{'X', 0.3f, false} : ReadCharacter{c, 0.9f, true});
    return line;
}

std::string Kept(const FormRig& rig) {
    std::ifstream in(rig.config.path() + "/SKYPRINT.INI");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The look of character `column` of the pane's line `block`.
QTextCharFormat LookAt(TranscriptPane* pane, int block, int column) {
    QTextCursor c(pane->document()->findBlockByNumber(block));
    c.setPosition(c.block().position() + column + 1);  // the format left of the position
    return c.charFormat();
}

class TranscriptWindowTest : public ::testing::Test {
protected:
    TranscriptWindowTest() : rig("PA0QQ NONE NONE\r\n") {
        std::ofstream(rig.config.path() + "/SKYPRINT.INI") << "transcript=1\n";
    }
    // A tick of the analysis, as the window's timer fires it.
    void Tick() { rig.clock.AdvanceMs(100); }
    TranscriptPane* pane() { return rig.f().Transcript; }
    FormRig rig;
};

TEST_F(TranscriptWindowTest, ThePaneShowsEachLineWithItsUtcMarksTheUnsureAndTheWatchedCall) {
    rig.Start();
    ASSERT_TRUE(pane()->isVisible());
    EXPECT_TRUE(rig.f().Operate->transcript->isChecked());
    // Under the form, which keeps its own size.
    EXPECT_EQ(rig.f().client()->size(), QSize(kClientWidth, kClientHeight));
    EXPECT_GE(pane()->mapTo(&rig.f(), QPoint(0, 0)).y(),
              rig.f().client()->mapTo(&rig.f(), QPoint(0, kClientHeight)).y());

    const std::string start = NoticeTime(rig.station().Now() - std::chrono::seconds(20));
    rig.station().Transcript().Take(Read("CQ DE PA0QQ PA0QQ G4~BC K", 20.0));
    Tick();
    Tick();
    const QString time = QString::fromStdString(start).chopped(1);  // "04:14:40"
    EXPECT_EQ(pane()->toPlainText(), time + QStringLiteral("  CQ DE PA0QQ PA0QQ G4\u00B7BC K"));
    const int text = time.size() + 2;
    EXPECT_EQ(LookAt(pane(), 0, text + 20).foreground().color(), TranscriptPane::UncertainColour());
    EXPECT_EQ(LookAt(pane(), 0, text + 6).background().color(), TranscriptPane::WatchedColour());
    EXPECT_EQ(LookAt(pane(), 0, text + 12).background().color(), TranscriptPane::WatchedColour());
    EXPECT_NE(LookAt(pane(), 0, text + 0).background().color(), TranscriptPane::WatchedColour());

    // Said once, with the line's UTC, though the line holds the call twice.
    EXPECT_EQ(rig.f().AlertsShown, 1);
    EXPECT_EQ(
        rig.f().statusBar()->currentMessage(),
        QStringLiteral("Watched call PA0QQ read in the line of ") + time + QStringLiteral(" UTC"));

    // Copied as it reads.
    pane()->selectAll();
    pane()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), pane()->toPlainText());

    // A call given a colour of its own, in the lines shown and those to come.
    pane()->ColourCall(QStringLiteral("g4xyz"), Qt::green);
    rig.station().Transcript().Take(Read("G4XYZ DE ON4AA"));
    Tick();
    EXPECT_EQ(LookAt(pane(), 1, text).background().color(), QColor(Qt::green));
    EXPECT_EQ(rig.f().AlertsShown, 1);
}

TEST_F(TranscriptWindowTest, ThePaneFollowsTheNewestLineAndItsSwitchIsKept) {
    rig.Start();
    for (int i = 0; i < 40; ++i) rig.station().Transcript().Take(Read("LINE " + std::to_string(i)));
    Tick();
    QScrollBar* bar = pane()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(pane()->document()->blockCount(), 40);
    // Scrolled back to read, it stays there as lines come.
    bar->setValue(0);
    rig.station().Transcript().Take(Read("LINE 40"));
    Tick();
    EXPECT_EQ(bar->value(), 0);

    rig.f().Operate->transcript->trigger();
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_NE(Kept(rig).find("\ntranscript=0\n"), std::string::npos);
    // The rest of the window stays as it was.
    const QSize form(kClientWidth, kClientHeight);
    EXPECT_TRUE(WaitUntil([&] { return rig.f().client()->size() == form; }))
        << rig.f().client()->height();
    rig.f().Operate->transcript->trigger();
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return rig.f().client()->size() == form; }))
        << rig.f().client()->height();
    EXPECT_NE(Kept(rig).find("\ntranscript=1\n"), std::string::npos);
}

// A logger's Highlight Callsign colours that call in the pane; both colours invalid take
// the colour away again.
TEST_F(TranscriptWindowTest, ALoggersHighlightColoursTheCallInThePane) {
    rig.Start();
    ASSERT_TRUE(rig.station().SetPeerLink(true, "127.0.0.1:2237"));
    rig.station().Transcript().Take(Read("CQ DE G4XYZ K"));
    const auto highlight = [&](PeerColor background) {
        WireWriter w;
        WritePeerMessage(w, "logger", HighlightCallsignMessage{"G4XYZ", background, {}, false});
        rig.datagrams.Arrive(w.Bytes(), {"127.0.0.1", 2237});
        Tick();
        Tick();
    };
    Tick();
    const int text = static_cast<int>(pane()->toPlainText().indexOf(QStringLiteral("CQ")));
    ASSERT_GT(text, 0);
    highlight(PeerColor::Rgb(255, 0, 0));
    EXPECT_EQ(LookAt(pane(), 0, text + 7).background().color(), QColor(255, 0, 0));
    EXPECT_NE(LookAt(pane(), 0, text + 1).background().color(), QColor(255, 0, 0));
    highlight(PeerColor{});
    EXPECT_NE(LookAt(pane(), 0, text + 7).background().color(), QColor(255, 0, 0));
}

TEST_F(TranscriptWindowTest, AHiddenPaneStartsHidden) {
    std::ofstream(rig.config.path() + "/SKYPRINT.INI") << "transcript=0\nwatch=G4ABC\n";
    rig.Start();
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_FALSE(rig.f().Operate->transcript->isChecked());
    EXPECT_EQ(rig.station().Transcript().WatchList(), "G4ABC");
}

TEST_F(TranscriptWindowTest, TheSetupPanelSetsTheWatchListAndItsSound) {
    rig.Start();
    rig.f().SetupItem->action()->trigger();
    StationPanel& p = *rig.f().StationPage;
    EXPECT_EQ(p.watchList->text(), "");
    EXPECT_TRUE(p.watchSound->isChecked());
    p.watchList->setText(QStringLiteral("on4xyz  g4abc,on4xyz"));
    p.watchSound->setChecked(false);
    QTest::mouseClick(rig.f().SetupOkButton, Qt::LeftButton);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(rig.station().Transcript().WatchList(), "ON4XYZ,G4ABC");
    EXPECT_FALSE(rig.station().WatchSound());
    const std::string kept = Kept(rig);
    EXPECT_NE(kept.find("\nwatch=ON4XYZ,G4ABC\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nwatch-sound=0\n"), std::string::npos) << kept;

    // Read now, an added call alerts as the own does.
    rig.station().Transcript().Take(Read("G4ABC DE ON4XYZ"));
    Tick();
    EXPECT_EQ(rig.f().AlertsShown, 2);
    EXPECT_TRUE(rig.f().statusBar()->currentMessage().contains(QStringLiteral("ON4XYZ")));
}

TEST_F(TranscriptWindowTest, LogContactOffersTheCallReadLastThatIsNotTheOwn) {
    rig.Start();
    rig.f().Operate->logContact->trigger();
    EXPECT_EQ(rig.f().Operate->logDialog->call->text(), "");
    rig.f().Operate->logDialog->reject();
    rig.station().Transcript().Take(Read("PA0QQ DE G4ABC 599 K"));
    EXPECT_EQ(rig.station().LastHeardCall(), "G4ABC");
    rig.station().Transcript().Take(Read("ON4XYZ DE PA0QQ/P TU"));
    rig.f().Operate->logContact->trigger();
    EXPECT_EQ(rig.f().Operate->logDialog->call->text(), "ON4XYZ");
    rig.f().Operate->logDialog->reject();
}

TEST_F(TranscriptWindowTest, ASavedPictureCarriesTheTextOfTheDayFile) {
    rig.Start();
    rig.station().Transcript().Take(Read("CQ DE G4~BC  K"));
    rig.clock.AdvanceMs(30000);
    rig.station().Transcript().Take(Read("G4ABC DE PA0QQ"));
    rig.f().SaveRasterAction->trigger();
    const QString folder = QString::fromStdString(rig.config.path() + "/log");
    const auto pictures = [&] {
        return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    };
    ASSERT_TRUE(WaitUntil([&] { return pictures().size() == 1; }));
    const PngText png = ReadPngText((folder + "/" + pictures()[0]).toStdString());
    std::string field = "<none>";
    for (const auto& [key, value] : png.fields)
        if (key == kStampTranscript) field = Latin1ToUtf8(value);

    std::ifstream in(rig.station().Transcript().DayFilePath(rig.station().Now()));
    std::string lines;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("ALERT", 0) != 0) lines += l + '\n';
    EXPECT_EQ(field, lines);
    EXPECT_NE(field.find("G4\u00B7BC  K\t0.30\n"), std::string::npos) << field;
}

TEST(TranscriptReceiveTest, ARecordedMessageWithAWatchedCallAlertsExactlyOnce) {
    // Before the window, which reads it until it closes.
    RecordingSource source(InNoise(HellSignal("CQ CQ DE G4ABC K "), 6.0));
    FormRig rig("PA0QQ NONE NONE\r\n");
    rig.input.source = &source;
    std::ofstream(rig.config.path() + "/SKYPRINT.INI")
        << "watch=G4ABC\nwatch-sound=0\ntranscript=1\n";
    rig.Start();
    rig.f().SpeedGroup->item(2)->click();  // the message goes at 12 chars/min
    Station& station = rig.station();
    // The message, then two minutes of silence for the reader to finish its line.
    while (!source.Finished()) rig.clock.AdvanceMs(100);
    for (int i = 0; i < 2 * 60 * 10; ++i) rig.clock.AdvanceMs(100);
    ASSERT_GT(station.Transcript().LinesTaken(), 0u);
    EXPECT_EQ(rig.f().AlertsShown, 1);
    EXPECT_EQ(station.Transcript().AlertsRaised(), 1u);
    EXPECT_TRUE(rig.f().statusBar()->currentMessage().startsWith(
        QStringLiteral("Watched call G4ABC read in the line of ")));
    EXPECT_EQ(station.LastHeardCall(), "G4ABC");
}

}  // namespace
}  // namespace sky::test
