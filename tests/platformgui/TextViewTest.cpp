#include "TextView.h"

#include <gtest/gtest.h>

TEST(TextViewTest, TypingAddsTextOnlyWhileEditable)
{
    Ref<TextView> text = TextView::create(Rect::makeXYWH(0, 0, 100, 40));
    EXPECT_TRUE(text->acceptsFirstResponder());
    text->insertText(QStringLiteral("ab"));
    EXPECT_EQ(text->string(), QStringLiteral("ab"));

    text->setSelectable(false);
    EXPECT_FALSE(text->isEditable());
    EXPECT_FALSE(text->acceptsFirstResponder());
    text->insertText(QStringLiteral("c"));
    EXPECT_EQ(text->string(), QStringLiteral("ab"));

    text->setEditable(true);
    EXPECT_TRUE(text->isSelectable());
    text->setString(QStringLiteral("new"));
    EXPECT_EQ(text->string(), QStringLiteral("new"));
}
