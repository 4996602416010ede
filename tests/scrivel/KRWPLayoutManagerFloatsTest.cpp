#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"

#include "KRSStylesheet.h"

#include "KRUTextServices.h"
#include "KRUTextWrapController.h"

#include "ScrivelLayoutFixture.h"

#include "Exception.h"
#include "FourCharCode.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kFloatsFox = QStringLiteral("The quick brown fox jumps over the lazy dog");

/// A drawable placed in text, floating (anchored) or not, with its wrap side and margin; it
/// remembers where layout put it.
class FloatsTestGraphic : public KRWPAttachment, public KRWPDrawableAttachment {
    TV_OBJECT(FloatsTestGraphic)
public:
    static Ref<FloatsTestGraphic> make(Size size, int direction, float margin = 0, bool anchored = true)
    {
        Ref<FloatsTestGraphic> graphic = Ref<FloatsTestGraphic>::adopt(new FloatsTestGraphic);
        graphic->size = size;
        graphic->anchored = anchored;
        graphic->wrap = KRWPExternalTextWrap::make(0, true, false, direction, 0, 0, margin, 0);
        return graphic;
    }
    bool isAnchored() const override { return anchored; }
    Size attachmentSize() const override { return size; }
    void scaleToAlmostMaximumSize(Size maximum, KRWPContainer* container, const Font*) override
    {
        fittedInto.push_back({maximum, container});
        size.width = std::min(size.width, maximum.width);
        size.height = std::min(size.height, maximum.height);
    }
    const KRWPExternalTextWrap* textWrap() const override { return wrap.get(); }
    void setPosition(const Point& at, KRWPContainer*, std::uint32_t) override
    {
        position = at;
        ++placings;
    }
    void setIsHidden(bool flag) override { hidden = flag; }
    void setPageIndex(std::uint32_t index) override { pageIndex = index; }
    bool needsRelayoutOfPage() const override { return wantsPageRelayout; }
    Rect frameInContainer(KRWPContainer*) const override
    {
        return placings ? Rect::make(position, size) : Rect::zero();
    }
    /// Where text must keep clear of it: the frame widened by the margin.
    Rect keepOut() const
    {
        const float margin = wrap->margin();
        return Rect::makeXYWH(position.x - margin, position.y, size.width + 2 * margin, size.height + margin);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    Size size;
    bool anchored = true;
    Ref<KRWPExternalTextWrap> wrap;
    Point position = Point::make(-1, -1);
    int placings = 0;
    bool hidden = false;
    bool wantsPageRelayout = false;
    std::uint32_t pageIndex = Range::NotFound;
    std::vector<std::pair<Size, KRWPContainer*>> fittedInto;

protected:
    FloatsTestGraphic() = default;
    ~FloatsTestGraphic() override = default;
};

TV_DEFINE_CLASS(FloatsTestGraphic, KRWPAttachment)

/// A table of rows of fixed heights, laid out a whole number of rows per piece; its position is
/// the number of rows laid out so far. It is as wide as the room it is given, or its own width
/// when that is set and smaller.
class FloatsTestTable : public KRWPAttachment {
    TV_OBJECT(FloatsTestTable)
public:
    struct Piece {
        std::uint32_t partition;
        float from;
        Point location;
        Size maxSize;
    };

