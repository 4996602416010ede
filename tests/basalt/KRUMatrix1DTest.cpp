#include "KRUMatrix1D.h"
#include "KRUMatrix1DEnumerator.h"
#include "KRUNonretainedMatrix1D.h"

#include "CollectionTestObjects.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>


namespace {

/// One-letter strings kept alive for matrices that do not keep them.
class Letters {
public:
    Object* operator()(char letter)
    {
        Ref<String>& object = m_objects[letter];
        if (!object)
            object = str(QString(QLatin1Char(letter)));
        return object.get();
    }

private:
    std::map<char, Ref<String>> m_objects;
};

/// The populated region row by row ("." for an empty slot, "/" between rows).
QString layout(const KRUMatrix& matrix)
{
    QStringList rows;
    const KRUMatrixSize size = matrix.populatedSize();
    for (std::uint16_t row = 0; row < size.rows; ++row) {
        QString text;
        for (std::uint16_t column = 0; column < size.columns; ++column) {
            const Object* object = matrix.objectAt({column, row});
            text += object ? object->description() : QStringLiteral(".");
        }
        rows << text;
    }
    return rows.join(QLatin1Char('/'));
}

/// Fills a matrix from a layout as `layout` writes it.
void fill(KRUMatrix& matrix, Letters& letters, const char* picture)
{
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    for (const char* cursor = picture; *cursor; ++cursor) {
        if (*cursor == '/') {
            ++row;
            column = 0;
            continue;
        }
        if (*cursor != '.')
            matrix.setObject(letters(*cursor), {column, row});
        ++column;
    }
}

QStringList sorted(const Set* set)
{
    QStringList names = collectiontest::describe(set);
    names.sort();
    return names;
}

} // namespace

TEST(KRUMatrix1DTest, GrowsInTilesOfRowsUpToTheMaximum)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(1000, 10);
    EXPECT_EQ(matrix->bufferSize(), 0u);
    matrix->setObject(letters('a'), {3, 200});
    EXPECT_EQ(matrix->numberOfTiles(), 2u);
    EXPECT_EQ(matrix->bufferSize(), 2560u);
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{4, 201}));
    EXPECT_EQ(matrix->objectCount(), 1u);
    EXPECT_EQ(matrix->count(), 804);
    EXPECT_EQ(matrix->KRUMatrix1DIndexAsCoordinates(25), (KRUMatrixCoordinates{5, 2}));

    const Ref<KRUNonretainedMatrix1D> small = KRUNonretainedMatrix1D::make(100, 10);
    small->setObject(letters('a'), {0, 0});
    EXPECT_EQ(small->bufferSize(), 1000u) << "capped at the maximum rows, not a whole tile";

    const Ref<KRUNonretainedMatrix1D> preallocated = KRUNonretainedMatrix1D::makeWithRowsPerTile(16, 40, 3, true);
    EXPECT_EQ(preallocated->bufferSize(), 120u);
    EXPECT_EQ(preallocated->numberOfTiles(), 3u);
    EXPECT_EQ(preallocated->populatedSize(), (KRUMatrixSize{0, 0}));
}

TEST(KRUMatrix1DTest, StoringInALowerTileKeepsTheTilesAbove)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(1000, 10);
    matrix->setObject(letters('a'), {1, 300});
    matrix->setObject(letters('b'), {2, 0});
    matrix->setObject(letters('c'), {3, 200});
    EXPECT_EQ(matrix->numberOfTiles(), 3u);
    EXPECT_EQ(matrix->bufferSize(), 3840u);
    EXPECT_EQ(matrix->objectAt({1, 300}), letters('a'));
    EXPECT_EQ(matrix->objectCount(), 3u);
}

TEST(KRUMatrix1DTest, PopulatedSizeFollowsTheObjects)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(20, 10);
    EXPECT_EQ(matrix->setObject(letters('a'), {2, 5}), nullptr);
    matrix->setObject(letters('b'), {7, 1});
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{8, 6}));
    EXPECT_EQ(matrix->setObject(nullptr, {7, 1}).get(), letters('b'));
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{3, 6}));
    EXPECT_EQ(matrix->setObject(letters('a'), {2, 5}).get(), letters('a')) << "the very object: nothing changes";
    EXPECT_EQ(matrix->objectCount(), 1u);
    EXPECT_EQ(matrix->setObject(letters('c'), {2, 5}).get(), letters('a'));
    EXPECT_EQ(matrix->objectCount(), 1u);
    matrix->setObject(nullptr, {2, 5});
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{0, 0}));
    EXPECT_EQ(matrix->objectCount(), 0u);

    fill(*matrix, letters, "a../.../..b/c..");
    matrix->setObject(nullptr, {0, 3}); // the last row goes, and the empty row above it
    EXPECT_EQ(layout(*matrix), QStringLiteral("a../.../..b"));
    matrix->setObject(nullptr, {2, 2});
    EXPECT_EQ(layout(*matrix), QStringLiteral("a"));
}

