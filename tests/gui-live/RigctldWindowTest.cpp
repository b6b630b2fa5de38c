// SPDX-License-Identifier: GPL-3.0-or-later
// The window keys a rig through a real rigctld named in SKEDTONE.INI: the daemon itself says
// the key is on while the window transmits, and off after Tx OFF and after every way of
// closing the window mid-transmission. A daemon gone by Tx ON leaves the station in receive;
// one restarted is found again with no operator action.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/ProgramInfo.h"
#include "config/PttChoice.h"
#include "gui-live/LiveRig.h"
#include "support/Rigctld.h"

namespace sky::live {
namespace {

using e2e::kNoRigctld;
using e2e::kNoSoundServer;
using e2e::Rigctld;
using e2e::RigctldInstalled;
using e2e::SoundServerPresent;

std::string AllMessages(const SimMessageSink& sink) {
    std::string all;
    for (const SimMessage& m : sink.messages) all += "[" + m.title + "] " + m.text + "\n";
    return all;
}

struct GuiLiveSoundServerRigctld : ::testing::Test {
    void SetUp() override {
        if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
        if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
        daemon = std::make_unique<Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        ASSERT_EQ(daemon->Ptt(), "0");
    }

    // A fresh window whose SKEDTONE.INI names the daemon, started and in receive.
    void OpenWindow() {
        window.reset();
        const std::string method = daemon->Method();
        window = std::make_unique<LiveRig>("PA0XYZ " + method + " " + method + "\r\n");
        ASSERT_TRUE(window->Start());
        ASSERT_TRUE(window->messages.messages.empty()) << AllMessages(window->messages);
        ASSERT_EQ(window->station().PttPort(), method);
        ASSERT_TRUE(window->station().PttPortOpen()) << window->station().PttError();
        ASSERT_TRUE(window->input.IsOpen());
        ASSERT_EQ(daemon->Ptt(), "0") << "opening keys nothing";
    }

    void TxOn() {
        window->Click(window->f().TransmitButton);
        ASSERT_EQ(window->f().TransmitButton->Caption(), "Tx OFF") << AllMessages(window->messages);
        ASSERT_TRUE(window->output.IsOpen());
        EXPECT_EQ(daemon->Ptt(), "1");
    }

    std::unique_ptr<Rigctld> daemon;
    std::unique_ptr<LiveRig> window;  // after the daemon: closes before it goes
};

TEST_F(GuiLiveSoundServerRigctld, TxOnKeysTheRigAndTxOffReleasesIt) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    MainWindow& f = window->f();

    // Looking at the setup panel and cancelling keeps the method SKEDTONE.INI names.
    f.SetupItem->action()->trigger();
    ASSERT_TRUE(f.SetupPanel->isVisible());
    EXPECT_EQ(f.CallsignBox->Text(), "PA0XYZ");
    window->Click(f.SetupCancelButton);
    EXPECT_FALSE(f.SetupPanel->isVisible());
    EXPECT_EQ(window->station().PttPort(), daemon->Method());

