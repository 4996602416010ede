#include "KRWPLayoutManager.h"

#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"
#include "KRWPTypeweaveTypesetter.h"

#include "KRSStylesheet.h"

#include "KRWPTextLabelFormat.h"
#include "ScrivelListSupport.h"

#include "KRRStroke.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "Color.h"
#include "Exception.h"
#include "FourCharCode.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QString kFox = QStringLiteral("The quick brown fox jumps over the lazy dog");

class LayoutRunTestServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return kind; }

    std::uint32_t kind = fourCharCode("QVRN");
};

using LayoutRunTestDocument = scriveltest::LayoutTestDocument<LayoutRunTestServices>;

/// Counts what a container tells the object that shows it, and may give another size.
struct ResizeRecorder : KRWPContainerDelegate {
    Size willResizeContainer(KRWPContainer*, Size newSize, unsigned) override
    {
        asked.push_back(newSize);
        return answer ? answer(newSize) : newSize;
    }
    void didResizeContainer(KRWPContainer*, Size newSize, unsigned) override { resized.push_back(newSize); }

    std::function<Size(Size)> answer;
    std::vector<Size> asked;
    std::vector<Size> resized;
};

/// Counts the runs it hears of and adds containers when asked, through a hook of the test.
struct RunRecorder : KRWPLayoutManagerDelegate {
    void willLayoutText(KRWPLayoutManager* manager) override
    {
        ++willCount;
        if (duringRun)
            duringRun(manager);
    }
    void didLayoutText(KRWPLayoutManager*) override { ++didCount; }
    bool respondsToNeedsContainerForRange() const override { return bool(addContainers); }
    void needsContainerForRange(KRWPLayoutManager* manager, Range range) override
    {
        asked.push_back(range);
        addContainers(manager, range);
    }

    int willCount = 0;
    int didCount = 0;
    std::vector<Range> asked;
    std::function<void(KRWPLayoutManager*)> duringRun;
    std::function<void(KRWPLayoutManager*, Range)> addContainers;
};

/// Has layout managers make the typesetter base, which breaks no text (every line it gives is
/// empty and has no glyphs), until the scope ends.
struct BaseTypesetterScope {
    BaseTypesetterScope()
    {
        KRWPTypesetter::registerTypesetterClass(
            KRWPTypesetter::staticClass(),
            [](KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* manager, int flags) {
                return KRWPTypesetter::create(storage, services, manager, flags);
            });
    }
    ~BaseTypesetterScope()
    {
        KRWPTypesetter::registerTypesetterClass(
            KRWPTypeweaveTypesetter::staticClass(),
            [](KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* manager, int flags) {
                return Ref<KRWPTypesetter>(KRWPTypeweaveTypesetter::create(storage, services, manager, flags));
            });
    }
};