TEST(KRUMatrix1DTest, PositionsBeyondTheMaximumAreReported)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(4, 3);
    matrix->setObject(letters('a'), {0, 0});
    EXPECT_EQ(matrix->objectAt({2, 3}), nullptr) << "empty but inside: no report";
    EXPECT_EQ(matrix->objectAccessorFunction()(matrix.get(), {0, 0}), letters('a'));
    EXPECT_THROW(matrix->objectAt({3, 0}), Exception);
    EXPECT_THROW(matrix->setObject(letters('b'), {0, 4}), Exception);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(matrix->objectAt({3, 9}), nullptr);
    EXPECT_EQ(matrix->setObject(letters('b'), {5, 0}), nullptr);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Function: KRUNonretainedMatrix1DAccessObject")));
    EXPECT_TRUE(messages.contains(QStringLiteral("column index (3) beyond bounds (must be < 3)")));
    EXPECT_TRUE(messages.contains(QStringLiteral("row index (9) beyond bounds (must be < 4)")));
    EXPECT_TRUE(messages.contains(QStringLiteral("column index (5) beyond bounds (must be < 3)")));
    EXPECT_TRUE(messages.contains(QStringLiteral("File: src/basalt/KRUMatrix\n")));
    EXPECT_EQ(matrix->objectCount(), 1u);
}

TEST(KRUMatrix1DTest, InsertingAndRemovingRows)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(10, 4);
    fill(*matrix, letters, "a/b/c");
    matrix->insertRows(2, 1);
    EXPECT_EQ(layout(*matrix), QStringLiteral("a/././b/c"));
    EXPECT_EQ(matrix->objectAt({0, 3}), letters('b'));
    EXPECT_EQ(matrix->objectAt({0, 4}), letters('c'));
    EXPECT_EQ(matrix->populatedSize().rows, 5u);

    const Ref<MutableSet> removed = matrix->removeRows(1, 0);
    EXPECT_EQ(sorted(removed.get()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(matrix->objectAt({0, 2}), letters('b'));
    EXPECT_EQ(matrix->objectAt({0, 3}), letters('c'));
    EXPECT_EQ(layout(*matrix), QStringLiteral("././b/c"));
    EXPECT_EQ(matrix->objectCount(), 2u);

    EXPECT_EQ(matrix->removeRows(1, 0), nullptr) << "an empty row gives nothing back";
    EXPECT_EQ(matrix->removeRows(3, 9), nullptr);
    EXPECT_EQ(sorted(matrix->removeRows(50, 1).get()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{0, 0}));
    EXPECT_EQ(matrix->objectCount(), 0u);
}

TEST(KRUMatrix1DTest, InsertingRowsInSomeColumnsOnly)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(10, 4);
    fill(*matrix, letters, "abc/def");
    matrix->insertRows(1, 0, 1, 1);
    EXPECT_EQ(layout(*matrix), QStringLiteral("a.c/dbf/.e."));
    matrix->insertRows(1, 5); // at or beyond the populated rows
    EXPECT_EQ(layout(*matrix), QStringLiteral("a.c/dbf/.e."));
    EXPECT_EQ(matrix->objectCount(), 6u);
}

TEST(KRUMatrix1DTest, InsertingAndRemovingColumns)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(10, 6);
    fill(*matrix, letters, "abc/def/ghi");
    matrix->insertColumns(2, 1, 0, 1);
    EXPECT_EQ(layout(*matrix), QStringLiteral("a..bc/d..ef/ghi.."));
    matrix->insertColumns(1, 5);
    EXPECT_EQ(layout(*matrix), QStringLiteral("a..bc/d..ef/ghi..")) << "at the populated columns: nothing";
    matrix->insertColumns(1, 0);
    EXPECT_EQ(layout(*matrix), QStringLiteral(".a..bc/.d..ef/.ghi.."));

    const Ref<MutableSet> removed = matrix->removeColumns(3, 2);
    EXPECT_EQ(sorted(removed.get()),
              (QStringList{QStringLiteral("b"), QStringLiteral("e"), QStringLiteral("h"), QStringLiteral("i")}));
    EXPECT_EQ(layout(*matrix), QStringLiteral(".ac/.df/.g."));
    EXPECT_EQ(matrix->objectCount(), 5u);
    EXPECT_EQ(sorted(matrix->removeColumns(9, 2).get()), (QStringList{QStringLiteral("c"), QStringLiteral("f")}));
    EXPECT_EQ(layout(*matrix), QStringLiteral(".a/.d/.g"));
    EXPECT_EQ(matrix->removeColumns(1, 0), nullptr);
    EXPECT_EQ(layout(*matrix), QStringLiteral("a/d/g"));
}

