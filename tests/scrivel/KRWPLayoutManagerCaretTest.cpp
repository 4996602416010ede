#include "KRWPLayoutManager.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPControllerDelegate.h"
#include "KRWPLayoutStyle.h"
#include "KRWPHyperlinkField.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "View.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using CaretTestDocument = scriveltest::LayoutTestDocument<>;

/// A text box delegate that takes the caret when it leaves by the keyboard, or not.
class CaretExitDelegate : public Object, public KRWPControllerDelegate {
    TV_OBJECT(CaretExitDelegate)
public:
    static Ref<CaretExitDelegate> make() { return Ref<CaretExitDelegate>::adopt(new CaretExitDelegate); }
    bool keyboardNavigationWillExitContainer(KRWPController*, KRWPContainer*, int direction) override
    {
        directions.push_back(direction);
        return takes;
    }

    bool takes = true;
    std::vector<int> directions;

protected:
    CaretExitDelegate() = default;
    ~CaretExitDelegate() override = default;
};

TV_DEFINE_CLASS(CaretExitDelegate, Object)

/// An owner whose view lies 10 right and 20 down of the containers' coordinates.
struct CaretViewOwner : KRWPLayoutManagerOwner {
    Window* window() override { return nullptr; }
    View* viewForWPContainers() override { return view.get(); }
    Object* canvasForWPContainers() override { return nullptr; }
    View* dragView() override { return nullptr; }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager*) override { return nullptr; }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return {point.x - 10, point.y - 20}; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return {point.x + 10, point.y + 20}; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }

    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 500, 500));
};

/// Text in DejaVu Sans 12 laid out into containers the test adds, edited by a controller.
class KRWPLayoutManagerCaretTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
    }

    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }

    void setUpText(const QString& text)
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        manager->setOwner(&owner);
        storage->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("caret"),
                                                                              QStringLiteral("DejaVuSans"), 12),
                                          {0, storage->length() + 1});
    }

    KRWPContainer* addContainer(const Rect& frame)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        manager->addContainer(container.get());
        return container.get();
    }

    void caretAt(std::uint32_t index, bool atEndOfLine = false)
    {
        controller->moveInsertionCharIndex(index, atEndOfLine ? 0 : KRWPController::StartsNextLine);
        manager->setCaretState(KRWPLayoutManager::CaretNoDesiredPos);
    }

    Range selected() const
    {
        KRWPSelection* selection = controller->selection();
        return selection && selection->rangeCount() > 0 ? selection->superRange() : Range::notFound();
    }

    Ref<CaretTestDocument> document = CaretTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    CaretViewOwner owner;
};

// Lines "abcdefghij\n" (0..11), "ab\n" (11..14), "abcdefghij" (14..24).
const QString kCaretThreeLines = QStringLiteral("abcdefghij\nab\nabcdefghij");

} // namespace

TEST_F(KRWPLayoutManagerCaretTest, MovingDownAndUpKeepsTheColumnThroughAShorterLine)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);
    ASSERT_EQ(manager->containerAtIndex(0)->countLines(), 3u);

    caretAt(8);
    manager->moveDown(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 13u) << "before the short line's break, not after it";
    EXPECT_FALSE(controller->isCaretAtEndOfLine());
    EXPECT_EQ(manager->caretState(), KRWPLayoutManager::CaretDesiredPosValid);

    manager->moveDown(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 22u) << "the first move's column comes back";

    manager->moveUp(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 13u);
    manager->moveUp(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 8u);

    // Up from the first line the caret goes to the text's start.
    manager->moveUp(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 0u);
}

