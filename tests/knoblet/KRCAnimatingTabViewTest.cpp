#include "KRCAnimatingTabView.h"
#include "KRCTabViewAnimation.h"
#include "KRCTabViewTransitions.h"

#include "Event.h"

#include "Number.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

/// Records, at every step of a transition, how long it lasts and whether the new page is hidden.
class AnimatingTabViewTestView : public KRCAnimatingTabView {
public:
    using KRCAnimatingTabView::KRCAnimatingTabView;
    void transitionDidStep() override
    {
        durations.push_back(animation() ? animation()->duration() : -1);
        incomingHidden.push_back(incomingView() && incomingView()->isHidden());
        frameIsNull.push_back(currentTransitionImage().isNull());
        KRCAnimatingTabView::transitionDidStep();
    }
    std::vector<double> durations;
    std::vector<bool> incomingHidden;
    std::vector<bool> frameIsNull;

protected:
    ~AnimatingTabViewTestView() override = default;
};

/// A clock that moves on a tenth of a second every time it is read, so transitions end quickly.
class AnimatingTabViewTestClock {
public:
    AnimatingTabViewTestClock()
    {
        Animation::setClockForTesting([this] { return m_now += 0.1; });
    }
    ~AnimatingTabViewTestClock() { Animation::setClockForTesting(nullptr); }

private:
    double m_now = 1000;
};

QImage animatingTabViewTestPicture(QRgb colour)
{
    QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

Ref<TabViewItem> animatingTabViewTestItem(const QString& identifier)
{
    Ref<TabViewItem> item = TabViewItem::create(identifier);
    item->setLabel(identifier);
    item->setView(View::create(Rect::makeXYWH(0, 0, 10, 10)).get());
    return item;
}

} // namespace

TEST(KRCAnimatingTabViewTest, LoadedTabViewDissolvesWhateverWasCoded)
{
    Ref<KRCAnimatingTabView> plain = KRCAnimatingTabView::create(Rect::makeXYWH(0, 0, 200, 100));
    EXPECT_EQ(plain->storedTransitionStyle(), 6);
    for (int coded : {0, 5, 6, 100}) {
        SCOPED_TRACE(coded);
        Ref<KRCAnimatingTabView> loaded = KRCAnimatingTabView::createFromInterface(Rect::makeXYWH(0, 0, 200, 100), coded);
        EXPECT_EQ(loaded->storedTransitionStyle(), 2);
        EXPECT_EQ(loaded->transitionStyle(), 2);
        EXPECT_FALSE(loaded->inputShadingImage().isNull());
        EXPECT_EQ(loaded->inputMaskImage().size(), QSize(128, 128));
    }
    // The getter answers dissolve even when another style is set for the next transitions.
    plain->setTransitionStyle(7);
    EXPECT_EQ(plain->transitionStyle(), 2);
    EXPECT_EQ(plain->storedTransitionStyle(), 7);
}

TEST(KRCAnimatingTabViewTest, StylesChooseTheirEffectsAndParameters)
{
    struct Case {
        int style;
        KRCTabViewTransitionEffect effect;
    };
    const Case cases[] = {
        {0, KRCTabViewTransitionEffect::CopyMachine}, {1, KRCTabViewTransitionEffect::DisintegrateWithMask},
        {2, KRCTabViewTransitionEffect::Dissolve},    {3, KRCTabViewTransitionEffect::Flash},
        {4, KRCTabViewTransitionEffect::Mod},         {5, KRCTabViewTransitionEffect::PageCurl},
        {6, KRCTabViewTransitionEffect::Ripple},      {7, KRCTabViewTransitionEffect::Swipe},
        {8, KRCTabViewTransitionEffect::Ripple},      {100, KRCTabViewTransitionEffect::Ripple},
        {-1, KRCTabViewTransitionEffect::Ripple},
    };
    Ref<KRCAnimatingTabView> tabView = KRCAnimatingTabView::createFromInterface(Rect::makeXYWH(0, 0, 200, 100), 2);
    const Rect rect = Rect::makeXYWH(0, 0, 80, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(KRCTabViewTransitionEffectForStyle(c.style), c.effect);
        tabView->setTransitionStyle(c.style);
        tabView->createTransitionFilter(rect, animatingTabViewTestPicture(0xFF000000), animatingTabViewTestPicture(0xFFFFFFFF));
        EXPECT_EQ(tabView->transitionEffect(), c.effect);
        const KRCTabViewTransitionParameters& p = tabView->transitionParameters();
        EXPECT_EQ(p.center, (Point{40, 20}));
        EXPECT_EQ(p.shading.isNull(), c.effect != KRCTabViewTransitionEffect::Ripple
                                          && c.effect != KRCTabViewTransitionEffect::PageCurl);
        // The mask is stretched to the rectangle's own size.
        if (c.effect == KRCTabViewTransitionEffect::DisintegrateWithMask) {
            EXPECT_EQ(p.mask.size(), QSize(80, 40));
        }
        if (c.effect == KRCTabViewTransitionEffect::PageCurl) {
            EXPECT_FLOAT_EQ(p.angle, -0.7853982f);
        }
    }
}