    static Ref<FloatsTestTable> make(std::vector<float> rows)
    {
        Ref<FloatsTestTable> table = Ref<FloatsTestTable>::adopt(new FloatsTestTable);
        table->rows = std::move(rows);
        return table;
    }
    bool isPartitioned() const override { return true; }
    void scaleToMaximumSize(Size size, KRWPContainer*) override { scaledTo.push_back(size); }
    std::uint32_t findPartitionIndexForPosition(float position, KRWPContainer*) const override
    {
        const auto found = std::find(starts.begin(), starts.end(), position);
        return found == starts.end() ? 0 : std::uint32_t(found - starts.begin());
    }
    Size layoutPartitionAtIndex(std::uint32_t partition, float* position, Size* size, KRWPContainer*, Point location,
                                Size maxSize, bool* hasDataLeft, bool) override
    {
        pieces.push_back({partition, *position, location, maxSize});
        starts.resize(partition);
        starts.push_back(*position);
        if (badPosition) {
            *hasDataLeft = true;
            return Size{maxSize.width, 10};
        }
        std::size_t row = std::size_t(*position);
        float height = 0;
        while (row < rows.size() && (height == 0 || height + rows[row] <= maxSize.height))
            height += rows[row++];
        *position = float(row);
        *hasDataLeft = row < rows.size();
        *size = Size{width > 0 ? std::min(width, maxSize.width) : maxSize.width, height};
        return *size;
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    std::vector<float> rows;
    std::vector<Piece> pieces;
    std::vector<float> starts;
    std::vector<Size> scaledTo;
    float width = 0;
    bool badPosition = false;

protected:
    FloatsTestTable() = default;
    ~FloatsTestTable() override = default;
};

TV_DEFINE_CLASS(FloatsTestTable, KRWPAttachment)

/// Leaves free the parts of a line that the placed graphics (and one canvas rectangle, when set)
/// do not cover.
class FloatsTestWrapController : public KRUTextWrapController {
public:
    Ref<Object> beginWrappingToContainer(Object*, bool* hasWrapables, bool) override
    {
        ++begun;
        *hasWrapables = canvasObstacle.size.width > 0;
        return context;
    }
    std::uint32_t splitLine(const Rect& line, std::vector<Rect>* spans, Object*,
                            const std::vector<Ref<Object>>& graphics, bool, bool* canvasCausedWrap, float* skipHint,
                            Object* userInfo) override
    {
        EXPECT_EQ(userInfo, context.get());
        asked.push_back(line);
        std::vector<std::pair<float, float>> free{{line.minX(), line.maxX()}};
        float lowest = 0;
        const auto cut = [&](const Rect& obstacle) {
            if (obstacle.maxY() <= line.minY() || obstacle.minY() >= line.maxY())
                return false;
            lowest = std::max(lowest, obstacle.maxY());
            std::vector<std::pair<float, float>> rest;
            for (const auto& [from, to] : free) {
                if (obstacle.minX() > from)
                    rest.push_back({from, std::min(to, obstacle.minX())});
                if (obstacle.maxX() < to)
                    rest.push_back({std::max(from, obstacle.maxX()), to});
            }
            free = rest;
            return true;
        };
        for (const Ref<Object>& graphic : graphics) {
            if (const auto* placed = dynamic_cast<const FloatsTestGraphic*>(graphic.get()))
                cut(placed->keepOut());
        }
        *canvasCausedWrap = canvasObstacle.size.width > 0 && cut(canvasObstacle);
        spans->clear();
        for (const auto& [from, to] : free) {
            if (to - from > 0)
                spans->push_back(Rect::makeXYWH(from, line.origin.y, to - from, line.size.height));
        }
        *skipHint = spans->empty() ? lowest - line.minY() : 0;
        return std::uint32_t(spans->size());
    }
    float nextUnobstructedSpanStartingAt(const Rect& rect, const std::vector<Ref<Object>>& graphics, Object*) override
    {
        float y = rect.origin.y;
        for (const Ref<Object>& graphic : graphics) {
            const auto* placed = dynamic_cast<const FloatsTestGraphic*>(graphic.get());
            if (placed && placed->keepOut().maxY() > y && placed->keepOut().minY() < y + rect.size.height)
                y = placed->keepOut().maxY();
        }
        return y;
    }
    void endWrappingToContainer(Object*, Object* userInfo) override
    {
        EXPECT_EQ(userInfo, context.get());
        ++ended;
    }

    Ref<Object> context = Number::fromInt(7);
    Rect canvasObstacle = Rect::zero();
    std::vector<Rect> asked;
    int begun = 0;
    int ended = 0;
};

class FloatsTestServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return kind; }
    KRUTextWrapController* textWrapController() const override { return wrapper; }

    std::uint32_t kind = 0;
    KRUTextWrapController* wrapper = nullptr;
};

using FloatsTestDocument = scriveltest::LayoutTestDocument<FloatsTestServices>;

