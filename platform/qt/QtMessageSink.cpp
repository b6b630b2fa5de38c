// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtMessageSink.h"

#include <QMessageBox>
#include <cstdio>

#include "platform/qt/QtText.h"

namespace sky {

namespace {
void Show(QMessageBox::Icon icon, const std::string& text, const std::string& title) {
    QMessageBox box(icon, FromBytes(title), FromBytes(text), QMessageBox::Ok);
    // The texts carry their own line breaks and are never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
}  // namespace

void QtMessageSink::Warning(const std::string& text, const std::string& title) {
    Show(QMessageBox::Warning, text, title);
}

void QtMessageSink::Information(const std::string& text, const std::string& title) {
    Show(QMessageBox::NoIcon, text, title);
}

}  // namespace sky

namespace sky {

void QtMessageSink::Notice(const std::string& text, const std::string& utc) {
    std::fprintf(stderr, "skyprint: %s %s\n", utc.c_str(), text.c_str());
}

}  // namespace sky
