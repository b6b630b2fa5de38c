// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup panel's station page, beside the callsign and COM port: the sound devices, the
// way of keying with its fields, the transmit watchdog, the raster log, WSJT-X's UDP
// messages and their server, the calls and words the transcript watches for, the aircraft
// path (both locators, antenna heights, the partner's call, the frequency) with the ADS-B
// feed that tells of the aircraft, and a Test PTT
// button that keys for as long as it is held
// down.
#include <functional>
#include <string>
#include <vector>

#include "config/PttChoice.h"
#include "platform/hamlib/HamlibModels.h"
#include "platform/portaudio/SoundDeviceList.h"
#include "platform/qt/QtPanel.h"
#include "station/SetupChoice.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace sky {

using SoundDeviceLister = std::function<std::vector<SoundDeviceEntry>()>;
using RigModelLister = std::function<std::vector<RigModel>()>;
// Keys (true) or releases (false) by a written method; false when it did not.
using PttTester = std::function<bool(const std::string& written, bool on)>;
// Why the last keying failed.
using PttErrorText = std::function<std::string()>;

class StationPanel : public QtPanel {
public:
    StationPanel(QWidget* parent, const QRect& geometry, SoundDeviceLister listDevices,
                 RigModelLister listModels);

    // Shows the panel with the fields set from `current`, the devices listed afresh.
    void Open(const SetupChoice& current);
    // The fields as a choice. False when they make none: the panel says why and stays.
    bool Read(SetupChoice& out);
    void SetPttTester(PttTester test, PttErrorText error);

    QComboBox *inputDevice, *outputDevice, *pttKind, *rigModel, *rigBaud;
    QLineEdit *serialDevice, *rigctldHost, *rigDevice, *udpServer;
    QSpinBox *rigctldPort, *watchdog;
    QCheckBox *rasterLog, *udp, *udpClose;
    QLineEdit* watchList;   // beside the own call, which is always watched
    QCheckBox* watchSound;  // a watched call read also sounds
    // The aircraft path and its ADS-B feed.
    QLineEdit *myLocator, *dxCall, *dxLocator, *aircraftFeed;
    QSpinBox *myHeight, *dxHeight;
    QDoubleSpinBox* pathFrequency;  // MHz, while CAT reads no dial
    QCheckBox* aircraftSound;
    QPushButton* testPtt;
    QLabel* result;  // what Test PTT did, or what is wrong with the fields

private:
    void FillDevices(QComboBox* box, SoundDirection direction, const std::string& chosen);
    void FillModels(int chosen);
    void ShowChoice(const PttChoice& choice);
    bool ReadPtt(std::string& written);
    void Test(bool on);
    void Say(const QString& text, bool problem);

    SoundDeviceLister listDevices_;
    RigModelLister listModels_;
    PttTester test_;
    PttErrorText error_;
    QStackedWidget* fields_ = nullptr;
    std::vector<SoundDeviceEntry> devices_;
    bool modelsListed_ = false;
    bool keyedByTest_ = false;  // the last press of Test PTT keyed
};

}  // namespace sky
