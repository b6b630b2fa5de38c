// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StationPanel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/Constants.h"
#include "config/SettingsTable.h"
#include "peers/PeerAddress.h"
#include "platform/qt/QtText.h"
#include "station/AircraftWatch.h"

namespace sky {

namespace {

// Shows the station's setup for editing and gives it back as a SetupChoice: Open() fills the
// widgets, and Read() checks them and copies them out. The keying method is one string outside the
// panel; ShowChoice() spreads its parts over the fields and ReadPtt() joins them again. Test PTT
// goes through the same ReadPtt(), so it tries what the fields say now, before anything is
// accepted. Messages from all of these land in the one result label through Say(). The page
// numbers must follow the order in which the constructor adds pages to the stack.
enum Page { kNoFields, kSerialFields, kRigctldFields, kRigFields };

// The three serial kinds share one page, as they differ only in the kind itself. A new kind that
// has fields needs a case here, or it shows the blank page.
Page PageFor(PttChoiceKind kind) {
    switch (kind) {
        case PttChoiceKind::SerialBoth:
        case PttChoiceKind::SerialRts:
        case PttChoiceKind::SerialDtr:
            return kSerialFields;
        case PttChoiceKind::Rigctld:
            return kRigctldFields;
        case PttChoiceKind::HamlibRig:
            return kRigFields;
        default:
            return kNoFields;
    }
}

QComboBox* NewCombo(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // Device names run long: the list shows them whole, the box keeps the panel's width.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the width comes from this count of characters and not from the longest
    // item.
    box->setMinimumContentsLength(12);
    return box;
}

// The list that drops down shows whole names, however narrow the box.
void FitPopup(QComboBox* box) {
    // The hint is measured from the items present, so call this after the box is filled.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
}

// With a null page the form belongs to nobody yet; the caller must add it to a layout, which then
// owns it.
QFormLayout* NewForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(3);
    return form;
}

}  // namespace

