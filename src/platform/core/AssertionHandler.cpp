#include "AssertionHandler.h"

#include "Exception.h"
#include "Log.h"

TV_DEFINE_CLASS(AssertionHandler, Object)

namespace {
class SharedHandler final : public AssertionHandler {};
} // namespace

AssertionHandler& AssertionHandler::currentHandler()
{
    static AssertionHandler* const shared = new SharedHandler; // serves every thread for the process
    return *shared;
}

void AssertionHandler::handleFailureInMethod(Selector method, const Object* object, const QString& file, int line,
                                             const QString& description)
{
    const QString className = object ? object->className() : QStringLiteral("(null)");
    logString(QStringLiteral("*** Assertion failure in -[%1 %2], %3:%4").arg(className, method.name(), file).arg(line));
    raiseException(ExceptionName::InternalInconsistency, description);
}

void AssertionHandler::handleFailureInFunction(const QString& function, const QString& file, int line,
                                               const QString& description)
{
    logString(QStringLiteral("*** Assertion failure in %1, %2:%3").arg(function, file).arg(line));
    raiseException(ExceptionName::InternalInconsistency, description);
}
