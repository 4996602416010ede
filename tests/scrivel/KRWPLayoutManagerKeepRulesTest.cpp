#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPTypeweaveTypesetter.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "Number.h"

#include "BezierPath.h"
#include "KRRStroke.h"

#include <gtest/gtest.h>


namespace {

class KRWPLayoutManagerKeepRulesTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeLayoutStylesheet(document.get()); }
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
        storage->setVisibleParagraphStyle(paragraphStyle(), {0, storage->length() + 1});
    }
    std::vector<std::uint32_t> lineStarts(const KRWPContainer& container) const
    {
        std::vector<std::uint32_t> starts;
        for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray())
            starts.push_back(line->startCharIndex());
        return starts;
    }
    KRWPContainer* addContainer(const Rect& frame)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        manager->addContainer(container.get());
        return container.get();
    }
    Ref<scriveltest::LayoutTestDocument<>> document = scriveltest::LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    int made = 0;
};

// Lines are 14 points apart: containers 30 high hold two lines, 44 three and 58 four.
const QString kFoxSentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
const QString kThreeLineText = QStringLiteral("The quick brown fox jumps over the lazy dog and the quick brown fox");
const QString kFourLineText =
    QStringLiteral("The quick brown fox jumps over the lazy dog and the quick brown fox jumps over it again");

TEST_F(KRWPLayoutManagerKeepRulesTest, WidowControlKeepsNoParagraphLineAloneAtEitherSideOfABreak)
{
    struct Case {
        const char* name;
        QString text;
        float height;
        bool widows;
        std::vector<std::uint32_t> firstStarts;
        std::vector<std::uint32_t> secondStarts;
    } cases[] = {
        {"an orphan moves on", QStringLiteral("Lorem\n") + kFoxSentence, 30, true, {0}, {6, 26}},
        {"without widow control it stays", QStringLiteral("Lorem\n") + kFoxSentence, 30, false, {0, 6}, {26}},
        {"a widow pulls one line down", QStringLiteral("Lorem\n") + kFourLineText, 58, true, {0, 6, 26}, {50, 74}},
        {"without widow control it stays alone", QStringLiteral("Lorem\n") + kFourLineText, 58, false, {0, 6, 26, 50}, {74}},
        {"two lines of the paragraph above come down together", QStringLiteral("Lorem\n") + kThreeLineText, 44, true,
         {0}, {6, 26, 50}},
        {"a container the paragraph fills gives nothing that would leave one line", kThreeLineText, 30, true, {0, 20},
         {44}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(test.text);
        storage->setVisibleParagraphStyle(paragraphStyle({{KRWPWidowControlProperty(), Number::fromInt(test.widows ? 2 : 0)}}),
                                          storage->paragraphRangeAtParIndex(storage->paragraphCount() - 1));
        KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        manager->layoutAll(0);
        EXPECT_EQ(lineStarts(*first), test.firstStarts);
        EXPECT_EQ(lineStarts(*second), test.secondStarts);
        EXPECT_EQ(first->range().max(), second->startCharIndex()) << "the containers still meet";
        EXPECT_EQ(second->range().max(), storage->length());
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerKeepRulesTest, ParagraphsKeptWithTheNextAndLinesKeptTogetherMoveAsOne)
{
    KRWPParagraphStyle* heading = paragraphStyle({{KRWPKeepWithNextProperty(), Number::fromBool(true)}});
    KRWPParagraphStyle* together = paragraphStyle({{KRWPKeepLinesTogetherProperty(), Number::fromBool(true)}});
    struct Case {
        const char* name;
        QString text;
        std::vector<std::uint32_t> headings;
        KRWPParagraphStyle* lastStyle;
        float height;
        std::vector<std::uint32_t> firstStarts;
    } cases[] = {
        {"a heading at the bottom goes with its paragraph", QStringLiteral("Lorem\nHead\n") + kFoxSentence, {1}, nullptr, 30, {0}},
        {"a chain of headings goes together", QStringLiteral("Lorem\nOne\nTwo\n") + kFoxSentence, {1, 2}, nullptr, 44, {0}},
        {"a container of only headings keeps them", QStringLiteral("One\nTwo\n") + kFoxSentence, {0, 1}, nullptr, 30, {0, 4}},
        {"lines kept together leave together", QStringLiteral("Lorem\n") + kThreeLineText, {}, together, 44, {0}},
        {"with the heading before them", QStringLiteral("Lorem\nHead\n") + kFoxSentence, {1}, together, 44, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpText(test.text);
        for (std::uint32_t index : test.headings)
            storage->setVisibleParagraphStyle(heading, storage->paragraphRangeAtParIndex(index));
        if (test.lastStyle)
            storage->setVisibleParagraphStyle(test.lastStyle,
                                              storage->paragraphRangeAtParIndex(storage->paragraphCount() - 1));
        KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        for (int i = 0; i < 2; ++i)
            addContainer(Rect::makeXYWH(0, 0, 160, test.height));
        manager->layoutAll(0);
        EXPECT_EQ(lineStarts(*first), test.firstStarts);
        EXPECT_EQ(manager->containerAtIndex(1)->startCharIndex(), first->range().max());
        EXPECT_EQ(manager->lastContainer()->range().max(), storage->length()) << "no text is lost";
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerKeepRulesTest, TheLastContainerOfABoxHasNoNextToTakeLines)
{
    setUpText(QStringLiteral("Lorem\n") + kThreeLineText);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPKeepLinesTogetherProperty(), Number::fromBool(true)}}),
                                      storage->paragraphRangeAtParIndex(1));
    KRWPContainer* only = addContainer(Rect::makeXYWH(0, 0, 160, 44));
    manager->layoutAll(0);
    EXPECT_EQ(lineStarts(*only), (std::vector<std::uint32_t>{0, 6, 26}));
}

