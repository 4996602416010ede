#include "KRWPPagedLayoutManager.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPageBodySupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pagebodytest::BodyTestDocument;
using pagebodytest::BodyTestPage;
using pagebodytest::BodyTestPageController;
using pagebodytest::BodyTestPrintInfo;

constexpr float kBodyPageWidth = 400;
constexpr float kBodyPageHeight = 600;

/// A body text in DejaVu Sans 12 on pages of 400 × 600 points with margins of 50 above and below
/// and 40 at the sides, laid out by a paged manager into the pages of a test page controller.
class KRWPPagedLayoutManagerPageBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPSectionStyle::registerClass();
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        setMargins(KRWPMargins::make(50, 40, 50, 40, 20, 20, false));
    }
    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (body)
            body->setController(nullptr);
    }

    void setMargins(Ref<KRWPMargins> margins)
    {
        document->setPrintInfo(BodyTestPrintInfo::make({kBodyPageWidth, kBodyPageHeight}, std::move(margins)).get());
    }

    KRWPParagraphStyle* style() const
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12);
    }

    void setUpBody(const QString& text)
    {
        body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
        body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
        controller = KRWPController::create(body.get());
        controller->setServices(&document->services);
        pages = BodyTestPageController::make();
        manager = KRWPPagedLayoutManager::create(controller.get(), pages.get());
        controller->addLayoutManager(manager.get());
    }

    /// A layout style of the sheet with the columns, layout margins and continuity given.
    Ref<KRWPLayoutStyle> layoutStyle(unsigned columns, Ref<KRWPPadding> margins, bool continuous)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(KRWPColumns::columnsWithColumnCount(columns, true), KRWPColumnsProperty());
        if (margins)
            map->setObject(margins, KRWPLayoutMarginsProperty());
        map->setObject(Number::fromBool(continuous), KRWPLayoutContinuousProperty());
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                     QStringLiteral("layout-%1").arg(++made),
                                                                     KRWPLayoutStyle::defaultStyleIdentifier(),
                                                                     map.get(), false));
    }

    /// The layout style of the text's first region.
    void setFirstLayoutStyle(KRWPLayoutStyle* layout) { body->addObject(layout, kLayoutStyleTable, {0, 1}); }
    /// A layout break before the character, the style applying after it; every paragraph keeps
    /// the body style.
    void insertLayoutBreak(KRWPLayoutStyle* layout, std::uint32_t at)
    {
        body->insertLayoutStyle(layout, at);
        body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
    }

    /// The body containers of the page, in column order.
    std::vector<KRWPContainer*> columnsOf(std::uint32_t pageIndex) const
    {
        std::vector<KRWPContainer*> found;
        for (const Ref<KRWPContainer>& container : manager->containers())
            if (container->pageIndex() == pageIndex && container->range().length > 0)
                found.push_back(container.get());
        return found;
    }

    Ref<BodyTestDocument> document = BodyTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> body;
    Ref<KRWPController> controller;
    Ref<BodyTestPageController> pages;
    Ref<KRWPPagedLayoutManager> manager;
    int made = 0;
};

QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text;
}

TEST_F(KRWPPagedLayoutManagerPageBodyTest, RegionInsetsNarrowTheColumnToNoLessThan36Points)
{
    // The body is 320 wide.
    struct Case {
        const char* name;
        float left;
        float right;
        float x;
        float width;
    };
    const Case cases[] = {
        {"plain insets", 10, 20, 50, 290},
        {"insets wider than the body", 300, 100, 40 + 300 - 0.75f * 116, 36},
        {"one inset wider than the body", 0, 400, 40, 36},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        setUpBody(QStringLiteral("Some text"));
        setFirstLayoutStyle(layoutStyle(1, KRWPPadding::make(0, each.left, 0, each.right), true).get());
        manager->layoutAll(0);
        const std::vector<KRWPContainer*> columns = columnsOf(0);
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_FLOAT_EQ(columns[0]->frameBounds().origin.x, each.x);
        EXPECT_FLOAT_EQ(columns[0]->frameBounds().size.width, each.width);
        manager->cleanup();
        body->setController(nullptr);
    }
}

TEST_F(KRWPPagedLayoutManagerPageBodyTest, SpaceBeforeARegionLeavesAtLeast36PointsOfBody)
{
    setUpBody(QStringLiteral("Some text"));
    setFirstLayoutStyle(layoutStyle(1, KRWPPadding::make(1000, 0, 0, 0), true).get());
    manager->layoutAll(0);
    const std::vector<KRWPContainer*> columns = columnsOf(0);
    ASSERT_EQ(columns.size(), 1u);
    // The body is 500 high from y 50.
    EXPECT_FLOAT_EQ(columns[0]->frameBounds().origin.y, 50 + 500 - 36);
    EXPECT_GT(columns[0]->countLines(), 0u);
}

