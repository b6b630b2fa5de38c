// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LogContactDialog.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>
#include <iterator>

#include "station/Station.h"

namespace sky {

namespace {

// Fills a form from what the station knows and turns it back into a Contact for the station to
// log. The constructor builds the fields and ends with Prefill, which takes the call, the times of
// the signal and the frequency from the station. Log gathers the fields and passes on the
// station's verdict; the dialog closes only when that is free of errors. Times cross between
// station and form as milliseconds since the epoch, with finer fractions rounded down.
QDateTime ToQt(UtcTime t) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

// The count runs from the epoch whatever zone `t` carries, so nothing shifts here.
UtcTime FromQt(const QDateTime& t) {
    return UtcTime(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

// A date and time that changes only when typed into: Tab leaves it whole instead of
// stepping through its parts, and the wheel passing over it is not taken as a change.
class UtcTimeEdit : public QDateTimeEdit {
public:
    explicit UtcTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
        setFocusPolicy(Qt::StrongFocus);  // no focus from the wheel either
    }

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    // Ignored, the event goes on to the parent instead of stepping the value.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QDateTimeEdit* NewTime(QWidget* parent) {
    auto* edit = new UtcTimeEdit(parent);
    // Without this the editor would show local time beside the literal "UTC" of its format.
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
    return edit;
}

std::string Utf8(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

}  // namespace

LogContactDialog::LogContactDialog(QWidget* parent, Station& station)
    : QDialog(parent), station_(station) {
    setWindowTitle(QStringLiteral("Log contact"));
    call = new QLineEdit(this);
    start = NewTime(this);
    end = NewTime(this);
    start->setToolTip(
        QStringLiteral("When the raster first printed a signal since the last "
                       "contact logged"));
    end->setToolTip(QStringLiteral("When the raster last printed a signal"));
    rstSent = new QLineEdit(this);
    rstReceived = new QLineEdit(this);
    locator = new QLineEdit(this);
    locator->setPlaceholderText(QStringLiteral("e.g. JO22ab"));
    note = new QLineEdit(this);
    frequency = new QLineEdit(this);
    frequency->setPlaceholderText(QStringLiteral("MHz, e.g. 144.360"));
    problem = new QLabel(this);
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    problem->setPalette(red);
    problem->setWordWrap(true);

    auto* form = new QFormLayout;
    // What the operator types comes first; the times, already filled in, last.
    form->addRow(QStringLiteral("Their call"), call);
    form->addRow(QStringLiteral("Report sent"), rstSent);
    form->addRow(QStringLiteral("Report received"), rstReceived);
    form->addRow(QStringLiteral("Locator"), locator);
    form->addRow(QStringLiteral("Note"), note);
    form->addRow(QStringLiteral("Frequency (MHz)"), frequency);
    form->addRow(QStringLiteral("Start"), start);
    form->addRow(QStringLiteral("End"), end);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* log = buttons->addButton(QStringLiteral("Log"), QDialogButtonBox::AcceptRole);
    // Enter in a field presses this button.
    log->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // On failure the dialog stays open with its fields as typed, and `problem` shows the
        // reason.
        if (Log()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(problem);
    column->addWidget(buttons);
    QWidget* chain[] = {call, rstSent, rstReceived, locator, note, frequency, start, end};
    // Eight fields make seven pairs. Qt's own tab order follows creation, and the times are
    // created before the reports, so the order of the rows has to be set by hand.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) setTabOrder(chain[i], chain[i + 1]);
    setMinimumWidth(340);
    Prefill();
}

void LogContactDialog::Prefill() {
    // The frequency and the times are missing from this list because each is overwritten below in
    // every case.
    for (QLineEdit* e : {call, rstSent, rstReceived, locator, note}) e->clear();
    call->setText(QString::fromStdString(station_.LastHeardCall()));
    call->selectAll();  // typing replaces a call the operator does not want
    problem->clear();
    const UtcTime now = station_.Now();
    // With no signal heard, start and end both become the same `now`, read once above.
    start->setDateTime(ToQt(station_.Heard().First().value_or(now)));
    end->setDateTime(ToQt(station_.Heard().Last().value_or(now)));
    // The rig's dial while CAT reads it, to the hertz; else the one entered last.
    if (const std::optional<double> hz = station_.Dial().Hz()) {
        // Six decimals of a MHz are single hertz. The loop then drops trailing zeros but keeps
        // three decimals: "144.360000" becomes "144.360", while "144.360050" becomes "144.36005".
        QString mhz = QString::number(*hz / 1e6, 'f', 6);
        while (mhz.endsWith('0') && mhz.indexOf('.') < mhz.size() - 4) mhz.chop(1);
        frequency->setText(mhz);
    } else {
        const double mhz = station_.LogFrequencyMHz();
        // A stored value that is not above zero leaves the field empty, so the placeholder shows.
        frequency->setText(mhz > 0.0 ? QString::number(mhz, 'f', 3) : QString());
    }
    call->setFocus();
}

bool LogContactDialog::Log() {
    // Nothing is checked here beyond reading the number: the station decides whether the contact
    // can be logged.
    Contact c;
    c.call = Utf8(call);
    c.start = FromQt(start->dateTime());
    c.end = FromQt(end->dateTime());
    c.rstSent = Utf8(rstSent);
    c.rstReceived = Utf8(rstReceived);
    c.locator = Utf8(locator);
    c.note = Utf8(note);
    bool number = false;
    // QString reads numbers with a decimal point whatever the desktop's language.
    c.frequencyMHz = frequency->text().trimmed().toDouble(&number);
    if (!number) c.frequencyMHz = 0.0;
    const std::string error = station_.LogContact(c);
    // Set on success too: the empty string clears the message of an earlier try.
    problem->setText(QString::fromStdString(error));
    return error.empty();
}

}  // namespace sky
