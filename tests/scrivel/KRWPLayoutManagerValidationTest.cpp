#include "KRWPLayoutManager.h"

#include "KRWPBackgroundContainerValidationTask.h"
#include "KRWPBackgroundLayoutTask.h"
#include "KRWPBackgroundTaskManager.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutState.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLineFragment.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRRCanvas.h"
#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const QString kValidationText = QStringLiteral("The quick brown fox jumps over the lazy dog");

class ValidationTestServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return 0; }
    Object* valueForProperty(const QString& key) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? nullptr : found->second.get();
    }

    std::map<QString, Ref<Object>> values;
};

using ValidationTestDocument = scriveltest::LayoutTestDocument<ValidationTestServices>;

/// Records every rectangle a container is told to draw again, per container.
struct InvalidationRecorder : KRWPContainerDelegate {
    void didInvalidateContainer(KRWPContainer* container, const Rect& changedRect) override
    {
        rects[container->containerIndex()].push_back(changedRect);
    }
    bool respondsToContainerNeedsDisplayInBorder() const override { return answersBorder; }
    void containerNeedsDisplayInBorder(KRWPContainer* container) override
    {
        borders.push_back(container->containerIndex());
    }

    std::size_t total() const
    {
        std::size_t count = 0;
        for (const auto& [index, list] : rects)
            count += list.size();
        return count;
    }

    std::map<std::uint32_t, std::vector<Rect>> rects;
    std::vector<std::uint32_t> borders;
    bool answersBorder = false;
};

/// An owner whose only answer is its canvas.
struct CanvasOwner : KRWPLayoutManagerOwner {
    Window* window() override { return nullptr; }
    View* viewForWPContainers() override { return nullptr; }
    Object* canvasForWPContainers() override { return canvas.get(); }
    View* dragView() override { return nullptr; }
    KRWPContainer* findClosestContainerForEvent(Event*, KRWPLayoutManager*) override { return nullptr; }
    Point convertPointToContainer(Point point, KRWPContainer*) override { return point; }
    Point convertPointFromContainer(Point point, KRWPContainer*) override { return point; }
    Rect convertRectToContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer*) override { return rect; }
    Responder* nextResponderForController(KRWPController*) override { return nullptr; }

    Ref<KRRCanvas> canvas;
};

/// A manager that lays its text out in the background: every piece takes the next ten
/// characters and the next container, as a paged manager would.
class PiecewiseLayoutManager : public KRWPLayoutManager {
public:
    static Ref<PiecewiseLayoutManager> make(KRWPStorage* storage)
    {
        Ref<PiecewiseLayoutManager> manager = Ref<PiecewiseLayoutManager>::adopt(new PiecewiseLayoutManager);
        manager->setStorage(storage);
        return manager;
    }

    bool layoutPieceWithFlags(std::uint32_t layoutFlags) override
    {
        flagsSeen.push_back(layoutFlags);
        KRWPLayoutState* state = layoutState();
        state->mCharIndex = std::min(state->mCharIndex + 10, state->mCharacterCount);
        ++state->mContainerIndex;
        return state->mCharIndex >= state->mCharacterCount;
    }

    void addContainers(std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            Ref<KRWPContainer> container = KRWPContainer::make();
            container->setLayoutManager(this);
            container->setContainerIndex(containerCount());
            addContainer(container.get());
        }
    }

    /// Opens the run the background layout continues.
    void startInBackground(std::uint32_t layoutFlags)
    {
        layoutState()->mCharIndex = 0;
        layoutState()->mContainerIndex = 0;
        layoutState()->mCharacterCount = storage()->length();
        setDoingLayout(true);
        setBackgroundLayoutTask(KRWPBackgroundLayoutTask::make(this, layoutFlags).get());
    }

    std::vector<std::uint32_t> flagsSeen;

protected:
    PiecewiseLayoutManager() = default;
    ~PiecewiseLayoutManager() override = default;
};