/// A storage in DejaVu Sans 12 laid out by a manager of this program's kind into containers the
/// test adds.
class KRWPLayoutRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get(),
                                                  scriveltest::WithLayoutStyles | scriveltest::WithListStyles);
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
        return scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("paragraph-%1").arg(++made),
                                                   QStringLiteral("DejaVuSans"), 12, more);
    }

    void setUpText(const QString& text, int kind = KRWPStorageKindTextBox)
    {
        storage = KRWPStorage::create(sheet.get(), kind, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        manager->setDelegate(&runs);
        styleAll(paragraphStyle());
    }

    /// Every paragraph, the empty one after a final break included.
    void styleAll(KRWPParagraphStyle* style)
    {
        storage->setVisibleParagraphStyle(style, {0, storage->length() + 1});
    }

    KRWPContainer* addContainer(const Rect& frame, std::uint32_t autoSize = 0)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        container->setAutoSizeFlags(autoSize);
        container->setDelegate(&resizes);
        manager->addContainer(container.get());
        return container.get();
    }

    std::vector<std::uint32_t> lineStarts(const KRWPContainer& container) const
    {
        std::vector<std::uint32_t> starts;
        for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray())
            starts.push_back(line->startCharIndex());
        return starts;
    }

    /// Three containers 100 wide, each holding one line of its own paragraph.
    void setUpThreeLinkedContainers(KRWPParagraphStyle* lastStyle = nullptr)
    {
        setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
        if (lastStyle)
            storage->setVisibleParagraphStyle(lastStyle, {19, 12});
        for (int i = 0; i < 3; ++i)
            addContainer(Rect::makeXYWH(0, 0, 100, 20));
        manager->layoutAll(0);
        ASSERT_EQ(manager->containerAtIndex(0)->range(), (Range{0, 10}));
        ASSERT_EQ(manager->containerAtIndex(1)->range(), (Range{10, 9}));
        ASSERT_EQ(manager->containerAtIndex(2)->range(), (Range{19, 11}));
    }

    /// Types the character at the index and lays out the change as the editor does.
    void type(std::uint32_t index)
    {
        storage->insertString(QStringLiteral("x"), index);
        manager->layoutRange({index, 1}, 1, 0);
    }

    /// The container's first line, held so that a new line cannot take its address.
    static Ref<KRWPLineFragment> firstLineOf(const KRWPContainer& container)
    {
        return Ref<KRWPLineFragment>::retain(container.lineFragmentAtIndex(0));
    }

    Ref<LayoutRunTestDocument> document = LayoutRunTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    ResizeRecorder resizes;
    RunRecorder runs;
    int made = 0;
};

} // namespace

TEST_F(KRWPLayoutRunTest, AGrowingBoxTakesTheFoxSentenceInThreeLinesAndResizesOnce)
{
    setUpText(kFox);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 10), KRWPContainer::GrowsInHeight);
    manager->layoutAll(0);

    ASSERT_EQ(lineStarts(*box), (std::vector<std::uint32_t>{0, 16, 31}));
    EXPECT_EQ(box->range(), (Range{0, std::uint32_t(kFox.size())}));
    float offsets = 0;
    float previousBaseline = 0;
    for (const Ref<KRWPLineFragment>& line : box->lineFragmentArray()) {
        offsets += line->calculateOffsetForNextLine(0, 1);
        EXPECT_GT(line->baseline(), previousBaseline);
        previousBaseline = line->baseline();
    }
    ASSERT_EQ(resizes.asked.size(), 1u) << "the delegate is asked once per layout";
    EXPECT_EQ(resizes.resized.size(), 1u);
    EXPECT_EQ(box->frameBounds().size.height, std::ceil(offsets));
    EXPECT_EQ(box->frameBounds().size.width, 100);
    EXPECT_TRUE(controller->flags() & KRWPController::ContainerResized);
    EXPECT_EQ(box->layoutResultFlags(), 0u);
    EXPECT_EQ(runs.willCount, 1);
    EXPECT_EQ(runs.didCount, 1);
    EXPECT_FALSE(manager->doingLayout());
    EXPECT_FALSE(manager->typesetter()) << "the run gives its typesetter back";

    // Laid out again at the size it took, the box keeps it and asks nothing.
    manager->layoutAll(0);
    EXPECT_EQ(resizes.asked.size(), 1u);
}

TEST_F(KRWPLayoutRunTest, TheDelegatesWidthLaysTheTextOutAgainOnce)
{
    setUpText(kFox);
    // A box growing in height whose owner insists on a wider box: the lines are broken again at
    // that width, and the second layout's resize is not sent back round.
    resizes.answer = [](Size asked) { return Size{200, asked.height}; };
    const std::uint32_t autoSize = KRWPContainer::GrowsInHeight | KRWPContainer::ShrinksInHeight;
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 10), autoSize);
    manager->layoutAll(0);
    EXPECT_EQ(box->frameBounds().size.width, 200);
    EXPECT_EQ(lineStarts(*box).size(), 2u) << "the fox sentence takes two lines at 200";
    EXPECT_EQ(resizes.asked.size(), 2u);
    EXPECT_EQ(box->autoSizeFlags(), autoSize);
    EXPECT_EQ(box->frameBounds().size.height, std::ceil(box->lineFragmentAtIndex(1)->baseline()
                                                        + box->lineFragmentAtIndex(1)->heightInfo().mDescent));
}

