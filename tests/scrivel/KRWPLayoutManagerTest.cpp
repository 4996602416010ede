#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "Number.h"

#include <gtest/gtest.h>

namespace {

/// A controller whose active layout manager the test names.
class ActiveController : public KRWPController {
    TV_OBJECT(ActiveController)
public:
    static Ref<ActiveController> make() { return Ref<ActiveController>::adopt(new ActiveController); }
    KRWPLayoutManager* activeLayoutManager() const override { return manager; }
    KRWPLayoutManager* manager = nullptr;

protected:
    ActiveController() = default;
    ~ActiveController() override = default;
};

TV_DEFINE_CLASS(ActiveController, KRWPController)

/// Records what containers ask to have drawn again.
struct RecordingDelegate : KRWPContainerDelegate {
    void didInvalidateContainer(KRWPContainer* container, const Rect& rect) override
    {
        invalidated.push_back({container, rect});
    }
    std::vector<std::pair<KRWPContainer*, Rect>> invalidated;
};

/// An owner that answers fixed objects and shifts points by (10, 20) into containers.
struct ShiftingOwner : KRWPLayoutManagerOwner {
    Window* window() override { return nullptr; }
    View* viewForWPContainers() override { return nullptr; }
    Object* canvasForWPContainers() override { return canvas; }
    View* dragView() override { return nullptr; }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager* manager) override
    {
        asked = manager;
        return nullptr;
    }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return {point.x + 10, point.y + 20}; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return {point.x - 10, point.y - 20}; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }
    void becameOwnerForLayoutMgr(KRWPLayoutManager* manager) override { became = manager; }

    Object* canvas = nullptr;
    KRWPLayoutManager* asked = nullptr;
    KRWPLayoutManager* became = nullptr;
};

/// A line over the range with one record per character, 10 points apart, and the end marker;
/// with `breakMarker` the last character is the paragraph's break.
Ref<KRWPLineFragment> makeLine(Range range, float top, bool breakMarker = false)
{
    Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    line->setRange(range);
    line->setBoundsRect(Rect::makeXYWH(0, top, 200, 12));
    std::vector<KRWPGlyphRecord> records;
    for (std::uint32_t i = 0; i < range.length; ++i) {
        KRWPGlyphRecord record;
        record.glyph = std::uint16_t(10 + i);
        record.x = 10.0f * float(i);
        record.offset = i;
        if (breakMarker && i + 1 == range.length) {
            record.glyph = KRWPGlyphRecord::NoGlyph;
            record.flags = KRWPGlyphRecord::Marker;
        }
        records.push_back(record);
    }
    KRWPGlyphRecord end;
    end.flags = KRWPGlyphRecord::Marker;
    end.x = 10.0f * float(range.length);
    end.offset = range.length;
    records.push_back(end);
    line->setGlyphVector(std::move(records));
    return line;
}

class KRWPLayoutManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcd\nfgh\nijkl"));
        controller = ActiveController::make();
        storage->setController(controller.get());
        manager = KRWPLayoutManager::create(controller.get());
        controller->manager = manager.get();
    }

    void TearDown() override
    {
        manager->cleanup();
        storage->setController(nullptr);
    }

    /// Containers over 0-4, 5-7 and 8-11, one line each.
    void addThreeContainers()
    {
        const Range runs[] = {{0, 5}, {5, 3}, {8, 4}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(0, 100.0f * float(i), 200, 100),
                                                                 manager.get(), i);
            container->setCharacterRange(runs[i]);
            container->lineFragmentArray().push_back(makeLine(runs[i], 0, i < 2));
            manager->addContainer(container.get());
        }
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<ActiveController> controller;
    Ref<KRWPLayoutManager> manager;
};

} // namespace

TEST_F(KRWPLayoutManagerTest, WithoutContainersTheQueriesAnswerNothing)
{
    EXPECT_EQ(manager->containerIndexForCharIndex(0), 0xFFFFFFFFu);
    EXPECT_EQ(manager->lastContainerIndexForCharIndex(3), 0xFFFFFFFFu);
    EXPECT_FALSE(manager->containerForCharIndex(0));
    EXPECT_FALSE(manager->lastContainerForCharIndex(0));
    EXPECT_FALSE(manager->containerForCaretAtCharIndex(0, false));
    EXPECT_FALSE(manager->containerForCaretAtCharIndexWithNoValidation(0, true));
    EXPECT_FALSE(manager->containerForCharIndexWithNoValidation(0));
    EXPECT_FALSE(manager->containerForCharIndexWithNoValidation(0, true));
    EXPECT_FALSE(manager->containerForAnchoredCharIndex(0));
    EXPECT_FALSE(manager->firstContainer());
    EXPECT_FALSE(manager->lastContainer());
    EXPECT_FALSE(manager->containerAtIndex(0));
    EXPECT_EQ(manager->containerRangeForTextRange({0, 0}), Range::notFound());
    EXPECT_EQ(manager->rectInFirstContainerForRange({0, 2}), Rect::zero());
}

