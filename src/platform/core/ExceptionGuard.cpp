#include "ExceptionGuard.h"

#include "Exception.h"
#include "Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

QString whereSuffix(const char* where)
{
    return where && *where ? QStringLiteral(" (in ") + QString::fromUtf8(where) + u')' : QString();
}

QString typeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

void logUncaught(const QString& name, const QString& reason, const char* where)
{
    QString line = QStringLiteral("*** Uncaught exception ") + name;
    if (!reason.isNull())
        line += QStringLiteral(": ") + reason;
    logString(line + whereSuffix(where));
}

} // namespace

void logUncaughtException(const Exception& exception, const char* where)
{
    logUncaught(exception.name(), exception.reason(), where);
}

bool runGuarded(const std::function<void()>& work, const char* where)
{
    try {
        work();
        return true;
    } catch (const Exception& exception) {
        logUncaughtException(exception, where);
    } catch (const std::exception& exception) {
        logUncaught(typeName(typeid(exception)), QString::fromUtf8(exception.what()), where);
    } catch (abi::__forced_unwind&) {
        throw; // a cancelled thread must finish unwinding
    } catch (...) {
        logUncaught(QStringLiteral("of unknown type"), QString(), where);
    }
    return false;
}