/// Text in DejaVu Sans 12 with graphics and tables in it, laid out into containers the test adds,
/// wrapping through the test's wrap controller.
class KRWPLayoutManagerFloatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        document->services.wrapper = &wrapper;
    }

    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }

    KRWPParagraphStyle* paragraphStyle(std::initializer_list<std::pair<QString, Ref<Object>>> more = {})
    {
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("floats-%1").arg(++made),
                                                   QStringLiteral("DejaVuSans"), 12, more);
    }

    void setUpText(const QString& text, int kind = KRWPStorageKindTextBox)
    {
        storage = KRWPStorage::create(sheet.get(), kind, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    }

    KRWPContainer* addContainer(const Rect& frame, std::uint32_t autoSize = 0)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        container->setAutoSizeFlags(autoSize);
        manager->addContainer(container.get());
        return container.get();
    }

    FloatsTestGraphic* insertGraphic(std::uint32_t index, Size size, int direction, float margin = 0,
                                     bool anchored = true)
    {
        Ref<FloatsTestGraphic> graphic = FloatsTestGraphic::make(size, direction, margin, anchored);
        storage->insertAttachmentOrFootnote(graphic.get(), index);
        return graphic.get();
    }

    static std::vector<std::uint32_t> lineStarts(const KRWPContainer& container)
    {
        std::vector<std::uint32_t> starts;
        for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray())
            starts.push_back(line->startCharIndex());
        return starts;
    }

    Ref<FloatsTestDocument> document = FloatsTestDocument::make();
    FloatsTestWrapController wrapper;
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    int made = 0;
};

constexpr int kFloatRight = 0;
constexpr int kFloatLeft = 1;
constexpr int kFloatCentre = 2;

} // namespace

