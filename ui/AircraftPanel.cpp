// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AircraftPanel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace sky {

namespace {

// The station's line says what is read from where, and how many aircraft or why not.
QString FeedText(const AircraftPicture& p) {
    const QString state = QString::fromStdString(p.feedState);
    // Being disabled is tested before being down, so a feed that was never asked for does not read
    // as lost. The station's own words are added to the text here, but replace it in the two cases
    // below.
    if (!p.enabled)
        return state.isEmpty() ? QStringLiteral("No aircraft feed")
                               : QStringLiteral("No aircraft feed: ") + state;
    if (!p.feedUp) return state.isEmpty() ? QStringLiteral("Feed gone") : state;
    QString text =
        state.isEmpty() ? QStringLiteral("Feed up, %1 aircraft").arg(p.aircraftKnown) : state;
    // Added to the station's own words as well as to the default text, as in "Feed up, 12
    // aircraft, 3 not understood"; zero is left out.
    if (p.malformed > 0)
        text += QStringLiteral(", %1 not understood").arg(static_cast<qulonglong>(p.malformed));
    return text;
}

// The item has no owner until setItem gives it to the table, which deletes it from then on.
QTableWidgetItem* Cell(const QString& text, bool right) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

}  // namespace

AircraftPanel::AircraftPanel(QWidget* parent) : QDockWidget(QStringLiteral("Aircraft"), parent) {
    // QMainWindow knows its docks by object name when it saves and restores its layout, so a
    // changed name would lose the panel's place.
    setObjectName(QStringLiteral("AircraftPanel"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    feedLine = new QLabel(body);
    feedLine->setWordWrap(true);
    column->addWidget(feedLine);
    table = new QTableWidget(0, kColumns, body);
    // The labels stand in the order of the Column enum, as do the cells in Show; a new column
    // needs its place in all three.
    table->setHorizontalHeaderLabels({QStringLiteral("Flight"), QStringLiteral("In"),
                                      QStringLiteral("Margin m"), QStringLiteral("Angle °"),
                                      QStringLiteral("Doppler Hz"), QStringLiteral("Hz/s"),
                                      QStringLiteral("Grade")});
    // Header items exist only once the labels are set; before that this call returns nullptr.
    table->horizontalHeaderItem(ToCrossing)->setToolTip(QStringLiteral("Time to the crossing"));
    table->horizontalHeaderItem(Margin)->setToolTip(
        QStringLiteral("Height above the lowest both stations see at the crossing"));
    table->horizontalHeaderItem(Angle)->setToolTip(
        QStringLiteral("The angle between the track and the path"));
    table->horizontalHeaderItem(Doppler)->setToolTip(
        QStringLiteral("The shift of the reflection now: + while the path shortens"));
    table->horizontalHeaderItem(Rate)->setToolTip(QStringLiteral("How fast the shift changes"));
    table->horizontalHeaderItem(Grade)->setToolTip(QStringLiteral("A is best, D is out"));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows one line of text high: the list is read at a glance, as many as fit.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(table, 1);
    setWidget(body);
    // Every column in sight, a bold flight and a scroll bar included.
    setMinimumWidth(table->horizontalHeader()->length() + 60);
    // Stretched only after the minimum width is taken, so that length() above is the sum of the
    // columns' own widths.
    table->horizontalHeader()->setStretchLastSection(true);
    Show(AircraftPicture{}, 0.0);
}

QString AircraftPanel::Countdown(double seconds) {
    // Up to the next whole second, as a countdown reads: "0:01" until the moment itself.
    const long long s = static_cast<long long>(std::ceil(seconds));
    // The sign is split off so that / and % work on the size alone: -65.3 rounds up to -65 and
    // reads "-1:05". From 0 down to just above -1 the result is 0, so "0:00" shows without a
    // minus.
    const long long a = s < 0 ? -s : s;
    return QStringLiteral("%1%2:%3")
        .arg(s < 0 ? QStringLiteral("-") : QString())
        .arg(a / 60)
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString AircraftPanel::Name(const AircraftPictureRow& row) {
    if (!row.flight.empty()) return QString::fromStdString(row.flight);
    // Padded to six digits, since an address may begin with zeros: 0x4CA1 reads "004CA1".
    return QStringLiteral("%1").arg(row.icao, 6, 16, QLatin1Char('0')).toUpper();
}

// Works on the items already in the table: it makes those that are missing and touches the others
// only where text or weight differs, so frequent calls for the countdown repaint little.
void AircraftPanel::Show(const AircraftPicture& picture, double now) {
    feedLine->setText(FeedText(picture));
    QPalette colours = feedLine->palette();
    // Red is for a feed that is wanted but down. The normal colour comes from the panel's palette,
    // because the label's own may still be red from the last call.
    colours.setColor(QPalette::WindowText, picture.enabled && !picture.feedUp
                                               ? QColor(200, 0, 0)
                                               : palette().color(QPalette::WindowText));
    feedLine->setPalette(colours);

    const int rows = static_cast<int>(picture.next.size());
    // Shrinking deletes the items of the dropped rows; growing leaves the new cells without items,
    // which the inner loop then makes.
    if (table->rowCount() != rows) table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const AircraftPictureRow& a = picture.next[static_cast<size_t>(r)];
        // Indexed by the same c as the table's columns. The shift and its rate carry their sign
        // even when positive, so 12.6 Hz reads "+13".
        const QString cells[kColumns] = {
            Name(a),
            Countdown(a.crossingTime - now),
            QString::number(std::lround(a.heightMarginM)),
            QString::number(std::lround(a.crossingAngleDeg)),
            QString::asprintf("%+.0f", a.dopplerHz),
            QString::asprintf("%+.1f", a.dopplerRateHzS),
            QString(QChar::fromLatin1(a.grade)),
        };
        // The one in the path now stands out: its reflection is the one to look for.
        const bool inPath = picture.inPath && picture.inPath->icao == a.icao;
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            if (item == nullptr) {
                // Numbers go right so their digits line up; the flight and the grade are text and
                // go left.
                item = Cell(cells[c], c != Flight && c != Grade);
                table->setItem(r, c, item);
            } else if (item->text() != cells[c]) {
                item->setText(cells[c]);
            }
            QFont font = item->font();
            // Rows belong to places in the list and not to aircraft, so bold must also be taken
            // off when another aircraft moves into the row or this one leaves the path.
            if (font.bold() != inPath) {
                font.setBold(inPath);
                item->setFont(font);
            }
        }
    }
}

void AircraftPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // Runs for any close() of the dock, but not for a plain hide(). Qt hides the dock after this
    // returns, so the handler should not take its visibility for the new state.
    if (onClosed_) onClosed_();
}

}  // namespace sky
