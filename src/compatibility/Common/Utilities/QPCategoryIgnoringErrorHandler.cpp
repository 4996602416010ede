#include "QPCategoryIgnoringErrorHandler.h"

#include "KRAError.h"

TV_DEFINE_CLASS(QPCategoryIgnoringErrorHandler, Object)

Ref<QPCategoryIgnoringErrorHandler>
QPCategoryIgnoringErrorHandler::createWithIgnoredCategories(const QSet<QString>& categories)
{
    return Ref<QPCategoryIgnoringErrorHandler>::adopt(new QPCategoryIgnoringErrorHandler(categories));
}

Ref<KRAError> QPCategoryIgnoringErrorHandler::handleError(KRAError* error)
{
    if (!error)
        return nullptr;
    const QString category = error->category();
    if (!category.isNull() && mIgnoredCategories.contains(category))
        return nullptr;
    return Ref<KRAError>::retain(error);
}