TEST_F(KRWPLayoutRunTest, TextEndsWithALineAtItsEnd)
{
    struct Case {
        const char* text;
        std::vector<std::uint32_t> starts;
        std::uint32_t lastLength;
    } cases[] = {
        {"", {0}, 0},
        {"abc\n", {0, 4}, 0},
        {"abc\ndef", {0, 4}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        setUpText(QString::fromUtf8(test.text));
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
        manager->layoutAll(0);
        ASSERT_EQ(lineStarts(*box), test.starts);
        EXPECT_EQ(box->lineFragmentArray().back()->length(), test.lastLength);
        EXPECT_EQ(box->charCount(), storage->length());
        EXPECT_EQ(box->layoutResultFlags(), 0u);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutRunTest, AFinalBreakWithoutRoomForItsLineLeavesTextInTheLastContainer)
{
    // Room for one line only: the empty line after the break does not fit.
    struct Case {
        int kind;
        std::uint32_t flags;
    } cases[] = {{KRWPStorageKindTextBox, KRWPContainer::TextRemains}, {KRWPStorageKindBody, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        setUpText(QStringLiteral("abc\n"), test.kind);
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 18));
        manager->layoutAll(0);
        EXPECT_EQ(lineStarts(*box), (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(box->layoutResultFlags(), test.flags);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutRunTest, ALineThatDoesNotFitMovesOnUnlessItIsTheFirst)
{
    setUpText(kFox);
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 100, 20));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 100, 5));
    manager->layoutAll(0);
    EXPECT_EQ(lineStarts(*first), (std::vector<std::uint32_t>{0}));
    // Nothing may move back, so the short container still takes its first line, overfull.
    EXPECT_EQ(lineStarts(*second), (std::vector<std::uint32_t>{16}));
    EXPECT_EQ(second->layoutResultFlags(), std::uint32_t(KRWPContainer::Overfull));
    EXPECT_EQ(second->range(), (Range{16, 15}));
}

TEST_F(KRWPLayoutRunTest, TheDelegateAddsContainersForTextLeftOver)
{
    setUpText(kFox);
    runs.addContainers = [this](KRWPLayoutManager*, Range) { addContainer(Rect::makeXYWH(0, 0, 100, 20)); };
    manager->layoutAll(0);
    ASSERT_EQ(manager->containerCount(), 3u) << "one for the start, one each for the two lines left";
    ASSERT_EQ(runs.asked.size(), 3u);
    EXPECT_EQ(runs.asked[0], (Range{0, 43}));
    EXPECT_EQ(runs.asked[1], (Range{16, 27}));
    EXPECT_EQ(runs.asked[2], (Range{31, 12}));
    EXPECT_EQ(lineStarts(*manager->containerAtIndex(2)), (std::vector<std::uint32_t>{31}));
}

TEST_F(KRWPLayoutRunTest, WithoutContainersARunDoesNothing)
{
    setUpText(kFox);
    runs.addContainers = [](KRWPLayoutManager*, Range) {};
    manager->layoutAll(0);
    EXPECT_EQ(runs.asked.size(), 1u);
    EXPECT_EQ(runs.willCount, 0);
    EXPECT_EQ(runs.didCount, 0);
}

TEST_F(KRWPLayoutRunTest, ARunStartedDuringARunIsRefused)
{
    setUpText(kFox);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    runs.duringRun = [this](KRWPLayoutManager* running) {
        runs.duringRun = nullptr;
        testsupport::AssertionsAsInProgram asInProgram;
        running->layoutAll(0);
        EXPECT_TRUE(running->doingLayout()) << "the outer run goes on";
    };
    manager->layoutAll(0);
    EXPECT_EQ(runs.willCount, 1);
    EXPECT_EQ(runs.didCount, 1);
    EXPECT_EQ(lineStarts(*box), (std::vector<std::uint32_t>{0, 16, 31}));
}

