#include "ValueFormsTestSupport.h"

#include "KRACommon.h"

#include "KRUMatrix1D.h"
#include "KRUNonretainedMatrix1D.h"

#include "TestSupport.h"

#include "String.h"

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

class KRAMatrixFormTest : public ::testing::Test {
protected:
    ValueForms forms;
};

/// Gives back the counts that reading handed to the owner of a non-retaining matrix.
void releaseObjectsOf(KRUNonretainedMatrix1D& matrix)
{
    for (std::uint32_t i = 0; i < matrix.bufferSize(); ++i) {
        if (Object* object = matrix.buffer()[i])
            object->release();
    }
}

TEST_F(KRAMatrixFormTest, OccupiedCellsAreWrittenInBufferOrder)
{
    Ref<String> corner = str("corner");
    Ref<String> later = str("later");
    Ref<KRUNonretainedMatrix1D> matrix = KRUNonretainedMatrix1D::makeWithRowsPerTile(2, 4, 3, false);
    matrix->setObject(later.get(), KRUMatrixCoordinates{2, 1});
    matrix->setObject(corner.get(), KRUMatrixCoordinates{0, 0});
    const QByteArray text = forms.write(matrix.get());
    EXPECT_EQ(text.toStdString(),
              std::string(" kra:ID=\"KRUNonretainedMatrix1D-0\" kr:matrix-num-rows-per-tile=\"2\" "
                          "kr:matrix-max-size-columns=\"3\" kr:matrix-max-size-rows=\"4\">"
                          "<kr:matrix-entry kr:matrix-entry-x-pos=\"0\"><kr:string kra:string=\"corner\"/></kr:matrix-entry>"
                          "<kr:matrix-entry kr:matrix-entry-x-pos=\"5\"><kr:string kra:string=\"later\"/></kr:matrix-entry>"
                          "</kr:document>"));

    Ref<KRUNonretainedMatrix1D> back =
        objectCast<KRUNonretainedMatrix1D>(forms.read(text, &KRUNonretainedMatrix1D::staticClass()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(objectCast<KRUMatrix1D>(back.get()));
    EXPECT_EQ(back->numberOfRowsPerTile(), 2);
    EXPECT_EQ(back->maxSize(), (KRUMatrixSize{3, 4}));
    EXPECT_EQ(back->objectCount(), 2u);
    ASSERT_TRUE(back->objectAt(KRUMatrixCoordinates{0, 0}));
    ASSERT_TRUE(back->objectAt(KRUMatrixCoordinates{2, 1}));
    EXPECT_TRUE(back->objectAt(KRUMatrixCoordinates{0, 0})->isEqual(corner.get()));
    EXPECT_TRUE(back->objectAt(KRUMatrixCoordinates{2, 1})->isEqual(later.get()));
    releaseObjectsOf(*back);
}

TEST_F(KRAMatrixFormTest, RetainingMatrixKeepsItsOwnCountsAndDamagedEntriesAreHandled)
{
    const QByteArray text =
        " kra:ID=\"m-0\" kr:matrix-num-rows-per-tile=\"1\" kr:matrix-max-size-columns=\"300\" "
        "kr:matrix-max-size-rows=\"300\"><kr:matrix-entry kr:matrix-entry-x-pos=\"70000\"><kr:string kra:string=\"far\"/>"
        "</kr:matrix-entry><kr:matrix-entry kr:matrix-entry-x-pos=\"90000\"><kr:string kra:string=\"outside\"/>"
        "</kr:matrix-entry></kr:document>";
    testsupport::CapturedLog log;
    Ref<KRUMatrix1D> back = objectCast<KRUMatrix1D>(forms.read(text, &KRUMatrix1D::staticClass()));
    ASSERT_TRUE(back);
    // A position above 65535 still names its cell: row 233, column 100.
    ASSERT_TRUE(back->objectAt(KRUMatrixCoordinates{100, 233}));
    EXPECT_TRUE(back->objectAt(KRUMatrixCoordinates{100, 233})->isEqual(str("far").get()));
    EXPECT_EQ(back->objectCount(), 1u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Matrix entry position 90000 lies outside")));

    EXPECT_FALSE(forms.read(" kra:ID=\"m-0\" kr:matrix-num-rows-per-tile=\"1\" kr:matrix-max-size-rows=\"3\"/>",
                            &KRUNonretainedMatrix1D::staticClass()));
    EXPECT_FALSE(forms.read(" kra:ID=\"m-0\" kr:matrix-num-rows-per-tile=\"1\" kr:matrix-max-size-columns=\"3\" "
                            "kr:matrix-max-size-rows=\"3\"><kr:matrix-entry/></kr:document>",
                            &KRUNonretainedMatrix1D::staticClass()));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Could not unarchive max number of columns for matrix.")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Could not unarchive position of matrix entry (number 0 of 1).")));
}

} // namespace