TEST_F(KRWPLayoutManagerTest, BoundaryIndexesGoToTheEarlierContainerAndLastQueriesToTheLater)
{
    addThreeContainers();
    const struct {
        std::uint32_t index;
        std::uint32_t first;
        std::uint32_t last;
    } rows[] = {
        {0, 0, 0}, {3, 0, 0}, {5, 0, 1}, {6, 1, 1}, {8, 1, 2}, {12, 2, 2}, {40, 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(manager->containerIndexForCharIndex(row.index), row.first);
        EXPECT_EQ(manager->lastContainerIndexForCharIndex(row.index), row.last);
        EXPECT_EQ(manager->containerForCharIndex(row.index), manager->containerAtIndex(row.first));
        EXPECT_EQ(manager->lastContainerForCharIndex(row.index), manager->containerAtIndex(row.last));
        EXPECT_EQ(manager->containerIndexForCharIndexWithNoValidation(row.index), row.first);
        EXPECT_EQ(manager->containerForCharIndexWithNoValidation(row.index), manager->containerAtIndex(row.first));
        EXPECT_EQ(manager->containerForCharIndexWithNoValidation(row.index, true), manager->containerAtIndex(row.last));
    }

    // While a run is under way, a container it has not reached yet answers nothing.
    manager->setDoingLayout(true);
    manager->layoutState()->mContainerIndex = 1;
    EXPECT_FALSE(manager->containerForCharIndexWithNoValidation(5, true));
    manager->setDoingLayout(false);

    // Layout going on in the background hides the containers past the one it fills.
    manager->setHasBackgroundLayoutTask(true);
    manager->layoutState()->mContainerIndex = 2;
    EXPECT_EQ(manager->containerIndexForCharIndex(11), 1u);
    EXPECT_EQ(manager->containerIndexForCharIndex(3), 0u);
    manager->setHasBackgroundLayoutTask(false);
}

TEST_F(KRWPLayoutManagerTest, TheCaretContainerFollowsLineEndsBreaksAndEmptyContainers)
{
    addThreeContainers();
    KRWPContainer* first = manager->containerAtIndex(0);
    KRWPContainer* second = manager->containerAtIndex(1);
    KRWPContainer* third = manager->containerAtIndex(2);
    const struct {
        const char* what;
        std::uint32_t index;
        bool atEndOfLine;
        KRWPContainer* expected;
    } rows[] = {
        {"inside a container", 2, false, first},
        {"after a paragraph break, at the start of the next", 5, false, second},
        {"after a paragraph break, at the end of the line", 5, true, second},
        {"at the end of the text", 12, false, third},
        {"past the text", 20, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(manager->containerForCaretAtCharIndex(row.index, row.atEndOfLine), row.expected);
        EXPECT_EQ(manager->containerForCaretAtCharIndexWithNoValidation(row.index, row.atEndOfLine), row.expected);
    }

    // A container whose line does not end in a break keeps the caret at the end of its line.
    first->lineFragmentArray()[0] = makeLine({0, 5}, 0, false);
    EXPECT_EQ(manager->containerForCaretAtCharIndex(5, true), first);
    EXPECT_EQ(manager->containerForCaretAtCharIndex(5, false), second);

    // A container without lines is stepped back over.
    second->lineFragmentArray().clear();
    EXPECT_EQ(manager->containerForCaretAtCharIndex(5, false), first);

    EXPECT_EQ(manager->containerRangeForTextRange({5, 0}), (Range{0, 0}));
}

TEST_F(KRWPLayoutManagerTest, AtTheEndOfTextEndingInABreakTheLastContainerTakesTheCaretOnlyOnItsNewLine)
{
    Ref<KRWPContainer> only = KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 100), manager.get(), 0);
    only->setCharacterRange({0, 5});
    only->lineFragmentArray().push_back(makeLine({0, 5}, 0, true));
    manager->addContainer(only.get());
    EXPECT_FALSE(manager->containerForCaretAtCharIndex(5, false));

    only->lineFragmentArray().push_back(makeLine({5, 0}, 12));
    EXPECT_FALSE(only->endsInBreakChar());
    EXPECT_EQ(manager->containerForCaretAtCharIndex(5, false), only.get());

    // Its new line is the break's own empty line.
    only->lineFragmentArray().back() = makeLine({5, 1}, 12, true);
    only->setCharacterRange({0, 5});
    EXPECT_EQ(manager->containerForCaretAtCharIndex(5, false), only.get());
}

