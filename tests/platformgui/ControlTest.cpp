#include "Control.h"

#include "ControlTestSupport.h"

#include "Application.h"
#include "Cell.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "Window.h"

#include "MutableString.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts the actions that reach it and remembers their senders.
class ControlTestTarget : public Responder {
    TV_OBJECT(ControlTestTarget)
public:
    std::vector<Object*> senders;
    void clicked(Object* sender) { senders.push_back(sender); }

protected:
    ~ControlTestTarget() override = default;
};
TV_DEFINE_CLASS(ControlTestTarget, Responder)

[[maybe_unused]] const bool controlTestActions = [] {
    Responder::addActionMethod<ControlTestTarget>("clicked:", &ControlTestTarget::clicked);
    return true;
}();

class ControlTest : public ControlTestWindowFixture {
protected:
    void SetUp() override
    {
        ControlTestWindowFixture::SetUp();
        target = makeRef<ControlTestTarget>();
    }

    Ref<Control> addControl(const Rect& frame)
    {
        Ref<Control> control = Control::create(frame);
        control->setTarget(target.get());
        control->setAction(Selector("clicked:"));
        window->contentView()->addSubview(control.get());
        return control;
    }

    Ref<ControlTestTarget> target;
};

} // namespace

TEST(CellTest, ValuesReadEachOther)
{
    Ref<Cell> cell = Cell::create();
    EXPECT_EQ(cell->type(), CellType::Text);
    EXPECT_EQ(cell->stringValue(), QString(""));
    EXPECT_FALSE(cell->stringValue().isNull());

    cell->setIntValue(42);
    EXPECT_EQ(cell->stringValue(), QString("42"));
    EXPECT_DOUBLE_EQ(cell->doubleValue(), 42);
    ASSERT_NE(objectCast<Number>(cell->objectValue()), nullptr);

    cell->setStringValue(QStringLiteral("2.75kg"));
    EXPECT_DOUBLE_EQ(cell->doubleValue(), 2.75);
    EXPECT_EQ(cell->intValue(), 2);
    EXPECT_FLOAT_EQ(cell->floatValue(), 2.75f);

    // The object value is copied in, so changing the original later does not reach the cell.
    Ref<Cell> other = Cell::createTextCell(QStringLiteral("x"));
    other->setDoubleValue(0.5);
    cell->takeDoubleValueFrom(other.get());
    EXPECT_DOUBLE_EQ(cell->doubleValue(), 0.5);
    Ref<Control> control = Control::create(Rect::makeXYWH(0, 0, 10, 10));
    control->setIntValue(7);
    cell->takeIntValueFrom(control.get());
    EXPECT_EQ(cell->intValue(), 7);
    // A sender that is neither a cell nor a control changes nothing.
    cell->takeIntValueFrom(String::make(QStringLiteral("9")).get());
    EXPECT_EQ(cell->intValue(), 7);
}

