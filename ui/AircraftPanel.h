// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The aircraft panel: the feed's state on a line at the top, and under it the next crossings
// of the path, soonest first, with what makes each worth waiting for. A dock of the main
// window; it only draws the station's picture.
#include <QDockWidget>
#include <QString>
#include <functional>

#include "station/AircraftPicture.h"

class QLabel;
class QTableWidget;

namespace sky {

class AircraftPanel : public QDockWidget {
public:
    enum Column { Flight, ToCrossing, Margin, Angle, Doppler, Rate, Grade, kColumns };

    explicit AircraftPanel(QWidget* parent);

    // Draws the picture as it stands at `now` (Unix seconds): the countdowns run from it
    // between the station's updates.
    void Show(const AircraftPicture& picture, double now);
    // Told when the operator closes the panel by its own button.
    void OnClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }

    // "m:ss" to a crossing `seconds` away, counting down; "-m:ss" once it has passed.
    static QString Countdown(double seconds);
    // What a row calls the aircraft: its flight, else its ICAO address in hex.
    static QString Name(const AircraftPictureRow& row);

    QLabel* feedLine;
    QTableWidget* table;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onClosed_;
};

}  // namespace sky
