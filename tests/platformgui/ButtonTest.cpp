#include "Button.h"

#include "ControlTestSupport.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "Window.h"

#include "Number.h"
#include "RunLoop.h"
#include "Timer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ButtonTestTarget : public Responder {
    TV_OBJECT(ButtonTestTarget)
public:
    std::vector<int> statesSeen;
    void pressed(Object* sender)
    {
        auto* button = objectCast<Button>(sender);
        statesSeen.push_back(button ? button->state() : -100);
    }

protected:
    ~ButtonTestTarget() override = default;
};
TV_DEFINE_CLASS(ButtonTestTarget, Responder)

[[maybe_unused]] const bool buttonTestActions = [] {
    Responder::addActionMethod<ButtonTestTarget>("pressed:", &ButtonTestTarget::pressed);
    return true;
}();

Ref<Image> buttonTestImage(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::green);
    return Image::make(bitmap);
}

class ButtonTest : public ControlTestWindowFixture {
protected:
    void SetUp() override
    {
        ControlTestWindowFixture::SetUp();
        target = makeRef<ButtonTestTarget>();
        button = Button::create(Rect::makeXYWH(10, 10, 80, 24));
        button->setTarget(target.get());
        button->setAction(Selector("pressed:"));
        window->contentView()->addSubview(button.get());
    }

    // Presses at `down` and records whether the cell is highlighted before each event of the
    // script goes in.
    std::vector<bool> press(Point down, const std::vector<Ref<Event>>& script)
    {
        std::vector<bool> highlighted;
        controlTestTrack(window.get(), down, script, [&] { highlighted.push_back(button->cell()->isHighlighted()); });
        return highlighted;
    }

    void click()
    {
        press(Point::make(20, 20), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(20, 20))});
    }

    Ref<ButtonTestTarget> target;
    Ref<Button> button;
};

} // namespace

TEST_F(ButtonTest, AMomentaryChangeButtonShowsItsAlternateOnlyWhileThePressStaysInside)
{
    button->setButtonType(ButtonType::MomentaryChange);
    button->setTitle(QStringLiteral("Off"));
    button->setAlternateTitle(QStringLiteral("On"));
    ButtonCell* cell = button->buttonCell();
    ASSERT_TRUE(cell);
    const std::vector<bool> highlighted = press(Point::make(20, 20),
        {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(150, 80)),
         controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(30, 25)),
         controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(30, 25))});
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->showsAlternate());
    ASSERT_EQ(target->statesSeen.size(), 1u);
    // A momentary button keeps its state.
    EXPECT_EQ(target->statesSeen[0], CellState::Off);

    // Let go outside: no action.
    press(Point::make(20, 20), {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(150, 80)),
                                controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(150, 80))});
    EXPECT_EQ(target->statesSeen.size(), 1u);
}

TEST_F(ButtonTest, AHighlightedMomentaryChangeCellShowsTheAlternateContents)
{
    button->setButtonType(ButtonType::MomentaryChange);
    ButtonCell* cell = button->buttonCell();
    cell->setHighlighted(true);
    EXPECT_TRUE(cell->showsAlternate());
    // A push-in button changes its bezel, not its contents.
    button->setButtonType(ButtonType::MomentaryPushIn);
    EXPECT_FALSE(cell->showsAlternate());
    // A toggle shows the alternate while on.
    cell->setHighlighted(false);
    button->setButtonType(ButtonType::Toggle);
    button->setState(CellState::On);
    EXPECT_TRUE(cell->showsAlternate());
}

TEST_F(ButtonTest, StatesAfterClicksFollowTheType)
{
    struct Row {
        ButtonType type;
        bool allowsMixed;
        std::vector<int> states;
    };
    const Row rows[] = {
        {ButtonType::Toggle, false, {1, 0, 1}},
        {ButtonType::Switch, false, {1, 0, 1}},
        {ButtonType::Switch, true, {1, -1, 0}},
        {ButtonType::PushOnPushOff, false, {1, 0, 1}},
        {ButtonType::OnOff, false, {1, 0, 1}},
        {ButtonType::Radio, false, {1, 1, 1}},
        {ButtonType::MomentaryPushIn, false, {0, 0, 0}},
        {ButtonType::MomentaryLight, false, {0, 0, 0}},
        {ButtonType::MomentaryChange, false, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << int(row.type) << (row.allowsMixed ? " mixed" : ""));
        target->statesSeen.clear();
        button->setButtonType(row.type);
        button->setAllowsMixedState(row.allowsMixed);
        button->setState(CellState::Off);
        for (std::size_t i = 0; i < row.states.size(); ++i)
            click();
        // The target hears each click with the state it led to.
        EXPECT_EQ(target->statesSeen, row.states);
    }
}

TEST_F(ButtonTest, TheValueIsTheState)
{
    button->setButtonType(ButtonType::Switch);
    button->setIntValue(1);
    EXPECT_EQ(button->state(), CellState::On);
    EXPECT_EQ(button->stringValue(), QString("1"));
    EXPECT_EQ(objectCast<Number>(button->objectValue())->intValue(), 1);
    button->setObjectValue(Number::fromInt(0).get());
    EXPECT_EQ(button->state(), CellState::Off);
    // The title is apart from the value.
    button->setTitle(QStringLiteral("Check"));
    EXPECT_EQ(button->title(), QString("Check"));
    EXPECT_EQ(button->intValue(), 0);
}

