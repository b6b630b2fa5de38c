// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window works: $HOME/Skyprint when started where a menu starts programs,
// else where it was started; and the help pages brought into that folder as ./run does.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/WorkingDirectory.h"

namespace sky {
namespace {

std::string Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>";
}

void Write(const QString& path, const char* text, const QDateTime& modified) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
    f.flush();  // else closing writes it and sets the time to now
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(WorkingDirectoryTest, MovesOnlyWhenStartedInHomeOrRoot) {
    QTemporaryDir top;
    const QString home = top.filePath("home");
    const QString elsewhere = top.filePath("elsewhere");
    const QString linkToHome = top.filePath("link-to-home");
    ASSERT_TRUE(QDir().mkpath(home + "/Skyprint") && QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(home, linkToHome));
    const QString skyprint = QDir(home).filePath("Skyprint");
    struct Case {
        QString current, home, expected;
    };
    const Case cases[] = {
        {home, home, skyprint},       {home + "/", home, skyprint},
        {linkToHome, home, skyprint},                        // the same folder by another name
        {"/", home, skyprint},        {skyprint, home, ""},  // ./run has chosen it already
        {elsewhere, home, ""},        {home, "", ""},        // no home to go to
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseWorkingDirectory(c.current, c.home).toStdString(), c.expected.toStdString())
            << "started in " << c.current.toStdString() << ", home " << c.home.toStdString();
}

TEST(WorkingDirectoryTest, CreatesTheFolderAndBringsMissingAndOlderPagesOnly) {
    QTemporaryDir top;
    const QString help = top.filePath("help");
    const QString work = top.filePath("home/Skyprint");
    ASSERT_TRUE(QDir().mkpath(help) && QDir().mkpath(work));
    const QDateTime now = QDateTime::currentDateTime();
    Write(help + "/new.htm", "installed new", now);
    Write(help + "/old.htm", "installed old", now);
    Write(help + "/edited.htm", "installed edited", now.addDays(-2));
    Write(help + "/notes.txt", "not a page", now);
    Write(work + "/old.htm", "copy of an older release", now.addDays(-1));
    Write(work + "/edited.htm", "operator's own", now.addDays(-1));

    EXPECT_EQ(PrepareWorkingDirectory(work, help).toStdString(), "");
    EXPECT_EQ(Read(work + "/new.htm"), "installed new");
    EXPECT_EQ(Read(work + "/old.htm"), "installed old");
    EXPECT_EQ(Read(work + "/edited.htm"), "operator's own");
    EXPECT_FALSE(QFile::exists(work + "/notes.txt"));

    // A second start finds everything up to date and changes nothing.
    Write(work + "/new.htm", "read since", QFileInfo(help + "/new.htm").lastModified());
    EXPECT_EQ(PrepareWorkingDirectory(work, help).toStdString(), "");
    EXPECT_EQ(Read(work + "/new.htm"), "read since");
}

TEST(WorkingDirectoryTest, MakesAMissingFolderAndNamesOneItCannotMake) {
    QTemporaryDir top;
    const QString fresh = top.filePath("home/Skyprint");
    EXPECT_EQ(PrepareWorkingDirectory(fresh, top.filePath("no-help-here")).toStdString(), "");
    EXPECT_TRUE(QFileInfo(fresh).isDir());

    Write(top.filePath("a-file"), "", QDateTime::currentDateTime());
    const QString impossible = top.filePath("a-file/Skyprint");
    EXPECT_EQ(PrepareWorkingDirectory(impossible, fresh).toStdString(),
              ("cannot create " + impossible).toStdString());
}

}  // namespace
}  // namespace sky
