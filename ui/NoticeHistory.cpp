// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NoticeHistory.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "station/NoticeBoard.h"

namespace sky {

// Shows the board's notices as read-only text in a non-modal dialog, which stays blank until
// Refresh rebuilds it whole from the board's history. The board is held by reference, so it must
// outlive the dialog.
NoticeHistory::NoticeHistory(const NoticeBoard& notices, QWidget* parent)
    : QDialog(parent), notices_(notices), text_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Notices"));
    setModal(false);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(640, 320);
}

void NoticeHistory::Refresh() {
    // shown_ starts at UINT64_MAX, so the first call fills the text even when Posted() is 0. Later
    // calls with nothing new leave the reader's scroll position alone.
    if (notices_.Posted() == shown_) return;
    shown_ = notices_.Posted();
    QString all;
    for (const std::string& line : notices_.History()) all += FromBytes(line) + '\n';
    if (all.isEmpty()) all = QStringLiteral("No notices since the program started.");
    text_->setPlainText(all);
    // The newest notice is at the end, so scroll there after the text is replaced.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

}  // namespace sky
