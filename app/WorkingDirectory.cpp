// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WorkingDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace sky {

namespace {

// Picks the folder to work in, prepares it and moves there. EnterWorkingDirectory runs the steps
// in that order, and an empty string means "stay" from the choice but "no trouble" from the
// preparation. A failure is only reported on stderr, and the program carries on in the folder it
// was in.
QString OnDisk(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so such a path is compared by its
    // tidied text instead.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

QString ChooseWorkingDirectory(const QString& current, const QString& home) {
    if (home.isEmpty()) return {};
    const QString here = OnDisk(current);
    if (here != OnDisk(home) && here != QStringLiteral("/")) return {};
    return QDir(home).filePath(QStringLiteral("Skyprint"));
}

QString PrepareWorkingDirectory(const QString& dir, const QString& helpDir) {
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(dir)) return QStringLiteral("cannot create ") + dir;
    const QDir help(helpDir);
    for (const QFileInfo& page : help.entryInfoList({QStringLiteral("*.htm")}, QDir::Files)) {
        const QFileInfo copy(QDir(dir), page.fileName());
        // As ./run does: a copy the same age or newer is left as it is.
        if (copy.exists() && copy.lastModified() >= page.lastModified()) continue;
        // QFile::copy does not overwrite, so an outdated page has to go first.
        QFile::remove(copy.filePath());
        if (!QFile::copy(page.filePath(), copy.filePath()))
            std::fprintf(stderr, "skyprint: cannot copy %s into %s\n", qPrintable(page.filePath()),
                         qPrintable(dir));
    }
    return {};
}

void EnterWorkingDirectory(const QString& helpDir) {
    const QString dir =
        ChooseWorkingDirectory(QDir::currentPath(), QString::fromLocal8Bit(qgetenv("HOME")));
    if (dir.isEmpty()) return;
    QString why = PrepareWorkingDirectory(dir, helpDir);
    // Tried only after a successful preparation, so that `why` keeps the first reason.
    if (why.isEmpty() && !QDir::setCurrent(dir)) why = QStringLiteral("cannot enter ") + dir;
    if (!why.isEmpty())
        std::fprintf(stderr, "skyprint: %s; working in %s\n", qPrintable(why),
                     qPrintable(QDir::currentPath()));
}

}  // namespace sky