TEST_F(KRWPLayoutRunTest, ContainerBreaksEndContainersOfTextBoxesThatAreNotLast)
{
    setUpText(QStringLiteral("ab\x0C" "cd\x0C" "ef"));
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    KRWPContainer* last = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    EXPECT_EQ(first->range(), (Range{0, 3}));
    // In the last container of a text box nobody can add to, a break ends nothing.
    EXPECT_EQ(last->range(), (Range{3, 5}));
    EXPECT_EQ(lineStarts(*last), (std::vector<std::uint32_t>{3, 6}));
}

TEST_F(KRWPLayoutRunTest, SpaceBeforeCountsBelowTheFirstLineAndSpaceAfterNotAtTheBottom)
{
    setUpText(QStringLiteral("One\nTwo"));
    KRWPParagraphStyle* spaced = paragraphStyle({{KRWPSpaceBeforeProperty(), Number::fromFloat(10)},
                                                 {KRWPSpaceAfterProperty(), Number::fromFloat(4)}});
    styleAll(spaced);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 10), KRWPContainer::GrowsInHeight);
    manager->layoutAll(0);
    ASSERT_EQ(box->countLines(), 2u);
    const KRWPLineFragment& one = *box->lineFragmentAtIndex(0);
    const KRWPLineFragment& two = *box->lineFragmentAtIndex(1);
    EXPECT_EQ(one.heightInfo().mSpaceBefore, 0) << "none at the top of the container";
    EXPECT_EQ(one.heightInfo().mSpaceAfter, 4);
    // Between the two: the larger of space after and space before, not their sum.
    EXPECT_EQ(two.heightInfo().mSpaceBefore, 6);
    EXPECT_FLOAT_EQ(two.baseline() - one.baseline(), one.calculateOffsetForNextLine(0, 1) + 6);
    EXPECT_EQ(two.heightInfo().mSpaceAfter, 0) << "the text's last space after is taken off";
    EXPECT_EQ(box->frameBounds().size.height, std::ceil(two.baseline() + two.heightInfo().mDescent));
}

TEST_F(KRWPLayoutRunTest, TypingInTheFirstOfThreeContainersShiftsTheOthers)
{
    setUpThreeLinkedContainers();
    const Ref<KRWPLineFragment> firstLine = firstLineOf(*manager->containerAtIndex(0));
    const Ref<KRWPLineFragment> secondLine = firstLineOf(*manager->containerAtIndex(1));
    const Ref<KRWPLineFragment> thirdLine = firstLineOf(*manager->containerAtIndex(2));
    type(2);
    EXPECT_NE(manager->containerAtIndex(0)->lineFragmentAtIndex(0), firstLine.get());
    EXPECT_EQ(manager->containerAtIndex(0)->range(), (Range{0, 11}));
    // The rest lies as before: the same lines, one character later.
    EXPECT_EQ(manager->containerAtIndex(1)->lineFragmentAtIndex(0), secondLine.get());
    EXPECT_EQ(manager->containerAtIndex(2)->lineFragmentAtIndex(0), thirdLine.get());
    EXPECT_EQ(manager->containerAtIndex(1)->range(), (Range{11, 9}));
    EXPECT_EQ(manager->containerAtIndex(2)->range(), (Range{20, 11}));
    EXPECT_EQ(secondLine->startCharIndex(), 11u);
    EXPECT_EQ(thirdLine->startCharIndex(), 20u);
}

