// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the real sound devices, under GoogleTest with one application object.
// The same binary also runs as its own child without a sound server: the role comes in
// SKYPRINT_GUI_LIVE_ROLE and picks the tests that run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <string>

#include "gui-live/LiveRig.h"
#include "ui/SkyprintApplication.h"

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform cannot fix a window's size and says so at every window: noise.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    g_defaultHandler(type, context, message);
}

void FailOnEscapedError(const std::string& message) {
    ADD_FAILURE() << "error escaped an event handler: " << message;
}

// The child's tests run only in the child, and only they.
void ChooseTests() {
    const std::string child = std::string(sky::live::kChildSuite) + ".*";
    if (sky::live::RunningAsChild()) {
        GTEST_FLAG_SET(filter, child);
        return;
    }
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" + child : ":" + child;
    GTEST_FLAG_SET(filter, filter);
}

}  // namespace

int main(int argc, char** argv) {
    g_defaultHandler = qInstallMessageHandler(QuietHandler);
    // Plain runs may come without the test environment: never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/skyprint-gui-live-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    sky::SkyprintApplication app(argc, argv);
    app.SetErrorReporter(FailOnEscapedError);
    ::testing::InitGoogleTest(&argc, argv);
    ChooseTests();
    return RUN_ALL_TESTS();
}