// Only builds and connects the widgets. The listers are stored and first called from Open(), which
// also gives the fields their values.
StationPanel::StationPanel(QWidget* parent, const QRect& geometry, SoundDeviceLister listDevices,
                           RigModelLister listModels)
    : QtPanel(parent, geometry),
      listDevices_(std::move(listDevices)),
      listModels_(std::move(listModels)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    auto* caption = new QLabel(QStringLiteral("STATION"), this);
    QPalette highlight = caption->palette();
    // Set without a colour group, the active highlight applies to all groups, so the caption keeps
    // its colour when the window loses the focus.
    highlight.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    highlight.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(highlight);
    // A label does not paint its background by itself; without this the highlight would not show.
    caption->setAutoFillBackground(true);
    caption->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    column->addWidget(caption);

    auto* form = NewForm(nullptr);
    column->addLayout(form);
    inputDevice = NewCombo(this);
    inputDevice->setToolTip(QStringLiteral("The sound card the receiver's audio comes in on"));
    form->addRow(QStringLiteral("Input"), inputDevice);
    outputDevice = NewCombo(this);
    outputDevice->setToolTip(QStringLiteral("The sound card that feeds the transmitter"));
    form->addRow(QStringLiteral("Output"), outputDevice);
    pttKind = NewCombo(this);
    // The item's index is cast to PttChoiceKind and back, so the names must stand in the order of
    // that enum.
    for (const char* name : kPttChoiceNames) pttKind->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("PTT"), pttKind);

    fields_ = new QStackedWidget(this);
    // The blank page, kNoFields. It must come first, with the serial, rigctld and rig pages after
    // it.
    fields_->addWidget(new QWidget(fields_));

    auto* serialPage = new QWidget(fields_);
    serialDevice = new QLineEdit(serialPage);
    serialDevice->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 or COM1"));
    NewForm(serialPage)->addRow(QStringLiteral("Port"), serialDevice);
    fields_->addWidget(serialPage);

    auto* rigctldPage = new QWidget(fields_);
    auto* rigctldForm = NewForm(rigctldPage);
    rigctldHost = new QLineEdit(rigctldPage);
    rigctldForm->addRow(QStringLiteral("Host"), rigctldHost);
    rigctldPort = new QSpinBox(rigctldPage);
    rigctldPort->setRange(1, 65535);
    rigctldForm->addRow(QStringLiteral("Port"), rigctldPort);
    fields_->addWidget(rigctldPage);

    auto* rigPage = new QWidget(fields_);
    auto* rigForm = NewForm(rigPage);
    rigModel = NewCombo(rigPage);
    rigForm->addRow(QStringLiteral("Rig"), rigModel);
    rigDevice = new QLineEdit(rigPage);
    rigDevice->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    rigForm->addRow(QStringLiteral("Port"), rigDevice);
    rigBaud = NewCombo(rigPage);
    // The number itself is the item's data, so the rate 0 can have words as its text and still be
    // read back as 0.
    for (int baud : kRigBaudRates)
        rigBaud->addItem(baud == 0 ? QStringLiteral("the rig's own") : QString::number(baud), baud);
    rigForm->addRow(QStringLiteral("Baud"), rigBaud);
    fields_->addWidget(rigPage);
    column->addWidget(fields_);

    auto* lower = NewForm(nullptr);
    column->addLayout(lower);
    watchdog = new QSpinBox(this);
    watchdog->setRange(settings::kWatchdog.min, settings::kWatchdog.max);
    // A spin box shows this text in place of its lowest value, so "off" stands for the range's
    // minimum.
    watchdog->setSpecialValueText(QStringLiteral("off"));
    watchdog->setSuffix(QStringLiteral(" min"));
    watchdog->setToolTip(QStringLiteral("The longest one transmission may last"));
    lower->addRow(QStringLiteral("Watchdog"), watchdog);
    rasterLog = new QCheckBox(QStringLiteral("Save each raster line in log/"), this);
    rasterLog->setToolTip(
        QStringLiteral("Each line of the raster, and the raster at the end, "
                       "saved as a PNG named after its UTC time"));
    column->addWidget(rasterLog);
    // The programs beside the station: a logger, an alert or map program.
    auto* udpRow = new QHBoxLayout;
    udp = new QCheckBox(QStringLiteral("UDP to"), this);
    udp->setToolTip(
        QStringLiteral("Send WSJT-X's UDP messages to a logger, alert or map "
                       "program, and take its requests"));
    udpServer = new QLineEdit(this);
    udpServer->setPlaceholderText(QString::fromLatin1(kDefaultPeerServer));
    udpServer->setToolTip(
        QStringLiteral("The server as HOST:PORT; a multicast group such as 239.255.0.1 "
                       "may be the host"));
    udpRow->addWidget(udp);
    udpRow->addWidget(udpServer, 1);
    column->addLayout(udpRow);
    udpClose = new QCheckBox(QStringLiteral("Close when the UDP server asks"), this);
    udpClose->setToolTip(QStringLiteral("Unchecked, the program asks first"));
    column->addWidget(udpClose);
    auto* watchForm = NewForm(nullptr);
    column->addLayout(watchForm);
    watchList = new QLineEdit(this);
    watchList->setPlaceholderText(QStringLiteral("e.g. PA3ABC, ON4XYZ"));
    watchList->setToolTip(
        QStringLiteral("Calls and words the transcript watches for, beside your own call: "
                       "read with confidence, each is highlighted and said in the status bar"));
    watchForm->addRow(QStringLiteral("Watch for"), watchList);
    watchSound = new QCheckBox(QStringLiteral("Sound on a watched call"), this);
    column->addWidget(watchSound);

    // The aircraft that may carry the signal: the path between the stations and the feed.
    auto* pathForm = NewForm(nullptr);
    column->addLayout(pathForm);
    // Both antenna heights use this box and so share one range, in whole metres.
    const auto heightBox = [this](const char* tip) {
        auto* box = new QSpinBox(this);
        box->setRange(static_cast<int>(settings::kMyHeight.min),
                      static_cast<int>(settings::kMyHeight.max));
        box->setSuffix(QStringLiteral(" m"));
        box->setToolTip(QString::fromUtf8(tip));
        return box;
    };
    auto* myRow = new QHBoxLayout;
    myLocator = new QLineEdit(this);
    myLocator->setMaxLength(6);
    myLocator->setPlaceholderText(QStringLiteral("JO22AB"));
    myLocator->setToolTip(QStringLiteral("Your locator, 6 characters"));
    myHeight = heightBox("Your antenna above sea level");
    myRow->addWidget(myLocator, 1);
    myRow->addWidget(myHeight);
    pathForm->addRow(QStringLiteral("My locator"), myRow);
    dxCall = new QLineEdit(this);
    dxCall->setToolTip(QStringLiteral("The partner's call"));
    pathForm->addRow(QStringLiteral("Partner"), dxCall);
    auto* dxRow = new QHBoxLayout;
    dxLocator = new QLineEdit(this);
    dxLocator->setMaxLength(6);
    dxLocator->setPlaceholderText(QStringLiteral("IO91WM"));
    dxLocator->setToolTip(QStringLiteral("The partner's locator, 6 characters"));
    dxHeight = heightBox("The partner's antenna above sea level");
    dxRow->addWidget(dxLocator, 1);
    dxRow->addWidget(dxHeight);
    pathForm->addRow(QStringLiteral("Their locator"), dxRow);
    pathFrequency = new QDoubleSpinBox(this);
    pathFrequency->setRange(settings::kPathFrequency.min, settings::kPathFrequency.max);
    // Three decimals of a MHz are steps of 1 kHz; a finer value is rounded when it is set, and
    // Read() returns the rounded one.
    pathFrequency->setDecimals(3);
    pathFrequency->setSuffix(QStringLiteral(" MHz"));
    pathFrequency->setToolTip(
        QStringLiteral("The frequency the aircraft's Doppler shift is foretold at while CAT "
                       "reads no dial"));
    pathForm->addRow(QStringLiteral("Frequency"), pathFrequency);
    aircraftFeed = new QLineEdit(this);
    aircraftFeed->setPlaceholderText(QStringLiteral("sbs 127.0.0.1:30003"));
    aircraftFeed->setToolTip(
        QStringLiteral("The ADS-B decoder: sbs HOST:PORT for its SBS-1 port, or json URL or "
                       "json FILE for its aircraft.json; empty for none"));
    pathForm->addRow(QStringLiteral("ADS-B feed"), aircraftFeed);
    aircraftSound = new QCheckBox(QStringLiteral("Sound before a promising crossing"), this);
    column->addWidget(aircraftSound);

    testPtt = new QPushButton(QStringLiteral("Test PTT"), this);
    testPtt->setToolTip(QStringLiteral("Keys the transmitter for as long as it is held down"));
    column->addWidget(testPtt);
    result = new QLabel(this);
    result->setWordWrap(true);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stretch gives the label the spare height, so a message of several lines has room below
    // the controls.
    column->addWidget(result, 1);

    // A message about the former method would mislead beside the new one's fields, so it goes when
    // the method changes.
    connect(pttKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        fields_->setCurrentIndex(PageFor(static_cast<PttChoiceKind>(index)));
        result->clear();
    });
    // Pressed and released are used because clicked comes only after the button is let go. Qt also
    // sends released when the mouse is dragged off the held button, which unkeys, and pressed
    // again when it comes back.
    connect(testPtt, &QPushButton::pressed, this, [this] { Test(true); });
    connect(testPtt, &QPushButton::released, this, [this] { Test(false); });
}