TEST_F(KRWPLayoutRunTest, NoEarlyExitWhileALaterContainerShowsANumberedLabel)
{
    // The last paragraph is numbered "1.", its text 12 points after the label.
    KRWPListStyle* numbers = scriveltest::makeListStyle(
        sheet.get(), QStringLiteral("numbers"), {{KRWPTextLabelFormat::make(QStringLiteral("%L."), 1, 1), 0, 12}});
    setUpThreeLinkedContainers(paragraphStyle({{KRWPListStyleProperty(), Ref<Object>::retain(numbers)}}));
    ASSERT_TRUE(manager->containerAtIndex(2)->lineFragmentAtIndex(0)->listLabel());
    ASSERT_EQ(manager->containerAtIndex(2)->layoutResultFlags(), std::uint32_t(KRWPContainer::ShowsNumberedLabel));
    const Ref<KRWPLineFragment> secondLine = firstLineOf(*manager->containerAtIndex(1));
    const Ref<KRWPLineFragment> thirdLine = firstLineOf(*manager->containerAtIndex(2));
    type(2);
    EXPECT_NE(manager->containerAtIndex(1)->lineFragmentAtIndex(0), secondLine.get());
    EXPECT_NE(manager->containerAtIndex(2)->lineFragmentAtIndex(0), thirdLine.get());
    EXPECT_EQ(manager->containerAtIndex(2)->range(), (Range{20, 11}));
}

TEST_F(KRWPLayoutRunTest, KeepWithNextAndWidowsRestartInTheContainerBefore)
{
    // The second container holds the two lines of "Beta two three four five six".
    setUpText(QStringLiteral("Alpha one\nBeta two three four five six"));
    addContainer(Rect::makeXYWH(0, 0, 100, 20));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 100, 40));
    manager->layoutAll(0);
    ASSERT_EQ(lineStarts(*second), (std::vector<std::uint32_t>{10, 25}));

    struct Case {
        const char* name;
        bool keepWithNext;
        int widows;
        std::uint32_t index;
        bool previous;
    } cases[] = {
        {"a change in the container's first line", false, 0, 12, true},
        {"a change further down", false, 0, 30, false},
        {"within the widow lines", false, 2, 30, true},
        {"in a paragraph keeping with the next that starts the container", true, 0, 30, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRWPParagraphStyle* style = paragraphStyle({{KRWPKeepWithNextProperty(), Number::fromBool(test.keepWithNext)},
                                                    {KRWPWidowControlProperty(), Number::fromInt(test.widows)}});
        storage->setVisibleParagraphStyle(style, storage->paragraphRangeAtParIndex(1));
        EXPECT_EQ(manager->shouldStartLayoutInPreviousContainerForContainerIndex(1, test.index), test.previous);
    }
    EXPECT_FALSE(manager->shouldStartLayoutInPreviousContainerForContainerIndex(0, 2)) << "none before the first";

    // Through a run: the change in the kept paragraph lays the first container out again.
    const Ref<KRWPLineFragment> firstLine = firstLineOf(*manager->containerAtIndex(0));
    type(30);
    EXPECT_NE(manager->containerAtIndex(0)->lineFragmentAtIndex(0), firstLine.get());
}

TEST_F(KRWPLayoutRunTest, LayoutStateFollowsTheParagraphs)
{
    setUpText(QStringLiteral("One\nTwo\nThree"));
    KRWPParagraphStyle* second = paragraphStyle({{KRWPLeftIndentProperty(), Number::fromFloat(20)},
                                                 {KRWPKeepWithNextProperty(), Number::fromBool(true)}});
    storage->setVisibleParagraphStyle(second, storage->paragraphRangeAtParIndex(1));
    addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->setUpLayoutStateForContainerIndex(0, 4, false);
    const KRWPLayoutState& state = *manager->layoutState();
    EXPECT_EQ(state.mParagraphIndex, 1u);
    EXPECT_EQ(state.mParagraphRange, (Range{4, 4}));
    EXPECT_EQ(state.mParagraphStyle, second);
    EXPECT_EQ(state.mLeftIndent, 20);
    EXPECT_EQ(state.mTextIndent, 20);
    EXPECT_TRUE(state.mKeepWithNext);
    EXPECT_TRUE(state.mFirstLineOfParagraph);
    EXPECT_EQ(state.mDefaultTabStop, 36) << "absent";
    EXPECT_EQ(state.mCharacterCount, 13u);
    EXPECT_EQ(state.mMaxCharIndex, 0xFFFFFFFFu);

    ASSERT_TRUE(manager->setUpNextParagraph());
    EXPECT_EQ(state.mCharIndex, 8u);
    EXPECT_TRUE(state.mPrevParKeepWithNext);
    EXPECT_FALSE(state.mKeepWithNext);
    EXPECT_EQ(state.mParagraphRange, (Range{8, 5})) << "the storage's terminator is not laid out";
    EXPECT_FALSE(manager->setUpNextParagraph());
}