    QTest::keyClicks(f.SendBox, "cq cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    QTest::qWait(1500);
    EXPECT_GE(window->output.Stats().completions, 2u) << "blocks went out meanwhile";
    EXPECT_EQ(daemon->Ptt(), "1") << "still keyed in mid-transmission";

    window->Click(f.TransmitButton);
    EXPECT_EQ(f.TransmitButton->Caption(), "Tx ON");
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_TRUE(window->input.IsOpen());

    // The connection outlives a release: the next transmission keys again.
    ASSERT_NO_FATAL_FAILURE(TxOn());
    window->Click(f.TransmitButton);
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_TRUE(window->messages.messages.empty()) << AllMessages(window->messages);
}

// The way an operator sets it up: rigctld chosen in the setup panel, tried with Test PTT,
// shown while transmitting; Tx OFF and closing the window release it.
TEST_F(GuiLiveSoundServerRigctld, ChosenInTheSetupPanelTestedThenKeyedByTxOn) {
    window = std::make_unique<LiveRig>("PA0XYZ NONE NONE\r\n");
    ASSERT_TRUE(window->Start());
    MainWindow& f = window->f();
    StationPanel& panel = *f.StationPage;
    f.SetupItem->action()->trigger();
    ASSERT_TRUE(panel.isVisible());
    // The sound server's devices are there to choose, the private null sink among them.
    EXPECT_GE(panel.outputDevice->findText("loop"), 1);
    EXPECT_GE(panel.inputDevice->findText("loop.monitor"), 1);
    panel.pttKind->setCurrentIndex(static_cast<int>(PttChoiceKind::Rigctld));
    panel.rigctldHost->setText("127.0.0.1");
    panel.rigctldPort->setValue(daemon->Port());
    panel.watchdog->setValue(5);

    QTest::mousePress(panel.testPtt, Qt::LeftButton);
    EXPECT_EQ(daemon->Ptt(), "1");
    EXPECT_TRUE(panel.result->text().startsWith("Keyed")) << panel.result->text().toStdString();
    const QRect both = panel.geometry().united(f.SetupPanel->geometry());
    const QImage picture = f.client()->grab(both).toImage();
    // Left in the artifacts for people to look at.
    const QString dir = QStringLiteral(SKYPRINT_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + "/setup-panel.png"));
    QTest::mouseRelease(panel.testPtt, Qt::LeftButton);
    EXPECT_EQ(daemon->Ptt(), "0");

    window->Click(f.SetupOkButton);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(window->station().CurrentSetup().pttMethod, daemon->Method());
    EXPECT_EQ(window->station().CurrentSetup().watchdogMinutes, 5);