TEST_F(KRWPLayoutManagerTest, TextRangesMapToContainerRanges)
{
    addThreeContainers();
    const struct {
        Range text;
        Range containers;
    } rows[] = {
        {{1, 2}, {0, 0}}, {{3, 6}, {0, 2}}, {{5, 2}, {1, 0}}, {{0, 12}, {0, 2}}, {{9, 0}, {2, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text.location << "+" << row.text.length);
        EXPECT_EQ(manager->containerRangeForTextRange(row.text), row.containers);
    }
    const Rect rect = manager->rectInFirstContainerForRange({1, 2});
    EXPECT_EQ(rect.origin.x, 10);
    EXPECT_EQ(rect.size.width, 20);
}

TEST_F(KRWPLayoutManagerTest, TheChainKeepsEveryContainerAtItsIndex)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    addThreeContainers();
    RecordingDelegate delegate;
    Ref<KRWPContainer> stray = KRWPContainer::create(Rect::makeXYWH(0, 0, 10, 10), manager.get(), 7);
    manager->addContainer(stray.get());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad containerIndex")));
    manager->removeContainer(stray.get());
    ASSERT_EQ(manager->containerCount(), 3u);

    Ref<KRWPContainer> front = KRWPContainer::create(Rect::makeXYWH(0, 0, 10, 10), manager.get(), 0);
    manager->insertContainer(front.get(), 0);
    Ref<KRWPContainer> afterSecond = KRWPContainer::create(Rect::makeXYWH(0, 0, 10, 10), manager.get(), 0);
    manager->insertContainer(afterSecond.get(), manager->containerAtIndex(2), false);
    ASSERT_EQ(manager->containerCount(), 5u);
    EXPECT_EQ(manager->firstContainer(), front.get());
    EXPECT_EQ(manager->containerAtIndex(3), afterSecond.get());
    for (std::uint32_t i = 0; i < manager->containerCount(); ++i)
        EXPECT_EQ(manager->containerAtIndex(i)->containerIndex(), i);

    // A removed container is told, redrawn, cut loose, and the rest close ranks.
    KRWPContainer* removed = manager->containerAtIndex(1);
    Ref<KRWPContainer> keep = Ref<KRWPContainer>::retain(removed);
    removed->setDelegate(&delegate);
    manager->removeContainer(removed);
    EXPECT_EQ(delegate.invalidated.size(), 1u);
    EXPECT_FALSE(removed->layoutManager());
    EXPECT_FALSE(removed->delegate());
    ASSERT_EQ(manager->containerCount(), 4u);
    for (std::uint32_t i = 0; i < manager->containerCount(); ++i)
        EXPECT_EQ(manager->containerAtIndex(i)->containerIndex(), i);
    manager->removeContainer(removed);
    EXPECT_EQ(manager->containerCount(), 4u);

    manager->removeContainersInRange({3, 5});
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad containerRange")));
    EXPECT_EQ(manager->containerCount(), 3u);
    manager->removeContainersStartingAtIndex(9);
    EXPECT_EQ(manager->containerCount(), 3u);
    manager->removeContainersStartingAtIndex(1);
    EXPECT_EQ(manager->lastContainer(), front.get());
}

TEST_F(KRWPLayoutManagerTest, ADropParagraphOutOfRangeIsReportedAndNotStored)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    ASSERT_EQ(storage->paragraphCount(), 3u);
    const Range second = storage->paragraphRangeAtParIndex(1);
    const Range third = storage->paragraphRangeAtParIndex(2);

    // Inside an outer editing group the edit ranges stay visible.
    controller->beginEditing();
    manager->setDropParagraphIndex(1);
    EXPECT_EQ(manager->dropParagraphIndex(), 1u);
    EXPECT_EQ(controller->editRange(), second);
    controller->endEditing();

    controller->beginEditing();
    manager->setDropParagraphIndex(1);
    EXPECT_EQ(controller->editRange(), Range::notFound()) << "an unchanged drop paragraph edits nothing";
    manager->setDropParagraphIndex(3);
    EXPECT_EQ(manager->dropParagraphIndex(), 1u);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Bad dropParagraphIndex")));
    EXPECT_EQ(controller->editRange(), Range::notFound());
    manager->setDropParagraphIndex(2);
    EXPECT_EQ(controller->editRange(), unionRange(second, third));
    manager->setDropParagraphIndex(Range::NotFound);
    EXPECT_EQ(manager->dropParagraphIndex(), Range::NotFound);
    controller->endEditing();
    EXPECT_EQ(controller->editingDepth(), 0);
}

