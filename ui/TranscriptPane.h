// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transcript pane under the raster: each line the reader finished, its UTC start and
// then its text, newest at the bottom. An uncertain character shows as a dim "·"; a
// watched call read stands out. Read-only, so that it selects and copies like any text,
// and it keeps the history the station keeps. A call can be given a colour of its own
// (a logger's call of interest), wherever it stands read with confidence.
#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sky {

class TranscriptKeeper;
struct TranscriptEntry;

class TranscriptPane : public QPlainTextEdit {
public:
    TranscriptPane(QWidget* parent, const TranscriptKeeper& keeper);

    // Shows the lines the keeper took since the last look. The view follows the newest
    // line unless the operator scrolled back to read.
    void Follow();
    // Colours every place `call` stands read with confidence, in the lines shown and those
    // to come; an invalid colour takes it off again.
    void ColourCall(const QString& call, const QColor& colour);

    // The highlight of a watched call and the colour of an uncertain mark.
    static QColor WatchedColour() { return QColor(255, 220, 0); }
    static QColor UncertainColour() { return QColor(150, 150, 150); }

private:
    void Append(const TranscriptEntry& e, bool first);
    void ShowAll();

    const TranscriptKeeper& keeper_;
    uint64_t shown_ = 0;  // lines the keeper had taken when last looked at
    std::vector<std::pair<std::string, QColor>> coloured_;
};

}  // namespace sky
