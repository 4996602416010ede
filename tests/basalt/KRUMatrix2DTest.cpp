#include "KRUMatrix2D.h"
#include "KRUMatrix2DEnumerator.h"
#include "KRUNonretainedMatrix2D.h"

#include "CollectionTestObjects.h"

#include "Exception.h"
#include "MutableArray.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>


TEST(KRUMatrix2DTest, GrowsInTilesInBothDirections)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    const Ref<KRUNonretainedMatrix2D> matrix = KRUNonretainedMatrix2D::make();
    EXPECT_TRUE(matrix->buffer().empty());
    EXPECT_EQ(matrix->objectAccessorFunction(), nullptr);

    matrix->setObject(a.get(), {200, 3});
    ASSERT_EQ(matrix->buffer().size(), 256u);
    EXPECT_EQ(matrix->buffer()[0].size(), 128u);
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{201, 4}));

    matrix->setObject(b.get(), {5, 300});
    ASSERT_EQ(matrix->buffer().size(), 256u);
    for (const auto& vector : matrix->buffer())
        ASSERT_EQ(vector.size(), 384u);
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{201, 301}));
    EXPECT_EQ(matrix->objectAt({200, 3}), a.get());
    EXPECT_EQ(matrix->objectAt({5, 300}), b.get());

    // A new column beyond the allocated ones gets vectors as tall as the others.
    matrix->setObject(a.get(), {300, 0});
    ASSERT_EQ(matrix->buffer().size(), 384u);
    EXPECT_EQ(matrix->buffer().back().size(), 384u);
    EXPECT_EQ(matrix->objectCount(), 3u);
    EXPECT_EQ(matrix->count(), 301 * 301);
}

TEST(KRUMatrix2DTest, SmallTilesAndTheEdgeOfSixteenBits)
{
    const Ref<String> a = str("a");
    const Ref<KRUNonretainedMatrix2D> matrix = KRUNonretainedMatrix2D::make(3);
    matrix->setObject(a.get(), {4, 0});
    EXPECT_EQ(matrix->buffer().size(), 6u);
    EXPECT_EQ(matrix->buffer()[0].size(), 3u);
    matrix->setObject(a.get(), {0, 65534});
    EXPECT_EQ(matrix->buffer()[5].size(), 65535u) << "the last tile stops at the largest position";
    EXPECT_EQ(matrix->objectAt({0, 65534}), a.get());
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{5, 65535}));

    // A populated size cannot cover the position 65535.
    EXPECT_THROW(matrix->setObject(a.get(), {65535, 0}), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(matrix->setObject(a.get(), {1, 65535}), nullptr);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("row index (65535) beyond bounds (must be < 65535)")));
    EXPECT_EQ(matrix->objectCount(), 2u);
}

TEST(KRUMatrix2DTest, EmptyingRestoresThePopulatedSize)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    const Ref<KRUNonretainedMatrix2D> matrix = KRUNonretainedMatrix2D::make(4);
    EXPECT_EQ(matrix->objectAt({1000, 1000}), nullptr) << "beyond the allocation: nil, no report";
    matrix->setObject(a.get(), {2, 5});
    EXPECT_EQ(matrix->setObject(b.get(), {7, 1}), nullptr);
    EXPECT_EQ(matrix->setObject(nullptr, {7, 1}).get(), b.get());
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{3, 6}));
    EXPECT_EQ(matrix->setObject(a.get(), {2, 5}).get(), a.get());
    matrix->setObject(nullptr, {2, 5});
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{0, 0}));
    EXPECT_EQ(matrix->objectCount(), 0u);
    EXPECT_EQ(matrix->buffer().size(), 8u) << "the storage stays";
    EXPECT_EQ(matrix->objectAt({100, 100}), nullptr);
}

TEST(KRUMatrix2DTest, EnumerationAndWalksGoRowByRow)
{
    const Ref<collectiontest::Responder> first = collectiontest::Responder::make(QStringLiteral("first"));
    const Ref<collectiontest::Responder> second = collectiontest::Responder::make(QStringLiteral("second"));
    const Ref<collectiontest::Responder> third = collectiontest::Responder::make(QStringLiteral("third"));
    const Ref<KRUNonretainedMatrix2D> matrix = KRUNonretainedMatrix2D::make(2);
    matrix->setObject(third.get(), {2, 1});
    matrix->setObject(first.get(), {1, 0});
    matrix->setObject(second.get(), {0, 1});

    const Ref<Enumerator> enumerator = matrix->objectEnumerator();
    EXPECT_EQ(enumerator->nextObject().get(), first.get());
    EXPECT_EQ(enumerator->nextObject().get(), second.get());
    EXPECT_EQ(enumerator->nextObject().get(), third.get());
    EXPECT_EQ(enumerator->nextObject(), nullptr);
    EXPECT_EQ(enumerator->nextObject(), nullptr);

    const Ref<MutableArray> array = MutableArray::make();
    matrix->addObjectsToArray(*array);
    EXPECT_EQ(collectiontest::describe(array.get()),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    matrix->makeObjectsPerformSelector(Selector("record:"), str("x").get());
    matrix->makeObjectsPerformSelectorWithBool(Selector("setVisible:"), true);
    EXPECT_EQ(second->calls, QStringList{QStringLiteral("x")});
    EXPECT_TRUE(first->visible && second->visible && third->visible);

    testsupport::CapturedLog log;
    EXPECT_EQ(matrix->objectEnumerator()->allObjects(), nullptr);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("No implementation for -[KRUMatrix2DEnumerator allObjects]")));
}

TEST(KRUMatrix2DTest, RemovingObjects)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    const Ref<KRUNonretainedMatrix2D> matrix = KRUNonretainedMatrix2D::make(4);
    matrix->setObject(a.get(), {0, 0});
    matrix->setObject(a.get(), {6, 6});
    matrix->setObject(b.get(), {1, 2});
    matrix->removeObject(a.get());
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{2, 3}));
    EXPECT_EQ(matrix->objectCount(), 1u);
    matrix->removeAllObjects();
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{0, 0}));
    EXPECT_EQ(matrix->objectAt({1, 2}), nullptr);
}

TEST(KRUMatrix2DTest, TheOwningMatrixHoldsACountOfEachObject)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    {
        const Ref<KRUMatrix2D> matrix = KRUMatrix2D::make(4);
        matrix->setObject(a.get(), {0, 0});
        matrix->setObject(a.get(), {9, 9});
        matrix->setObject(b.get(), {1, 1});
        EXPECT_EQ(a->refCount(), 3);
        {
            const Ref<Object> previous = matrix->setObject(nullptr, {9, 9});
            EXPECT_EQ(previous.get(), a.get());
        }
        EXPECT_EQ(a->refCount(), 2);
        matrix->removeObject(b.get());
        EXPECT_EQ(b->refCount(), 1);
        matrix->setObject(b.get(), {3, 3});
    }
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
}
