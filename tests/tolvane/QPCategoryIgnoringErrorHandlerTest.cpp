#include "QPCategoryIgnoringErrorHandler.h"

#include "KRAError.h"

#include <gtest/gtest.h>

TEST(QPCategoryIgnoringErrorHandlerTest, AbsorbsOnlyTheIgnoredCategories)
{
    struct Case {
        const char* name;
        QSet<QString> ignored;
        QString category;
        bool passes;
    };
    const QString c = QStringLiteral("c");
    const Case cases[] = {
        {"ignored category", {c}, c, false},
        {"no category passes", {c}, QString(), true},
        {"another category passes", {c}, QStringLiteral("d"), true},
        {"an empty set lets everything pass", {}, c, true},
        {"one of several", {QStringLiteral("a"), c}, c, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<QPCategoryIgnoringErrorHandler> handler =
            QPCategoryIgnoringErrorHandler::createWithIgnoredCategories(row.ignored);
        const Ref<KRAError> error = KRAError::errorWithName(QStringLiteral("E"), QStringLiteral("e"), 0, nullptr,
                                                            row.category);
        const Ref<KRAError> passed = handler->handleError(error.get());
        EXPECT_EQ(passed, row.passes ? error : nullptr);
    }
}
