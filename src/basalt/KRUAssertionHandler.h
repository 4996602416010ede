#pragma once

#include "Format.h"
#include "Object.h"

#include <QString>

#include <functional>
#include <initializer_list>

extern const QString KRUAssertLevel; // "KRUAssertLevel"

/// The one handler of failed expectations for every library. A failure is composed into one text,
/// logged as "Assertion failure: …", and then, as the user default "KRUAssertLevel" says (10 when
/// absent), the handler returns (below 50), breaks into an attached debugger (10 to 99), asks the
/// user whether to quit (50 to 99, no debugger) or ends the process with status -2 (100 and above).
/// Callers must go on sensibly after it returns. Use the KRU_ASSERT family (KRUAssert.h) rather
/// than calling it directly, so that file, line and method are filled in.
///
/// When a class named "SenTestCase" is registered (a unit-test harness is running), a failure is
/// logged and raised as an exception named "AssertionFailure" instead, so tests can catch it.
///
/// Serves every thread; the alert belongs on the main thread.
class KRUAssertionHandler : public Object {
    TV_OBJECT(KRUAssertionHandler)
public:
    /// The shared handler of the whole process, made on first use and never released.
    static KRUAssertionHandler& currentHandler();

    /// "Method: <selector>\nObject: <Class 0x…>\nFile: <file>\nLine #: <line>\n<description>".
    void handleFailureInMethod(Selector method, const Object* object, const QString& file, int line,
                               const QString& description);
    template <class... Args>
    void handleFailureInMethod(Selector method, const Object* object, const QString& file, int line,
                               const char* format, const Args&... arguments)
    {
        handleFailureInMethod(method, object, file, line, formatted(format, arguments...));
    }

    /// "Function: <function>\nFile: <file>\n Line #: <line>\n<description>" (note the space).
    void handleFailureInFunction(const QString& function, const QString& file, int line, const QString& description);
    template <class... Args>
    void handleFailureInFunction(const QString& function, const QString& file, int line, const char* format,
                                 const Args&... arguments)
    {
        handleFailureInFunction(function, file, line, formatted(format, arguments...));
    }

    /// Logs the composed message and reacts as the assert level says; returns unless the process ends.
    virtual void displayAlertWithMessage(const QString& message);

    /// The answers of the alert shown at levels 50 to 99.
    enum class AlertAnswer { Quit, Continue, Other };
    /// Shows the critical alert (title, message) and answers the button the user chose. The
    /// interface library installs one; without it (a headless process) the alert is not shown
    /// and work goes on.
    using AlertPresenter = std::function<AlertAnswer(const QString& title, const QString& message)>;
    /// Installs the presenter and answers the previous one.
    static AlertPresenter setAlertPresenter(AlertPresenter presenter);

    /// Whether a debugger is tracing this process.
    static bool isDebuggerAttached();

protected:
    KRUAssertionHandler() = default;
    ~KRUAssertionHandler() override = default;
};

/// "-[Class selector]" for an instance, "+[Class selector]" for a class method.
QString MOFullMethodName(const Object* object, Selector selector);
QString MOFullMethodName(const Class& cls, Selector selector);