/// A storage in DejaVu Sans 12 laid out into containers the test adds, each reporting to one
/// recorder.
class KRWPLayoutManagerValidationTest : public ::testing::Test {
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
        // The tasks of managers gone are over; the shared manager lets go of them at its next
        // round, which later tests must not have to wait for.
        KRWPBackgroundTaskManager::sharedInstance()->performSteps();
    }

    void setUpText(const QString& text)
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        storage->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("plain"),
                                                                              QStringLiteral("DejaVuSans"), 12),
                                          {0, storage->length() + 1});
    }

    KRWPContainer* addContainer(const Rect& frame)
    {
        Ref<KRWPContainer> container = KRWPContainer::create(frame, manager.get(), manager->containerCount());
        container->setDelegate(&recorder);
        manager->addContainer(container.get());
        return container.get();
    }

    /// The rectangle a line's erasable bounds become when invalidated as changed lines are.
    static Rect extended(const KRWPContainer& container, const Rect& rect)
    {
        const Rect& frame = container.frameBounds();
        return unionRect(Rect::makeXYWH(frame.origin.x - 2, rect.origin.y, frame.size.width + 4, rect.size.height),
                         rect);
    }

    Ref<ValidationTestDocument> document = ValidationTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    InvalidationRecorder recorder;
};

} // namespace

TEST_F(KRWPLayoutManagerValidationTest, AnInvalidRectangleIsWidenedForChangeBarsAndGrownBySlop)
{
    setUpText(kValidationText);
    KRWPContainer* container = addContainer(Rect::makeXYWH(10, 40, 100, 50));
    const Rect rect = Rect::makeXYWH(20, 30, 50, 12);
    const struct {
        bool extend;
        bool slop;
        bool changeBars;
        Rect expected;
    } rows[] = {
        {false, false, false, rect},
        {true, false, false, Rect::makeXYWH(8, 30, 104, 12)},
        // Change bars reach the view's left edge, extended or not.
        {false, false, true, Rect::makeXYWH(0, 30, 112, 12)},
        {true, false, true, Rect::makeXYWH(0, 30, 112, 12)},
        {false, true, false, Rect::makeXYWH(20, 24, 50, 24)},
        {true, true, true, Rect::makeXYWH(0, 24, 112, 24)},
    };
    for (const auto& row : rows) {
        recorder.rects.clear();
        manager->invalidateRect(rect, container, row.extend, row.slop, row.changeBars);
        ASSERT_EQ(recorder.rects[0].size(), 1u);
        EXPECT_EQ(recorder.rects[0][0], row.expected) << row.extend << row.slop << row.changeBars;
    }
}

TEST_F(KRWPLayoutManagerValidationTest, AtDoubleZoomTheSlopIsThreePoints)
{
    setUpText(kValidationText);
    KRWPContainer* container = addContainer(Rect::makeXYWH(0, 0, 100, 50));
    CanvasOwner owner;
    owner.canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 400));
    owner.canvas->setScale(2, false);
    ASSERT_EQ(owner.canvas->viewScale(), 2) << "the test needs a screen of user-space scale 1";
    manager->setOwner(&owner);
    manager->invalidateRect(Rect::makeXYWH(5, 10, 20, 10), container, false, true, false);
    manager->setOwner(nullptr);
    ASSERT_EQ(recorder.rects[0].size(), 1u);
    EXPECT_EQ(recorder.rects[0][0], Rect::makeXYWH(5, 7, 20, 16));
}

TEST_F(KRWPLayoutManagerValidationTest, OutsideARunChangeBarsFollowTrackingAndTheServices)
{
    setUpText(kValidationText);
    KRWPContainer* container = addContainer(Rect::makeXYWH(10, 0, 100, 50));
    const Rect rect = Rect::makeXYWH(20, 30, 50, 12);
    const struct {
        bool tracking;
        int shown;
        float expectedX;
    } rows[] = {
        {false, 1, 20},
        {true, 0, 20},
        {true, 1, 0},
    };
    for (const auto& row : rows) {
        recorder.rects.clear();
        storage->setTrackingChangesEnabled(row.tracking);
        document->services.values[kKRWPChangeBarsVisibleProperty()] = Number::fromInt(row.shown);
        manager->invalidateRect(rect, container, false, false);
        ASSERT_EQ(recorder.rects[0].size(), 1u);
        EXPECT_EQ(recorder.rects[0][0].origin.x, row.expectedX) << row.tracking << row.shown;
    }
    storage->setTrackingChangesEnabled(false);
}