TEST_F(KRWPLayoutManagerCaretTest, MovingDownOffTheLastLineGoesToTheEndUnlessTheDelegateTakesTheCaret)
{
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        setUpText(kCaretThreeLines);
        addContainer(Rect::makeXYWH(0, 0, 300, 200));
        manager->layoutAll(0);
        Ref<CaretExitDelegate> delegate = CaretExitDelegate::make();
        delegate->takes = takes;
        controller->setDelegate(delegate.get());

        caretAt(16);
        manager->moveDown(nullptr);
        EXPECT_EQ(delegate->directions, std::vector<int>{3});
        EXPECT_EQ(controller->insertionCharIndex(), takes ? 16u : storage->length());
        controller->setDelegate(nullptr);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerCaretTest, ShiftDownExtendsToTheNextLineAndChangesNothingAtTheEnd)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);

    caretAt(2);
    manager->moveDownAndModifySelection(nullptr);
    EXPECT_EQ(selected(), (Range{2, 11})) << "to column 2 of the second line";

    caretAt(storage->length());
    manager->moveDownAndModifySelection(nullptr);
    EXPECT_EQ(selected(), Range::notFound());
    EXPECT_EQ(controller->insertionCharIndex(), storage->length());
}

TEST_F(KRWPLayoutManagerCaretTest, LineStartEndAndWholeLines)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);

    caretAt(4);
    manager->moveToEndOfLine(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 10u) << "before the line's break";
    EXPECT_TRUE(controller->isCaretAtEndOfLine());
    EXPECT_EQ(manager->caretState(), KRWPLayoutManager::CaretAtLineEnd);
    // The end-of-line state carries to the next line's end on a vertical move.
    manager->moveDown(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 13u);

    caretAt(12);
    manager->moveToBeginningOfLine(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 11u);
    EXPECT_EQ(manager->caretState(), KRWPLayoutManager::CaretAtLineStart);

    caretAt(4);
    manager->selectLine(nullptr);
    EXPECT_EQ(selected(), (Range{0, 11}));

    controller->selectRange({3, 10});
    EXPECT_TRUE(manager->doCommandBySelector(QStringLiteral("selectLine:"), nullptr));
    EXPECT_EQ(selected(), (Range{0, 14})) << "a selection grows to the whole lines it touches";
    EXPECT_FALSE(manager->doCommandBySelector(QStringLiteral("noSuchCommand:"), nullptr));
}

TEST_F(KRWPLayoutManagerCaretTest, AnEmptyContainerShowsAOnePointCaretAtItsTopLeft)
{
    setUpText(QString());
    addContainer(Rect::makeXYWH(40, 30, 100, 50));
    ASSERT_EQ(manager->containerAtIndex(0)->countLines(), 0u) << "not laid out";
    KRWPContainer* found = nullptr;
    const Rect caret = manager->getBoundsOfNearestSelRange(Rect::zero(), nullptr, false, &found);
    EXPECT_EQ(caret, Rect::makeXYWH(50, 50, 1, 16));
    EXPECT_EQ(found, manager->containerAtIndex(0));
}

TEST_F(KRWPLayoutManagerCaretTest, TheCaretRectangleStandsAtTheCharacterInTheView)
{
    setUpText(kCaretThreeLines);
    KRWPContainer* box = addContainer(Rect::makeXYWH(5, 0, 300, 200));
    manager->layoutAll(0);
    caretAt(12);
    const KRWPLineFragment* line = box->lineFragmentAtIndex(1);
    const Rect caret = manager->getBoundsOfNearestSelRange(Rect::zero(), false);
    EXPECT_FLOAT_EQ(caret.origin.x, line->pixelsForCharIndex(12, box) + 10);
    EXPECT_FLOAT_EQ(caret.origin.y, line->boundsRect().minY() + 20);
    EXPECT_EQ(caret.size.width, 1);
    EXPECT_EQ(caret.size.height, line->boundsRect().size.height);
}

