// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SkyprintApplication.h"

#include <QMessageBox>
#include <clocale>
#include <exception>

#include "base/ProgramInfo.h"
#include "platform/qt/QtText.h"

namespace sky {

SkyprintApplication::SkyprintApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Skyprint"));
    setApplicationVersion(QStringLiteral(SKYPRINT_VERSION));
    setDesktopFileName(QStringLiteral("skyprint"));
    // Qt takes the desktop's locale for C's functions too; the station's numbers (the
    // hover readout, the settings file) and the C libraries beside it expect a point.
    std::setlocale(LC_NUMERIC, "C");
}

bool SkyprintApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        // Not one of ours or the library's: shown with no text, as the loop goes on.
        ReportError(std::string());
    }
    return false;
}

int SkyprintApplication::Run(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        ReportError(e.what());
    } catch (...) {
        ReportError(std::string());
    }
    return kFatalExitStatus;
}

void SkyprintApplication::ReportError(const std::string& message) {
    ++errors_;
    if (reporter_) {
        reporter_(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), FromBytes(message),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace sky