TEST_F(KRWPLayoutManagerKeepRulesTest, AnEditBelowAWidowPullsLinesDownAgain)
{
    // The widow moves into being when one word makes the paragraph a line longer.
    setUpText(QStringLiteral("Lorem\n") + kThreeLineText);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPWidowControlProperty(), Number::fromInt(2)}}),
                                      storage->paragraphRangeAtParIndex(1));
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, 58));
    KRWPContainer* second = addContainer(Rect::makeXYWH(0, 0, 160, 58));
    manager->layoutAll(0);
    ASSERT_EQ(lineStarts(*first), (std::vector<std::uint32_t>{0, 6, 26, 50}));
    const QString more = QStringLiteral(" jumps over it again");
    storage->insertString(more, storage->length());
    manager->layoutRange({storage->length() - std::uint32_t(more.size()), std::uint32_t(more.size())},
                         std::int32_t(more.size()), 0);
    EXPECT_EQ(lineStarts(*first), (std::vector<std::uint32_t>{0, 6, 26}));
    EXPECT_EQ(lineStarts(*second), (std::vector<std::uint32_t>{50, 74}));
    EXPECT_EQ(first->range(), (Range{0, 50}));
}

/// Counts the lines every layout manager lays out until the scope ends.
class CountingTypesetter : public KRWPTypeweaveTypesetter {
public:
    static inline int lines = 0;
    std::uint32_t layoutLine(KRWPLayoutState* state, KRWPLineParamBlock* block) override
    {
        ++lines;
        return KRWPTypeweaveTypesetter::layoutLine(state, block);
    }
    CountingTypesetter(KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* manager, int flags)
        : KRWPTypeweaveTypesetter(storage, services, manager, flags)
    {
    }

protected:
    ~CountingTypesetter() override = default;
};

struct CountingTypesetterScope {
    CountingTypesetterScope()
    {
        CountingTypesetter::lines = 0;
        KRWPTypesetter::registerTypesetterClass(
            KRWPTypeweaveTypesetter::staticClass(),
            [](KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* manager, int flags) {
                return Ref<KRWPTypesetter>(Ref<CountingTypesetter>::adopt(new CountingTypesetter(storage, services, manager, flags)));
            });
    }
    ~CountingTypesetterScope()
    {
        KRWPTypesetter::registerTypesetterClass(
            KRWPTypeweaveTypesetter::staticClass(),
            [](KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* manager, int flags) {
                return Ref<KRWPTypesetter>(KRWPTypeweaveTypesetter::create(storage, services, manager, flags));
            });
    }
};

/// Gives its container an outline to follow.
struct ShapedBox : KRWPContainerDelegate {
    BezierPath* interiorWrapPathForContainer(KRWPContainer*) override { return path.get(); }
    Ref<BezierPath> path = BezierPath::make();
};