TEST(KRUMatrix1DTest, InsertionsThatWouldOverflowAreReportedAndChangeNothing)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(3, 3);
    fill(*matrix, letters, "ab/c.");
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    matrix->insertColumns(2, 0); // column b would leave its row
    matrix->insertColumns(3, 0);
    matrix->insertRows(2, 0); // row c would leave the matrix
    EXPECT_EQ(layout(*matrix), QStringLiteral("ab/c."));
    EXPECT_EQ(matrix->objectCount(), 3u);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("column index (3) beyond bounds (must be < 3)")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Trying to memmove a 0-length region.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("rowIndex (3) beyond bounds (must be < 3)")));
}

TEST(KRUMatrix1DTest, SwappingRows)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::makeWithRowsPerTile(2, 10, 3, false);
    fill(*matrix, letters, "ab./..c");
    matrix->swapRow(0, 1);
    EXPECT_EQ(layout(*matrix), QStringLiteral("..c/ab."));
    matrix->swapRow(1, 6);
    EXPECT_EQ(layout(*matrix), QStringLiteral("..c/.../.../.../.../.../ab."));
    EXPECT_EQ(matrix->numberOfTiles(), 4u);
    matrix->swapRow(8, 9);
    EXPECT_EQ(matrix->populatedSize().rows, 7u) << "two rows beyond the populated ones: nothing";
    matrix->swapRow(0, 8);
    EXPECT_EQ(matrix->populatedSize().rows, 9u);
    EXPECT_EQ(matrix->objectAt({2, 8}), letters('c'));
    EXPECT_THROW(matrix->swapRow(0, 10), Exception);
}

TEST(KRUMatrix1DTest, SubMatricesMoveTheRectToTheOrigin)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(300, 5);
    fill(*matrix, letters, "abcd/efgh/ijkl");
    const Ref<KRUNonretainedMatrix1D> sub = matrix->nonretainedSubMatrixForMatrixRect({{1, 1}, {2, 200}});
    ASSERT_TRUE(sub);
    EXPECT_EQ(layout(*sub), QStringLiteral("fg/jk"));
    EXPECT_EQ(sub->objectCount(), 4u);
    EXPECT_EQ(sub->maxSize(), matrix->maxSize());
    EXPECT_EQ(matrix->numberOfTiles(), 2u) << "the source grows to the rect's last row";

    const Ref<KRUNonretainedMatrix1D> empty = matrix->nonretainedSubMatrixForMatrixRect({{0, 0}, {0, 0}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->objectCount(), 0u);

    EXPECT_THROW(matrix->nonretainedSubMatrixForMatrixRect({{4, 0}, {2, 1}}), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(matrix->nonretainedSubMatrixForMatrixRect({{4, 299}, {2, 2}}), nullptr);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Rect ((4,299)(2,2)) exceeds maximum number of columns for matrix (5)")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Rect ((4,299)(2,2)) exceeds maximum number of rows for matrix (300)")));
}

TEST(KRUMatrix1DTest, EnumerationGoesRowByRowWithPositions)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(10, 4);
    fill(*matrix, letters, ".a/b..c");
    const Ref<KRUMatrix1DEnumerator> positions = objectCast<KRUMatrix1DEnumerator>(matrix->objectEnumerator());
    ASSERT_TRUE(positions);
    const KRUMatrix1DIndexedObject first = positions->nextObjectWithPosition();
    EXPECT_EQ(first.index, 1u);
    EXPECT_EQ(first.object, letters('a'));
    const KRUMatrix1DPositionedObject second = positions->nextObjectWithPositionAsCoordinates();
    EXPECT_EQ(second.coordinates, (KRUMatrixCoordinates{0, 1}));
    EXPECT_EQ(second.object, letters('b'));
    EXPECT_EQ(positions->nextObject().get(), letters('c'));
    EXPECT_EQ(positions->nextObject(), nullptr);
    EXPECT_EQ(positions->nextObjectWithPosition().object, nullptr);
    EXPECT_EQ(positions->nextObjectWithPositionAsCoordinates().coordinates, (KRUMatrixCoordinates{0, 0}));

    const Ref<MutableArray> array = MutableArray::make();
    matrix->addObjectsToArray(*array);
    EXPECT_EQ(collectiontest::describe(array.get()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    testsupport::CapturedLog log;
    EXPECT_EQ(matrix->objectEnumerator()->allObjects(), nullptr);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("No implementation for -[KRUMatrix1DEnumerator allObjects]")));
}

