// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Operate / Log contact: their call, the UTC start and end (filled in from when the raster
// last printed a signal), the reports, their locator, a note and the frequency (the rig's
// dial while CAT reads it, else the one entered last; either may be changed), appended
// to the contact log as an ADIF record.
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;

namespace sky {

class Station;

class LogContactDialog : public QDialog {
public:
    LogContactDialog(QWidget* parent, Station& station);
    // Empties the fields for a new contact; their call is the one the transcript read last
    // (not the own), the times from the signal heard, else now.
    void Prefill();
    // Logs what the fields say. False when it could not (the form says why and stays).
    bool Log();

    QLineEdit *call, *rstSent, *rstReceived, *locator, *note, *frequency;
    QDateTimeEdit *start, *end;
    QLabel* problem;  // why the last Log failed

private:
    Station& station_;
};

}  // namespace sky
