// SPDX-License-Identifier: GPL-3.0-or-later
// The rig's dial in the window, read through CAT from a real rigctld that keys the PTT:
// turned with the daemon's own command, it is in the status bar, the pointed RF, the next
// raster saved and the next contact logged within 3 s; a daemon killed is said once and,
// restarted, read again, the station receiving and keying as it always does.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QThread>
#include <memory>
#include <string>

#include "gui/FormRig.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/hamlib/HamlibRigReader.h"
#include "station/RigDial.h"
#include "support/Rigctld.h"
#include "ui/LogContactDialog.h"

namespace sky::test {
namespace {

struct RigFrequencyWindow : ::testing::Test {
    void SetUp() override {
        if (!e2e::RigctldInstalled()) GTEST_SKIP() << e2e::kNoRigctld;
        daemon = std::make_unique<e2e::Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        ASSERT_EQ(daemon->Ask("F 144300000"), "RPRT 0");
        const std::string method = daemon->Method();
        form = std::make_unique<FormRig>("PA0XYZ " + method + " " + method + "\r\n", &ptt, &dial);
        form->Start();
        ASSERT_EQ(station().PttPort(), method);
        ASSERT_TRUE(station().PttPortOpen()) << station().PttError();
    }

    Station& station() { return form->station(); }
    MainWindow& f() { return form->f(); }
    std::string Status() const { return form->f().RigFrequency->text().toStdString(); }
    bool StatusHas(const std::string& part) const {
        return Status().find(part) != std::string::npos;
    }
    // The station's timers run in virtual time, CAT in real time: both go on until pred.
    bool RunUntil(const std::function<bool()>& pred, int ms) {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > ms) return false;
            form->clock.AdvanceMs(100);
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        return true;
    }
    int NoticesWith(const std::string& part) const {
        int n = 0;
        for (const SimMessage& m : form->messages.messages)
            if (m.text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<e2e::Rigctld> daemon;
    HamlibPtt ptt;
    HamlibRigReader dial{&ptt};
    std::unique_ptr<FormRig> form;  // last: closes before the devices it uses
};

TEST_F(RigFrequencyWindow, ADialTurnedReachesStatusRasterAndLogWithinThreeSeconds) {
    ASSERT_TRUE(RunUntil([&] { return StatusHas("144.300000 MHz"); }, 5000)) << Status();
    const double tone = station().State().TxFrequency;
    EXPECT_EQ(Status(), "Rig 144.300000 MHz FM, Hell at " + MegahertzText(144.3e6 + tone));

    // Over the waterfall: the audio readout as it always was, the RF beside it.
    MovePointer(f().WaterfallView, QPoint(120, 20));
    ASSERT_TRUE(f().HoverReadout->isVisible());
    EXPECT_EQ(f().HoverCaption->text().toStdString(), "Mouse Pointed Freq. =");
    const double audio = f().HoverValue->text().toDouble();
    EXPECT_EQ(f().PointedRf->text().toStdString(), "Pointed RF " + MegahertzText(144.3e6 + audio));

    QElapsedTimer turned;
    ASSERT_EQ(daemon->Ask("F 432200000"), "RPRT 0");
    turned.start();
    ASSERT_TRUE(RunUntil([&] { return StatusHas("432.200000 MHz"); }, 3000)) << Status();

    const std::string png = station().SaveRaster();
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(RunUntil([&] { return QFile::exists(QString::fromStdString(png)); }, 2000));
    const QImage picture(QString::fromStdString(png));
    EXPECT_EQ(picture.text(QStringLiteral("Dial Hz")).toStdString(), "432200000");
    EXPECT_EQ(picture.text(QStringLiteral("RF Hz")).left(4).toStdString(), "4322");

    LogContactDialog log(&f(), station());
    log.Prefill();
    EXPECT_EQ(log.frequency->text().toStdString(), "432.200");
    log.call->setText(QStringLiteral("DL1ABC"));
    ASSERT_TRUE(log.Log()) << log.problem->text().toStdString();
    EXPECT_LT(turned.elapsed(), 3000);
    QFile adi(QString::fromStdString(station().ContactLogPath()));
    ASSERT_TRUE(adi.open(QIODevice::ReadOnly));
    const std::string record = adi.readAll().toStdString();
    EXPECT_NE(record.find("<BAND:4>70cm <FREQ:5>432.2 "), std::string::npos) << record;
}

TEST_F(RigFrequencyWindow, ADaemonKilledIsSaidOnceTheStationGoesOnAndARestartIsReadAgain) {
    ASSERT_TRUE(RunUntil([&] { return StatusHas("144.300000 MHz"); }, 5000)) << Status();
    daemon->Stop();
    ASSERT_TRUE(RunUntil([&] { return Status() == "Rig: no answer"; }, 4000)) << Status();
    const uint32_t blocks = station().BlocksProcessed();
    RunUntil([] { return false; }, 2500);
    EXPECT_EQ(NoticesWith("The rig does not answer its frequency"), 1);
    EXPECT_GT(station().BlocksProcessed(), blocks) << "receiving goes on";

    // The PTT fails as it did without CAT, promptly, and the station is back in receive.
    QElapsedTimer clicked;
    clicked.start();
    station().ToggleTransmit();
    EXPECT_LT(clicked.elapsed(), 2500);
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx ON");

    ASSERT_TRUE(daemon->Restart());
    ASSERT_EQ(daemon->Ask("F 432200000"), "RPRT 0");
    ASSERT_TRUE(RunUntil([&] { return StatusHas("432.200000 MHz"); }, 5000)) << Status();
    EXPECT_EQ(NoticesWith("The rig answers again: 432.200000 MHz."), 1);
    station().ToggleTransmit();
    EXPECT_EQ(f().TransmitButton->Caption(), "Tx OFF");
    EXPECT_EQ(daemon->Ptt(), "1");
    station().ToggleTransmit();
    EXPECT_EQ(daemon->Ptt(), "0");
}

}  // namespace
}  // namespace sky::test
