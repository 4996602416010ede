#include "ColumnMetrics.h"

#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPMargins.h"
#include "KRWPPadding.h"
#include "KRWPRulerController.h"
#include "KRWPRulerView.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "ScrivelPagedSupport.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::TestPrintInfo;

/// A text box's controller: it shows its text in a frame.
class FramedController : public KRWPController {
    TV_OBJECT(FramedController)
public:
    static Ref<FramedController> make() { return Ref<FramedController>::adopt(new FramedController); }
    KRWPFrame* textFrame() const override { return frame.get(); }
    Ref<KRWPFrame> frame;

protected:
    FramedController() = default;
    ~FramedController() override = default;
};

TV_DEFINE_CLASS(FramedController, KRWPController)

class TestRulerView : public KRWPRulerView {
public:
    View* clientView() const override { return nullptr; }
    Rect pageRect() const override { return page; }
    Rect page = Rect::makeXYWH(0, 0, 600, 800);
};

class ColumnMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeLayoutStylesheet(host.get()); }

    Ref<scriveltest::PagedTestDocument> host = scriveltest::PagedTestDocument::make();
    Ref<KRSStylesheet> sheet;
    TestRulerView ruler;
    // Facing pages: the even pages swap the 50 and 40 insets.
    Ref<TestPrintInfo> print = TestPrintInfo::make({600, 800}, KRWPMargins::make(72, 50, 72, 40, 18, 25, true));
};

TEST_F(ColumnMetricsTest, PagedTextSpansThePageBetweenItsMargins)
{
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("Body"));
    Ref<KRWPController> controller = KRWPController::create(storage.get());
    controller->setValue(KRWPPadding::make(0, 12, 0, 8), KRWPLayoutMarginsProperty());
    Ref<KRWPRulerController> rulerController = KRWPRulerController::create(controller.get(), &ruler, print.get());

    const struct {
        unsigned page;
        float origin;
        float width;
    } cases[] = {{0, 50, 600 - 40 - 50}, {1, 40, 600 - 50 - 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const ColumnMetrics metrics(*rulerController, c.page);
        EXPECT_TRUE(metrics.isPaged());
        EXPECT_EQ(metrics.pageIndex(), c.page);
        EXPECT_EQ(metrics.columnOrigin(), c.origin);
        EXPECT_EQ(metrics.columnWidth(), c.width);
        EXPECT_EQ(metrics.leftMargin(), 12);
        EXPECT_EQ(metrics.rightMargin(), 8);
        EXPECT_EQ(metrics.GetRightEdgeLocation(), c.origin + c.width);
        EXPECT_EQ(rulerController->rightEdgeOfColumnOnPage(c.page), c.origin + c.width);
    }
    storage->setController(nullptr);
}

TEST_F(ColumnMetricsTest, ABoxSpansItsFrameInsideThePadding)
{
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("Box"));
    Ref<FramedController> controller = FramedController::make();
    storage->setController(controller.get());
    Ref<KRWPLayoutStyle> style = objectCast<KRWPLayoutStyle>(
        sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QStringLiteral("box"), QStringLiteral("box"),
                                  QString(), nullptr, false));
    style->setValue(KRWPPadding::make(0, 10, 0, 20), KRWPPaddingProperty());
    controller->frame = KRWPFrame::make(nullptr, style.get());
    Ref<KRWPRulerController> rulerController = KRWPRulerController::create(controller.get(), &ruler, print.get());

    const struct {
        float frameWidth;
        float rightEdge;
    } cases[] = {{200, 10 + 170}, {25, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        controller->frame->setSize({c.frameWidth, 50});
        // A box has no pages: the page index given does not count.
        const ColumnMetrics metrics(*rulerController, 3);
        EXPECT_FALSE(metrics.isPaged());
        EXPECT_EQ(metrics.pageIndex(), 0u);
        EXPECT_EQ(metrics.columnOrigin(), 0);
        EXPECT_EQ(metrics.columnWidth(), c.frameWidth);
        EXPECT_EQ(metrics.GetRightEdgeLocation(), c.rightEdge);
    }
    storage->setController(nullptr);
}

} // namespace
