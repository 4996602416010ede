#include "KRWPContainer.h"

#include "KRWPAttachment.h"
#include "KRWPContainerHint.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineFragment.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "BezierPath.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <limits>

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
        float kept;
    } rows[] = {
        {KRWPStorageKindTextBox, 40.4f, 40},
        {KRWPStorageKindTextBox, 10.5f, 10},
        {KRWPStorageKindTextBox, 11.5f, 12},
        {KRWPStorageKindCell, 40.4f, 40.4f},
        {KRWPStorageKindCell, 10.5f, 10.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.height);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), row.kind, QStringLiteral("text"));
        Ref<KRWPLayoutManager> manager = KRWPLayoutManager::make(storage.get());
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRWPContainer> container =
            KRWPContainer::create(Rect::makeXYWH(1.5f, 2, 30.25f, row.height), manager.get(), 0);
        EXPECT_EQ(container->frameBounds(), Rect::makeXYWH(1.5f, 2, 30.25f, row.kept));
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
    EXPECT_EQ(loose->renderingMode(), 1);

    // An undefined height is reported too.
    testsupport::CapturedLog undefinedLog;
    loose->setFrameBounds(Rect::makeXYWH(0, 0, 5, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(undefinedLog.messages().join(u'\n').contains(QStringLiteral("Bad frameBounds")));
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
    container->setContentBottom(24);
    container->setErasableContentBottom(26);
    container->setAttachmentPosition(7);
    container->makeEmpty(9, KRWPContainer::TextRemains);
    EXPECT_EQ(container->contentBottom(), 0);
    EXPECT_EQ(container->erasableContentBottom(), 0);
    EXPECT_EQ(container->attachmentPosition(), 0);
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

namespace {

/// A graphic that keeps the place it is given and remembers what it is told.
class PlacedGraphic : public KRWPAttachment {
    TV_OBJECT(PlacedGraphic)
public:
    static Ref<PlacedGraphic> make(bool anchored, bool partitioned = false)
    {
        auto graphic = Ref<PlacedGraphic>::adopt(new PlacedGraphic);
        graphic->m_anchored = anchored;
        graphic->m_partitioned = partitioned;
        return graphic;
    }
    bool isAnchored() const override { return m_anchored; }
    bool isPartitioned() const override { return m_partitioned; }
    Point positionInContainer(KRWPContainer*) const override { return position; }
    void setPosition(const Point& point, KRWPContainer*, std::uint32_t) override { position = point; }
    void containerWillBeRemoved(KRWPContainer* container) override { removedFrom.push_back(container); }

    Point position = Point::make(10, 20.25f);
    std::vector<KRWPContainer*> removedFrom;

protected:
    PlacedGraphic() = default;
    ~PlacedGraphic() override = default;

private:
    bool m_anchored = false;
    bool m_partitioned = false;
};

TV_DEFINE_CLASS(PlacedGraphic, KRWPAttachment)

/// A container over "ab?cd?ef?gh" (graphics at 2, 5 and 8) of the storage kind, with lines
/// (0, 4) and (4, 4) and the range (0, 8).
struct GraphicsText {
    explicit GraphicsText(int kind = KRWPStorageKindTextBox)
    {
        sheet = scriveltest::makeStylesheet();
        storage = KRWPStorage::create(sheet.get(), kind, QStringLiteral("abcdefgh"));
        storage->insertAttachmentOrFootnote(inlineGraphic.get(), 2);
        storage->insertAttachmentOrFootnote(anchoredGraphic.get(), 5);
        storage->insertAttachmentOrFootnote(anchoredOutside.get(), 8);
        manager = KRWPLayoutManager::make(storage.get());
        container = KRWPContainer::make();
        container->setLayoutManager(manager.get());
        container->setFrameBounds(Rect::makeXYWH(0, 0, 300, 100));
        container->setCharacterRange({0, 8});
        container->setAnchoredRange({4, 2});
        container->lineFragmentArray().push_back(makeLine({0, 4}, Rect::makeXYWH(0, 0, 300, 12)));
        container->lineFragmentArray().push_back(makeLine({4, 4}, Rect::makeXYWH(0, 12, 300, 12)));
    }

    Ref<KRSStylesheet> sheet;
    Ref<PlacedGraphic> inlineGraphic = PlacedGraphic::make(false);
    Ref<PlacedGraphic> anchoredGraphic = PlacedGraphic::make(true, true);
    Ref<PlacedGraphic> anchoredOutside = PlacedGraphic::make(true);
    Ref<KRWPStorage> storage;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPContainer> container;
};

} // namespace

TEST(KRWPContainerTest, MovingLinesTakesContentBottomsAndThePlacedGraphicsAlong)
{
    GraphicsText text;
    KRWPContainer& box = *text.container;
    box.setContentBottom(24);
    box.setErasableContentBottom(30);
    box.lineFragmentAtIndex(1)->setBaseline(21);

    box.offsetLineFragmentsByPoint(3, 5);
    EXPECT_EQ(box.rectForLine(1), Rect::makeXYWH(3, 17, 300, 12));
    EXPECT_EQ(box.lineFragmentAtIndex(1)->unadjustedBaseline(), 26);
    EXPECT_EQ(box.contentBottom(), 29);
    EXPECT_EQ(box.erasableContentBottom(), 35);
    EXPECT_EQ(text.inlineGraphic->position, Point::make(13, 25.25f));
    EXPECT_EQ(text.anchoredGraphic->position, Point::make(13, 25)) << "a split graphic stays on whole points";
    EXPECT_EQ(text.anchoredOutside->position, Point::make(10, 20.25f)) << "not anchored in this container";

    box.offsetLineFragmentsBy(-5);
    EXPECT_EQ(box.rectForLine(1), Rect::makeXYWH(3, 12, 300, 12));
    EXPECT_EQ(box.contentBottom(), 24);
    EXPECT_EQ(text.inlineGraphic->position, Point::make(13, 20.25f));

    // Header and footnote areas take their lines with them when they move; a text box does not.
    for (int kind : {KRWPStorageKindHeader, KRWPStorageKindFootnote, KRWPStorageKindTextBox}) {
        SCOPED_TRACE(kind);
        GraphicsText area(kind);
        area.container->setFrameBounds(Rect::makeXYWH(2, 10, 300, 100));
        const float moved = kind == KRWPStorageKindTextBox ? 0 : 10;
        EXPECT_EQ(area.container->rectForLine(0), Rect::makeXYWH(kind == KRWPStorageKindTextBox ? 0 : 2, moved, 300, 12));
        EXPECT_EQ(area.inlineGraphic->position.y, 20.25f + moved);
    }
}

TEST(KRWPContainerTest, ShiftingRangesMovesLinesAndClipsTheAnchoredRangeAtTheStart)
{
    struct Case {
        const char* name;
        std::uint32_t start;
        Range anchored;
        std::int32_t delta;
        std::uint32_t newStart;
        Range newAnchored;
        bool reported;
    };
    const Case cases[] = {
        {"forward", 3, {3, 4}, 2, 5, {5, 4}, false},
        {"back within the text", 6, {6, 2}, -4, 2, {2, 2}, false},
        {"back past the anchored start", 6, {1, 6}, -4, 2, {2, 3}, false},
        {"back past the whole anchored range", 6, {1, 2}, -4, 2, {2, 0}, false},
        {"back past the start", 3, {3, 4}, -5, 0, {0, 4}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<KRWPContainer> box = KRWPContainer::make();
        box->setCharacterRange({test.start, 4});
        box->setAnchoredRange(test.anchored);
        box->lineFragmentArray().push_back(makeLine({test.start, 2}, Rect::makeXYWH(0, 0, 100, 12)));
        box->lineFragmentArray().push_back(makeLine({test.start + 2, 2}, Rect::makeXYWH(0, 12, 100, 12)));
        box->lineFragmentAtIndex(1)->setTruncatedRange({test.start + 3, 1});
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        box->incrementRanges(test.delta);
        EXPECT_EQ(log.messages().join(u'\n').contains(QStringLiteral("Bad delta in incrementRanges")), test.reported);
        EXPECT_EQ(box->range(), (Range{test.newStart, 4}));
        EXPECT_EQ(box->anchoredRange(), test.newAnchored);
        EXPECT_EQ(box->lineFragmentAtIndex(0)->startCharIndex(), test.newStart);
        EXPECT_EQ(box->lineFragmentAtIndex(1)->startCharIndex(), test.newStart + 2);
        EXPECT_EQ(box->lineFragmentAtIndex(0)->truncatedRange().location, Range::NotFound) << "none stays none";
        EXPECT_EQ(box->lineFragmentAtIndex(1)->truncatedRange(), (Range{test.newStart + 3, 1}));
    }
}

TEST(KRWPContainerTest, LinesAreFoundByPointBaselineAndIndex)
{
    Ref<KRWPContainer> box = KRWPContainer::make();
    box->setFrameBounds(Rect::makeXYWH(0, 10, 300, 100));
    EXPECT_EQ(box->pointToLineIndex(Point::make(0, 50), false), 0u) << "no lines";
    EXPECT_FALSE(box->containsCharIndex(0)) << "no lines hold nothing";
    EXPECT_EQ(box->textBottom(), 10);
    box->setCharacterRange({2, 6});
    const float baselines[] = {20, 20, 32};
    for (std::uint32_t i = 0; i < 3; ++i) {
        Ref<KRWPLineFragment> line = makeLine({2 + 2 * i, 2}, Rect::makeXYWH(0, i == 2 ? 34 : 10, i == 1 ? 50 : 100, 12));
        line->setBaseline(baselines[i]);
        box->lineFragmentArray().push_back(line);
    }
    const struct {
        float y;
        bool allowNotFound;
        std::uint32_t line;
    } points[] = {{0, false, 0}, {22, false, 0}, {23, false, 2}, {46, true, 2}, {47, false, 2}, {47, true, Range::NotFound}};
    for (const auto& point : points) {
        SCOPED_TRACE(testing::Message() << point.y << " " << point.allowNotFound);
        EXPECT_EQ(box->pointToLineIndex(Point::make(500, point.y), point.allowNotFound), point.line);
    }
    EXPECT_EQ(box->lineFragmentCountForBaseline(20), 2u);
    EXPECT_EQ(box->lineFragmentCountForBaseline(32), 1u) << "lines above the baseline are passed, not counted";
    EXPECT_EQ(box->lineFragmentCountForBaseline(25), 0u);
    EXPECT_TRUE(box->containsCharIndex(2));
    EXPECT_TRUE(box->containsCharIndex(8)) << "the end counts";
    EXPECT_FALSE(box->containsCharIndex(9));
    EXPECT_EQ(box->textBottom(), 46);
    EXPECT_EQ(box->textHeight(), 36);
    box->setContentBottom(44);
    EXPECT_EQ(box->contentHeight(), 34);
    EXPECT_EQ(box->rangeIncludingPartitionedAttachmentAtEnd(), (Range{2, 6}));

    // A split graphic whose character goes on in the next container counts as held here.
    Ref<KRWPLineFragment> piece = makeLine({8, 0}, Rect::makeXYWH(0, 46, 100, 30));
    piece->setContainsPartitionedAttachment(true);
    box->lineFragmentArray().push_back(piece);
    EXPECT_TRUE(box->endsWithPartialPartitionedAttachment());
    EXPECT_EQ(box->rangeIncludingPartitionedAttachmentAtEnd(), (Range{2, 7}));
    // The index at the start of a split graphic's line belongs to the line before.
    EXPECT_EQ(box->charIndexToLineIndex(8, false), 2u);
    piece->setContainsPartitionedAttachment(false);
    EXPECT_EQ(box->charIndexToLineIndex(8, false), 3u) << "an empty line holds its start";
}

TEST(KRWPContainerTest, SizeLimitsFollowTheGrowingFlagsAndTheDelegatesFactors)
{
    struct ScalingDelegate : KRWPContainerDelegate {
        BezierPath* interiorWrapPathForContainer(KRWPContainer*) override { return path.get(); }
        bool respondsToMaxSizeScaleFactorForAttachmentsInContainer() const override { return true; }
        Size maxSizeScaleFactorForAttachmentsInContainer(KRWPContainer*) override { return Size::make(0.5f, 2); }
        Ref<BezierPath> path;
    } delegate;
    Ref<KRWPContainer> box = KRWPContainer::make();
    box->setFrameBounds(Rect::makeXYWH(0, 0, 100, 40));
    box->setAutoSizeFlags(KRWPContainer::GrowsInHeight | KRWPContainer::ShrinksInHeight);
    box->setMaxSize(Size::make(300, 0));
    EXPECT_EQ(box->maxSize(), Size::make(100, std::numeric_limits<float>::max()));
    box->setAutoSizeFlags(KRWPContainer::GrowsInWidth);
    EXPECT_EQ(box->maxSize(), Size::make(300, 40));

    EXPECT_EQ(box->maxSizeForAttachments(), Size::make(100, 40)) << "no delegate, the bounds";
    box->setDelegate(&delegate);
    EXPECT_EQ(box->maxSizeForAttachments(), Size::make(50, 80)) << "the bounds, scaled";
    delegate.path = BezierPath::bezierPathWithRect(Rect::makeXYWH(5, 5, 60, 20));
    EXPECT_EQ(box->maxSizeForAttachments(), Size::make(60, 20)) << "a rectangle is taken as it is";
    delegate.path = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 60, 20));
    EXPECT_EQ(box->maxSizeForAttachments(), Size::make(30, 40)) << "another outline is scaled";
}

TEST(KRWPContainerTest, ContainersFromHintsAndPrintCopiesKeepTheirPlace)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcdefgh"));
    Ref<KRWPController> controller = KRWPController::create(storage.get());
    Ref<KRWPLayoutManager> manager = KRWPLayoutManager::create(controller.get());
    Ref<KRWPContainerHint> hint = KRWPContainerHint::create({2, 5}, Rect::makeXYWH(10, 20, 200, 300.4f), 3, 1, 2, 12.5f,
                                                            0, true, false);
    Ref<KRWPContainer> box = KRWPContainer::createWithContainerHint(*hint, manager.get(), 4, 6, {1, 3});
    EXPECT_EQ(box->range(), (Range{2, 5}));
    EXPECT_EQ(box->frameBounds(), Rect::makeXYWH(10, 20, 200, 300));
    EXPECT_EQ(box->attachmentPosition(), 12.5f);
    EXPECT_EQ(box->sectionIndex(), 1u);
    EXPECT_EQ(box->layoutIndex(), 2u);
    EXPECT_EQ(box->pageIndex(), 3u);
    EXPECT_EQ(box->columnIndex(), 4u);
    EXPECT_EQ(box->containerIndex(), 6u);
    EXPECT_EQ(box->anchoredRange(), (Range{1, 3}));
    EXPECT_TRUE(box->needsLayout());
    EXPECT_EQ(box->layoutResultFlags(), std::uint32_t(KRWPContainer::ShowsNumberedLabel));
    EXPECT_EQ(box->controller(), controller.get());
    EXPECT_EQ(box->findPageIndex(), 3u);
    EXPECT_EQ(box->findUserPageNumber(), 4u);
    box->setOnEmptyPage(true);
    EXPECT_EQ(box->layoutResultFlags(), std::uint32_t(KRWPContainer::ShowsNumberedLabel | KRWPContainer::NeverReopened));

    // A print copy shares the lines and keeps the place; one that still needs layout is reported.
    box->setNeedsLayout(false);
    box->lineFragmentArray().push_back(makeLine({2, 5}, Rect::makeXYWH(10, 20, 200, 12)));
    box->setContentBottom(32);
    box->setRenderingMode(3);
    Ref<KRWPLayoutManager> printing = KRWPLayoutManager::create(controller.get());
    Ref<KRWPContainer> copy = box->cloneForPrintingWithLayoutManager(printing.get());
    EXPECT_EQ(copy->layoutManager(), printing.get());
    EXPECT_EQ(copy->frameBounds(), box->frameBounds());
    EXPECT_EQ(copy->range(), box->range());
    EXPECT_EQ(copy->anchoredRange(), box->anchoredRange());
    EXPECT_EQ(copy->pageIndex(), 3u);
    EXPECT_EQ(copy->contentBottom(), 32);
    EXPECT_EQ(copy->renderingMode(), 3);
    EXPECT_EQ(copy->layoutResultFlags(), box->layoutResultFlags());
    ASSERT_EQ(copy->countLines(), 1u);
    EXPECT_EQ(copy->lineFragmentAtIndex(0), box->lineFragmentAtIndex(0));
    EXPECT_FALSE(copy->needsLayout());
    box->setNeedsLayout(true);
    EXPECT_THROW(box->cloneForPrintingWithLayoutManager(printing.get()), Exception);
    manager->cleanup();
    printing->cleanup();
    storage->setController(nullptr);
}