TEST_F(KRWPLayoutManagerFloatsTest, TextBesideALeftGraphicStartsRightOfItAndReturnsBelowIt)
{
    // "Lorem" carries the anchor; the graphic is 60 × 30 against the left edge.
    setUpText(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor."));
    FloatsTestGraphic* graphic = insertGraphic(0, Size{60, 30}, kFloatLeft);
    KRWPContainer* box = addContainer(Rect::makeXYWH(10, 20, 200, 200));
    manager->layoutAll(0);

    EXPECT_EQ(graphic->position, Point::make(10, 20)) << "the first line of the text keeps no gap above it";
    EXPECT_EQ(graphic->placings, 1);
    EXPECT_EQ(wrapper.begun, 1);
    EXPECT_EQ(wrapper.ended, 1);
    ASSERT_GE(box->countLines(), 3u);
    EXPECT_TRUE(box->layoutResultFlags() & KRWPContainer::LinesShortenedAroundGraphics);
    for (const Ref<KRWPLineFragment>& line : box->lineFragmentArray()) {
        const Rect& bounds = line->boundsRect();
        if (bounds.minY() < graphic->keepOut().maxY())
            EXPECT_GE(bounds.minX(), 70) << "a line beside the graphic starts right of it";
        else
            EXPECT_EQ(bounds.minX(), 10) << "below the graphic lines take the whole width again";
    }
    EXPECT_EQ(box->range(), (Range{0, storage->length()}));
    EXPECT_GE(box->contentBottom(), 50) << "the graphic's bottom counts as content";
}

TEST_F(KRWPLayoutManagerFloatsTest, GraphicsInARowOpenANewRowWhenTheTextWidthIsUsedUp)
{
    struct Case {
        const char* name;
        std::vector<int> directions;
        std::vector<float> widths;
        float leftIndent;
        std::vector<Point> expected;
    };
    // The text is 200 wide; graphics are 20 high.
    const std::vector<Case> cases = {
        {"two left graphics wider together than the text", {kFloatLeft, kFloatLeft}, {120, 100}, 0,
         {Point::make(0, 0), Point::make(0, 20)}},
        {"left and right share a row", {kFloatLeft, kFloatRight}, {80, 80}, 0, {Point::make(0, 0), Point::make(120, 0)}},
        {"three centred side by side as a group", {kFloatCentre, kFloatCentre, kFloatCentre}, {30, 30, 30}, 0,
         {Point::make(55, 0), Point::make(85, 0), Point::make(115, 0)}},
        {"a centred group never starts left of the left edge", {kFloatLeft, kFloatCentre, kFloatCentre}, {60, 40, 40}, 0,
         {Point::make(0, 0), Point::make(120, 0), Point::make(160, 0)}},
        {"the row starts at the paragraph's indent", {kFloatLeft, kFloatLeft}, {100, 70}, 40,
         {Point::make(40, 0), Point::make(40, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpText(QStringLiteral("Lorem ipsum dolor sit amet."));
        if (c.leftIndent != 0)
            storage->setVisibleParagraphStyle(paragraphStyle({{KRWPLeftIndentProperty(), Number::fromFloat(c.leftIndent)}}),
                                              {0, storage->length() + 1});
        std::vector<FloatsTestGraphic*> graphics;
        for (std::size_t i = 0; i < c.directions.size(); ++i)
            graphics.push_back(insertGraphic(std::uint32_t(i), Size{c.widths[i], 20}, c.directions[i]));
        addContainer(Rect::makeXYWH(0, 0, 200, 300));
        manager->layoutAll(0);
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            EXPECT_EQ(graphics[i]->position, c.expected[i]) << "graphic " << i;
            EXPECT_EQ(graphics[i]->placings, 1) << "graphic " << i << " is placed once";
        }
        manager->cleanup();
        storage->setController(nullptr);
    }
}

TEST_F(KRWPLayoutManagerFloatsTest, AGraphicKeepsItsMarginFromTheTextAboveButNotAtTheTop)
{
    struct Case {
        const char* name;
        std::uint32_t kind;
        float spaceBefore;
        bool inSecondParagraph;
        float expectedGap;
    };
    const std::vector<Case> cases = {
        {"first line of the text", 0, 0, false, 0},
        {"a later paragraph keeps the margin", 0, 0, true, 8},
        {"paragraph spacing larger than the margin", 0, 12, true, 12},
        {"this program keeps the margin at the top", KRWPTypesetter::quiverApplicationKind(), 0, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->services.kind = c.kind;
        setUpText(QStringLiteral("First paragraph\nSecond paragraph"));
        storage->setVisibleParagraphStyle(
            paragraphStyle({{KRWPSpaceBeforeProperty(), Number::fromFloat(c.spaceBefore)}}), {0, storage->length() + 1});
        const std::uint32_t anchor = c.inSecondParagraph ? 16 : 0;
        FloatsTestGraphic* graphic = insertGraphic(anchor, Size{40, 20}, kFloatRight, 8);
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
        manager->layoutAll(0);
        const std::uint32_t lineIndex = c.inSecondParagraph ? 1 : 0;
        ASSERT_GT(box->countLines(), lineIndex);
        const float lineTop = box->lineFragmentAtIndex(lineIndex)->boundsRect().minY();
        EXPECT_FLOAT_EQ(graphic->position.y - lineTop, c.expectedGap);
        EXPECT_EQ(graphic->position.x, 160);
        manager->cleanup();
        storage->setController(nullptr);
    }
}

TEST_F(KRWPLayoutManagerFloatsTest, AGraphicTooTallForTheRestOfTheContainerMovesOnWithItsLine)
{
    setUpText(QStringLiteral("One\nTwo"));
    FloatsTestGraphic* graphic = insertGraphic(4, Size{40, 50}, kFloatLeft);
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 200, 40));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 100, 200, 100));
    manager->layoutAll(0);

    EXPECT_EQ(first->range(), (Range{0, 4})) << "the line anchoring the graphic moves on";
    EXPECT_EQ(second->startCharIndex(), 4u);
    EXPECT_EQ(graphic->position, Point::make(0, 100));
    EXPECT_EQ(first->anchoredRange(), (Range{0, 4}));
    EXPECT_EQ(second->anchoredRange().location, 4u);
}

TEST_F(KRWPLayoutManagerFloatsTest, OutlineModeHidesGraphicsAndTextDoesNotWrap)
{
    document->services.kind = KRWPTypesetter::wordProcessorApplicationKind();
    setUpText(kFloatsFox, KRWPStorageKindBody);
    FloatsTestGraphic* graphic = insertGraphic(0, Size{60, 30}, kFloatLeft);
    manager->setLayoutConfigFlags(KRWPLayoutManager::OutlineMode);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
    manager->layoutAll(0);

    EXPECT_TRUE(graphic->hidden);
    EXPECT_EQ(graphic->position, Point::make(300, 300)) << "out of sight, beyond the frame";
    EXPECT_EQ(wrapper.begun, 0) << "outline text does not wrap";
    ASSERT_GT(box->countLines(), 0u);
    EXPECT_EQ(box->lineFragmentAtIndex(0)->boundsRect().minX(), 0);
}

