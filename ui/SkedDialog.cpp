// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SkedDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "station/Station.h"

namespace sky {

namespace {
// Lets the operator choose a sked's period and turn, and starts and stops that sked on the
// station. The choice goes from the fields through Plan() to the station's StartSked(), and
// ShowLastPlan() brings the last one back into the fields. Whether a sked runs is not stored here:
// Refresh() asks the station and sets the controls to match, so it must follow each start or stop.
// No timer runs here either, so the countdown moves only when Refresh() is called.
constexpr int kMinutes[] = {1, 2, 5, 10};
// Must equal the number of entries in kMinutes: they take items 0 to 3, so a length added there
// moves this item too.
constexpr int kOther = 4;  // the combo's item for a typed length

const char* kHelp =
    "Periods are counted in UTC from 00:00 (for a length that does not divide the day "
    "evenly: from 1970-01-01 00:00, so that they alternate through midnight). "
    "Transmit first: this station transmits in the even periods; with one-minute periods "
    "in the even minutes (00, 02, 04 ...), with two-minute periods from 00, 04, 08 ... "
    "Transmit second: in the odd ones. The other station chooses the other.\n"
    "In its periods the station sends the send box, else the beacon text (the beacon goes "
    "on while the sked runs). Each period's end is a Tx OFF: the key drops at once, and "
    "text not yet sent waits in the send box for the next period. Tx OFF or Stop ends the "
    "sked.";
}  // namespace

// The station is held by reference and must outlive the dialog.
SkedDialog::SkedDialog(QWidget* parent, Station& station) : QDialog(parent), station_(station) {
    setWindowTitle(QStringLiteral("Sked timer"));
    period = new QComboBox(this);
    for (int m : kMinutes)
        period->addItem(QStringLiteral("%1 minute%2").arg(m).arg(m == 1 ? "" : "s"), m * 60);
    // The other items carry their length in seconds (5 minutes gives 300); the 0 here tells Plan()
    // to read the spin box instead.
    period->addItem(QStringLiteral("Other, in seconds:"), 0);
    seconds = new QSpinBox(this);
    seconds->setRange(kSkedPeriodMinSeconds, kSkedPeriodMaxSeconds);
    seconds->setValue(30);
    seconds->setSuffix(QStringLiteral(" s"));
    seconds->setEnabled(false);
    connect(period, &QComboBox::currentIndexChanged, this,
            [this](int i) { seconds->setEnabled(i == kOther); });
    auto* length = new QHBoxLayout;
    length->addWidget(period);
    length->addWidget(seconds);

    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other.
    first = new QRadioButton(QStringLiteral("Transmit first (even periods)"), this);
    second = new QRadioButton(QStringLiteral("Transmit second (odd periods)"), this);
    first->setChecked(true);
    auto* help = new QLabel(QString::fromUtf8(kHelp), this);
    help->setWordWrap(true);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(period)})
        w->setToolTip(help->text());

    status = new QLabel(this);
    start = new QPushButton(QStringLiteral("Start"), this);
    stop = new QPushButton(QStringLiteral("Stop"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A button with the action role neither accepts nor rejects, so the dialog stays open after
    // Start and Stop.
    buttons->addButton(start, QDialogButtonBox::ActionRole);
    buttons->addButton(stop, QDialogButtonBox::ActionRole);
    // Closing does not call StopSked().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(start, &QPushButton::clicked, this, [this] {
        if (!station_.StartSked(Plan())) status->setText(QStringLiteral("Could not start."));
        Refresh();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        station_.StopSked();
        Refresh();
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Period"), length);
    form->addRow(first);
    form->addRow(second);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(help);
    column->addWidget(status);
    column->addWidget(buttons);
    setMinimumWidth(360);
    Refresh();
}

// Looks the length up by its seconds: 300 selects "5 minutes", while 45 is not found, so "Other"
// is chosen and 45 goes into the spin box. During a sked the fields are left alone.
void SkedDialog::ShowLastPlan() {
    if (station_.SkedRunning()) return;
    const SkedPlan last = station_.LastSkedPlan();
    const int item = period->findData(last.periodSeconds);
    period->setCurrentIndex(item >= 0 ? item : kOther);
    if (item < 0) seconds->setValue(last.periodSeconds);
    (last.transmitFirst ? first : second)->setChecked(true);
}

SkedPlan SkedDialog::Plan() const {
    SkedPlan plan;
    const int chosen = period->currentData().toInt();
    plan.periodSeconds = chosen > 0 ? chosen : seconds->value();
    plan.transmitFirst = first->isChecked();
    return plan;
}

void SkedDialog::Refresh() {
    const bool running = station_.SkedRunning();
    start->setEnabled(!running);
    stop->setEnabled(running);
    for (QWidget* w : {static_cast<QWidget*>(period), static_cast<QWidget*>(first),
                       static_cast<QWidget*>(second)})
        w->setEnabled(!running);
    // Kept out of the loop above because it also needs "Other" to be chosen.
    seconds->setEnabled(!running && period->currentIndex() == kOther);
    // When no phase is given, only a "Running" text is cleared, so "Could not start." survives the
    // Refresh() that follows a failed start.
    if (const auto phase = station_.SkedNow())
        status->setText(
            QStringLiteral("Running: %1 for %2")
                .arg(phase->transmit ? QStringLiteral("transmit") : QStringLiteral("receive"))
                .arg(QString::fromStdString(FormatCountdown(phase->toSwitch))));
    else if (status->text().startsWith(QStringLiteral("Running")))
        status->clear();
}

}  // namespace sky