TEST_F(KRWPPagedLayoutManagerPageBodyTest, FacingPagesSwapTheRegionInsetsOnEvenPages)
{
    setMargins(KRWPMargins::make(50, 60, 50, 30, 20, 20, true));
    setUpBody(QStringLiteral("First page\x05Second page"));
    setFirstLayoutStyle(layoutStyle(1, KRWPPadding::make(0, 10, 0, 20), true).get());
    manager->layoutAll(0);
    const std::vector<KRWPContainer*> first = columnsOf(0);
    const std::vector<KRWPContainer*> second = columnsOf(1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Page 1: inner margin 60 on the left, then the left inset 10.
    EXPECT_FLOAT_EQ(first[0]->frameBounds().origin.x, 60 + 10);
    EXPECT_FLOAT_EQ(first[0]->frameBounds().size.width, kBodyPageWidth - 90 - 30);
    // Page 2, a left-hand page: the margins swap and so do the insets.
    EXPECT_FLOAT_EQ(second[0]->frameBounds().origin.x, 30 + 20);
    EXPECT_FLOAT_EQ(second[0]->frameBounds().size.width, kBodyPageWidth - 90 - 30);
}

TEST_F(KRWPPagedLayoutManagerPageBodyTest, ColumnsAboveAContinuousBreakEndLevelAtTheLeastHeightThatHoldsThem)
{
    const QString text = words(90);
    setUpBody(text);
    setFirstLayoutStyle(layoutStyle(2, nullptr, false).get());
    insertLayoutBreak(layoutStyle(1, nullptr, true).get(), std::uint32_t(text.size()));
    body->insertString(QStringLiteral("After the columns."), body->length());
    body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
    manager->layoutAll(0);

    const std::vector<KRWPContainer*> columns = columnsOf(0);
    ASSERT_GE(columns.size(), 3u);
    KRWPContainer* left = columns[0];
    KRWPContainer* right = columns[1];
    const float height = left->frameBounds().size.height;
    EXPECT_EQ(right->frameBounds().size.height, height);
    EXPECT_EQ(std::rint(height), height);
    EXPECT_LT(height, 500 - 30);
    // Both columns hold the region's text, up to its break.
    EXPECT_EQ(left->startCharIndex(), 0u);
    EXPECT_EQ(right->range().max(), std::uint32_t(text.size()) + 1);
    // The single column starts under them.
    EXPECT_GE(columns[2]->frameBounds().origin.y, left->frameBounds().maxY());

    // One point lower, the same columns do not hold the text.
    Ref<KRWPLayoutManager> plain = KRWPLayoutManager::create(controller.get());
    for (std::uint32_t k = 0; k < 2; ++k) {
        Rect frame = columns[k]->frameBounds();
        frame.size.height -= 1;
        plain->addContainer(KRWPContainer::create(frame, plain.get(), k).get());
    }
    plain->setLayoutConfigFlags(KRWPLayoutManager::MoreContainersFollow);
    plain->layoutAll(0);
    EXPECT_LT(plain->containerAtIndex(1)->range().max(), std::uint32_t(text.size()) + 1);
    plain->cleanup();
}

TEST_F(KRWPPagedLayoutManagerPageBodyTest, SecondRegionWithoutRoomMovesToTheNextPageWhole)
{
    // Enough one-line paragraphs that less than a line of the body stays free under them.
    setUpBody(QStringLiteral("Line"));
    manager->layoutAll(0);
    const float lineHeight = columnsOf(0).at(0)->lineFragmentAtIndex(0)->boundsRect().size.height;
    ASSERT_GT(lineHeight, 0);
    const int lines = int(std::floor(500 / lineHeight));
    manager->cleanup();
    body->setController(nullptr);

    QString text;
    for (int i = 0; i < lines; ++i)
        text += i + 1 < lines ? QStringLiteral("Line\n") : QStringLiteral("Line");
    const std::uint32_t breakAt = std::uint32_t(text.size());
    setUpBody(text);
    insertLayoutBreak(layoutStyle(2, nullptr, true).get(), breakAt);
    body->insertString(words(20), body->length());
    body->setVisibleParagraphStyle(style(), {0, body->length() + 1});
    manager->layoutAll(0);

    ASSERT_GE(pages->pageCount(), 2u);
    EXPECT_EQ(pages->page(0)->bodyTextRange().max(), breakAt + 1);
    const std::vector<KRWPContainer*> next = columnsOf(1);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0]->startCharIndex(), breakAt + 1);
    EXPECT_EQ(next[0]->layoutIndex(), 1u);
}

} // namespace
