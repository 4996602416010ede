#include "KRWPContainer.h"

#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"

#include "KRRStroke.h"

#include "Color.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Records what the container asks to draw again.
struct RedrawRecorder : KRWPContainerDelegate {
    void didInvalidateContainer(KRWPContainer*, const Rect& rect) override { rects.push_back(rect); }
    std::vector<Rect> rects;
};

/// The fox sentence in DejaVu Sans 12 laid out in three lines of a box 100 wide.
class KRWPContainerLineEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox,
                                      QStringLiteral("The quick brown fox jumps over the lazy dog"));
        storage->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("plain"),
                                                                              QStringLiteral("DejaVuSans"), 12),
                                          {0, storage->length() + 1});
        controller = KRWPController::create(storage.get());
        manager = KRWPLayoutManager::create(controller.get());
        Ref<KRWPContainer> made = KRWPContainer::create(Rect::makeXYWH(0, 0, 100, 100), manager.get(), 0);
        manager->addContainer(made.get());
        box = made.get();
        manager->layoutAll(0);
        box->setDelegate(&redraws);
    }

    void TearDown() override
    {
        manager->cleanup();
        storage->setController(nullptr);
    }

    Ref<scriveltest::LayoutTestDocument<>> document = scriveltest::LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    KRWPContainer* box = nullptr;
    RedrawRecorder redraws;
};

TEST_F(KRWPContainerLineEditingTest, RemovingLinesFromTheEndKeepsAtLeastOne)
{
    ASSERT_EQ(box->countLines(), 3u);
    const Rect lastErasable = box->lineFragmentAtIndex(2)->erasableBounds();
    EXPECT_TRUE(box->removeLineFragmentCount(1));
    EXPECT_EQ(box->countLines(), 2u);
    EXPECT_EQ(box->range(), (Range{0, 31})) << "the container ends with its last line";
    EXPECT_EQ(box->contentBottom(), box->lineFragmentAtIndex(1)->contentBottom());
    ASSERT_EQ(redraws.rects.size(), 1u);
    EXPECT_LE(redraws.rects[0].origin.y, lastErasable.origin.y) << "the removed line is redrawn where it was";
    EXPECT_GE(redraws.rects[0].maxY(), lastErasable.maxY());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(box->removeLineFragmentCount(2));
    EXPECT_EQ(box->countLines(), 2u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Can't remove all the lineFragments")));
}

TEST_F(KRWPContainerLineEditingTest, CuttingAtAnIndexDropsLaterLinesAndShortensTheLastNeverTheFirst)
{
    struct Case {
        std::uint32_t index;
        std::uint32_t lines;
        std::uint32_t lastLength;
    } cases[] = {{20, 2u, 4u}, {16, 1u, 16u}, {4, 1u, 4u}, {0, 1u, 16u}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.index);
        manager->layoutAll(0);
        box->truncateLineFragmentsAtCharIndex(test.index);
        ASSERT_EQ(box->countLines(), test.lines);
        const KRWPLineFragment& last = *box->lineFragmentArray().back();
        EXPECT_EQ(last.length(), test.lastLength);
        const std::vector<KRWPGlyphRecord>& glyphs = last.glyphVector();
        ASSERT_FALSE(glyphs.empty());
        EXPECT_LE(glyphs.back().offset, test.lastLength) << "no glyph of the text cut off stays";
    }
}

TEST_F(KRWPContainerLineEditingTest, ABorderedParagraphsLastLineReachesBelowTheContainer)
{
    KRWPLayoutState state;
    const Rect before = box->lineFragmentAtIndex(2)->erasableBounds();
    box->fixSpaceAfterForParagraphBorder(&state);
    EXPECT_EQ(box->lineFragmentAtIndex(2)->erasableBounds(), before) << "neither border nor fill";

    Ref<KRRStroke> stroke = KRRStroke::make();
    stroke->setColor(Color::black().get());
    stroke->setWidth(2);
    state.mParStrokeProperty = stroke.get();
    state.mParStrokeWidth = 2;
    box->fixSpaceAfterForParagraphBorder(&state);
    EXPECT_EQ(box->lineFragmentAtIndex(2)->erasableBounds().maxY(), 100 + 2 + 2 + 6);
    EXPECT_EQ(box->lineFragmentAtIndex(2)->erasableBounds().origin.y, before.origin.y);
}

TEST_F(KRWPContainerLineEditingTest, TheWidestLineAndTheFirstLinesHeightMeasureTheText)
{
    // A wrapped line's run counts its final space, which may hang past the edge.
    EXPECT_GT(box->maxTextWidth(), 80);
    EXPECT_EQ(box->minimumHeightForLayoutOnPage(), box->lineFragmentAtIndex(0)->contentBottom());

    // A final paragraph break takes no width of its own.
    const QString words = QStringLiteral("Hello there");
    std::vector<float> widths;
    for (const QString& text : {words, words + u'\n'}) {
        storage->replaceCharactersInRange({0, storage->length()}, text);
        manager->layoutAll(0);
        ASSERT_EQ(box->lineFragmentAtIndex(0)->range().location, 0u);
        widths.push_back(box->maxTextWidth());
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[1], widths[0]);

    // A first line pushed below the container's top asks for no room.
    box->offsetLineFragmentsBy(5);
    EXPECT_EQ(box->minimumHeightForLayoutOnPage(), 0);
}

} // namespace
