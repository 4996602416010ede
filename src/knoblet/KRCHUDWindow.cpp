#include "KRCHUDWindow.h"

#include "Application.h"
#include "BezierPath.h"
#include "Color.h"
#include "KRCBezierPathView.h"
#include "KRUAssert.h"
#include "KRUCasts.h"
#include "NotificationCenter.h"

TV_DEFINE_CLASS(KRCHUDWindow, Panel)

KRCHUDWindow::KRCHUDWindow(const Rect& contentRect, unsigned, BackingStore, bool defer)
    : Panel(contentRect, WindowStyle::Borderless, BackingStore::Buffered, defer)
{
    setContentView(KRCBezierPathView::create(Rect::makeXYWH(0, 0, contentRect.size.width, contentRect.size.height)).get());
    setBackgroundColor(Color::clear().get());
    setHasShadow(true);
    setOpaque(false);
    setAlphaValue(1);
    setMovableByWindowBackground(true);
    setLevel(WindowLevel::Floating + 1);
    if (Window* main = Application::shared()->mainWindow()) {
        m_miniaturizeObservation = NotificationCenter::defaultCenter().addObserver(
            WindowNotification::WillMiniaturize, main, [this](Notification&) { pPerformClose(); });
    }
}

Ref<KRCHUDWindow> KRCHUDWindow::create(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
{
    return Ref<KRCHUDWindow>::adopt(new KRCHUDWindow(contentRect, styleMask, backing, defer));
}

KRCBezierPathView* KRCHUDWindow::pBezierPathContentView()
{
    auto* view = KRUDynamicCast<KRCBezierPathView>(contentView());
    KRU_ASSERT(view, "HUD's content view should be a KRCBezierPathView");
    return view;
}

void KRCHUDWindow::pRegenerateContentShapeForSize(Size size)
{
    KRCBezierPathView* view = pBezierPathContentView();
    if (!view)
        return;
    const float w = size.width;
    const float h = size.height;
    const float r = m_radius;
    // Each corner is an arc of radius r tangent to both sides meeting there, as an arc from the
    // corner toward the next side's middle draws it.
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point{0, h / 2});
    path->appendBezierPathWithArcWithCenter(Point{r, r}, r, 180, 270, false);
    path->appendBezierPathWithArcWithCenter(Point{w - r, r}, r, 270, 360, false);
    path->appendBezierPathWithArcWithCenter(Point{w - r, h - r}, r, 0, 90, false);
    path->appendBezierPathWithArcWithCenter(Point{r, h - r}, r, 90, 180, false);
    path->closePath();
    view->setPath(path.get());
}

void KRCHUDWindow::setColor(Color* color)
{
    if (KRCBezierPathView* view = pBezierPathContentView())
        view->setColor(color);
}

void KRCHUDWindow::setRadius(float radius)
{
    m_radius = radius;
    if (View* view = contentView())
        pRegenerateContentShapeForSize(view->frame().size);
}

void KRCHUDWindow::setContentSize(Size size)
{
    pRegenerateContentShapeForSize(size);
    Panel::setContentSize(size);
}

void KRCHUDWindow::awakeFromNib()
{
    if (View* view = contentView())
        pRegenerateContentShapeForSize(view->frame().size);
    setColor(Color::calibratedWhite(32.0f / 255, 0.75f).get());
}

void KRCHUDWindow::pPerformClose()
{
    Ref<KRCHUDWindow> keep = Ref<KRCHUDWindow>::retain(this);
    m_miniaturizeObservation.reset();
    close();
}
