// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Operate / Macros: the operator's eight texts, put into the send box by F1-F8. OK keeps
// them with the settings.
#include <QDialog>
#include <array>

#include "config/StationSettings.h"

class QLineEdit;

namespace sky {

class Station;

class MacroDialog : public QDialog {
public:
    MacroDialog(QWidget* parent, Station& station);
    // The fields from the station's texts.
    void Load();
    // The fields into the station (and its settings).
    void Save();

    std::array<QLineEdit*, kMacroCount> texts{};

private:
    Station& station_;
};

}  // namespace sky