TEST_F(KRWPLayoutRunTest, ShrinkingToFitScalesOnlyTextThatDoesNotFit)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromBool(true), KRWPShrinkTextToFitProperty());
    Ref<KRWPLayoutStyle> shrinking = objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(
        KRWPLayoutStyle::staticClass(), QStringLiteral("shrinking"), QStringLiteral("shrinking"), QString(), map.get(), false));
    ASSERT_TRUE(shrinking);
    struct Case {
        QString text;
        bool scaled;
    } cases[] = {{QStringLiteral("Lorem"), false}, {kFox, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        setUpText(test.text);
        Ref<KRWPFrame> frame = KRWPFrame::make(manager.get(), shrinking.get());
        KRWPContainer* box = frame->container();
        box->setFrameBounds(Rect::makeXYWH(0, 0, 100, 30));
        manager->addContainer(box);
        manager->layoutAll(0);
        // Three lines of the fox sentence at full size need 42 points.
        EXPECT_FALSE(frame->isOverfull());
        EXPECT_EQ(box->charCount(), storage->length());
        if (test.scaled) {
            EXPECT_GT(manager->scaleTextPercent(), 40);
            EXPECT_LT(manager->scaleTextPercent(), 100);
            EXPECT_LT(box->lineFragmentAtIndex(0)->heightInfo().mAscent, 11);
        } else {
            EXPECT_EQ(manager->scaleTextPercent(), 100);
        }
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutRunTest, OutlinesPassOverHiddenTopics)
{
    document->services.kind = KRWPTypesetter::wordProcessorApplicationKind();
    setUpText(QStringLiteral("One\nTwo\nThree\nFour"));
    manager->setLayoutConfigFlags(KRWPLayoutManager::OutlineMode);
    storage->setVisibleParagraphFlags(0x4, 1);
    storage->setVisibleParagraphFlags(0x4, 2);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    EXPECT_EQ(lineStarts(*box), (std::vector<std::uint32_t>{0, 14}));
    EXPECT_EQ(box->charCount(), storage->length());
}

TEST_F(KRWPLayoutRunTest, TheLastLinesDescentMayHangBelowTheLastContainerOnly)
{
    // A container too short by less than a descent for the second line.
    setUpText(QStringLiteral("Lorem\nIpsum"));
    KRWPContainer* probe = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    ASSERT_EQ(probe->countLines(), 2u);
    const KRWPLineFragment& first = *probe->lineFragmentAtIndex(0);
    const KRWPHeightInfo& second = probe->lineFragmentAtIndex(1)->heightInfo();
    const float withDescent = first.calculateOffsetForNextLine(0, 1) + second.mLeadingAbove + second.mAscent
        + second.mDescent;
    const float height = std::ceil(withDescent - second.mDescent);
    ASSERT_LT(height, withDescent);

    struct Case {
        const char* name;
        bool followed;
        std::uint32_t linesInFirst;
    } cases[] = {{"the last container", false, 2}, {"a container with another after it", true, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        manager->cleanup();
        setUpText(QStringLiteral("Lorem\nIpsum"));
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, height));
        if (test.followed)
            addContainer(Rect::makeXYWH(0, 0, 100, 100));
        manager->layoutAll(0);
        EXPECT_EQ(box->countLines(), test.linesInFirst);
        EXPECT_EQ(box->layoutResultFlags(), 0u);
    }
}

