#include "RZLogError.h"

#include "KRULog.h"

void rz_detail::logErrorLine(const QString& message)
{
    KRULog_Fn(1, __FILE__, "%@", QStringLiteral("[Error] ") + message);
}