TEST_F(KRWPLayoutManagerFloatsTest, ACanvasObjectSplitsLinesAndBlockedLinesSkipBelowIt)
{
    setUpText(kFloatsFox + QStringLiteral(" ") + kFloatsFox);
    // The canvas object covers the whole width from 20 to 50: lines there have no span.
    wrapper.canvasObstacle = Rect::makeXYWH(0, 20, 200, 30);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
    manager->layoutAll(0);

    ASSERT_GE(box->countLines(), 2u);
    EXPECT_TRUE(box->layoutResultFlags() & KRWPContainer::LinesShortenedAroundGraphics);
    for (const Ref<KRWPLineFragment>& line : box->lineFragmentArray()) {
        const Rect& bounds = line->boundsRect();
        EXPECT_TRUE(bounds.maxY() <= 20 || bounds.minY() >= 50) << "no line overlaps the object: " << bounds.minY();
    }
    EXPECT_EQ(box->range(), (Range{0, storage->length()}));
}

TEST_F(KRWPLayoutManagerFloatsTest, ATableTallerThanItsContainerGoesOnInTheNextAtThePositionReached)
{
    setUpText(QString());
    Ref<FloatsTestTable> table = FloatsTestTable::make(std::vector<float>(10, 20));
    storage->insertAttachmentOrFootnote(table.get(), 0);
    storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 200, 120));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 300, 200, 120));
    manager->layoutAll(0);

    ASSERT_EQ(table->pieces.size(), 2u);
    EXPECT_EQ(table->pieces[0].partition, 0u);
    EXPECT_EQ(table->pieces[0].from, 0);
    EXPECT_EQ(table->pieces[0].location, Point::make(0, 0));
    EXPECT_EQ(table->pieces[0].maxSize, (Size{200, 120}));
    EXPECT_EQ(table->pieces[1].partition, 1u);
    EXPECT_EQ(table->pieces[1].from, 6) << "the next piece starts at the row reached";
    EXPECT_EQ(table->pieces[1].location, Point::make(0, 300));
    ASSERT_EQ(table->scaledTo.size(), 1u) << "the table is fitted once, when it starts";
    EXPECT_EQ(table->scaledTo[0], (Size{200, 120}));

    ASSERT_EQ(first->countLines(), 1u);
    const KRWPLineFragment& piece = *first->lineFragmentAtIndex(0);
    EXPECT_TRUE(piece.containsPartitionedAttachment());
    EXPECT_EQ(piece.partitionedAttachment(), table.get());
    EXPECT_EQ(piece.heightInfo().mAttachmentHeight, 120);
    EXPECT_EQ(piece.range(), (Range{0, 0})) << "the table's character goes on into the next container";
    EXPECT_EQ(first->charCount(), 0u);
    EXPECT_EQ(second->attachmentPosition(), 6) << "the next container starts where the table stood";
    ASSERT_GE(second->countLines(), 1u);
    const KRWPLineFragment& rest = *second->lineFragmentAtIndex(0);
    EXPECT_EQ(rest.partitionIndex(), 1u);
    EXPECT_EQ(rest.heightInfo().mAttachmentHeight, 80);
    EXPECT_EQ(rest.range(), (Range{0, 1}));
    EXPECT_EQ(second->range().max(), 1u);

    // A run that starts at the second container takes up the table where it stood.
    manager->beginLayout();
    manager->setUpLayoutStateForContainerIndex(1, 0, false);
    const KRWPLayoutState* state = manager->layoutState();
    EXPECT_EQ(state->mAttachmentBeingPaginated, table.get());
    EXPECT_EQ(state->mAttachmentPosition, 6);
    EXPECT_EQ(state->mAttachmentPartitionIndex, 1u);
    manager->endLayout();
}

