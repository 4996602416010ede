#include "KRWPStorageBufferAccess.h"

#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(KRWPStorageBufferAccessTest, AnswersTheCharactersOfTheRange)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdef"));
    KRWPStorageBufferAccess access(storage.get());
    const char16_t* units = access.bufferForRange({2, 3});
    ASSERT_TRUE(units);
    EXPECT_EQ(QString::fromUtf16(units, 3), QStringLiteral("cde"));
    EXPECT_TRUE(access.bufferForRange({3, 0})) << "an empty range still answers a pointer";
    EXPECT_TRUE(access.bufferForRange({storage->totalLength(), 0})) << "even at the very end";

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_FALSE(access.bufferForRange({4, 10})) << "past the terminator";
}
