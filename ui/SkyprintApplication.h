#pragma once
// The application object: an error escaping an event handler is shown to the operator
// and the event loop goes on.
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

private:
    std::function<void(const std::string&)> reporter_;
    int errors_ = 0;
};

}  // namespace sky