class KRWPVerticalAlignmentTest : public KRWPLayoutManagerKeepRulesTest {
protected:
    KRWPLayoutStyle* aligned(int alignment)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromInt(alignment), KRWPVerticalAlignmentProperty());
        const QString identifier = QStringLiteral("aligned-%1").arg(++made);
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), identifier,
                                                                     identifier, QString(), map.get(), false))
            .get();
    }

    /// A text box 100 × 100 of the layout style, its container told by the delegate.
    KRWPContainer* box(KRWPLayoutStyle* style, KRWPContainerDelegate* delegate = nullptr)
    {
        frame = KRWPFrame::make(manager.get(), style);
        KRWPContainer* container = frame->container();
        container->setFrameBounds(Rect::makeXYWH(0, 0, 100, 100));
        container->setDelegate(delegate);
        manager->addContainer(container);
        return container;
    }

    Ref<KRWPFrame> frame;
};

TEST_F(KRWPVerticalAlignmentTest, ABorderBelowTheTextKeepsItsRoomAtTheBottom)
{
    Ref<KRRStroke> stroke = KRRStroke::make();
    stroke->setColor(Color::black().get());
    stroke->setWidth(2);
    float contentBottom = 0;
    for (int alignment : {0, 2}) {
        SCOPED_TRACE(alignment);
        setUpText(QStringLiteral("Lorem"));
        storage->setVisibleParagraphStyle(paragraphStyle({{KRWPParagraphBordersProperty(), Number::fromInt(2)},
                                                          {KRWPStrokeProperty(), stroke}}),
                                          {0, storage->length() + 1});
        KRWPContainer* container = box(aligned(alignment));
        manager->layoutAll(0);
        ASSERT_EQ(container->countLines(), 1u);
        const float top = container->lineFragmentAtIndex(0)->boundsRect().origin.y;
        if (alignment == 0)
            contentBottom = container->lineFragmentAtIndex(0)->unadjustedContentBottom();
        else
            EXPECT_EQ(top, std::floor(100 - contentBottom - (2 + 6) + 0.5f)) << "the rule's 2 points and its gap of 6";
        manager->cleanup();
    }
}

TEST_F(KRWPVerticalAlignmentTest, TextFollowingAShapeIsAlignedBySearchingTheSpaceAbove)
{
    for (int alignment : {1, 2}) {
        SCOPED_TRACE(alignment);
        CountingTypesetterScope counting;
        ShapedBox shape;
        shape.path->appendBezierPathWithRect(Rect::makeXYWH(0, 0, 100, 100));
        setUpText(QStringLiteral("Lorem"));
        KRWPContainer* container = box(aligned(alignment), &shape);
        manager->layoutAll(0);
        ASSERT_EQ(container->countLines(), 1u);
        const Rect line = container->lineFragmentAtIndex(0)->boundsRect();
        const float topGap = line.origin.y;
        const float bottomGap = 100 - line.maxY();
        if (alignment == 1)
            EXPECT_LE(std::fabs(topGap - bottomGap), 2) << "settled in the middle";
        else
            EXPECT_LE(bottomGap, 2) << "settled at the bottom";
        EXPECT_GE(bottomGap, 0) << "never below the frame";
        EXPECT_LE(CountingTypesetter::lines, 16) << "at most 16 layouts of the one line";
        EXPECT_GT(CountingTypesetter::lines, 1) << "the text was laid out again to align it";
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerKeepRulesTest, APreviousContainerThatDoesNotMeetThisOneGivesNoLines)
{
    setUpText(QStringLiteral("Lorem\n") + kFourLineText);
    storage->setVisibleParagraphStyle(paragraphStyle({{KRWPWidowControlProperty(), Number::fromInt(2)}}),
                                      storage->paragraphRangeAtParIndex(1));
    KRWPContainer* first = addContainer(Rect::makeXYWH(0, 0, 160, 58));
    addContainer(Rect::makeXYWH(0, 0, 160, 58));
    manager->layoutAll(0);
    ASSERT_EQ(first->countLines(), 3u);

    struct Case {
        const char* name;
        bool needsLayout;
        std::uint32_t start;
        const char* report;
    } cases[] = {
        {"laid out since", true, 50, "prevContainer needsLayout"},
        {"ending elsewhere", false, 51, "Bad oldPrevContainerRange"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        first->setNeedsLayout(test.needsLayout);
        KRWPLayoutState state = *manager->layoutState();
        state.mCharIndex = test.start;
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_FALSE(manager->pPullDownWidowsFromePreviousContainer(0, &state));
        EXPECT_TRUE(log.messages().join(u'\n').contains(QString::fromUtf8(test.report)));
        EXPECT_EQ(first->countLines(), 3u);
        EXPECT_EQ(state.mCharIndex, test.start);
    }
}

} // namespace