TEST(KRUMatrix1DTest, ObjectsPerformSelectors)
{
    const Ref<collectiontest::Responder> first = collectiontest::Responder::make(QStringLiteral("first"));
    const Ref<collectiontest::Responder> second = collectiontest::Responder::make(QStringLiteral("second"));
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(5, 5);
    matrix->setObject(second.get(), {4, 4});
    matrix->setObject(first.get(), {0, 0});
    matrix->makeObjectsPerformSelectorWithBool(Selector("setVisible:"), true);
    EXPECT_TRUE(first->visible && second->visible);
    matrix->makeObjectsPerformSelector(Selector("record:"), str("x").get());
    EXPECT_EQ(first->calls, QStringList{QStringLiteral("x")});
    EXPECT_EQ(second->calls, QStringList{QStringLiteral("x")});
    matrix->makeObjectsPerformSelectorWithFloat(Selector("record:"), 1.5f);
    EXPECT_EQ(first->calls.last(), QStringLiteral("1.5"));
}

TEST(KRUMatrix1DTest, RemovingObjects)
{
    Letters letters;
    const Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::make(5, 5);
    fill(*matrix, letters, "a.b/..a/a");
    matrix->removeObject(letters('a'));
    EXPECT_EQ(layout(*matrix), QStringLiteral("..b"));
    EXPECT_EQ(matrix->objectCount(), 1u);
    matrix->removeAllObjects();
    EXPECT_EQ(matrix->populatedSize(), (KRUMatrixSize{0, 0}));
    EXPECT_EQ(matrix->objectCount(), 0u);
    EXPECT_EQ(matrix->objectAt({2, 0}), nullptr);
}

TEST(KRUMatrix1DTest, TheOwningMatrixHoldsACountOfEachObject)
{
    const Ref<String> a = str("a");
    const Ref<String> b = str("b");
    const Ref<String> c = str("c");
    {
        const Ref<KRUMatrix1D> matrix = KRUMatrix1D::make(10, 10);
        matrix->setObject(a.get(), {0, 0});
        matrix->setObject(a.get(), {1, 1});
        matrix->setObject(b.get(), {2, 2});
        matrix->setObject(c.get(), {3, 3});
        EXPECT_EQ(a->refCount(), 3);
        EXPECT_EQ(b->refCount(), 2);

        const Ref<Object> copy = matrix->copy();
        ASSERT_TRUE(objectCast<KRUMatrix1D>(copy));
        EXPECT_EQ(a->refCount(), 5) << "the copy holds its own counts";
        EXPECT_EQ(layout(*objectCast<KRUMatrix1D>(copy)), layout(*matrix));
        {
            const Ref<KRUMatrix1D> sub = matrix->subMatrixForMatrixRect({{1, 1}, {2, 2}});
            EXPECT_EQ(layout(*sub), QStringLiteral("a./.b"));
            EXPECT_EQ(b->refCount(), 4);
        }
        EXPECT_EQ(b->refCount(), 3);

        {
            const Ref<Object> previous = matrix->setObject(nullptr, {3, 3});
            EXPECT_EQ(previous.get(), c.get());
            EXPECT_EQ(c->refCount(), 3) << "ours, the copy's, and the one handed back";
        }
        EXPECT_EQ(c->refCount(), 2);

        {
            const Ref<MutableSet> removed = matrix->removeRows(1, 2);
            ASSERT_TRUE(removed);
            EXPECT_EQ(b->refCount(), 3) << "the matrix's count went; the set holds one";
        }
        EXPECT_EQ(b->refCount(), 2);
        matrix->removeObject(a.get());
        EXPECT_EQ(a->refCount(), 3);
    }
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(c->refCount(), 1);

    {
        const Ref<KRUMatrix1D> matrix = KRUMatrix1D::make(10, 10);
        matrix->setObject(a.get(), {0, 0});
        matrix->setObject(a.get(), {0, 1});
        matrix->setObject(b.get(), {5, 5});
        EXPECT_EQ(matrix->removeColumns(1, 0)->count(), 1u);
        EXPECT_EQ(a->refCount(), 1) << "both counts released, though the set holds the object once";
        matrix->removeAllObjects();
        EXPECT_EQ(b->refCount(), 1);
    }
}