TEST_F(KRWPLayoutManagerTest, ADragRangeRedrawsWhereItWasAndWhereItGoes)
{
    addThreeContainers();
    RecordingDelegate delegate;
    for (const Ref<KRWPContainer>& container : manager->containers())
        container->setDelegate(&delegate);
    EXPECT_EQ(manager->dragRange(), Range::notFound());
    manager->setDragRange({1, 2});
    ASSERT_EQ(delegate.invalidated.size(), 1u);
    EXPECT_EQ(delegate.invalidated[0].first, manager->containerAtIndex(0));
    manager->setDragRange({1, 2});
    EXPECT_EQ(delegate.invalidated.size(), 1u);
    manager->setDragRange({9, 1});
    ASSERT_EQ(delegate.invalidated.size(), 3u);
    EXPECT_EQ(delegate.invalidated[1].first, manager->containerAtIndex(0));
    EXPECT_EQ(delegate.invalidated[2].first, manager->containerAtIndex(2));
    EXPECT_EQ(manager->dragRange(), (Range{9, 1}));
}

TEST_F(KRWPLayoutManagerTest, OwnerQuestionsGoToTheOwnerOrAreReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(manager->convertPointToContainer({1, 2}, nullptr), (Point{1, 2}));
    EXPECT_EQ(manager->convertRectFromContainer(Rect::makeXYWH(1, 2, 3, 4), nullptr), Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_FALSE(manager->canvasForWPContainers());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Layout mgr has no owner")));

    ShiftingOwner owner;
    Ref<Object> canvas = Number::fromInt(1);
    owner.canvas = canvas.get();
    Ref<KRWPLayoutManager> footnotes = KRWPLayoutManager::create(nullptr);
    manager->setFootnoteLayoutManager(footnotes.get());
    manager->setOwner(&owner);
    EXPECT_EQ(owner.became, manager.get());
    EXPECT_EQ(footnotes->owner(), &owner);
    EXPECT_EQ(manager->convertPointToContainer({1, 2}, nullptr), (Point{11, 22}));
    EXPECT_EQ(manager->convertPointFromContainer({11, 22}, nullptr), (Point{1, 2}));
    EXPECT_EQ(manager->canvasForWPContainers(), canvas.get());
    manager->findClosestContainerForEvent(nullptr);
    EXPECT_EQ(owner.asked, manager.get());

    // Taking the owner away from the active layout manager deactivates its controller.
    controller->setActive(true);
    manager->setOwner(nullptr);
    EXPECT_FALSE(controller->isActive());
    EXPECT_FALSE(footnotes->owner());
}

TEST_F(KRWPLayoutManagerTest, StyleLookUpsHonourTheOverrides)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    Range range{0, 0};
    // A text box without frame has no layout style of its own and governs all of its text.
    EXPECT_FALSE(manager->getLayoutStyleAtLayoutIndex(0, &range));
    EXPECT_EQ(range, (Range{0, storage->characterCount()}));

    Ref<KRWPParagraphStyle> loose = KRWPParagraphStyle::defaultStyle();
    manager->setOverrideParagraphStyle(loose.get());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("override paragraph style has no stylesheet")));
    EXPECT_EQ(manager->overrideParagraphStyle(), loose.get());
    EXPECT_EQ(manager->getParagraphStyleAtParIndex(1, &range), loose.get());
    EXPECT_EQ(range, storage->paragraphRangeAtParIndex(1));
    EXPECT_EQ(manager->getParagraphStyleAtCharIndex(9), loose.get());
    EXPECT_FALSE(manager->getCharacterStyleAtCharIndex(0));

    loose->setValue(Number::fromInt(4), KRWPAlignmentProperty());
    manager->setAlignmentForNaturalAlignment(1);
    EXPECT_EQ(manager->getAlignmentForParagraphStyle(loose.get()), 1u);
    loose->setValue(Number::fromInt(2), KRWPAlignmentProperty());
    EXPECT_EQ(manager->getAlignmentForParagraphStyle(loose.get()), 2u);

    manager->setOverrideParagraphStyle(nullptr);
    EXPECT_FALSE(manager->getOverrideParagraphStyleAtParIndex(0, &range));
    EXPECT_EQ(manager->getParagraphStyleAtParIndex(0, &range),
              dynamic_cast<KRWPParagraphStyle*>(storage->visibleParagraphStyleAtParIndex(0)));
}
