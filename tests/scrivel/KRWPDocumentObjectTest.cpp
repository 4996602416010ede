#include "KRWPDocumentObject.h"

#include "ScrivelTestSupport.h"

#include "MutableArray.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRWPDocumentObjectTest, CountsStayNotCountedWhateverHappens)
{
    Ref<KRWPDocumentObject> wrapper = KRWPDocumentObject::create(String::make(QStringLiteral("misspelling")).get());
    EXPECT_EQ(wrapper->usageCount(), 2147483647u);
    EXPECT_EQ(wrapper->orphanCount(), 2147483647u);
    for (int i = 0; i < 3; ++i) {
        wrapper->incrementUsageCount();
        wrapper->incrementOrphanCount();
    }
    wrapper->decrementUsageCount();
    EXPECT_EQ(wrapper->usageCount(), 2147483647u);
    EXPECT_EQ(wrapper->orphanCount(), 2147483647u);
    EXPECT_EQ(wrapper->description(), QStringLiteral("KRWPDocumentObject with String: misspelling"));
}

TEST(KRWPDocumentObjectTest, ACopyWrapsACopyOfTheObjectOrTheObjectItself)
{
    Ref<MutableArray> list = MutableArray::make({String::make(QStringLiteral("a"))});
    Ref<KRWPDocumentObject> wrapper = KRWPDocumentObject::create(list.get());
    auto copy = objectCast<KRWPDocumentObject>(wrapper->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), wrapper.get());
    ASSERT_TRUE(copy->object());
    EXPECT_NE(copy->object(), list.get()) << "an object that copies itself is copied";
    EXPECT_TRUE(copy->object()->isEqual(list.get()));

    // An object that makes no copies is shared.
    Ref<scriveltest::TestDocumentObject> plain = scriveltest::TestDocumentObject::make();
    Ref<KRWPDocumentObject> sharing = KRWPDocumentObject::create(plain.get());
    auto sharingCopy = objectCast<KRWPDocumentObject>(sharing->copy());
    ASSERT_TRUE(sharingCopy);
    EXPECT_EQ(sharingCopy->object(), plain.get());
}