TEST_F(KRWPLayoutManagerFloatsTest, ATableIsNeverNarrowerThanEighteenPoints)
{
    setUpText(QStringLiteral("Text\n"));
    Ref<FloatsTestTable> table = FloatsTestTable::make({20, 20});
    storage->insertAttachmentOrFootnote(table.get(), 5);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPLeftIndentProperty(), Number::fromFloat(150)},
                                                      {KRWPRightIndentProperty(), Number::fromFloat(100)}}),
                                      {5, storage->length() + 1 - 5});
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
    manager->layoutAll(0);

    ASSERT_EQ(table->scaledTo.size(), 1u);
    EXPECT_EQ(table->scaledTo[0].width, 18);
    ASSERT_EQ(table->pieces.size(), 1u);
    EXPECT_EQ(table->pieces[0].maxSize.width, 18);
    EXPECT_EQ(table->pieces[0].location.x, 150);
    ASSERT_GE(box->countLines(), 2u);
    const KRWPLineFragment& piece = *box->lineFragmentAtIndex(1);
    EXPECT_TRUE(piece.containsPartitionedAttachment());
    EXPECT_EQ(piece.range(), (Range{5, 1}));
    EXPECT_GE(piece.boundsRect().minY(), box->lineFragmentAtIndex(0)->boundsRect().minY() + 1);
    EXPECT_EQ(piece.boundsRect().size.width, 268) << "indent, table and right indent";
    EXPECT_EQ(box->range(), (Range{0, 6}));
}

TEST_F(KRWPLayoutManagerFloatsTest, ATableNarrowerThanItsRoomIsPlacedByItsParagraphsAlignment)
{
    // Indents 10 and 20 in a container 200 wide leave a table 170 points.
    struct Case {
        unsigned alignment;
        float tableWidth;
        float x;
    };
    const Case cases[] = {
        {0, 100, 10},  // left: at the left indent
        {1, 100, 80},  // right: the 70 points left over go before it
        {2, 100, 45},  // centred: half of them
        {3, 100, 10},  // justified: like left
        {2, 0, 10},    // filling its room, nothing is left to share
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << test.alignment << ", table " << test.tableWidth);
        setUpText(QString());
        Ref<FloatsTestTable> table = FloatsTestTable::make({20});
        table->width = test.tableWidth;
        storage->insertAttachmentOrFootnote(table.get(), 0);
        storage->setVisibleParagraphStyle(paragraphStyle({{KRWPLeftIndentProperty(), Number::fromFloat(10)},
                                                          {KRWPRightIndentProperty(), Number::fromFloat(20)},
                                                          {KRWPAlignmentProperty(), Number::fromInt(int(test.alignment))}}),
                                          {0, storage->length() + 1});
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
        manager->layoutAll(0);

        ASSERT_EQ(table->pieces.size(), 1u);
        EXPECT_EQ(table->pieces[0].maxSize.width, 170);
        ASSERT_GE(box->countLines(), 1u);
        const KRWPLineFragment& piece = *box->lineFragmentAtIndex(0);
        ASSERT_TRUE(piece.containsPartitionedAttachment());
        const float width = test.tableWidth > 0 ? test.tableWidth : 170;
        ASSERT_EQ(piece.glyphCount(), 2u);
        EXPECT_EQ(piece.glyphVector()[0].x, test.x);
        EXPECT_EQ(piece.glyphVector()[1].x, test.x + width) << "the piece is as wide as the table";
        EXPECT_EQ(piece.boundsRect().size.width, 200);
        manager->cleanup();
        storage->setController(nullptr);
    }

    // A box growing in width takes the table's width and then aligns it within itself.
    setUpText(QString());
    Ref<FloatsTestTable> table = FloatsTestTable::make({20});
    table->width = 100;
    storage->insertAttachmentOrFootnote(table.get(), 0);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPAlignmentProperty(), Number::fromInt(2)}}),
                                      {0, storage->length() + 1});
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 50, 200), KRWPContainer::GrowsInWidth);
    manager->layoutAll(0);
    EXPECT_EQ(box->frameBounds().size.width, 101);
    ASSERT_GE(box->countLines(), 1u);
    const KRWPLineFragment& piece = *box->lineFragmentAtIndex(0);
    ASSERT_EQ(piece.glyphCount(), 2u);
    EXPECT_EQ(piece.glyphVector()[0].x, 0.5f) << "centred in the box's own width";
    EXPECT_EQ(piece.glyphVector()[1].x, 100.5f);
}

TEST_F(KRWPLayoutManagerFloatsTest, ATableThatDoesNotMoveOnIsReported)
{
    setUpText(QStringLiteral("x"));
    Ref<FloatsTestTable> table = FloatsTestTable::make({20});
    table->badPosition = true;
    storage->insertAttachmentOrFootnote(table.get(), 0);
    addContainer(Rect::makeXYWH(0, 0, 200, 100));
    EXPECT_THROW(manager->layoutAll(0), Exception);
    EXPECT_FALSE(manager->doingLayout());
}

