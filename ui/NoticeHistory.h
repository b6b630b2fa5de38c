// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File / "Notices": the station's notices so far, oldest first, in a window of its own
// that does not hold up the station; it follows new notices while it is open.
#include <QDialog>
#include <cstdint>

class QPlainTextEdit;

namespace sky {

class NoticeBoard;

class NoticeHistory : public QDialog {
public:
    NoticeHistory(const NoticeBoard& notices, QWidget* parent);
    // Shows the notices as they stand now, when any came since the last look.
    void Refresh();
    const QPlainTextEdit* text() const { return text_; }

private:
    const NoticeBoard& notices_;
    QPlainTextEdit* text_;
    uint64_t shown_ = UINT64_MAX;  // Posted() when last shown
};

}  // namespace sky
