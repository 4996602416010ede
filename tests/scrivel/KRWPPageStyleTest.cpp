#include "KRWPPageStyle.h"

#include "KRWPMargins.h"
#include "KRWPPageBorders.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelArchiveSupport.h"

#include "KRRStroke.h"

#include "KRSStylesheet.h"

#include "Color.h"
#include "Dictionary.h"
#include "Null.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

Ref<KRRStroke> strokeOf(float red, float width)
{
    return KRRStroke::strokeWithColor(Color::calibratedRGB(red, 0, 0).get(), width);
}

} // namespace

TEST(KRWPMarginsTest, FacingPagesTradeLeftAndRightOnEvenPages)
{
    Ref<KRWPMargins> standard = KRWPMargins::margins();
    EXPECT_TRUE(standard->isEqual(KRWPMargins::make(72, 72, 72, 72, 18, 25, false).get()));

    Ref<KRWPMargins> margins = KRWPMargins::make(10, 20, 30, 40, 5, 6, true);
    const struct {
        bool facing;
        int page;
        float left;
        float right;
    } rows[] = {{true, 1, 20, 40}, {true, 2, 40, 20}, {true, 3, 20, 40}, {false, 2, 20, 40}, {false, 3, 20, 40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "facing " << row.facing << ", page " << row.page);
        margins->setFacingPages(row.facing);
        EXPECT_EQ(margins->leftInsetForPage(row.page), row.left);
        EXPECT_EQ(margins->rightInsetForPage(row.page), row.right);
    }

    Ref<KRWPMargins> copy = objectCast<KRWPMargins>(margins->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), margins.get());
    EXPECT_TRUE(copy->isEqual(margins.get()));
    EXPECT_EQ(copy->hash(), margins->hash());
    copy->setHeaderInset(7);
    EXPECT_FALSE(copy->isEqual(margins.get()));
    EXPECT_EQ(standard->description(),
              QStringLiteral("<KRWPMargins: topInset=72.000000; leftInset=72.000000; bottomInset=72.000000; "
                             "rightInset=72.000000; headerInset=18.000000; footerInset=25.000000 facingPages=0>"));
}

TEST(KRWPMarginsTest, ArchiveWritesFacingPagesOnlyWhenOnAndReadsMissingLengthsAsZero)
{
    ValueDocument document;
    Ref<KRWPMargins> plain = KRWPMargins::make(10, 20.5f, 30, 40, 5, 6, false);
    const QByteArray text = document.write(plain.get());
    EXPECT_TRUE(text.contains("kr:top=\"10\" kr:left=\"20.5\" kr:bottom=\"30\" kr:right=\"40\" kr:header=\"5\" "
                              "kr:footer=\"6\""))
        << text.constData();
    EXPECT_FALSE(text.contains("facing-pages")) << text.constData();
    Ref<Object> back = document.roundTrip(plain.get());
    EXPECT_TRUE(back && back->isEqual(plain.get()));

    Ref<KRWPMargins> facing = KRWPMargins::make(1, 2, 3, 4, 5, 6, true);
    EXPECT_TRUE(document.write(facing.get()).contains("kr:facing-pages=\"true\""));
    back = document.roundTrip(facing.get());
    EXPECT_TRUE(back && back->isEqual(facing.get()));

    Ref<KRWPMargins> sparse = objectCast<KRWPMargins>(
        document.read(ValueDocument::wrap("kr:top=\"9\">"), KRWPMargins::staticClass()));
    ASSERT_TRUE(sparse);
    EXPECT_TRUE(sparse->isEqual(KRWPMargins::make(9, 0, 0, 0, 0, 0, false).get()));
}