TEST(CellTest, ValueObjectsAreCopiedOnlyWhereTheyCanChange)
{
    Ref<Cell> cell = Cell::create();
    Ref<MutableString> text = MutableString::make(QStringLiteral("before"));
    cell->setObjectValue(text.get());
    text->appendString(QStringLiteral(" and after"));
    EXPECT_EQ(cell->stringValue(), QString("before"));
    // An object that cannot be copied is kept as it is.
    QImage bitmap(2, 2, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    Ref<Image> image = Image::make(bitmap);
    cell->setObjectValue(image.get());
    EXPECT_EQ(cell->objectValue(), image.get());
    cell->setObjectValue(nullptr);
    EXPECT_EQ(cell->objectValue(), nullptr);
    EXPECT_EQ(cell->stringValue(), QString(""));
}

TEST(CellTest, StatesCycleThroughMixedOnlyWhenAllowed)
{
    struct Row {
        bool allowsMixed;
        int set;
        int stored;
        int next;
    };
    const Row rows[] = {
        {false, 0, CellState::Off, CellState::On},  {false, 1, CellState::On, CellState::Off},
        {false, 5, CellState::On, CellState::Off},  {false, -1, CellState::Off, CellState::On},
        {true, -1, CellState::Mixed, CellState::Off}, {true, 1, CellState::On, CellState::Mixed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mixed " << row.allowsMixed << ", set " << row.set);
        Ref<Cell> cell = Cell::create();
        cell->setAllowsMixedState(row.allowsMixed);
        cell->setState(row.set);
        EXPECT_EQ(cell->state(), row.stored);
        EXPECT_EQ(cell->nextState(), row.next);
    }
    // Giving up the mixed state leaves a mixed cell on.
    Ref<Cell> cell = Cell::create();
    cell->setAllowsMixedState(true);
    cell->setState(CellState::Mixed);
    cell->setAllowsMixedState(false);
    EXPECT_EQ(cell->state(), CellState::On);
}

TEST(CellTest, BorderAndBezelShrinkTheDrawingRectangleAndGrowTheSize)
{
    Ref<Cell> cell = Cell::createTextCell(QStringLiteral("Title"));
    const Rect bounds = Rect::makeXYWH(10, 20, 100, 30);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), bounds);
    const Size plain = cell->cellSize();
    EXPECT_GT(plain.width, 0);
    EXPECT_GT(plain.height, 0);

    cell->setBordered(true);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), Rect::makeXYWH(11, 21, 98, 28));
    EXPECT_EQ(cell->cellSize(), Size::make(plain.width + 2, plain.height + 2));
    cell->setBezeled(true);
    EXPECT_FALSE(cell->isBordered());
    EXPECT_EQ(cell->drawingRectForBounds(bounds), Rect::makeXYWH(12, 22, 96, 26));
    EXPECT_EQ(cell->cellSize(), Size::make(plain.width + 4, plain.height + 4));

    // Text that wraps grows in height inside narrow bounds.
    Ref<Cell> wrapping = Cell::createTextCell(QStringLiteral("many words that will not fit on one narrow line"));
    const Size wide = wrapping->cellSize();
    const Size narrow = wrapping->cellSizeForBounds(Rect::makeXYWH(0, 0, 60, 1000));
    EXPECT_LE(narrow.width, 60);
    EXPECT_GT(narrow.height, wide.height);
    // An image cell is the size of its image.
    QImage bitmap(7, 5, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    Ref<Cell> imageCell = Cell::createImageCell(Image::make(bitmap).get());
    EXPECT_EQ(imageCell->cellSize(), Size::make(7, 5));
}

TEST(CellTest, ACopyKeepsSettingsValuesAndTarget)
{
    Ref<ControlTestTarget> target = makeRef<ControlTestTarget>();
    Ref<ActionCell> cell = ActionCell::create();
    cell->setStringValue(QStringLiteral("Go"));
    cell->setTarget(target.get());
    cell->setAction(Selector("clicked:"));
    cell->setTag(12);
    cell->setBezeled(true);
    cell->setControlSize(ControlSize::Small);
    cell->setState(CellState::On);
    Ref<ActionCell> copy = objectCast<ActionCell>(cell->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), cell.get());
    EXPECT_EQ(copy->stringValue(), QString("Go"));
    EXPECT_EQ(copy->target(), target.get());
    EXPECT_EQ(copy->action(), Selector("clicked:"));
    EXPECT_EQ(copy->tag(), 12);
    EXPECT_TRUE(copy->isBezeled());
    EXPECT_EQ(copy->controlSize(), ControlSize::Small);
    EXPECT_EQ(copy->state(), CellState::On);
    copy->setStringValue(QStringLiteral("Stop"));
    EXPECT_EQ(cell->stringValue(), QString("Go"));
    // The target is not retained.
    target.reset();
    EXPECT_EQ(cell->target(), nullptr);
}

TEST_F(ControlTest, APressHighlightsWhileInsideAndSendsOnceOnReleaseInside)
{
    Ref<Control> control = addControl(Rect::makeXYWH(0, 0, 50, 20));
    std::vector<bool> highlighted;
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(120, 80)),
                      controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(12, 8)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(12, 8))},
                     [&] { highlighted.push_back(control->cell()->isHighlighted()); });
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(control->cell()->isHighlighted());
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], control.get());
}