TEST_F(KRWPLayoutManagerFloatsTest, PlacingAttachmentsAfterTheContainerGivesPagesAndAsksForRelayoutAtMostThirtyTimes)
{
    setUpText(QStringLiteral("ab"));
    FloatsTestGraphic* inlineGraphic = insertGraphic(1, Size{10, 10}, kFloatLeft, 0, false);
    inlineGraphic->wantsPageRelayout = true;
    KRWPContainer* box = addContainer(Rect::makeXYWH(5, 0, 200, 100));
    manager->layoutAll(0);

    ASSERT_EQ(box->countLines(), 1u);
    const KRWPLineFragment& line = *box->lineFragmentAtIndex(0);
    EXPECT_EQ(inlineGraphic->position.x, line.pixelsForCharIndex(1, box)) << "where its character stands";
    EXPECT_EQ(inlineGraphic->position.y, line.baselineAtCharIndex(1, box, false) - 10);
    EXPECT_TRUE(manager->layoutState()->mHitAttachmentThatNeedsPageRelayout);
    EXPECT_EQ(manager->layoutState()->mAttachmentForceLayoutCount, 1u);

    // The count belongs to the page: at 30 the graphic's asking is ignored.
    manager->beginLayout();
    manager->setUpLayoutStateForContainerIndex(0, 0, false);
    KRWPLayoutState* state = manager->layoutState();
    state->mAttachmentForceLayoutCount = 30;
    manager->layoutContainerWithFlags(0, box->maxSize(), box->maxSize(), nullptr);
    EXPECT_FALSE(state->mHitAttachmentThatNeedsPageRelayout);
    EXPECT_EQ(state->mAttachmentForceLayoutCount, 30u);
    manager->endLayout();
}

TEST_F(KRWPLayoutManagerFloatsTest, ALineBesideAGraphicIsLaidOutAgainWhenItGrowsTallerThanGuessed)
{
    setUpText(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor."));
    insertGraphic(0, Size{60, 150}, kFloatLeft);
    // A picture 40 high in a later line beside the graphic: the wrap controller is first asked
    // about that line with the height of the text's font.
    FloatsTestGraphic* picture = insertGraphic(50, Size{20, 40}, kFloatLeft, 0, false);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 300));
    manager->layoutAll(0);

    const KRWPLineFragment* tall = nullptr;
    for (const Ref<KRWPLineFragment>& line : box->lineFragmentArray()) {
        if (line->range().contains(50))
            tall = line.get();
    }
    ASSERT_TRUE(tall);
    ASSERT_LT(tall->boundsRect().minY(), 150) << "the picture's line lies beside the graphic";
    EXPECT_GE(tall->boundsRect().minX(), 60);
    EXPECT_GE(tall->boundsRect().size.height, 40);
    std::vector<float> heights;
    for (const Rect& asked : wrapper.asked) {
        if (asked.minY() == tall->boundsRect().minY())
            heights.push_back(asked.size.height);
    }
    ASSERT_GE(heights.size(), 2u);
    EXPECT_LT(heights.front(), 20);
    EXPECT_GE(heights.back(), 40) << "asked again for the height the picture gave the line";
    EXPECT_LE(heights.size(), 6u) << "a line is laid out at most six times";
    EXPECT_GT(picture->placings, 0);
}

TEST_F(KRWPLayoutManagerFloatsTest, TheParagraphAfterATableFollowsItsLastPiece)
{
    setUpText(QStringLiteral("Before\n\nAfter"));
    Ref<FloatsTestTable> table = FloatsTestTable::make({30, 30});
    storage->insertAttachmentOrFootnote(table.get(), 7);
    storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 300));
    manager->layoutAll(0);

    EXPECT_EQ(lineStarts(*box), (std::vector<std::uint32_t>{0, 7, 9}));
    const KRWPLineFragment& piece = *box->lineFragmentAtIndex(1);
    EXPECT_EQ(piece.range(), (Range{7, 2})) << "the piece takes the table and its paragraph's end";
    EXPECT_EQ(piece.heightInfo().mAttachmentHeight, 60);
    const KRWPLineFragment& after = *box->lineFragmentAtIndex(2);
    EXPECT_GE(after.boundsRect().minY(), piece.boundsRect().minY() + 60);
    EXPECT_EQ(box->range(), (Range{0, storage->length()}));
    ASSERT_EQ(table->pieces.size(), 1u);
    EXPECT_EQ(table->pieces[0].location.y, box->lineFragmentAtIndex(0)->boundsRect().minY()
                                               + box->lineFragmentAtIndex(0)->calculateOffsetForNextLine(0, 1) + 1)
        << "one point below the line above";
}

