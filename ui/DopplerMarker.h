// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Over the waterfall, beside the receive window: where the reflection of the aircraft now in
// the path is foretold, the operator's tone shifted by its Doppler. Drawn on the screen
// only, never into the waterfall's picture, and nothing at all while no aircraft is in the
// path.
#include <QString>
#include <QWidget>
#include <optional>

#include "base/SpeedProfile.h"
#include "platform/qt/QtImageView.h"

namespace sky {

class DopplerMarker : public QWidget {
public:
    // Lies over the waterfall, at its size, and lets the pointer through to it.
    explicit DopplerMarker(QtImageView& waterfall);

    // The waterfall column of `toneHz` shifted by `dopplerHz` at this speed, by the mapping
    // the receive window's own markers use; none beyond the columns the speed paints.
    static std::optional<int> ColumnFor(Speed speed, float toneHz, double dopplerHz);

    // Marks this column with the label (the flight and its shift); none: no mark.
    void Mark(std::optional<int> column, const QString& label);
    std::optional<int> Column() const { return column_; }
    const QString& Label() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QtImageView& waterfall_;
    std::optional<int> column_;
    QString label_;
};

}  // namespace sky