// Until this is called, Test PTT does nothing. The error function may be empty; a failure is then
// shown without a reason.
void StationPanel::SetPttTester(PttTester test, PttErrorText error) {
    test_ = std::move(test);
    error_ = std::move(error);
}

// The devices are listed before the two boxes are filled, since both draw on devices_. The result
// is cleared near the end, as ShowChoice() clears it only when the method changes.
void StationPanel::Open(const SetupChoice& current) {
    devices_ = listDevices_ ? listDevices_() : std::vector<SoundDeviceEntry>{};
    FillDevices(inputDevice, SoundDirection::Input, current.inputDevice);
    FillDevices(outputDevice, SoundDirection::Output, current.outputDevice);
    ShowChoice(PttChoiceFor(current.pttMethod));
    watchdog->setValue(current.watchdogMinutes);
    rasterLog->setChecked(current.rasterLog);
    udp->setChecked(current.udp);
    udpServer->setText(FromBytes(current.udpServer));
    udpClose->setChecked(current.udpClose);
    watchList->setText(QString::fromStdString(current.watchList));
    watchSound->setChecked(current.watchSound);
    myLocator->setText(FromBytes(current.myLocator));
    // A fraction is cut off: 12.7 would show as 12, and Read() would then give 12.
    myHeight->setValue(static_cast<int>(current.myHeightM));
    dxCall->setText(FromBytes(current.dxCall));
    dxLocator->setText(FromBytes(current.dxLocator));
    dxHeight->setValue(static_cast<int>(current.dxHeightM));
    pathFrequency->setValue(current.pathFrequencyMHz);
    aircraftFeed->setText(FromBytes(current.aircraftFeed));
    aircraftSound->setChecked(current.aircraftSound);
    result->clear();
    show();
    raise();
}

