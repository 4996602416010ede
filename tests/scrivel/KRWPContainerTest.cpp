#include "KRWPContainer.h"

#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : KRWPContainerDelegate {
    void didInvalidateContainer(KRWPContainer*, const Rect& rect) override { invalidated.push_back(rect); }
    std::vector<Rect> invalidated;
};

/// A line over the range with the box given, glyphs 10 points apart from x 0.
Ref<KRWPLineFragment> makeLine(Range range, const Rect& bounds)
{
    Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    line->setRange(range);
    line->setBoundsRect(bounds);
    std::vector<KRWPGlyphRecord> records(range.length + 1);
    for (std::uint32_t i = 0; i <= range.length; ++i) {
        records[i].glyph = i < range.length ? std::uint16_t(30 + i) : KRWPGlyphRecord::NoGlyph;
        records[i].flags = i < range.length ? 0 : KRWPGlyphRecord::Marker;
        records[i].x = 10.0f * float(i);
        records[i].offset = i;
    }
    line->setGlyphVector(std::move(records));
    return line;
}

} // namespace

TEST(KRWPContainerTest, FrameHeightsAreWholeExceptInTableCells)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const struct {
        int kind;
        float height;
    } rows[] = {{KRWPStorageKindTextBox, 40}, {KRWPStorageKindCell, 40.4f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), row.kind, QStringLiteral("text"));
        Ref<KRWPLayoutManager> manager = KRWPLayoutManager::make(storage.get());
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(1.5f, 2, 30.25f, 40.4f), manager.get(), 0);
        EXPECT_EQ(container->frameBounds(), Rect::makeXYWH(1.5f, 2, 30.25f, row.height));
        EXPECT_EQ(container->scaleTextPercent(), 100);
    }

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPContainer> loose = KRWPContainer::create(Rect::makeXYWH(0, 0, -5, 10), nullptr, 0);
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Bad frameBounds")));
    EXPECT_TRUE(messages.contains(QStringLiteral("bad layoutmgr or controller")));
    EXPECT_EQ(loose->frameBounds().width(), -5) << "reported, kept";
    EXPECT_FALSE(loose->controller());
}

TEST(KRWPContainerTest, RangesOfTextMapToTheirLinesRectangles)
{
    Ref<KRWPContainer> container = KRWPContainer::make();
    container->setFrameBounds(Rect::makeXYWH(0, 0, 300, 100));
    container->setCharacterRange({0, 9});
    container->lineFragmentArray().push_back(makeLine({0, 4}, Rect::makeXYWH(0, 0, 300, 12)));
    container->lineFragmentArray().push_back(makeLine({4, 5}, Rect::makeXYWH(0, 12, 300, 12)));

    EXPECT_EQ(container->rectForRange({1, 2}, false), Rect::makeXYWH(10, 0, 20, 12));
    EXPECT_EQ(container->rectForRange({2, 4}, false), Rect::makeXYWH(0, 0, 40, 24)) << "both lines";
    EXPECT_EQ(container->rectForRange({2, 4}, true), Rect::makeXYWH(20, 0, 20, 12)) << "the first line only";
    EXPECT_EQ(container->rectForRange({20, 2}, false), Rect::zero());
    EXPECT_EQ(container->lineFragmentAtIndex(1)->startCharIndex(), 4u);
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_FALSE(container->lineFragmentAtIndex(2));
        EXPECT_TRUE(log.messages().join(u'\n').contains(
            QStringLiteral("[KRWPContainer lineFragmentAtIndex:] - index 2 beyond bounds 2")));
    }

    RecordingDelegate delegate;
    container->setDelegate(&delegate);
    container->setNeedsDisplayForRange({5, 1}, false, 0);
    container->setNeedsDisplayForRange({5, 1}, true, 2);
    container->setNeedsDisplayForRange({50, 1}, true, 2);
    ASSERT_EQ(delegate.invalidated.size(), 2u) << "a range no line holds draws nothing";
    EXPECT_EQ(delegate.invalidated[0], Rect::makeXYWH(0, 12, 300, 12));
    EXPECT_EQ(delegate.invalidated[1], Rect::makeXYWH(0, 10, 300, 16));

    // Emptied at an index, the container holds no characters and no lines and was redrawn.
    container->setNeedsLayout(true);
    container->makeEmpty(9, KRWPContainer::TextRemains);
    EXPECT_EQ(container->range(), (Range{9, 0}));
    EXPECT_EQ(container->anchoredRange(), (Range{9, 0}));
    EXPECT_EQ(container->countLines(), 0u);
    EXPECT_FALSE(container->needsLayout());
    EXPECT_EQ(container->layoutResultFlags(), std::uint32_t(KRWPContainer::TextRemains));
    ASSERT_EQ(delegate.invalidated.size(), 3u);
    EXPECT_EQ(delegate.invalidated[2], Rect::makeXYWH(0, 0, 300, 100));
    container->makeEmpty(9, 0);
    EXPECT_EQ(delegate.invalidated.size(), 3u) << "nothing to redraw without lines";
}

TEST(KRWPContainerTest, ABoundaryIndexGoesToTheLaterLineUnlessTheEndIsAllowed)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const struct {
        const char* text;
        std::vector<Range> lines;
        std::uint32_t index;
        bool allowEnd;
        std::uint32_t line;
        float caretX;
        int caretState;
    } cases[] = {
        // A wrapped line: its end is also the next line's start.
        {"abcdefgh", {{0, 4}, {4, 4}}, 4, false, 1, 0, KRWPContainer::CaretAtLineStart},
        {"abcdefgh", {{0, 4}, {4, 4}}, 4, true, 0, 40, KRWPContainer::CaretAtLineEnd},
        {"abcdefgh", {{0, 4}, {4, 4}}, 6, true, 1, 20, KRWPContainer::CaretInsideLine},
        {"abcdefgh", {{0, 4}, {4, 4}}, 8, false, 1, 40, KRWPContainer::CaretAtLineEnd},
        // After a paragraph break the caret is on the next line even at the end allowed.
        {"abcd\nefgh", {{0, 5}, {5, 4}}, 5, true, 1, 0, KRWPContainer::CaretAtLineStart},
        {"abc\n", {{0, 4}, {4, 0}}, 4, true, 1, 0, KRWPContainer::CaretAtLineStart},
        {"abc\n", {{0, 4}, {4, 0}}, 0, false, 0, 0, KRWPContainer::CaretAtLineStart},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.text << " at " << test.index << " allowEnd " << test.allowEnd);
        Ref<KRWPStorage> storage =
            KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf8(test.text));
        Ref<KRWPLayoutManager> manager = KRWPLayoutManager::make(storage.get());
        Ref<KRWPContainer> container = KRWPContainer::make();
        container->setLayoutManager(manager.get());
        container->setFrameBounds(Rect::makeXYWH(20, 0, 200, 100));
        container->setCharacterRange({0, storage->length()});
        float top = 0;
        for (Range range : test.lines) {
            container->lineFragmentArray().push_back(makeLine(range, Rect::makeXYWH(20, top, 200, 12)));
            top += 12;
        }
        EXPECT_EQ(container->charIndexToLineIndex(test.index, test.allowEnd), test.line);
        int state = 0;
        EXPECT_FLOAT_EQ(container->calcCaretPos(test.index, &state, test.allowEnd), test.caretX);
        EXPECT_EQ(state, test.caretState);
        EXPECT_EQ(container->lineIndexToRange(test.line), test.lines[test.line]);
    }
}