TEST_F(KRWPLayoutManagerValidationTest, RetypingTheSameCharacterRedrawsOnlyItsLine)
{
    setUpText(kValidationText);
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    ASSERT_EQ(box->countLines(), 3u);
    const Rect secondLine = box->lineFragmentAtIndex(1)->erasableBounds();
    recorder.rects.clear();

    // "fox" lies on the second line; its "o" is typed over with an "o".
    ASSERT_EQ(box->lineFragmentAtIndex(1)->range(), (Range{16, 15}));
    storage->replaceCharactersInRange({17, 1}, QStringLiteral("o"));
    manager->layoutRange({17, 1}, 0, KRWPLayoutManager::CompareLines);

    ASSERT_EQ(recorder.rects[0].size(), 1u);
    EXPECT_EQ(recorder.rects[0][0], extended(*box, secondLine));
}

TEST_F(KRWPLayoutManagerValidationTest, LinesThatOnlyMovedByTheDeltaAreNotRedrawn)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    ASSERT_EQ(box->countLines(), 3u);
    const Rect firstLine = box->lineFragmentAtIndex(0)->erasableBounds();
    recorder.rects.clear();

    storage->insertString(QStringLiteral("x"), 2);
    manager->layoutRange({2, 1}, 1, KRWPLayoutManager::CompareLines);

    ASSERT_EQ(box->lineFragmentAtIndex(1)->startCharIndex(), 11u);
    ASSERT_EQ(recorder.rects[0].size(), 1u) << "only the line typed in";
    EXPECT_EQ(recorder.rects[0][0], unionRect(extended(*box, firstLine),
                                              extended(*box, box->lineFragmentAtIndex(0)->erasableBounds())));
}