TEST_F(KRWPLayoutRunTest, ParagraphRulesTakeRoomAboveAndBelowTheirParagraph)
{
    struct Case {
        const char* name;
        int kind;
        int border;
        float before;
        float after;
    } cases[] = {
        {"no border", KRWPStorageKindTextBox, 0, 0, 0},
        {"rule above, also at the container's top", KRWPStorageKindTextBox, 1, 2 + 6, 0},
        {"rule below", KRWPStorageKindTextBox, 2, 0, 2 + 6},
        {"both rules in a table cell, without the gap", KRWPStorageKindCell, 3, 2, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(QStringLiteral("Lorem"), test.kind);
        Ref<KRRStroke> stroke = KRRStroke::make();
        stroke->setColor(Color::black().get());
        stroke->setWidth(2);
        styleAll(paragraphStyle({{KRWPParagraphBordersProperty(), Number::fromInt(test.border)},
                                 {KRWPStrokeProperty(), stroke}}));
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
        manager->layoutAll(0);
        ASSERT_EQ(box->countLines(), 1u);
        const KRWPHeightInfo& heights = box->lineFragmentAtIndex(0)->heightInfo();
        EXPECT_EQ(heights.mSpaceBefore, test.before);
        EXPECT_EQ(heights.mSpaceAfter, test.after);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutRunTest, ParagraphSpacingByBreakAndConfiguration)
{
    struct Case {
        const char* name;
        const char* text;
        std::uint32_t config;
        float firstBefore;
        float firstAfter;
    } cases[] = {
        {"a paragraph break", "One\nTwo", 0, 0, 4},
        {"a section break takes no space after", "One\x04Two", 0, 0, 0},
        {"space before on every line", "One\nTwo", KRWPLayoutManager::SpaceBeforeOnEveryLine, 10, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(QString::fromUtf8(test.text));
        manager->setLayoutConfigFlags(test.config);
        styleAll(paragraphStyle({{KRWPSpaceBeforeProperty(), Number::fromFloat(10)},
                                 {KRWPSpaceAfterProperty(), Number::fromFloat(4)}}));
        KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
        manager->layoutAll(0);
        ASSERT_EQ(box->countLines(), 2u);
        EXPECT_EQ(box->lineFragmentAtIndex(0)->heightInfo().mSpaceBefore, test.firstBefore);
        EXPECT_EQ(box->lineFragmentAtIndex(0)->heightInfo().mSpaceAfter, test.firstAfter);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutRunTest, ALineThatTakesNothingEndsTheContainerInsteadOfRepeatingForever)
{
    BaseTypesetterScope baseTypesetter;
    setUpText(kFox);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 10), KRWPContainer::GrowsInHeight);
    {
        testsupport::AssertionsAsInProgram asInProgram;
        manager->layoutAll(0);
    }
    EXPECT_EQ(box->countLines(), 0u);
    EXPECT_EQ(box->range(), (Range{0, 0}));
    EXPECT_FALSE(manager->doingLayout());
}

TEST_F(KRWPLayoutRunTest, ARunStoppedByARaisedFaultReportIsClosed)
{
    // Where fault reports raise, a line without glyphs stops the run in its middle; the manager
    // must still give its typesetter back and count the run as over.
    BaseTypesetterScope baseTypesetter;
    setUpText(kFox);
    addContainer(Rect::makeXYWH(0, 0, 100, 100));
    EXPECT_THROW(manager->layoutAll(0), Exception);
    EXPECT_FALSE(manager->doingLayout());
    EXPECT_FALSE(manager->typesetter());
    EXPECT_EQ(runs.didCount, 1);
}
