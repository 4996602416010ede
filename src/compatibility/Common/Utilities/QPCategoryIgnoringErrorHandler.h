#pragma once

#include "KRAErrorHandler.h"

#include "Object.h"

#include <QSet>
#include <QString>

/// An archive error handler that absorbs the errors of chosen categories: pushed on an archiver's
/// or unarchiver's handler stack, it silences them while every other error, and every error
/// without a category, goes on to be collected.
class QPCategoryIgnoringErrorHandler : public Object, public KRAErrorHandler {
    TV_OBJECT(QPCategoryIgnoringErrorHandler)
public:
    static Ref<QPCategoryIgnoringErrorHandler> createWithIgnoredCategories(const QSet<QString>& categories);

    /// Null for an error of an ignored category, else the error itself.
    Ref<KRAError> handleError(KRAError* error) override;

protected:
    explicit QPCategoryIgnoringErrorHandler(const QSet<QString>& categories) : mIgnoredCategories(categories) {}
    ~QPCategoryIgnoringErrorHandler() override = default;

private:
    QSet<QString> mIgnoredCategories;
};
