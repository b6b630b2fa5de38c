// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Operate / Sked timer: the period's length, whether this station transmits first or
// second, and Start / Stop. Not modal: it may stay open beside the window.
#include <QDialog>

#include "station/SkedTimer.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sky {

class Station;

class SkedDialog : public QDialog {
public:
    SkedDialog(QWidget* parent, Station& station);

    // The plan the fields show.
    SkedPlan Plan() const;
    // The controls show the last sked's plan, kept between runs (not while one runs), so
    // that a regular sked needs only Start.
    void ShowLastPlan();
    // Start and Stop follow whether the sked runs.
    void Refresh();

    QComboBox* period;     // 1, 2, 5, 10 minutes, or seconds typed below
    QSpinBox* seconds;     // the typed length, when "Other" is chosen
    QRadioButton* first;   // transmit in the even periods
    QRadioButton* second;  // transmit in the odd ones
    QPushButton* start;
    QPushButton* stop;
    QLabel* status;

private:
    Station& station_;
};

}  // namespace sky
