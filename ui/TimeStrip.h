// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A narrow strip left of the waterfall and the raster: a tick with the minute at each
// minute that passed along the waterfall, the UTC start of each raster line beside it, and
// under that the aircraft that crossed the path while the line printed. It never draws on
// the pictures themselves.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/qt/QtImageView.h"
#include "station/AircraftPicture.h"
#include "station/TimeMarks.h"

namespace sky {

class TimeStrip : public QWidget {
public:
    static constexpr int kWidth = 50;

    // The pictures beside it, whose rows are its own (it shares their parent's top edge);
    // it follows their places and scales as it paints.
    TimeStrip(QWidget* parent, const TimeMarks& marks, const QtImageView& waterfall,
              const QtImageView& raster);

    // What the strip shows beside the line `age` lines up from the one being printed (0):
    // "HH:MM:SS", or empty when not known or out of sight.
    QString LineLabel(int age) const;
    // The row of the strip at which the line `age` begins.
    int LineTop(int age) const;

    // The crossings that have happened, newest last.
    void SetCrossings(const std::vector<PassedCrossing>& passed);
    // The flights that crossed while the line `age` printed, in the order they crossed;
    // none when the line is out of sight.
    QStringList CrossingsAt(int age) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TimeMarks& marks_;
    const QtImageView& waterfall_;
    const QtImageView& raster_;
    std::vector<PassedCrossing> crossings_;
};

}  // namespace sky
