// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens a help page in the program's own help window: the copy in the working directory
// when there is one, else the installed copy. A page that is nowhere is said in the window.
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/Controls.h"
#include "platform/qt/QtHelpWindow.h"

namespace sky {

class QtHelpViewer : public HelpViewer {
public:
    using Opener = std::function<bool(const QUrl&)>;
    // workDir "" = the working directory at the time of opening; installDir "" = the
    // directory the build installs the pages to. open defaults to the help window; a given
    // one is not called for a page that is nowhere.
    explicit QtHelpViewer(QString workDir = {}, QString installDir = {}, Opener open = {});
    void OpenPage(const std::string& fileName) override;
    // The file OpenPage would open; empty when the page is nowhere.
    QString Locate(const std::string& fileName) const;
    static QString InstalledHelpDirectory();

private:
    QString workDir_;
    QString installDir_;
    Opener open_;
    std::unique_ptr<QtHelpWindow> window_;  // the default viewer, made when first needed
    QtHelpWindow& Window();
};

}  // namespace sky
