// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtHelpWindow.h"

#include <QDesktopServices>

namespace sky {

QtHelpWindow::QtHelpWindow() : QTextBrowser(nullptr) {
    setWindowTitle(QStringLiteral("Skyprint help"));
    // Help left open must not keep the program running once its window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 640);
    // Pages of our own open here; anything else (a web address, mail) goes to the desktop,
    // as a URL, never through a shell.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = source().resolved(link);
        if (target.isLocalFile() && !target.fileName().isEmpty() &&
            (target.path().endsWith(QStringLiteral(".htm")) ||
             target.path().endsWith(QStringLiteral(".html")))) {
            setSource(target);
        } else if (link.hasFragment() && link.path().isEmpty()) {
            scrollToAnchor(link.fragment());
        } else {
            QDesktopServices::openUrl(target);
        }
    });
}

void QtHelpWindow::ShowPage(const QUrl& page) {
    setSource(page);
    Present();
}

void QtHelpWindow::ShowText(const QString& text) {
    setPlainText(text);
    Present();
}

void QtHelpWindow::Present() {
    show();
    raise();
    activateWindow();
}

}  // namespace sky
