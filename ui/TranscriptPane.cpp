// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TranscriptPane.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <chrono>

#include "rx/WatchedCalls.h"
#include "station/TranscriptKeeper.h"

namespace sky {

namespace {

// Shows the lines a TranscriptKeeper holds as text, one block for each line: the UTC start, two
// spaces and then the characters. Follow adds what the keeper took since the last look, while
// ColourCall changes the list of coloured calls and has ShowAll write the whole text again. Both
// go through Append, which works out the look of each character before it inserts any. The
// keeper's running count, kept in shown_, tells Follow how many lines are new, so both ways of
// filling the pane must bring it up to date.
QString TimeOfDay(UtcTime t) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::hh_mm_ss<std::chrono::seconds> hms(
        std::chrono::floor<std::chrono::seconds>(t - day));
    // Each part is padded to two digits with '0': 7 h 5 min 9 s gives "07:05:09".
    return QStringLiteral("%1:%2:%3")
        .arg(hms.hours().count(), 2, 10, QLatin1Char('0'))
        .arg(hms.minutes().count(), 2, 10, QLatin1Char('0'))
        .arg(static_cast<long long>(hms.seconds().count()), 2, 10, QLatin1Char('0'));
}

}  // namespace

TranscriptPane::TranscriptPane(QWidget* parent, const TranscriptKeeper& keeper)
    : QPlainTextEdit(parent), keeper_(keeper) {
    setReadOnly(true);
    // Reached by a click, not by Tab: the form's own chain of controls stays as it is.
    setFocusPolicy(Qt::ClickFocus);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // One block is one line, so Qt drops the oldest block once the pane holds as many lines as the
    // keeper's history.
    setMaximumBlockCount(TranscriptKeeper::kHistory);
    // Columns of one width, so that the lines' times and texts stand in line.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(font().pointSize() + 1);
    setFont(fixed);
    setToolTip(
        QStringLiteral("What the character reader read, line by line (UTC of each line's "
                       "start); \u00B7 marks a character it was not sure of"));
    Follow();
}

// Age 0 is the newest line, so counting the age down appends the oldest new line first. With
// shown_ at 10 and 13 lines taken, ages 2, 1 and 0 are added.
void TranscriptPane::Follow() {
    const uint64_t taken = keeper_.LinesTaken();
    if (taken == shown_) return;
    QScrollBar* bar = verticalScrollBar();
    // Read before anything is appended, since new lines move the maximum. An empty pane has value
    // and maximum equal and so counts as at the end.
    const bool atEnd = bar->value() == bar->maximum();
    // More new lines than are held: the gap shows only in the day file.
    const int fresh = static_cast<int>(std::min<uint64_t>(taken - shown_, keeper_.Count()));
    for (int age = fresh - 1; age >= 0; --age) Append(keeper_.Line(age), document()->isEmpty());
    shown_ = taken;
    if (atEnd) bar->setValue(bar->maximum());
}

void TranscriptPane::ColourCall(const QString& call, const QColor& colour) {
    const std::string word = call.trimmed().toUpper().toStdString();
    // The old entry goes first, so a call has at most one colour; an invalid colour or a blank
    // call then adds nothing.
    coloured_.erase(std::remove_if(coloured_.begin(), coloured_.end(),
                                   [&](const auto& c) { return c.first == word; }),
                    coloured_.end());
    if (colour.isValid() && !word.empty()) coloured_.emplace_back(word, colour);
    ShowAll();
}

// Needed when colours change, because Append fixes a line's look as it writes it. The scroll
// position is taken before clear(), which loses it, and put back after the lines are in.
void TranscriptPane::ShowAll() {
    const int value = verticalScrollBar()->value();
    const bool atEnd = value == verticalScrollBar()->maximum();
    clear();
    for (int age = keeper_.Count() - 1; age >= 0; --age)
        Append(keeper_.Line(age), age == keeper_.Count() - 1);
    // Without this the next Follow would append lines that are already shown.
    shown_ = keeper_.LinesTaken();
    verticalScrollBar()->setValue(atEnd ? verticalScrollBar()->maximum() : value);
}

void TranscriptPane::Append(const TranscriptEntry& e, bool first) {
    const TranscriptLine& line = e.line;
    // Each character's look: plain, a dim mark, or the background of a call.
    std::vector<QTextCharFormat> looks(static_cast<size_t>(line.count));
    QTextCharFormat dim;
    dim.setForeground(UncertainColour());
    for (int i = 0; i < line.count; ++i)
        if (!line.characters[static_cast<size_t>(i)].certain) looks[static_cast<size_t>(i)] = dim;
    // Stops at the line's end even if a mark runs past it. It sets only background and weight, so
    // a dim character keeps its dim foreground.
    const auto paint = [&](int from, int length, const QColor& colour) {
        for (int i = from; i < from + length && i < line.count; ++i) {
            looks[static_cast<size_t>(i)].setBackground(colour);
            looks[static_cast<size_t>(i)].setFontWeight(QFont::Bold);
        }
    };
    for (int m = 0; m < e.markCount; ++m)
        paint(e.marks[static_cast<size_t>(m)].first, e.marks[static_cast<size_t>(m)].length,
              WatchedColour());
    // Painted after the keeper's own marks, so where both cover a character the call's own colour
    // replaces the watched one.
    if (!coloured_.empty()) {
        std::vector<std::string> calls;
        for (const auto& c : coloured_) calls.push_back(c.first);
        for (const WatchHit& hit : FindWatchedCalls(line, calls))
            for (const auto& [call, colour] : coloured_)
                if (call == hit.call) paint(hit.first, static_cast<int>(call.size()), colour);
    }

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; a new one before the first line would leave a blank
    // line on top.
    if (!first) cursor.insertBlock();
    cursor.insertText(TimeOfDay(e.start) + QStringLiteral("  "), QTextCharFormat());
    for (int i = 0; i < line.count; ++i) {
        const ReadCharacter& c = line.characters[static_cast<size_t>(i)];
        const QString shown = c.certain ? QString(QLatin1Char(c.ch)) : QStringLiteral("\u00B7");
        cursor.insertText(shown, looks[static_cast<size_t>(i)]);
    }
}

}  // namespace sky
