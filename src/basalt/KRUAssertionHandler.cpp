#include "KRUAssertionHandler.h"

#include "Exception.h"
#include "KRUAssert.h"
#include "Log.h"
#include "Thread.h"
#include "UserDefaults.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

const QString KRUAssertLevel = QStringLiteral("KRUAssertLevel");

TV_DEFINE_CLASS(KRUAssertionHandler, Object)

namespace {

// Failures being handled right now; a failure raised while another one's alert is open is only logged.
std::atomic<int> nestingDepth{0};

std::mutex presenterMutex;
KRUAssertionHandler::AlertPresenter& presenter()
{
    static KRUAssertionHandler::AlertPresenter current;
    return current;
}

class SharedHandler final : public KRUAssertionHandler {};

int assertLevel()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.objectForKey(KRUAssertLevel))
        return 10;
    return int(defaults.integerForKey(KRUAssertLevel));
}

void breakIntoDebugger()
{
    std::raise(SIGTRAP);
}

} // namespace

KRUAssertionHandler& KRUAssertionHandler::currentHandler()
{
    static KRUAssertionHandler* const shared = new SharedHandler;
    return *shared;
}

void KRUAssertionHandler::handleFailureInMethod(Selector method, const Object* object, const QString& file, int line,
                                                const QString& description)
{
    const QString className = object ? object->className() : QStringLiteral("(null)");
    displayAlertWithMessage(formatted("Method: %@\nObject: <%@ %p>\nFile: %@\nLine #: %d\n%@", method.name(), className,
                                      static_cast<const void*>(object), file, line, description));
}

void KRUAssertionHandler::handleFailureInFunction(const QString& function, const QString& file, int line,
                                                  const QString& description)
{
    displayAlertWithMessage(formatted("Function: %@\nFile: %@\n Line #: %d\n%@", function, file, line, description));
}

void KRUAssertionHandler::displayAlertWithMessage(const QString& message)
{
    if (Class::named(QStringLiteral("SenTestCase"))) {
        logString(formatted("Assertion failure: %@", message));
        raiseException(QStringLiteral("AssertionFailure"), formatted("Assertion Failure:\n%@", message));
    }

    const int level = assertLevel();
    const bool debugger = isDebuggerAttached();
    logString(formatted("Assertion failure: %@", message));

    if (nestingDepth.fetch_add(1) == 0) {
        if (level >= 100) {
            logString(formatted("Exiting due to assertion failure and KRUAssertLevel being set to %d", level));
            std::exit(-2);
        }
        if (level >= 10 && debugger) {
            breakIntoDebugger();
        } else if (level >= 50) {
            AlertPresenter show;
            {
                const std::lock_guard<std::mutex> lock(presenterMutex);
                show = presenter();
            }
            if (show && show(QStringLiteral("An unexpected runtime error has occured!"), message) == AlertAnswer::Quit)
                std::exit(-2);
        }
    }
    nestingDepth.fetch_sub(1);
}

KRUAssertionHandler::AlertPresenter KRUAssertionHandler::setAlertPresenter(AlertPresenter replacement)
{
    const std::lock_guard<std::mutex> lock(presenterMutex);
    AlertPresenter previous = std::move(presenter());
    presenter() = std::move(replacement);
    return previous;
}

bool KRUAssertionHandler::isDebuggerAttached()
{
    // Linux names the tracing process in the status file; 0 means nobody traces us.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

QString MOFullMethodName(const Object* object, Selector selector)
{
    return formatted("-[%@ %@]", object ? object->className() : QStringLiteral("(null)"), selector.name());
}

QString MOFullMethodName(const Class& cls, Selector selector)
{
    return formatted("+[%@ %@]", cls.name(), selector.name());
}

namespace kru_detail {
bool isMainThread()
{
    return Thread::isMainThread();
}
} // namespace kru_detail