// Rebuilds one box from devices_. The data of an item holds the plain device name, and Read() uses
// that, since the visible text may have " (not found)" behind it.
void StationPanel::FillDevices(QComboBox* box, SoundDirection direction,
                               const std::string& chosen) {
    box->clear();
    box->addItem(QStringLiteral("System default"), QString());
    // Entries for the default device are left out, because the first item already stands for it.
    for (const SoundDeviceEntry& d : devices_)
        if (d.direction == direction && !IsDefaultDeviceName(d.name))
            box->addItem(FromBytes(d.name), FromBytes(d.name));
    FitPopup(box);
    // The first item added to an empty box becomes the current one, so returning here leaves
    // "System default" selected.
    if (IsDefaultDeviceName(chosen)) return;
    int index = box->findData(FromBytes(chosen));
    if (index < 0) {
        // Kept as chosen, so that OK does not drop it while the device is only unplugged.
        box->addItem(FromBytes(chosen) + QStringLiteral(" (not found)"), FromBytes(chosen));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// The models are listed once and kept for the panel's life, unlike the sound devices, which Open()
// lists afresh.
void StationPanel::FillModels(int chosen) {
    if (!modelsListed_ && listModels_) {
        for (const RigModel& m : listModels_())
            rigModel->addItem(
                FromBytes(m.maker + " " + m.name + " (" + std::to_string(m.model) + ")"), m.model);
        // Set only after the lister has returned, so one that throws is asked again at the next
        // Open().
        modelsListed_ = true;
        FitPopup(rigModel);
    }
    int index = rigModel->findData(chosen);
    if (index < 0) {
        // A model that is not listed gets its own item, so Read() returns the same number and not
        // another rig's. It stays in the box, and a later call finds it and adds no second one.
        rigModel->addItem(QStringLiteral("model %1").arg(chosen), chosen);
        index = rigModel->count() - 1;
    }
    rigModel->setCurrentIndex(index);
}

// Fills the fields of all pages, including the hidden ones, so that changing the method shows the
// values from the choice.
void StationPanel::ShowChoice(const PttChoice& choice) {
    pttKind->setCurrentIndex(static_cast<int>(choice.kind));
    // Set here as well because the combo's signal comes only when its index changes; if the kind
    // is already the current one, nothing else would pick the page.
    fields_->setCurrentIndex(PageFor(choice.kind));
    serialDevice->setText(FromBytes(choice.serialDevice));
    rigctldHost->setText(FromBytes(choice.host));
    rigctldPort->setValue(choice.port);
    FillModels(choice.model);
    rigDevice->setText(FromBytes(choice.rigDevice));
    const int baud = rigBaud->findData(choice.baud);
    if (baud >= 0) {
        rigBaud->setCurrentIndex(baud);
    } else {
        // A rate outside the list is added, so that opening the panel and accepting it does not
        // change the rate. Were 14400 not listed, it would become the last item, and the next call
        // would find it there.
        rigBaud->addItem(QString::number(choice.baud), choice.baud);
        rigBaud->setCurrentIndex(rigBaud->count() - 1);
    }
}

// Gathers the fields of all pages with the kind and lets WritePttChoice() judge them. On false the
// reason is already on the panel, so callers need only return.
bool StationPanel::ReadPtt(std::string& written) {
    PttChoice choice;
    choice.kind = static_cast<PttChoiceKind>(pttKind->currentIndex());
    choice.serialDevice = ToBytes(serialDevice->text().trimmed());
    choice.host = ToBytes(rigctldHost->text().trimmed());
    choice.port = rigctldPort->value();
    choice.model = rigModel->currentData().toInt();
    choice.rigDevice = ToBytes(rigDevice->text().trimmed());
    choice.baud = rigBaud->currentData().toInt();
    std::string why;
    if (WritePttChoice(choice, written, why)) return true;
    Say(FromBytes(why), true);
    return false;
}

// On false, `out` may be partly overwritten: a bad UDP server is noticed after the sound devices
// and keying method have been stored. The caller must use it only on true.
bool StationPanel::Read(SetupChoice& out) {
    std::string written;
    if (!ReadPtt(written)) return false;
    out.inputDevice = ToBytes(inputDevice->currentData().toString());
    out.outputDevice = ToBytes(outputDevice->currentData().toString());
    out.pttMethod = written;
    out.watchdogMinutes = watchdog->value();
    out.rasterLog = rasterLog->isChecked();
    out.udp = udp->isChecked();
    out.udpServer = ToBytes(udpServer->text().trimmed());
    out.udpClose = udpClose->isChecked();
    DatagramAddress server;
    // The parsed address is not used; parsing serves only as the check. It is made even when the
    // UDP box is unchecked, while an empty field passes.
    if (!out.udpServer.empty() && !ParsePeerServer(out.udpServer, server)) {
        Say(QStringLiteral("The UDP server is HOST:PORT, with a port from 1 to 65535."), true);
        return false;
    }
    out.watchList = watchList->text().toStdString();
    out.watchSound = watchSound->isChecked();
    // Locators and the partner's call are trimmed and put in capitals, so " jo22ab" typed here
    // becomes "JO22AB".
    out.myLocator = ToBytes(myLocator->text().trimmed().toUpper());
    out.myHeightM = myHeight->value();
    out.dxCall = ToBytes(dxCall->text().trimmed().toUpper());
    out.dxLocator = ToBytes(dxLocator->text().trimmed().toUpper());
    out.dxHeightM = dxHeight->value();
    out.pathFrequencyMHz = pathFrequency->value();
    out.aircraftFeed = ToBytes(aircraftFeed->text().trimmed());
    out.aircraftSound = aircraftSound->isChecked();
    // The feed and the path are judged together, so this must come after all of those fields are
    // stored. An empty answer means no objection.
    const std::string why = CheckAircraftSetting(
        out.aircraftFeed, {out.myLocator, out.myHeightM, out.dxCall, out.dxLocator, out.dxHeightM});
    if (!why.empty()) {
        Say(FromBytes(why), true);
        return false;
    }
    return true;
}

// Runs once for the press and once for the release. The release passes an empty method, so the
// tester must know by itself what to let go.
void StationPanel::Test(bool on) {
    if (!test_) return;
    // Letting go always releases, whatever the fields say by then; what the press said
    // stays when it did not key.
    std::string written;
    // If the fields make no method, the press ends here with ReadPtt()'s reason shown, and
    // keyedByTest_ is still false from before.
    if (on && !ReadPtt(written)) return;
    const bool done = test_(written, on);
    // Copied before the next line overwrites it: a release always stores false, yet must still
    // know whether its press keyed.
    const bool pressKeyed = keyedByTest_;
    keyedByTest_ = on && done;
    // After a press that did not key, a release that works stays silent, so "Did not key: ..."
    // remains readable. A release that fails is reported even then.
    if (!on && !pressKeyed && done) return;
    if (done) {
        Say(on ? QStringLiteral("Keyed: the transmitter should be on now.")
               : QStringLiteral("Released."),
            false);
        return;
    }
    // Asked right after the failed call, because it tells only of the last keying.
    const std::string why = error_ ? error_() : std::string();
    Say((on ? QStringLiteral("Did not key: ") : QStringLiteral("Did not release: ")) +
            FromBytes(why),
        true);
}

// The normal colour is taken from the panel and not from the label, whose own palette may still be
// red from the message before.
void StationPanel::Say(const QString& text, bool problem) {
    QPalette p = result->palette();
    p.setColor(QPalette::WindowText,
               problem ? QColor(200, 0, 0) : palette().color(QPalette::WindowText));
    result->setPalette(p);
    result->setText(text);
}

}  // namespace sky