    QTest::keyClicks(f.SendBox, "cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    EXPECT_EQ(f.PttReadout->text().toStdString(), "PTT: " + daemon->Method());
    window->Click(f.TransmitButton);
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_TRUE(f.PttReadout->text().isEmpty());

    ASSERT_NO_FATAL_FAILURE(TxOn());
    f.close();
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_TRUE(window->messages.messages.empty()) << AllMessages(window->messages);
}

TEST_F(GuiLiveSoundServerRigctld, ARigctldRestartedBetweenTwoTxOnIsFoundAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    MainWindow& f = window->f();
    QTest::keyClicks(f.SendBox, "cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    window->Click(f.TransmitButton);
    ASSERT_EQ(daemon->Ptt(), "0");

    ASSERT_TRUE(daemon->Restart());
    QTest::keyClicks(f.SendBox, "cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    window->Click(f.TransmitButton);
    EXPECT_EQ(daemon->Ptt(), "0");

    // Gone while in receive, then back: the station's upkeep finds it again, and the key
    // state is the rig's own.
    daemon->Stop();
    QTest::qWait(4000);
    ASSERT_TRUE(daemon->Restart());
    QTest::qWait(4000);
    EXPECT_EQ(window->station().Tx().Ptt().Keyer().ReadBack(), std::optional<bool>(false));
    ASSERT_NO_FATAL_FAILURE(TxOn());
    EXPECT_EQ(window->station().Tx().Ptt().Keyer().KeyState(), std::optional<bool>(true));
    window->Click(f.TransmitButton);
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_TRUE(window->messages.messages.empty()) << AllMessages(window->messages);
}

// Killed while keyed: Tx OFF says so at once rather than hang; once the daemon is back the
// station learns from the rig itself that the key is off, and the next Tx ON keys.
TEST_F(GuiLiveSoundServerRigctld, ARigctldKilledWhileKeyedIsReportedPromptlyAndRecovered) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    MainWindow& f = window->f();
    QTest::keyClicks(f.SendBox, "cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    daemon->Stop();

    QElapsedTimer clicked;
    clicked.start();
    window->Click(f.TransmitButton);
    EXPECT_LT(clicked.elapsed(), 2500);
    EXPECT_EQ(f.TransmitButton->Caption(), "Tx ON");
    ASSERT_EQ(window->messages.messages.size(), 1u) << AllMessages(window->messages);
    EXPECT_NE(window->messages.messages[0].text.find("The transmitter may still be keyed."),
              std::string::npos);
    EXPECT_FALSE(window->station().PttKeyStateKnown());

    ASSERT_TRUE(daemon->Restart());
    EXPECT_TRUE(WaitUntil([&] { return window->station().PttKeyStateKnown(); }, 10000));
    EXPECT_EQ(window->station().Tx().Ptt().Keyer().KeyState(), std::optional<bool>(false));
    QTest::keyClicks(f.SendBox, "cq");
    ASSERT_NO_FATAL_FAILURE(TxOn());
    window->Click(f.TransmitButton);
    EXPECT_EQ(daemon->Ptt(), "0");
    // The doubt put right is said too, and nothing else.
    ASSERT_EQ(window->messages.messages.size(), 2u) << AllMessages(window->messages);
    EXPECT_EQ(window->messages.messages[1].text, "The PTT released after all: the key is off");
}

TEST_F(GuiLiveSoundServerRigctld, ClosingTheWindowWhileTransmittingReleasesTheRig) {
    struct Way {
        const char* name;
        std::function<void(MainWindow&)> close;
    };
    const Way ways[] = {
        {"closing the window", [](MainWindow& f) { f.close(); }},
        {"File/Exit", [](MainWindow& f) { f.ExitAction->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        QTest::keyClicks(window->f().SendBox, "cq");
        ASSERT_NO_FATAL_FAILURE(TxOn());
        QTest::qWait(500);

        way.close(window->f());
        EXPECT_EQ(window->f().shutdowns(), 1);
        EXPECT_EQ(daemon->Ptt(), "0");
        EXPECT_FALSE(window->output.IsOpen());
        EXPECT_TRUE(window->messages.messages.empty()) << AllMessages(window->messages);
    }
}

TEST_F(GuiLiveSoundServerRigctld, ARigctldGoneByTxOnWarnsOnceAndTheStationStaysInReceive) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    MainWindow& f = window->f();
    daemon->Stop();
    QTest::keyClicks(f.SendBox, "cq");

    QElapsedTimer clicked;
    clicked.start();
    window->Click(f.TransmitButton);
    std::printf("[ figures  ] Tx ON with rigctld gone took %lld ms\n",
                static_cast<long long>(clicked.elapsed()));

    ASSERT_EQ(window->messages.messages.size(), 1u) << AllMessages(window->messages);
    const SimMessage& warning = window->messages.messages[0];
    EXPECT_TRUE(warning.notice);  // on the notice line, not in a box
    const std::string didNotKey =
        "The PTT did not key: rigctld at 127.0.0.1:" + std::to_string(daemon->Port()) +
        " did not key (";
    EXPECT_EQ(warning.text.rfind(didNotKey, 0), 0u) << warning.text;
    EXPECT_NE(warning.text.find("The transmission is not started."), std::string::npos)
        << warning.text;
    // Nobody confirms the release either: the station says so rather than guess.
    EXPECT_NE(warning.text.find("The transmitter may be keyed."), std::string::npos)
        << warning.text;
    EXPECT_FALSE(window->station().PttKeyStateKnown());

    // In receive, with nothing sent on a key nobody confirmed; the TX sign stays lit
    // while the key may be on.
    EXPECT_EQ(f.TransmitButton->Caption(), "Tx ON");
    EXPECT_TRUE(f.TxSign->Visible());
    EXPECT_FALSE(window->station().TransmitState().TxActive);
    EXPECT_FALSE(window->output.IsOpen());
    EXPECT_TRUE(f.SetupItem->action()->isEnabled());
    EXPECT_EQ(f.SendBox->Text(), "CQ");
    EXPECT_EQ(f.SentBox->Text(), "");
    ASSERT_TRUE(window->input.IsOpen());
    const uint32_t before = window->Captured();
    EXPECT_TRUE(WaitUntil([&] { return window->Captured() >= before + 2; }, 5000))
        << "blocks captured since: " << window->Captured() - before;
    EXPECT_EQ(window->messages.messages.size(), 1u) << AllMessages(window->messages);
}

}  // namespace
}  // namespace sky::live