TEST_F(ButtonTest, TheKeyEquivalentClicksTheButton)
{
    button->setKeyEquivalent(QStringLiteral("\r"));
    const auto key = [&](unsigned flags) {
        return Event::makeKeyEvent(EventType::KeyDown, Point(), flags, Event::currentTimestamp(), window->windowNumber(),
                                   QStringLiteral("\r"), QStringLiteral("\r"), false, 36);
    };
    EXPECT_FALSE(button->performKeyEquivalent(key(ModifierFlag::Command).get()));
    EXPECT_TRUE(target->statesSeen.empty());
    // Caps lock does not matter.
    EXPECT_TRUE(button->performKeyEquivalent(key(ModifierFlag::AlphaShift).get()));
    EXPECT_EQ(target->statesSeen.size(), 1u);
    button->setEnabled(false);
    EXPECT_FALSE(button->performKeyEquivalent(key(0).get()));
    EXPECT_EQ(target->statesSeen.size(), 1u);
}

TEST(ButtonCellTest, TheImagePositionPlacesImageAndTitle)
{
    Ref<ButtonCell> cell = ButtonCell::createTextCell(QStringLiteral("Title"));
    cell->setBordered(false);
    cell->setImage(buttonTestImage(16, 16).get());
    EXPECT_EQ(cell->imagePosition(), ImagePosition::ImageLeft);
    const Rect bounds = Rect::makeXYWH(0, 0, 100, 40);
    struct Row {
        ImagePosition position;
        Rect image;
    };
    const Row rows[] = {
        {ImagePosition::ImageLeft, Rect::makeXYWH(0, 12, 16, 16)},
        {ImagePosition::ImageRight, Rect::makeXYWH(84, 12, 16, 16)},
        {ImagePosition::ImageOnly, Rect::makeXYWH(42, 12, 16, 16)},
        {ImagePosition::ImageOverlaps, Rect::makeXYWH(42, 12, 16, 16)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.position));
        cell->setImagePosition(row.position);
        EXPECT_EQ(cell->imageRectForBounds(bounds), row.image);
        const Rect title = cell->titleRectForBounds(bounds);
        if (row.position == ImagePosition::ImageLeft) {
            EXPECT_GE(title.minX(), row.image.maxX());
        }
        if (row.position == ImagePosition::ImageRight) {
            EXPECT_LE(title.maxX(), row.image.minX());
        }
        if (row.position == ImagePosition::ImageOnly) {
            EXPECT_TRUE(title.isEmpty());
        }
    }
    // Above the title means nearer the top of the flipped control.
    cell->setImagePosition(ImagePosition::ImageAbove);
    EXPECT_LT(cell->imageRectForBounds(bounds).minY(), cell->titleRectForBounds(bounds).minY());
    cell->setImagePosition(ImagePosition::ImageBelow);
    EXPECT_GT(cell->imageRectForBounds(bounds).minY(), cell->titleRectForBounds(bounds).minY());
    // An image larger than the cell is scaled down whole.
    cell->setImage(buttonTestImage(80, 80).get());
    cell->setImagePosition(ImagePosition::ImageOnly);
    EXPECT_EQ(cell->imageRectForBounds(bounds), Rect::makeXYWH(30, 0, 40, 40));
}

TEST(ButtonCellTest, ACopyKeepsTheButtonSettings)
{
    Ref<ButtonCell> cell = ButtonCell::createTextCell(QStringLiteral("A"));
    cell->setButtonType(ButtonType::MomentaryChange);
    cell->setAlternateTitle(QStringLiteral("B"));
    cell->setKeyEquivalent(QStringLiteral("x"));
    cell->setImagePosition(ImagePosition::ImageBelow);
    Ref<ButtonCell> copy = objectCast<ButtonCell>(cell->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->buttonType(), ButtonType::MomentaryChange);
    EXPECT_EQ(copy->highlightsBy(), CellMask::Contents);
    EXPECT_EQ(copy->title(), QString("A"));
    EXPECT_EQ(copy->alternateTitle(), QString("B"));
    EXPECT_EQ(copy->keyEquivalent(), QString("x"));
    EXPECT_EQ(copy->imagePosition(), ImagePosition::ImageBelow);
}

TEST(ButtonCellTest, CheckBoxesAndPushButtonsDraw)
{
    for (ButtonType type : {ButtonType::Switch, ButtonType::Radio, ButtonType::MomentaryPushIn}) {
        SCOPED_TRACE(int(type));
        Ref<Button> button = Button::create(Rect::makeXYWH(0, 0, 90, 24));
        button->setButtonType(type);
        button->setTitle(QString());
        QImage picture;
        button->cacheDisplayInRect(button->bounds(), picture);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(inked, 20);
        if (type != ButtonType::MomentaryPushIn) {
            // The indicator stands at the left; nothing else draws without a title.
            for (int y = 0; y < picture.height(); ++y)
                EXPECT_EQ(qAlpha(picture.pixel(60, y)), 0);
        }
    }
}
