#include "KRUPDFPasswordFormatter.h"

#include "AttributedString.h"
#include "Beep.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRUPDFPasswordFormatterTest, AcceptsPrintableASCIIOnly)
{
    int beeps = 0;
    const BeepHandler previous = setBeepHandler([&] { ++beeps; });
    const Ref<KRUPDFPasswordFormatter> formatter = KRUPDFPasswordFormatter::create();
    struct Case {
        char16_t character;
        bool accepted;
    } cases[] = {
        {31, false}, {32, true}, {u'a', true}, {126, true}, {127, false}, {157, false}, {158, false}, {0xE9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.character));
        QString replacement = QStringLiteral("untouched");
        QString error = QStringLiteral("untouched");
        const QString text = QStringLiteral("ab") + QChar(c.character);
        EXPECT_EQ(formatter->isPartialStringValid(text, &replacement, &error), c.accepted);
        EXPECT_EQ(replacement, QStringLiteral("untouched"));
        EXPECT_EQ(error, QStringLiteral("untouched"));
    }
    EXPECT_EQ(beeps, 5);
    setBeepHandler(previous);
}

TEST(KRUPDFPasswordFormatterTest, TextIsTheValue)
{
    const Ref<KRUPDFPasswordFormatter> formatter = KRUPDFPasswordFormatter::create();
    EXPECT_EQ(formatter->stringForObjectValue(str("secret").get()), QStringLiteral("secret"));
    EXPECT_EQ(formatter->stringForObjectValue(Number::fromDouble(3).get()), QStringLiteral(""));
    EXPECT_FALSE(formatter->stringForObjectValue(nullptr).isNull());
    EXPECT_FALSE(formatter->attributedStringForObjectValue(str("secret").get(), nullptr));

    Ref<Object> value;
    ASSERT_TRUE(formatter->getObjectValue(&value, QStringLiteral("pw"), nullptr));
    EXPECT_EQ(value->description(), QStringLiteral("pw"));
    EXPECT_FALSE(formatter->getObjectValue(&value, QString(), nullptr));
}
