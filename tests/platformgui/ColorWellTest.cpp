#include "ColorWell.h"

#include "ColorPanel.h"
#include "ControlTestSupport.h"
#include "FontPanel.h"

#include "Color.h"
#include "Font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ColorWellTestTarget : public Responder {
    TV_OBJECT(ColorWellTestTarget)
public:
    std::vector<float> reds;
    int fontChanges = 0;
    Ref<Font> converted;
    void colorChanged(Object* sender) { reds.push_back(objectCast<ColorWell>(sender)->color()->redComponent()); }
    void changeFont(Object* sender)
    {
        ++fontChanges;
        converted = objectCast<FontPanel>(sender)->panelConvertFont(Font::make(QStringLiteral("Times-Roman"), 12).get());
    }
    bool acceptsFirstResponder() override { return true; }

protected:
    ~ColorWellTestTarget() override = default;
};
TV_DEFINE_CLASS(ColorWellTestTarget, Responder)

[[maybe_unused]] const bool colorWellTestActions = [] {
    Responder::addActionMethod<ColorWellTestTarget>("colorChanged:", &ColorWellTestTarget::colorChanged);
    Responder::addActionMethod<ColorWellTestTarget>("changeFont:", &ColorWellTestTarget::changeFont);
    return true;
}();

class ColorWellTest : public ControlTestWindowFixture {
protected:
    void TearDown() override
    {
        for (ColorWell* well : ColorWell::activeWells())
            well->deactivate();
        ColorPanel::shared()->orderOut();
        ControlTestWindowFixture::TearDown();
    }
};

} // namespace

TEST_F(ColorWellTest, AnActiveWellFollowsTheColourPanel)
{
    Ref<ColorWellTestTarget> target = makeRef<ColorWellTestTarget>();
    Ref<ColorWell> first = ColorWell::create(Rect::makeXYWH(0, 0, 40, 20));
    Ref<ColorWell> second = ColorWell::create(Rect::makeXYWH(50, 0, 40, 20));
    for (ColorWell* well : {first.get(), second.get()}) {
        well->setTarget(target.get());
        well->setAction(Selector("colorChanged:"));
        window->contentView()->addSubview(well);
    }
    first->setColor(Color::deviceRGB(0.25f, 0, 0).get());
    // A click activates the well, which hands the panel its colour.
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10))});
    ASSERT_TRUE(first->isActive());
    ColorPanel* panel = ColorPanel::shared();
    EXPECT_FLOAT_EQ(panel->color()->redComponent(), 0.25f);
    EXPECT_TRUE(target->reds.empty());
    panel->chooseColor(Color::deviceRGB(0.5f, 0, 0).get());
    EXPECT_EQ(target->reds, (std::vector<float>{0.5f}));
    EXPECT_TRUE(second->color()->isEqual(Color::white().get()));

    // The second well taken exclusively: the first lets go.
    controlTestTrack(window.get(), Point::make(60, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(60, 10))});
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(ColorWell::activeWells(), (std::vector<ColorWell*>{second.get()}));
    panel->setColor(Color::deviceRGB(0.75f, 0, 0).get());
    EXPECT_FLOAT_EQ(first->color()->redComponent(), 0.5f);
    EXPECT_FLOAT_EQ(second->color()->redComponent(), 0.75f);

    // With shift held both stay active.
    Application::shared()->postEvent(controlTestMouse(EventType::LeftMouseDown, window.get(), Point::make(10, 10), ModifierFlag::Shift).get(), false);
    Application::shared()->postEvent(controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10)).get(), false);
    Application::shared()->dispatchQueuedEvents();
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(second->isActive());
    // A second click lets go; a press let go outside changes nothing.
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10))});
    EXPECT_FALSE(first->isActive());
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(150, 80))});
    EXPECT_FALSE(first->isActive());
}

TEST_F(ColorWellTest, ThePanelWithoutOpacityGivesOpaqueColours)
{
    ColorPanel* panel = ColorPanel::shared();
    panel->setShowsAlpha(false);
    panel->chooseColor(Color::deviceRGB(0, 1, 0, 0.5f).get());
    EXPECT_FLOAT_EQ(panel->color()->alphaComponent(), 1);
    EXPECT_FLOAT_EQ(panel->alpha(), 1);
    panel->setShowsAlpha(true);
    panel->chooseColor(Color::deviceRGB(0, 1, 0, 0.5f).get());
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
}

TEST_F(ColorWellTest, TheFontPanelsChoiceReachesTheFirstResponder)
{
    Ref<ColorWellTestTarget> responder = makeRef<ColorWellTestTarget>();
    responder->setNextResponder(window->contentView());
    ASSERT_TRUE(window->makeFirstResponder(responder.get()));
    FontPanel* panel = FontPanel::shared();
    Ref<Font> selection = Font::make(QStringLiteral("Times-Roman"), 12);
    panel->setPanelFont(selection.get(), false);
    // Before a choice, converting leaves the font as it is.
    EXPECT_TRUE(panel->panelConvertFont(selection.get())->isEqual(selection.get()));
    Ref<Font> chosen = Font::make(QStringLiteral("Helvetica"), 18);
    panel->chooseFont(chosen.get());
    EXPECT_EQ(responder->fontChanges, 1);
    ASSERT_TRUE(responder->converted);
    EXPECT_TRUE(responder->converted->isEqual(chosen.get()));
    panel->setEnabled(false);
    panel->chooseFont(selection.get());
    EXPECT_EQ(responder->fontChanges, 1);
    panel->setEnabled(true);
    window->makeFirstResponder(nullptr);
}
