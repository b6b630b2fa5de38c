// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own window for its help pages: Qt's rich-text browser shows them, links
// between the pages follow inside it, and links out of the program go to the desktop. It
// needs no web browser, so help always opens.
#include <QTextBrowser>
#include <QUrl>

namespace sky {

class QtHelpWindow : public QTextBrowser {
public:
    QtHelpWindow();
    // Shows the page (a local file) and brings the window to the front.
    void ShowPage(const QUrl& page);
    // Shows a few words instead of a page (a page that is nowhere to be found).
    void ShowText(const QString& text);

private:
    void Present();
};

}  // namespace sky
