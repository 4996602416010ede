#include "KRUMatrix.h"

#include "KRUAssertionHandler.h"

#include "Format.h"

namespace kru_detail {

void reportMatrixFailure(const char* method, const Object* receiver, int line, const QString& description)
{
    KRUAssertionHandler::currentHandler().handleFailureInMethod(Selector(method), receiver,
                                                                QStringLiteral("src/basalt/KRUMatrix"), line,
                                                                description);
}

QString describeMatrixRect(KRUMatrixRect rect)
{
    return formatted("(%hu,%hu)(%hu,%hu)", rect.origin.column, rect.origin.row, rect.size.columns, rect.size.rows);
}

} // namespace kru_detail