TEST_F(KRWPLayoutManagerValidationTest, LinesThatCameOrWentAreRedrawnAndAnEmptiedContainerToItsOldBottom)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 20, 100, 100));
    manager->layoutAll(0);
    ASSERT_EQ(box->countLines(), 3u);
    const Rect lastLine = box->lineFragmentAtIndex(2)->erasableBounds();
    const float oldBottom = box->contentBottom();
    ASSERT_GT(oldBottom, 0);

    // The last paragraph goes: its line is redrawn where it was.
    recorder.rects.clear();
    storage->replaceCharactersInRange({18, 12}, QString());
    manager->layoutRange({18, 0}, -12, KRWPLayoutManager::CompareLines);
    ASSERT_EQ(box->countLines(), 2u);
    ASSERT_FALSE(recorder.rects[0].empty());
    EXPECT_EQ(recorder.rects[0].back(), extended(*box, lastLine));

    // Without any line left, from the frame's top down to the old content bottom.
    const std::vector<Ref<KRWPLineFragment>> oldLines = box->lineFragmentArray();
    box->lineFragmentArray().clear();
    box->setContentBottom(0);
    recorder.rects.clear();
    manager->compareLineFragments(oldLines, box->lineFragmentArray(), box, oldBottom, 0);
    ASSERT_EQ(recorder.rects[0].size(), oldLines.size() + 1);
    EXPECT_EQ(recorder.rects[0].back(), Rect::makeXYWH(-2, 20, 104, oldBottom));

    // Nothing was there before and nothing is now: no height, no rectangle.
    recorder.rects.clear();
    manager->compareLineFragments({}, {}, box, 0, 0);
    EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(KRWPLayoutManagerValidationTest, RedisplayByRangeReachesTheContainersThatHoldIt)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    for (int i = 0; i < 3; ++i)
        addContainer(Rect::makeXYWH(0, 0, 100, 20));
    manager->layoutAll(0);
    ASSERT_EQ(manager->containerAtIndex(1)->range(), (Range{10, 9}));
    const struct {
        Range range;
        std::vector<std::uint32_t> containers;
    } rows[] = {
        {{2, 3}, {0}},
        {{8, 4}, {0, 1}},
        {{0, 30}, {0, 1, 2}},
        // An empty range at a boundary is the end of one and the start of the next.
        {{10, 0}, {0, 1}},
        {{25, 0}, {2}},
    };
    for (const auto& row : rows) {
        recorder.rects.clear();
        manager->setNeedsDisplayWithRange(row.range, false, false);
        std::vector<std::uint32_t> told;
        for (const auto& [index, list] : recorder.rects)
            if (!list.empty())
                told.push_back(index);
        EXPECT_EQ(told, row.containers) << row.range.location << "+" << row.range.length;
    }

    // Full width and slop as asked.
    recorder.rects.clear();
    manager->setNeedsDisplayWithRange({2, 1}, true, true);
    ASSERT_EQ(recorder.rects[0].size(), 1u);
    const Rect line = manager->containerAtIndex(0)->lineFragmentAtIndex(0)->erasableBounds();
    EXPECT_EQ(recorder.rects[0][0], Rect::makeXYWH(0, line.origin.y - 6, 100, line.size.height + 12));

    recorder.rects.clear();
    manager->setNeedsDisplay();
    EXPECT_EQ(recorder.total(), 3u);

    // Borders: the delegate's own answer when it has one, else the whole container.
    recorder.rects.clear();
    manager->setContainerBordersNeedDisplay();
    EXPECT_EQ(recorder.total(), 3u);
    recorder.answersBorder = true;
    recorder.rects.clear();
    manager->setContainerBordersNeedDisplay();
    EXPECT_EQ(recorder.total(), 0u);
    EXPECT_EQ(recorder.borders, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(KRWPLayoutManagerValidationTest, WithoutBackgroundLayoutEverythingIsValid)
{
    setUpText(kValidationText);
    addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    EXPECT_FALSE(manager->hasBackgroundLayoutTask());
    EXPECT_EQ(manager->firstInvalidContainerIndex(), 1u);
    EXPECT_EQ(manager->lastValidCharIndex(), std::uint32_t(kValidationText.size()));
    // Nothing to catch up with: the queries answer from the last run.
    manager->validateAll();
    EXPECT_EQ(manager->containerIndexForCharIndex(20), 0u);
    // This manager lays out whole runs only.
    EXPECT_THROW(manager->layoutPieceWithFlags(0), Exception);
}

TEST_F(KRWPLayoutManagerValidationTest, QueriesLayOutInTheBackgroundUntilTheyAreAnswered)
{
    setUpText(kValidationText); // 43 characters: five pieces of ten.
    Ref<PiecewiseLayoutManager> piecewise = PiecewiseLayoutManager::make(storage.get());
    piecewise->addContainers(5);
    piecewise->startInBackground(0x20);
    ASSERT_TRUE(piecewise->hasBackgroundLayoutTask());
    EXPECT_EQ(piecewise->firstInvalidContainerIndex(), 0u);
    EXPECT_EQ(piecewise->lastValidCharIndex(), 0u);

    // The character 25 is laid out once three pieces are.
    piecewise->validateUpToCharIndex(25);
    EXPECT_EQ(piecewise->flagsSeen, (std::vector<std::uint32_t>{0x20, 0x20, 0x20}));
    EXPECT_EQ(piecewise->lastValidCharIndex(), 30u);
    // A container already laid out needs nothing more.
    piecewise->validateContainer(piecewise->containerAtIndex(1));
    EXPECT_EQ(piecewise->flagsSeen.size(), 3u);
    piecewise->validateContainer(piecewise->containerAtIndex(3));
    EXPECT_EQ(piecewise->flagsSeen.size(), 4u);

    // The piece that reaches the end ends the run and the task.
    piecewise->validateAll();
    EXPECT_EQ(piecewise->flagsSeen.size(), 5u);
    EXPECT_FALSE(piecewise->hasBackgroundLayoutTask());
    EXPECT_FALSE(piecewise->backgroundLayoutTask());
    EXPECT_FALSE(piecewise->doingLayout());
    EXPECT_EQ(piecewise->lastValidCharIndex(), std::uint32_t(kValidationText.size()));
    EXPECT_EQ(piecewise->firstInvalidContainerIndex(), 5u);
    piecewise->cleanup();
}

TEST_F(KRWPLayoutManagerValidationTest, TheSharedTaskManagerStepsTheTasksAManagerKeeps)
{
    setUpText(kValidationText); // 43 characters: five pieces of ten.
    KRWPBackgroundTaskManager* tasks = KRWPBackgroundTaskManager::sharedInstance();
    const std::size_t before = tasks->taskCount();
    Ref<PiecewiseLayoutManager> piecewise = PiecewiseLayoutManager::make(storage.get());
    piecewise->addContainers(2);
    piecewise->startInBackground(0x20);
    const Ref<KRWPBackgroundContainerValidationTask> validation =
        KRWPBackgroundContainerValidationTask::make(piecewise.get());
    piecewise->setBackgroundValidationTask(validation.get());
    EXPECT_EQ(tasks->taskCount(), before + 2);
    EXPECT_TRUE(tasks->isScheduled());

    tasks->performSteps();
    EXPECT_EQ(piecewise->flagsSeen, (std::vector<std::uint32_t>{0x20}));
    EXPECT_EQ(validation->containerIndex(), 0u) << "waits while layout goes on";
    for (int round = 0; round < 20 && piecewise->backgroundValidationTask(); ++round)
        tasks->performSteps();
    EXPECT_EQ(piecewise->flagsSeen.size(), 5u) << "one piece a round until the text is laid out";
    EXPECT_FALSE(piecewise->hasBackgroundLayoutTask());
    EXPECT_FALSE(piecewise->doingLayout());
    EXPECT_FALSE(piecewise->backgroundValidationTask()) << "then every container is validated";
    EXPECT_EQ(validation->containerIndex(), 2u);
    EXPECT_EQ(tasks->taskCount(), before);
    piecewise->cleanup();
}

TEST_F(KRWPLayoutManagerValidationTest, TheValidationTaskWaitsForLayoutThenGoesThroughEveryContainer)
{
    setUpText(kValidationText);
    Ref<PiecewiseLayoutManager> piecewise = PiecewiseLayoutManager::make(storage.get());
    piecewise->addContainers(2);
    piecewise->startInBackground(0);
    const Ref<KRWPBackgroundContainerValidationTask> validation =
        KRWPBackgroundContainerValidationTask::make(piecewise.get());
    piecewise->setBackgroundValidationTask(validation.get());

    EXPECT_TRUE(validation->performStep());
    EXPECT_EQ(validation->containerIndex(), 0u) << "waits while layout goes on";
    const Ref<KRWPBackgroundLayoutTask> layout =
        Ref<KRWPBackgroundLayoutTask>::retain(piecewise->backgroundLayoutTask());
    while (layout->performStep()) {
    }
    EXPECT_FALSE(piecewise->hasBackgroundLayoutTask());
    EXPECT_FALSE(layout->layoutManager()) << "a terminated task forgets its manager";

    EXPECT_TRUE(validation->performStep());
    EXPECT_TRUE(validation->performStep());
    EXPECT_EQ(validation->containerIndex(), 2u);
    EXPECT_FALSE(validation->performStep());
    EXPECT_FALSE(piecewise->backgroundValidationTask());
    EXPECT_FALSE(validation->layoutManager());
    piecewise->cleanup();
}

TEST_F(KRWPLayoutManagerValidationTest, TerminatingEndsBothTasksAndForeignTasksAreIgnored)
{
    setUpText(kValidationText);
    Ref<PiecewiseLayoutManager> piecewise = PiecewiseLayoutManager::make(storage.get());
    piecewise->startInBackground(0);
    const Ref<KRWPBackgroundLayoutTask> layout =
        Ref<KRWPBackgroundLayoutTask>::retain(piecewise->backgroundLayoutTask());
    const Ref<KRWPBackgroundContainerValidationTask> validation =
        KRWPBackgroundContainerValidationTask::make(piecewise.get());
    piecewise->setBackgroundValidationTask(validation.get());

    // A task that is not the manager's own changes nothing.
    const Ref<KRWPBackgroundLayoutTask> stranger = KRWPBackgroundLayoutTask::make(piecewise.get(), 0);
    piecewise->taskCompleted(stranger.get());
    EXPECT_EQ(piecewise->backgroundLayoutTask(), layout.get());
    EXPECT_EQ(piecewise->backgroundValidationTask(), validation.get());

    piecewise->terminateBackgroundLayoutTasks();
    EXPECT_FALSE(piecewise->backgroundLayoutTask());
    EXPECT_FALSE(piecewise->backgroundValidationTask());
    EXPECT_FALSE(piecewise->hasBackgroundLayoutTask());
    EXPECT_FALSE(piecewise->doingLayout()) << "the open run is ended";
    EXPECT_FALSE(layout->layoutManager());
    EXPECT_FALSE(validation->layoutManager());
    // Steps after the end do nothing.
    EXPECT_FALSE(layout->performStep());
    EXPECT_FALSE(validation->performStep());
    piecewise->cleanup();
}

TEST_F(KRWPLayoutManagerValidationTest, AManagerGoneTakesItsTasksWithIt)
{
    setUpText(kValidationText);
    Ref<PiecewiseLayoutManager> piecewise = PiecewiseLayoutManager::make(storage.get());
    const Ref<KRWPBackgroundContainerValidationTask> validation =
        KRWPBackgroundContainerValidationTask::make(piecewise.get());
    piecewise->setBackgroundValidationTask(validation.get());
    piecewise = nullptr;
    EXPECT_FALSE(validation->layoutManager());
    EXPECT_FALSE(validation->performStep());
}

TEST_F(KRWPLayoutManagerValidationTest, TheEndOfAnEditLaysItsRangeOutAndRedrawsWhatChanged)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    controller->addLayoutManager(manager.get());
    controller->addLayoutManager(manager.get());
    ASSERT_EQ(controller->layoutManagers().size(), 1u) << "a manager is listed once";
    recorder.rects.clear();

    controller->beginEditing();
    storage->insertString(QStringLiteral("x"), 2);
    controller->addToEditRange({2, 1}, 1);
    controller->endEditingWithFlags(KRWPLayoutManager::CompareLines);

    EXPECT_EQ(box->lineFragmentAtIndex(1)->startCharIndex(), 11u) << "laid out when the edit ended";
    EXPECT_EQ(recorder.rects[0].size(), 1u);
    EXPECT_EQ(controller->flags() & (KRWPController::LayingOutBody | KRWPController::ContainerResized), 0u);
    EXPECT_EQ(controller->editRange().location, Range::NotFound);

    // A manager cleaned up leaves the list; an edit then lays nothing out.
    manager->cleanup();
    EXPECT_TRUE(controller->layoutManagers().empty());
}

