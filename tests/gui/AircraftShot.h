// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the window with the aircraft in it, left in the build's artifacts for people
// to look at: any test that has a picture of the aircraft (made by hand, or the station's own
// during a scripted crossing) can save one.
#include <QDir>
#include <QString>

#include "station/AircraftPicture.h"
#include "ui/AircraftPanel.h"
#include "ui/MainWindow.h"
#include "ui/OperateMenu.h"

namespace sky::test {

// Draws the picture in the window, the aircraft panel shown, and saves the window as
// artifacts/NAME.png. The path saved to; empty when it could not be saved.
inline QString SaveAircraftWindow(MainWindow& window, const AircraftPicture& picture,
                                  const QString& name) {
    window.ShowAircraft(picture);
    if (!window.AircraftDock->isVisible()) window.Operate->aircraft->trigger();
    const QString dir = QStringLiteral(SKYPRINT_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/") + name + QStringLiteral(".png");
    return window.grab().save(path) ? path : QString();
}

}  // namespace sky::test