TEST(KRWPContainerTest, TheComparatorFindsTheFirstContainerReachingAnIndex)
{
    Ref<KRWPContainer> early = KRWPContainer::make();
    early->setCharacterRange({0, 5});
    Ref<KRWPContainer> late = KRWPContainer::make();
    late->setCharacterRange({5, 5});
    Ref<KRWPContainer> longer = KRWPContainer::make();
    longer->setCharacterRange({0, 7});
    const std::uint32_t at5 = 5;
    const std::uint32_t at6 = 6;
    EXPECT_EQ(CompareContainerToCharIndex(nullptr, early.get(), &at5), -1) << "the end reaches the index";
    EXPECT_EQ(CompareContainerToCharIndex(nullptr, early.get(), &at6), 1);
    EXPECT_EQ(CompareContainerToCharIndex(early.get(), nullptr, &at5), 1);
    EXPECT_EQ(CompareContainerToCharIndex(early.get(), nullptr, &at6), -1);
    EXPECT_EQ(CompareContainerToCharIndex(early.get(), late.get(), nullptr), -1);
    EXPECT_EQ(CompareContainerToCharIndex(late.get(), early.get(), nullptr), 1);
    EXPECT_EQ(CompareContainerToCharIndex(early.get(), longer.get(), nullptr), -1) << "then by end";
    EXPECT_EQ(CompareContainerToCharIndex(early.get(), early.get(), nullptr), 0);
}

