// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: an error escaping an event handler is shown to the operator
// and the event loop goes on; an error that ends the program is shown and ends it with a
// failure status.
#include <QApplication>
#include <functional>
#include <string>

namespace sky {

class SkyprintApplication : public QApplication {
public:
    SkyprintApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error; by default a modal message box. Tests replace it.
    void SetErrorReporter(std::function<void(const std::string&)> reporter) {
        reporter_ = std::move(reporter);
    }
    void ReportError(const std::string& message);
    int errorsReported() const { return errors_; }

    // Runs the program's body (devices, window, event loop) and gives the exit status: the
    // body's own, or kFatalExitStatus when an error escapes it. Whatever the body built is
    // gone before the error is shown, so the transmitter is unkeyed and the devices are
    // closed while the operator reads it.
    int Run(const std::function<int()>& body);
    static constexpr int kFatalExitStatus = 1;

private:
    std::function<void(const std::string&)> reporter_;
    int errors_ = 0;
};

}  // namespace sky
