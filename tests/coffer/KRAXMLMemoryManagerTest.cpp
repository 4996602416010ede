#include "PackageTestSupport.h"

#include "KRAXMLBucketPoolMemoryManager.h"
#include "KRAXMLMemoryManager.h"

#include "Exception.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <gtest/gtest.h>

using namespace coffertest;
using pkgtest::DefaultScope;

namespace {

class KRAXMLMemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureArchiving();
        ASSERT_TRUE(KRAXMLMemoryManager::initialManager());
        ASSERT_FALSE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    }
    void TearDown() override
    {
        // A failed test must not leave libxml2 on the pool for the tests after it.
        while (KRAXMLBucketPoolMemoryManager::isManagerBeingUsed())
            KRAXMLBucketPoolMemoryManager::stopReadManager();
    }

    static xmlFreeFunc currentFree()
    {
        xmlFreeFunc freeFunc = nullptr;
        xmlMallocFunc mallocFunc = nullptr;
        xmlReallocFunc reallocFunc = nullptr;
        xmlStrdupFunc strdupFunc = nullptr;
        xmlMemGet(&freeFunc, &mallocFunc, &reallocFunc, &strdupFunc);
        return freeFunc;
    }
};

TEST_F(KRAXMLMemoryManagerTest, RequestsTakeTheirBucketsAndFreedElementsComeBack)
{
    KRAXMLBucketPoolMemoryManager::startReadManager();
    ASSERT_TRUE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    const struct {
        std::size_t request;
        std::uint32_t element;
    } cases[] = {{3, 4}, {17, 24}, {61, 512}, {4096, 4096}, {5000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        void* memory = KRABPMalloc(c.request);
        ASSERT_TRUE(memory);
        EXPECT_EQ(KRAXMLBucketPoolMemoryManager::elementSize(memory), c.element);
        // What libxml2 stores there is aligned as the system allocator would align it.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 16, 0u);
    }

    void* freed = KRABPMalloc(24);
    KRABPFree(freed);
    EXPECT_EQ(KRABPMalloc(17), freed);

    // After a long run of frees (a tree going away) nothing is kept for reuse.
    std::vector<void*> many;
    for (int i = 0; i < 101; ++i)
        many.push_back(KRABPMalloc(24));
    for (void* memory : many)
        KRABPFree(memory);
    EXPECT_NE(KRABPMalloc(24), many.back());

    // Reallocating within the element keeps it; growing copies the contents.
    char* text = KRABPStrdup("pool");
    EXPECT_EQ(KRAXMLBucketPoolMemoryManager::elementSize(text), 8u);
    EXPECT_EQ(KRABPRealloc(text, 7), text);
    char* grown = static_cast<char*>(KRABPRealloc(text, 40));
    EXPECT_STREQ(grown, "pool");
    EXPECT_EQ(KRAXMLBucketPoolMemoryManager::elementSize(grown), 48u);
    KRAXMLBucketPoolMemoryManager::stopReadManager();
}

TEST_F(KRAXMLMemoryManagerTest, PoolSizeFollowsTheDefaultWithinItsBounds)
{
    const struct {
        const char* kilobytes;
        std::size_t poolSize;
    } cases[] = {{nullptr, 1048576}, {"0", 1048576}, {"64", 131072}, {"512", 524288}, {"100000", 16777216}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kilobytes ? c.kilobytes : "absent");
        DefaultScope size(QStringLiteral("XMLReadPoolSize"), c.kilobytes ? QString::fromUtf8(c.kilobytes) : QString());
        KRAXMLBucketPoolMemoryManager::startReadManager();
        EXPECT_EQ(KRAXMLBucketPoolMemoryManager::poolSize(), c.poolSize);
        KRABPMalloc(8);
        EXPECT_EQ(KRAXMLBucketPoolMemoryManager::reservedBytes(), c.poolSize);
        KRAXMLBucketPoolMemoryManager::stopReadManager();
    }
}

TEST_F(KRAXMLMemoryManagerTest, LargeRequestGetsABlockOfItsOwn)
{
    DefaultScope size(QStringLiteral("XMLReadPoolSize"), QStringLiteral("128"));
    KRAXMLBucketPoolMemoryManager::startReadManager();
    KRABPMalloc(40000);
    ASSERT_EQ(KRAXMLBucketPoolMemoryManager::reservedBytes(), 131072u);
    // Three quarters of the pool size or more, and no room left for it: a block of twice the
    // request, header counted.
    void* large = KRABPMalloc(100000);
    ASSERT_TRUE(large);
    EXPECT_EQ(KRAXMLBucketPoolMemoryManager::reservedBytes(), 131072u + 2 * 100016u);
    KRAXMLBucketPoolMemoryManager::stopReadManager();
}

TEST_F(KRAXMLMemoryManagerTest, NestedStartsKeepOnePoolAndStopReturnsToTheInitialFunctions)
{
    const xmlFreeFunc initialFree = KRAXMLMemoryManager::initialManager()->freeFunc();
    ASSERT_EQ(currentFree(), initialFree);
    // Made by the system allocator before the pool: freed through the initial functions later.
    xmlChar* before = xmlStrdup(BAD_CAST "made before the pool");

    KRAXMLBucketPoolMemoryManager::startReadManager();
    KRAXMLBucketPoolMemoryManager::startReadManager();
    EXPECT_EQ(currentFree(), &KRABPFree);
    // libxml2 builds and frees a whole document on the pool.
    xmlDocPtr document = xmlReadMemory("<a><b x=\"1\"/><c>text</c></a>", 28, nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(document);
    EXPECT_GT(KRAXMLBucketPoolMemoryManager::elementSize(document), 0u);
    xmlFreeDoc(document);
    xmlFree(before);

    KRAXMLBucketPoolMemoryManager::stopReadManager();
    EXPECT_TRUE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    EXPECT_EQ(currentFree(), &KRABPFree);
    KRAXMLBucketPoolMemoryManager::stopReadManager();
    EXPECT_FALSE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    EXPECT_EQ(currentFree(), initialFree);
}

TEST_F(KRAXMLMemoryManagerTest, DisabledDefaultLeavesLibxmlAlone)
{
    DefaultScope off(QStringLiteral("DoNotUseXMLReadPoolAllocator"), QStringLiteral("YES"));
    KRAXMLBucketPoolMemoryManager::startReadManager();
    EXPECT_FALSE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    EXPECT_EQ(currentFree(), KRAXMLMemoryManager::initialManager()->freeFunc());
    // The write manager has its own switch.
    KRAXMLBucketPoolMemoryManager::startWriteManager();
    EXPECT_TRUE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
    KRAXMLBucketPoolMemoryManager::stopWriteManager();
    EXPECT_FALSE(KRAXMLBucketPoolMemoryManager::isManagerBeingUsed());
}

TEST_F(KRAXMLMemoryManagerTest, ManagersOfTheirOwnFunctionsOnly)
{
    EXPECT_THROW(KRAXMLBucketPoolMemoryManager::create(free, malloc, realloc, strdup), Exception);
    Ref<KRAXMLMemoryManager> initial = Ref<KRAXMLMemoryManager>::retain(KRAXMLMemoryManager::initialManager());
    initial->apply();
    EXPECT_EQ(currentFree(), initial->freeFunc());
}

} // namespace
