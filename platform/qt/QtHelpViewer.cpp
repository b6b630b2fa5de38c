// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtHelpViewer.h"

#include <QDir>
#include <QFileInfo>

#include "platform/qt/QtText.h"

#ifndef SKYPRINT_HELP_DIR
// Finds a help page by its file name and shows it. OpenPage asks Locate for the path, then calls
// the given opener or uses the help window, which Window makes on first use. The macro must stay a
// string literal, because QStringLiteral takes nothing else.
#define SKYPRINT_HELP_DIR "/usr/local/share/skyprint/help"
#endif

namespace sky {

QtHelpViewer::QtHelpViewer(QString workDir, QString installDir, Opener open)
    : workDir_(std::move(workDir)), installDir_(std::move(installDir)), open_(std::move(open)) {
    if (installDir_.isEmpty()) installDir_ = InstalledHelpDirectory();
}

QtHelpWindow& QtHelpViewer::Window() {
    if (!window_) window_ = std::make_unique<QtHelpWindow>();
    return *window_;
}

QString QtHelpViewer::InstalledHelpDirectory() {
    return QStringLiteral(SKYPRINT_HELP_DIR);
}

QString QtHelpViewer::Locate(const std::string& fileName) const {
    const QString name = FromBytes(fileName);
    // Asked at each call, so an empty workDir_ follows later changes of the current directory.
    const QString work = workDir_.isEmpty() ? QDir::currentPath() : workDir_;
    for (const QString& dir : {work, installDir_}) {
        const QFileInfo page(QDir(dir), name);
        if (page.isFile()) return page.absoluteFilePath();
    }
    return {};
}

void QtHelpViewer::OpenPage(const std::string& fileName) {
    const QString path = Locate(fileName);
    if (open_) {
        if (!path.isEmpty()) open_(QUrl::fromLocalFile(path));
        return;
    }
    if (path.isEmpty()) {
        const QString work = workDir_.isEmpty() ? QDir::currentPath() : workDir_;
        // The three-argument arg fills all markers in one pass, so a "%2" inside a file name stays
        // as it is.
        Window().ShowText(QStringLiteral("The help page %1 is in neither %2 nor %3.")
                              .arg(FromBytes(fileName), work, installDir_));
        return;
    }
    Window().ShowPage(QUrl::fromLocalFile(path));
}

}  // namespace sky