TEST_F(KRWPLayoutManagerFloatsTest, AfterAnEarlyExitPicturesFurtherOnFitTheirOwnContainerAgain)
{
    setUpText(kFloatsFox + QStringLiteral(" ") + kFloatsFox + QStringLiteral(" ") + kFloatsFox);
    // An inline picture near the end of the one paragraph, which runs from a wide, low container
    // into a narrow, tall one.
    FloatsTestGraphic* picture = insertGraphic(120, Size{10, 10}, kFloatLeft, 0, false);
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 200, 30));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 100, 100, 200));
    manager->layoutAll(0);
    ASSERT_GT(second->startCharIndex(), 2u);
    ASSERT_TRUE(second->range().contains(120));

    // Laying out the first container again sets the paragraph up for it, fitting the picture to
    // its room; the rest lies as before, and the picture is fitted to its own container again.
    picture->fittedInto.clear();
    manager->layoutRange({2, 0}, 0, 0);
    EXPECT_EQ(first->startCharIndex(), 0u);
    ASSERT_FALSE(picture->fittedInto.empty());
    EXPECT_NE(picture->fittedInto.front().second, second) << "first fitted while the first container is laid out";
    EXPECT_EQ(picture->fittedInto.back().first, (Size{100, 200}));
    EXPECT_EQ(picture->fittedInto.back().second, second);
}

TEST_F(KRWPLayoutManagerFloatsTest, InThisProgramAGraphicWithoutRoomBesideTheTextBeforeItGoesBelowTheLine)
{
    struct Case {
        const char* name;
        std::uint32_t anchor;
        bool below;
    };
    const std::vector<Case> cases = {
        {"anchored after a few letters", 2, false},
        {"anchored after most of the line", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->services.kind = KRWPTypesetter::quiverApplicationKind();
        setUpText(QStringLiteral("Lorem ipsum dolor sit amet"));
        FloatsTestGraphic* graphic = insertGraphic(c.anchor, Size{150, 20}, kFloatRight, 4);
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 200));
        manager->layoutAll(0);
        ASSERT_GT(box->countLines(), 0u);
        if (c.below) {
            EXPECT_GE(graphic->position.y, 4 + 12) << "the margin and the line's height";
            EXPECT_LE(graphic->position.y, 4 + 18);
        } else {
            EXPECT_EQ(graphic->position.y, 4) << "the margin only";
        }
        EXPECT_EQ(graphic->position.x, 50);
        manager->cleanup();
        storage->setController(nullptr);
    }
}

TEST_F(KRWPLayoutManagerFloatsTest, ATableStartsBelowAGraphicInItsWay)
{
    setUpText(QStringLiteral("Intro\n"));
    FloatsTestGraphic* graphic = insertGraphic(0, Size{100, 80}, kFloatLeft);
    Ref<FloatsTestTable> table = FloatsTestTable::make({20, 20});
    storage->insertAttachmentOrFootnote(table.get(), 7);
    storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 200, 300));
    manager->layoutAll(0);

    ASSERT_EQ(graphic->position, Point::make(0, 0));
    ASSERT_FALSE(table->pieces.empty());
    EXPECT_EQ(table->pieces.back().partition, 0u) << "the piece tried beside the graphic was dropped";
    EXPECT_EQ(table->pieces.back().location.y, 81) << "one point below the graphic";
    ASSERT_GE(box->countLines(), 2u);
    const KRWPLineFragment& piece = *box->lineFragmentAtIndex(1);
    EXPECT_TRUE(piece.containsPartitionedAttachment());
    EXPECT_EQ(piece.boundsRect().minY(), 80);
    EXPECT_EQ(piece.range(), (Range{7, 1}));
}