TEST_F(KRWPLayoutManagerCaretTest, TheNearestSelectionPieceIsTheOneClosestToTheTarget)
{
    setUpText(kCaretThreeLines);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);
    Ref<KRWPSelection> selection = KRWPSelection::create(Range{2, 20}, controller.get());
    const KRWPLineFragment* last = box->lineFragmentAtIndex(2);
    // A target well below the text: the piece on the last line is nearest.
    const Rect target = Rect::makeXYWH(0, 400, 10, 10);
    KRWPContainer* found = nullptr;
    const Rect piece = manager->getBoundsOfNearestSelRange(target, selection.get(), false, &found);
    Rect expected = last->rectForLineRange({14, 8}, box, true);
    expected.origin = {expected.origin.x + 10, expected.origin.y + 20};
    EXPECT_EQ(piece, expected);
    EXPECT_EQ(found, box);

    // With the endpoint asked for, the caret at the selection's end point.
    const Rect caret = manager->getBoundsOfNearestSelRange(target, selection.get(), true, nullptr);
    EXPECT_EQ(caret.size.width, 1);
    EXPECT_FLOAT_EQ(caret.origin.x, last->pixelsForCharIndex(22, box) + 10);
}

TEST_F(KRWPLayoutManagerCaretTest, FragmentsOnOneRowAnswerTheNearestEdgeAndCountOnce)
{
    // Two fragments of one row around a gap (as around a wrapped image), then a second row.
    setUpText(QStringLiteral("aaaa bbbb cccc"));
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 300, 200));
    auto line = [](Range range, Rect bounds) {
        Ref<KRWPLineFragment> fragment = KRWPLineFragment::create();
        fragment->setRange(range);
        fragment->setBoundsRect(bounds);
        return fragment;
    };
    box->lineFragmentArray().push_back(line({0, 5}, Rect::makeXYWH(0, 0, 100, 14)));
    box->lineFragmentArray().push_back(line({5, 5}, Rect::makeXYWH(200, 0, 100, 14)));
    box->lineFragmentArray().push_back(line({10, 4}, Rect::makeXYWH(0, 14, 300, 14)));

    struct Case {
        float x;
        std::uint32_t expected;
    } cases[] = {{120, 0}, {180, 1}, {150, 0}, {250, 1}, {20, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.x);
        bool partition = true;
        EXPECT_EQ(manager->posToNearestLineIndexOnSameLineAs(1, test.x, box, &partition), test.expected);
        EXPECT_FALSE(partition);
    }
    EXPECT_EQ(manager->countLines(), 2u);

    // A piece of a table is its own answer, to be selected whole.
    box->lineFragmentArray()[2]->setContainsPartitionedAttachment(true);
    bool partition = false;
    EXPECT_EQ(manager->posToNearestLineIndexOnSameLineAs(2, 250, box, &partition), 2u);
    EXPECT_TRUE(partition);
    box->lineFragmentArray().clear();
}

TEST_F(KRWPLayoutManagerCaretTest, AVerticalMoveGoesOnIntoTheNextOrPreviousContainer)
{
    setUpText(QStringLiteral("abc\ndef"));
    addContainer(Rect::makeXYWH(0, 0, 100, 18));
    addContainer(Rect::makeXYWH(0, 100, 100, 18));
    manager->layoutAll(0);
    ASSERT_EQ(manager->containerAtIndex(1)->range(), (Range{4, 3}));

    caretAt(1);
    bool past = true;
    bool selectPosition = true;
    bool exited = false;
    EXPECT_EQ(manager->calcNextLinePos(&past, &selectPosition, &exited), 5u);
    EXPECT_TRUE(exited);
    EXPECT_FALSE(past);
    EXPECT_FALSE(selectPosition);

    caretAt(6);
    exited = false;
    EXPECT_EQ(manager->calcPrevLinePos(&past, &selectPosition, &exited), 2u);
    EXPECT_TRUE(exited);

    // Off the first container's top there is nothing before: the text's start.
    caretAt(2);
    EXPECT_EQ(manager->calcPrevLinePos(&past, &selectPosition, &exited), 0u);
    EXPECT_TRUE(exited);
}