TEST_F(ControlTest, AReleaseOutsideSendsNothing)
{
    Ref<Control> control = addControl(Rect::makeXYWH(0, 0, 50, 20));
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(120, 80)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(120, 80))},
                     nullptr);
    EXPECT_TRUE(target->senders.empty());
    EXPECT_FALSE(control->cell()->isHighlighted());
    // Also when the mouse goes up outside without a drag first.
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(120, 80))}, nullptr);
    EXPECT_TRUE(target->senders.empty());
    EXPECT_EQ(Application::shared()->queuedEventCount(), 0u);
}

TEST_F(ControlTest, ADisabledControlIgnoresThePress)
{
    Ref<Control> control = addControl(Rect::makeXYWH(0, 0, 50, 20));
    control->setEnabled(false);
    Application* application = Application::shared();
    application->postEvent(controlTestMouse(EventType::LeftMouseDown, window.get(), Point::make(10, 10)).get(), false);
    application->postEvent(controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10)).get(), false);
    application->dispatchQueuedEvents();
    EXPECT_TRUE(target->senders.empty());
    control->performClick(nullptr);
    EXPECT_TRUE(target->senders.empty());
    control->setEnabled(true);
    control->performClick(nullptr);
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST_F(ControlTest, AContinuousCellSendsWhileDragged)
{
    Ref<Control> control = addControl(Rect::makeXYWH(0, 0, 50, 20));
    control->setContinuous(true);
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(12, 10)),
                      controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(14, 10)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(14, 10))},
                     nullptr);
    EXPECT_EQ(target->senders.size(), 3u);
    // Sending on the mouse-down only.
    target->senders.clear();
    control->setContinuous(false);
    control->sendActionOn(EventMask::LeftMouseDown);
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10))}, nullptr);
    EXPECT_EQ(target->senders.size(), 1u);
}

TEST_F(ControlTest, TakeValueActionsCopyFromTheSender)
{
    Ref<Control> from = Control::create(Rect::makeXYWH(0, 0, 10, 10));
    Ref<Control> to = Control::create(Rect::makeXYWH(0, 0, 10, 10));
    from->setFloatValue(0.25f);
    from->setTarget(to.get());
    from->setAction(Selector("takeFloatValueFrom:"));
    EXPECT_TRUE(from->sendAction(from->action(), from->target()));
    EXPECT_FLOAT_EQ(to->floatValue(), 0.25f);
    EXPECT_FALSE(from->sendAction(Selector(), to.get()));
}

TEST(CellDrawingTest, AnImageCellStandsUprightInFlippedAndUnflippedViews)
{
    // Red on top, blue below.
    QImage bitmap(4, 4, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::blue);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            bitmap.setPixel(x, y, qRgb(255, 0, 0));
    Ref<Image> image = Image::make(bitmap);
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        Ref<Control> control = Control::create(Rect::makeXYWH(0, 0, 4, 4));
        control->setCell(Cell::createImageCell(image.get()).get());
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            Ref<GraphicsContext> context = GraphicsContext::makeForImage(&picture);
            CurrentGraphicsContextScope scope(context.get(), flipped);
            if (flipped) {
                // The user space of a flipped view: y down from the top.
                context->translateCTM(0, 4);
                context->scaleCTM(1, -1);
            }
            control->cell()->drawWithFrame(Rect::makeXYWH(0, 0, 4, 4), control.get());
        }
        // The bitmap's first row is its top.
        EXPECT_EQ(QColor(picture.pixel(1, 0)), QColor(Qt::red));
        EXPECT_EQ(QColor(picture.pixel(1, 3)), QColor(Qt::blue));
    }
}

TEST(CellDrawingTest, ATitleDrawsInsideItsFrameOnly)
{
    Ref<Control> control = Control::create(Rect::makeXYWH(0, 0, 120, 40));
    control->setStringValue(QStringLiteral("MMMM"));
    QImage picture;
    control->cacheDisplayInRect(control->bounds(), picture);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) {
                ++inked;
                EXPECT_LT(x, 80) << "ink beyond the title at " << x << "," << y;
            }
    EXPECT_GT(inked, 10);
    // A bezel draws around the edge as well.
    control->cell()->setBezeled(true);
    QImage bezeled;
    control->cacheDisplayInRect(control->bounds(), bezeled);
    EXPECT_GT(qAlpha(bezeled.pixel(60, 0)) + qAlpha(bezeled.pixel(60, 39)), 0);
}
