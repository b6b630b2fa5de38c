#include "platform/qt/QtHelpViewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "platform/qt/QtText.h"

#ifndef SKYPRINT_HELP_DIR
#define SKYPRINT_HELP_DIR "/usr/local/share/skyprint/help"
#endif

namespace sky {

QtHelpViewer::QtHelpViewer(QString workDir, QString installDir, Opener open)
    : workDir_(std::move(workDir)), installDir_(std::move(installDir)), open_(std::move(open)) {
    if (installDir_.isEmpty()) installDir_ = InstalledHelpDirectory();
    if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString QtHelpViewer::InstalledHelpDirectory() {
    return QStringLiteral(SKYPRINT_HELP_DIR);
}

QString QtHelpViewer::Locate(const std::string& fileName) const {
    const QString name = FromBytes(fileName);
    const QString work = workDir_.isEmpty() ? QDir::currentPath() : workDir_;
    for (const QString& dir : {work, installDir_}) {
        const QFileInfo page(QDir(dir), name);
        if (page.isFile()) return page.absoluteFilePath();
    }
    return {};
}

void QtHelpViewer::OpenPage(const std::string& fileName) {
    const QString path = Locate(fileName);
    // Handed to the desktop as a file URL, never through a shell; whatever the viewer
    // does with it is its own affair.
    if (!path.isEmpty()) open_(QUrl::fromLocalFile(path));
}

}  // namespace sky
