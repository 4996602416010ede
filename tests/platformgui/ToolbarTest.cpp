#include "Toolbar.h"

#include "ToolbarItem.h"

#include "String.h"

#include <gtest/gtest.h>

TEST(ToolbarTest, KeepsItemsInOrderAndTargetsWeakly)
{
    Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("DocumentToolbar"));
    EXPECT_EQ(toolbar->identifier(), QStringLiteral("DocumentToolbar"));
    Ref<ToolbarItem> first = ToolbarItem::create(QStringLiteral("first"));
    Ref<ToolbarItem> second = ToolbarItem::create(ToolbarItemIdentifier::FlexibleSpace);
    toolbar->insertItem(second.get(), 0);
    toolbar->insertItem(first.get(), 0);
    toolbar->insertItem(ToolbarItem::create(QStringLiteral("last")).get(), 99);
    ASSERT_EQ(toolbar->items().size(), 3u);
    EXPECT_EQ(toolbar->items()[0]->itemIdentifier(), QStringLiteral("first"));
    EXPECT_EQ(toolbar->items()[1]->itemIdentifier(), QStringLiteral("NSToolbarFlexibleSpaceItem"));
    EXPECT_EQ(toolbar->items()[2]->itemIdentifier(), QStringLiteral("last"));
    toolbar->removeItemAtIndex(7);
    toolbar->removeItemAtIndex(0);
    EXPECT_EQ(toolbar->items().size(), 2u);

    Ref<String> target = str(QStringLiteral("target"));
    first->setTarget(target.get());
    EXPECT_EQ(first->target(), target.get());
    target = nullptr;
    EXPECT_EQ(first->target(), nullptr);
}