TEST(KRWPPageBordersTest, SidesKeepCopiesOfTheirStrokes)
{
    Ref<KRRStroke> top = strokeOf(0.1f, 1);
    Ref<KRRStroke> left = strokeOf(0.2f, 2);
    Ref<KRRStroke> bottom = strokeOf(0.3f, 3);
    Ref<KRRStroke> right = strokeOf(0.4f, 4);
    Ref<KRWPPageBorders> borders = KRWPPageBorders::make(top.get(), left.get(), bottom.get(), right.get());
    const std::pair<Ref<KRRStroke>, Ref<KRRStroke>> sides[] = {
        {borders->top(), top}, {borders->left(), left}, {borders->bottom(), bottom}, {borders->right(), right}};
    for (const auto& [answered, given] : sides) {
        ASSERT_TRUE(answered);
        EXPECT_NE(answered.get(), given.get());
        EXPECT_TRUE(answered->isEqual(given.get())) << answered->description().toStdString();
    }
    // Changing a stroke that was given or handed out leaves the borders alone.
    top->setWidth(9);
    borders->left()->setWidth(9);
    EXPECT_EQ(borders->top()->width(), 1);
    EXPECT_EQ(borders->left()->width(), 2);

    Ref<KRWPPageBorders> equal = KRWPPageBorders::make(strokeOf(0.1f, 1).get(), left.get(), bottom.get(), right.get());
    EXPECT_TRUE(equal->isEqual(borders.get()));
    EXPECT_EQ(equal->hash(), borders->hash());
    equal->setRight(nullptr);
    EXPECT_FALSE(equal->isEqual(borders.get()));
    EXPECT_FALSE(equal->right());
    Ref<Object> copy = borders->copy();
    EXPECT_TRUE(copy->isEqual(borders.get()));
    EXPECT_TRUE(KRWPPageBorders::pageBorders()->isEqual(KRWPPageBorders::make(nullptr, nullptr, nullptr, nullptr).get()));
}

TEST(KRWPPageBordersTest, ArchiveWritesOneStrokePerSideAndDropsOthers)
{
    ValueDocument document;
    Ref<KRWPPageBorders> leftOnly = KRWPPageBorders::pageBorders();
    leftOnly->setLeft(strokeOf(0.5f, 3).get());
    const QByteArray text = document.write(leftOnly.get());
    EXPECT_EQ(text.count("strokestyle "), 1) << text.constData();
    EXPECT_TRUE(text.contains("side=\"left\"")) << text.constData();
    Ref<KRWPPageBorders> back = objectCast<KRWPPageBorders>(document.roundTrip(leftOnly.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(leftOnly.get())) << back->description().toStdString();
    EXPECT_FALSE(back->top());
    EXPECT_FALSE(back->bottom());
    EXPECT_FALSE(back->right());

    // Replace the side of the written stroke: "between" and a missing side are no page sides.
    for (const char* side : {"kr:side=\"between\"", ""}) {
        SCOPED_TRACE(side);
        QByteArray stored = text;
        stored.replace("kr:side=\"left\"", side);
        stored.replace("side=\"left\"", side);
        Ref<KRWPPageBorders> read =
            objectCast<KRWPPageBorders>(document.read(stored, KRWPPageBorders::staticClass()));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(KRWPPageBorders::pageBorders().get())) << read->description().toStdString();
    }
}

TEST(KRWPPageStyleTest, DefaultAndNullStylesWithTheFourProperties)
{
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    KRWPPageStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRSStyle* standard = sheet->styleWithIdentifier(QStringLiteral("page-style-default"));
    ASSERT_TRUE(dynamic_cast<KRWPPageStyle*>(standard));
    EXPECT_EQ(standard->name(), QStringLiteral("Normal"));
    EXPECT_EQ(standard->properties()->count(), 4u);
    EXPECT_TRUE(standard->valueForProperty(KRWPMarginsProperty())->isEqual(KRWPMargins::margins().get()));
    EXPECT_TRUE(standard->valueForProperty(KRWPPageBordersProperty())->isEqual(KRWPPageBorders::pageBorders().get()));
    EXPECT_FALSE(standard->valueForProperty(KRWPPageFillProperty()));
    EXPECT_TRUE(isNullObject(standard->overridePropertyMap()->objectForKey(KRWPDrawablesProperty()).get()));

    KRSStyle* null = sheet->styleWithIdentifier(QStringLiteral("page-style-null"));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->name(), QStringLiteral("[Null]"));
    EXPECT_FALSE(null->overridePropertyMap());
    EXPECT_EQ(KRWPPageStyle::userVisibleClassName(), QStringLiteral("Page"));

    // Fill and drawables are kept as given.
    Ref<Object> fill = str(QStringLiteral("any fill"));
    standard->setValue(fill, KRWPPageFillProperty());
    EXPECT_EQ(standard->valueForProperty(KRWPPageFillProperty()).get(), fill.get());
    EXPECT_FALSE(standard->isValidProperty(QStringLiteral("columns")));
}