TEST_F(KRWPLayoutManagerValidationTest, TheCaretsPlaceIsRedrawnAPixelWiderAtEveryZoom)
{
    setUpText(QStringLiteral("Lorem ipsum"));
    KRWPContainer* box = addContainer(Rect::makeXYWH(0, 0, 100, 100));
    manager->layoutAll(0);
    const KRWPLineFragment& line = *box->lineFragmentAtIndex(0);
    const float x = line.pixelsForCharIndex(3, box);
    const Rect caret = box->caretRectForCaretAtCharIndex(3, false, false, nullptr);
    // DejaVu Sans 12 on the line's baseline, one pixel wide.
    EXPECT_EQ(caret.origin.x, x);
    EXPECT_EQ(caret.origin.y, std::floor(line.unadjustedBaseline() - line.heightInfo().mAscent));
    EXPECT_EQ(caret.size.width, 1);
    EXPECT_EQ(caret.maxY(), std::ceil(line.unadjustedBaseline() + line.heightInfo().mDescent));

    struct Row {
        float zoom;
        float pixel;
    } rows[] = {{1, 1}, {2, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoom);
        CanvasOwner owner;
        owner.canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 400, 400));
        owner.canvas->setScale(row.zoom, false);
        manager->setOwner(&owner);
        recorder.rects.clear();
        manager->setNeedsDisplayForCaretAtCharIndex(3, false, false);
        manager->setOwner(nullptr);
        ASSERT_EQ(recorder.rects[0].size(), 1u);
        EXPECT_EQ(recorder.rects[0][0], Rect::makeXYWH(x - row.pixel, caret.origin.y - row.pixel, 3 * row.pixel,
                                                       caret.size.height + 2 * row.pixel));
    }

    // Past the text no container shows the caret; forcing an update needs an owner's view.
    recorder.rects.clear();
    manager->setNeedsDisplayForCaretAtCharIndex(50, false, false);
    EXPECT_EQ(recorder.total(), 0u);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    manager->setNeedsDisplayForCaretAtCharIndex(3, false, true);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Layout mgr has no owner")));
    EXPECT_EQ(recorder.total(), 1u) << "the place is still redrawn";
}
