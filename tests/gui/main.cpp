// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI tests run under GoogleTest with one application object for all of them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "tests/gui/FormRig.h"
#include "ui/SkyprintApplication.h"

namespace {
QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform cannot fix a window's size and says so at every window: noise.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    g_defaultHandler(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
    g_defaultHandler = qInstallMessageHandler(QuietHandler);
    // Test discovery and plain runs may come without the test environment: never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/skyprint-gui-test-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    sky::SkyprintApplication app(argc, argv);
    app.SetErrorReporter(sky::test::FailOnEscapedError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