TEST(KRCAnimatingTabViewTest, EveryEffectRunsFromTheOutgoingToTheIncomingPicture)
{
    Ref<KRCAnimatingTabView> tabView = KRCAnimatingTabView::createFromInterface(Rect::makeXYWH(0, 0, 200, 100), 2);
    const QImage from = animatingTabViewTestPicture(qPremultiply(qRgba(200, 40, 0, 255)));
    const QImage to = animatingTabViewTestPicture(qPremultiply(qRgba(0, 80, 240, 128)));
    for (int style = 0; style < 8; ++style) {
        SCOPED_TRACE(style);
        tabView->setTransitionStyle(style);
        tabView->createTransitionFilter(Rect::makeXYWH(0, 0, 8, 6), from, to);
        const KRCTabViewTransitionEffect effect = tabView->transitionEffect();
        EXPECT_EQ(KRCRenderTabViewTransition(effect, tabView->transitionParameters(), 0), from);
        EXPECT_EQ(KRCRenderTabViewTransition(effect, tabView->transitionParameters(), 1), to);
        EXPECT_EQ(KRCRenderTabViewTransition(effect, tabView->transitionParameters(), 0.5f).size(), from.size());
    }
    // Dissolve is an exact blend of the premultiplied pixels, transparency included.
    tabView->setTransitionStyle(2);
    tabView->createTransitionFilter(Rect::makeXYWH(0, 0, 8, 6), from, to);
    const QRgb quarter = KRCRenderTabViewTransition(KRCTabViewTransitionEffect::Dissolve, tabView->transitionParameters(), 0.25f)
                             .pixel(3, 3);
    const QRgb a = from.pixel(3, 3);
    const QRgb b = to.pixel(3, 3);
    EXPECT_EQ(qAlpha(quarter), int(std::lround(qAlpha(a) + (qAlpha(b) - qAlpha(a)) * 0.25)));
    EXPECT_EQ(qRed(quarter), int(std::lround(qRed(a) + (qRed(b) - qRed(a)) * 0.25)));
    EXPECT_EQ(qBlue(quarter), int(std::lround(qBlue(a) + (qBlue(b) - qBlue(a)) * 0.25)));
}

TEST(KRCAnimatingTabViewTest, ShiftClickPlaysOneSlowTransitionWithTheNewPageHidden)
{
    AnimatingTabViewTestClock clock;
    Ref<AnimatingTabViewTestView> tabView = makeRef<AnimatingTabViewTestView>(Rect::makeXYWH(0, 0, 200, 100));
    tabView->awakeFromNib();
    Ref<TabViewItem> a = animatingTabViewTestItem("a");
    Ref<TabViewItem> b = animatingTabViewTestItem("b");
    tabView->addTabViewItem(a.get());
    tabView->addTabViewItem(b.get());
    ASSERT_TRUE(tabView->durations.empty()); // the first page is shown without a transition

    const Rect tab = tabView->tabRect(1);
    const Point onTab = tabView->convertPointToView(Point{tab.origin.x + 2, tab.origin.y + 2}, nullptr);
    tabView->mouseDown(
        Event::makeMouseEvent(EventType::LeftMouseDown, onTab, ModifierFlag::Shift, 0, 0, 0, 1).get());
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get());
    ASSERT_FALSE(tabView->durations.empty());
    for (std::size_t i = 0; i < tabView->durations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tabView->durations[i], 3.0);
        EXPECT_TRUE(tabView->incomingHidden[i]);
        EXPECT_FALSE(tabView->frameIsNull[i]);
    }
    EXPECT_FALSE(b->view()->isHidden());
    EXPECT_FALSE(tabView->isSlowMotionDemo());
    EXPECT_EQ(tabView->animation(), nullptr);
    EXPECT_FALSE(tabView->hasTransitionFilter());

    tabView->durations.clear();
    tabView->selectTabViewItem(a.get());
    ASSERT_FALSE(tabView->durations.empty());
    EXPECT_EQ(tabView->durations.front(), 0.3);
    EXPECT_EQ(tabView->durations.back(), 0.3);
    EXPECT_FALSE(a->view()->isHidden());

    // With animation off, selecting only selects.
    tabView->durations.clear();
    tabView->setDisableAnimationWithNumber(Number::fromBool(true).get());
    tabView->selectTabViewItem(b.get());
    EXPECT_EQ(tabView->selectedTabViewItem(), b.get());
    EXPECT_TRUE(tabView->durations.empty());
}