TEST_F(KRWPLayoutManagerCaretTest, TheDesiredPositionComesFromWhereTheCaretStands)
{
    setUpText(kCaretThreeLines);
    KRWPContainer* box = addContainer(Rect::makeXYWH(5, 0, 300, 200));
    manager->layoutAll(0);
    const float x3 = box->lineFragmentAtIndex(0)->pixelsForCharIndex(3, box) - 5;

    struct Case {
        const char* name;
        std::function<void()> place;
        int state;
        float desired;
    } cases[] = {
        {"inside a line", [&] { caretAt(3); }, KRWPLayoutManager::CaretDesiredPosValid, x3},
        {"at a line start", [&] { caretAt(11); }, KRWPLayoutManager::CaretNoDesiredPos, 0},
        {"selection with a settled end", [&] {
             Ref<KRWPSelection> selection = KRWPSelection::create(Range{1, 2}, controller.get());
             selection->assignEndPoint(3);
             controller->setSelection(selection.get());
         },
         KRWPLayoutManager::CaretDesiredPosValid, x3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.place();
        manager->setCaretState(KRWPLayoutManager::CaretAtLineEnd);
        manager->setDesiredCaretPos(-1);
        manager->fixCaretState();
        EXPECT_EQ(manager->caretState(), test.state);
        EXPECT_FLOAT_EQ(manager->desiredCaretPos(), test.desired);
    }

    // A selection whose end is not settled leaves no desired position.
    controller->selectRange({1, 2});
    manager->setCaretState(KRWPLayoutManager::CaretDesiredPosValid);
    manager->fixCaretState();
    EXPECT_EQ(manager->caretState(), KRWPLayoutManager::CaretNoDesiredPos);
}

TEST_F(KRWPLayoutManagerCaretTest, ASelectionCollapsesBeforeMovingByALine)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);

    // Ending at the second paragraph's start, the selection collapses onto the first line.
    controller->selectRange({2, 9});
    manager->moveDown(nullptr);
    EXPECT_EQ(selected(), Range::notFound());
    EXPECT_EQ(controller->insertionCharIndex(), 13u);

    // Up goes from the selection's left end.
    controller->selectRange({16, 4});
    manager->moveUp(nullptr);
    EXPECT_EQ(selected(), Range::notFound());
    EXPECT_EQ(controller->insertionCharIndex(), 13u) << "column 2 of line three is past the short line's text";
    manager->moveUp(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 2u);
}

TEST_F(KRWPLayoutManagerCaretTest, TheLineStartPassesOverHiddenDeletedText)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);
    Ref<KRWPChange> hidden = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(hidden.get(), kCTDeletionsTableClass, {11, 1});

    caretAt(13);
    manager->moveToBeginningOfLine(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 12u);
    caretAt(3);
    manager->moveToBeginningOfLine(nullptr);
    EXPECT_EQ(controller->insertionCharIndex(), 0u);
}

TEST_F(KRWPLayoutManagerCaretTest, MovingFromASelectedSmartFieldLeavesItAtItsEndOrStart)
{
    setUpText(kCaretThreeLines);
    addContainer(Rect::makeXYWH(0, 0, 300, 200));
    manager->layoutAll(0);
    Ref<KRWPHyperlinkField> link =
        KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("https://example.org/")), QStringLiteral("cdef"), nullptr);
    ASSERT_TRUE(link);
    storage->addSmartField(link.get(), {2, 4});
    struct Case {
        bool down;
        bool onField;
        std::uint32_t caret;
    } cases[] = {{true, true, 6}, {false, true, 2}, {true, false, 1}, {false, false, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << (test.down ? "down" : "up") << (test.onField ? " from the field" : ""));
        caretAt(1);
        // A field selection of something other than a smart field keeps the caret where it is.
        Ref<KRWPSelection> selection =
            KRWPSelection::create(test.onField ? Range{2, 4} : Range{15, 2}, controller.get());
        selection->setIsFieldSelection(true);
        controller->setSelection(selection.get());
        if (test.down)
            manager->moveDown(nullptr);
        else
            manager->moveUp(nullptr);
        if (test.onField)
            EXPECT_EQ(controller->insertionCharIndex(), test.caret);
        else
            EXPECT_EQ(selected(), (Range{15, 2})) << "the selection stays";
    }
}
