// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MacroDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "station/Station.h"

namespace sky {

// Shows the station's macro texts in one field per function key and writes them back on OK. Load
// fills the fields at construction, and edits live only in them until Save, so Cancel leaves the
// station as it was. Text is converted by FromBytes on the way in and ToBytes on the way out.
MacroDialog::MacroDialog(QWidget* parent, Station& station) : QDialog(parent), station_(station) {
    setWindowTitle(QStringLiteral("Macros"));
    auto* form = new QFormLayout;
    for (int i = 0; i < kMacroCount; ++i) {
        texts[static_cast<size_t>(i)] = new QLineEdit(this);
        // Fields count from 0 and keys from 1: texts[0] is F1.
        form->addRow(QStringLiteral("F%1").arg(i + 1), texts[static_cast<size_t>(i)]);
    }
    auto* note = new QLabel(
        QStringLiteral("F1-F8 put these texts into the send box. In them, and in anything "
                       "sent or beaconed, <MYCALL> becomes your callsign and <UTC> the time "
                       "(HHMM) as it is sent."),
        this);
    note->setWordWrap(true);
    // Left to guess the format, QLabel could take <MYCALL> and <UTC> for markup and not show them.
    note->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(note);
    column->addWidget(buttons);
    setMinimumWidth(420);
    Load();
}

void MacroDialog::Load() {
    for (int i = 0; i < kMacroCount; ++i)
        texts[static_cast<size_t>(i)]->setText(
            FromBytes(station_.MacroTexts()[static_cast<size_t>(i)]));
}

void MacroDialog::Save() {
    // The station takes the whole set at once, so fields left unedited are written back too.
    std::array<std::string, kMacroCount> now{};
    for (int i = 0; i < kMacroCount; ++i)
        now[static_cast<size_t>(i)] = ToBytes(texts[static_cast<size_t>(i)]->text());
    station_.SetMacroTexts(now);
}

}  // namespace sky