TEST(KRWPContainerTest, TheAttachmentsHeldAreTheInlineOnesOfTheTextAndTheAnchoredOnesOfTheAnchoredRange)
{
    GraphicsText text;
    const auto held = [&](bool selectedOnly, bool includeHidden) {
        std::vector<KRWPAttachment*> found;
        for (const Ref<KRWPAttachment>& attachment : text.container->containedAttachmentsSelectedOnly(selectedOnly, includeHidden))
            found.push_back(attachment.get());
        return found;
    };
    EXPECT_EQ(held(false, true), (std::vector<KRWPAttachment*>{text.inlineGraphic.get(), text.anchoredGraphic.get()}));
    // Without hidden text, the part a truncated line leaves out is passed over.
    KRWPLineFragment* first = text.container->lineFragmentAtIndex(0);
    first->setFlags(first->flags() | KRWPLineFragment::TruncatedOutline);
    first->setTruncatedRange({1, 2});
    EXPECT_EQ(held(false, false), (std::vector<KRWPAttachment*>{text.anchoredGraphic.get()}));
    EXPECT_EQ(held(false, true).size(), 2u);
    // Selected only needs the controller's selection.
    EXPECT_TRUE(held(true, true).empty());

    // A container leaving its manager tells the graphics of its characters and those anchored
    // in it outside them; the last container answers for the rest of the text too.
    text.container->setCharacterRange({0, 4});
    Ref<KRWPContainer> next = KRWPContainer::make();
    next->setLayoutManager(text.manager.get());
    next->setContainerIndex(1);
    next->setCharacterRange({4, 7});
    text.manager->addContainer(text.container.get());
    text.manager->addContainer(next.get());
    text.manager->removeContainer(text.container.get());
    const std::vector<KRWPContainer*> once{text.container.get()};
    EXPECT_EQ(text.inlineGraphic->removedFrom, once);
    EXPECT_EQ(text.anchoredGraphic->removedFrom, once) << "anchored here, outside the characters";
    EXPECT_TRUE(text.anchoredOutside->removedFrom.empty());

    text.manager->removeContainer(next.get());
    EXPECT_EQ(text.anchoredOutside->removedFrom, std::vector<KRWPContainer*>{next.get()});
}
