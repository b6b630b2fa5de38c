#pragma once
// Opens a help page with the desktop's viewer for web pages: the copy in the working
// directory when there is one, else the installed copy. A missing page shows nothing.
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/Controls.h"

namespace sky {

class QtHelpViewer : public HelpViewer {
public:
    using Opener = std::function<bool(const QUrl&)>;
    // workDir "" = the working directory at the time of opening; installDir "" = the
    // directory the build installs the pages to. open defaults to QDesktopServices.
    explicit QtHelpViewer(QString workDir = {}, QString installDir = {}, Opener open = {});
    void OpenPage(const std::string& fileName) override;
    // The file OpenPage would open; empty when the page is nowhere.
    QString Locate(const std::string& fileName) const;
    static QString InstalledHelpDirectory();

private:
    QString workDir_;
    QString installDir_;
    Opener open_;
};

}  // namespace sky
