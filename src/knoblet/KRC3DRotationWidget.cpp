#include "KRC3DRotationWidget.h"

#include "Application.h"
#include "Bundle.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRC3DRotationWidgetCell.h"
#include "KRControlBundle.h"
#include "KRUImageAdditions.h"
#include "RunLoop.h"
#include "String.h"
#include "Window.h"

#include <QDeadlineTimer>

#include <algorithm>

TV_DEFINE_CLASS(KRC3DRotationWidget, Control)

namespace {

struct RotationRegion {
    Rect rect;
    int mode;
};

// The press regions, in widths of the view, first match wins.
const RotationRegion kRotationRegions[] = {
    {Rect::makeXYWH(0.410156f, 0.410156f, 0.168f, 0.168f), KRC3DRotationWidget::Free},
    {Rect::makeXYWH(0.308594f, 0.7f, 0.359375f, 0.222656f), KRC3DRotationWidget::Vertical},
    {Rect::makeXYWH(0.304688f, 0.1f, 0.359375f, 0.222656f), KRC3DRotationWidget::Vertical},
    {Rect::makeXYWH(0.414062f, 0.21875f, 0.160157f, 0.5625f), KRC3DRotationWidget::Vertical},
    {Rect::makeXYWH(0.1f, 0.3125f, 0.222656f, 0.359375f), KRC3DRotationWidget::Horizontal},
    {Rect::makeXYWH(0.7f, 0.3125f, 0.222656f, 0.359375f), KRC3DRotationWidget::Horizontal},
    {Rect::makeXYWH(0.203125f, 0.414062f, 0.5625f, 0.160157f), KRC3DRotationWidget::Horizontal},
};

} // namespace

KRC3DRotationWidget::KRC3DRotationWidget(const Rect& frame)
    : Control(frame, KRC3DRotationWidgetCell::create())
{
}

Ref<KRC3DRotationWidget> KRC3DRotationWidget::create(const Rect& frame)
{
    return Ref<KRC3DRotationWidget>::adopt(new KRC3DRotationWidget(frame));
}

void KRC3DRotationWidget::setDoubleValueH(double value)
{
    m_valueH = std::clamp(value, m_minH, std::max(m_minH, m_maxH));
}

void KRC3DRotationWidget::setDoubleValueV(double value)
{
    m_valueV = std::clamp(value, m_minV, std::max(m_minV, m_maxV));
}

void KRC3DRotationWidget::setMinValueH(double value)
{
    m_minH = value;
    m_valueH = std::max(m_valueH, value);
}

void KRC3DRotationWidget::setMaxValueH(double value)
{
    m_maxH = value;
    m_valueH = std::min(m_valueH, value);
}

void KRC3DRotationWidget::setMinValueV(double value)
{
    m_minV = value;
    m_valueV = std::max(m_valueV, value);
}

void KRC3DRotationWidget::setMaxValueV(double value)
{
    m_maxV = value;
    m_valueV = std::min(m_valueV, value);
}

void KRC3DRotationWidget::setRotationMode(int mode)
{
    m_rotationMode = mode;
    display();
}

Object* KRC3DRotationWidget::delegate() const
{
    return m_delegate.lock().get();
}

void KRC3DRotationWidget::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

KRC3DRotationWidgetDelegate* KRC3DRotationWidget::continuousUpdatesDelegate() const
{
    return dynamic_cast<KRC3DRotationWidgetDelegate*>(delegate());
}

Ref<Image> KRC3DRotationWidget::picture(const char* normal, const char* hud) const
{
    const Ref<Bundle> bundle = Bundle::forClass(KRC3DRotationWidget::staticClass());
    return imageNamedInBundle(QString::fromLatin1(m_isHUD ? hud : normal), bundle.get());
}

Ref<Image> KRC3DRotationWidget::baseImage() const { return picture("3d_rotate_base", "3d-rotate-HUD-disabled"); }
Ref<Image> KRC3DRotationWidget::freeImage() const { return picture("3d_rotate_free", "3d-rotate-HUD-free"); }
Ref<Image> KRC3DRotationWidget::horizontalImage() const { return picture("3d_rotate_horizontal", "3d-rotate-HUD-horizontal"); }
Ref<Image> KRC3DRotationWidget::verticalImage() const { return picture("3d_rotate_vertical", "3d-rotate-HUD-vertical"); }
Ref<Image> KRC3DRotationWidget::disabledImage() const { return picture("3d_rotate_disabled", "3d-rotate-HUD-disabled"); }
Ref<Image> KRC3DRotationWidget::freeOverImage() const { return picture("3d_rotate_freeOver", "3d_rotate_freeOver"); }
Ref<Image> KRC3DRotationWidget::horizontalOverImage() const
{
    return picture("3d_rotate_horizontalOver", "3d_rotate_horizontalOver");
}
Ref<Image> KRC3DRotationWidget::verticalOverImage() const { return picture("3d_rotate_verticalOver", "3d_rotate_verticalOver"); }

Point KRC3DRotationWidget::localPositionFromPoint(Point windowPoint) const
{
    const Point p = convertPointFromView(windowPoint, nullptr);
    const float width = bounds().size.width;
    return Point{p.x / width, p.y / width};
}

Point KRC3DRotationWidget::velocityFromPoint(Point from, Point to) const
{
    const float dx = 20 * (to.x - from.x);
    const float dy = 20 * (to.y - from.y);
    switch (m_rotationMode) {
    case Free: return Point{dx, dy};
    case Horizontal: return Point{dx, 0};
    case Vertical: return Point{0, dy};
    default: return Point{0, 0};
    }
}

Rect KRC3DRotationWidget::expandedRectForHitRegionRect(const Rect& region) const
{
    const Size size = bounds().size;
    return Rect::makeXYWH(region.origin.x * size.width, region.origin.y * size.height, region.size.width * size.width,
                          region.size.height * size.height);
}

int KRC3DRotationWidget::modeForPosition(Point position)
{
    for (const RotationRegion& region : kRotationRegions)
        if (pointInRect(position, region.rect))
            return region.mode;
    return -1;
}

void KRC3DRotationWidget::awakeFromNib()
{
    if (Cell* cell = this->cell())
        cell->accessibilitySetOverrideValue(String::make(KRCLocalizedString(QStringLiteral("3D rotation"))).get(),
                                            AccessibilityAttribute::Description);
}

void KRC3DRotationWidget::sendCellAction()
{
    Cell* cell = this->cell();
    if (cell && !cell->action().isNull())
        Application::shared()->sendAction(cell->action(), cell->target(), this);
}

void KRC3DRotationWidget::mouseDown(Event* event)
{
    if (Window* window = this->window())
        window->makeFirstResponder(this);
    const Point p = localPositionFromPoint(event->locationInWindow());
    const int mode = modeForPosition(p);
    if (mode >= 0)
        m_rotationMode = mode;
    m_cachedPoint = p;
}

void KRC3DRotationWidget::mouseDragged(Event* event)
{
    Ref<KRC3DRotationWidget> keep = Ref<KRC3DRotationWidget>::retain(this);
    m_hasSetContinuousUpdates = false;
    Application* application = Application::shared();
    Ref<Event> current = Ref<Event>::retain(event);
    while (current && current->type() == EventType::LeftMouseDragged) {
        const Point p = localPositionFromPoint(current->locationInWindow());
        const Point movement = velocityFromPoint(m_cachedPoint, p);
        setDoubleValueH(m_valueH + movement.x);
        setDoubleValueV(m_valueV + movement.y);
        m_cachedPoint = p;
        sendCellAction();
        if (!m_hasSetContinuousUpdates) {
            if (KRC3DRotationWidgetDelegate* listener = continuousUpdatesDelegate()) {
                listener->controlIsSendingContinuousUpdates(this, true);
                m_hasSetContinuousUpdates = true;
            }
        }
        current = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                     QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
    }
    if (current)
        mouseUp(current.get());
}

void KRC3DRotationWidget::mouseUp(Event*)
{
    m_rotationMode = None;
    if (m_hasSetContinuousUpdates) {
        if (KRC3DRotationWidgetDelegate* listener = continuousUpdatesDelegate())
            listener->controlIsSendingContinuousUpdates(this, false);
    }
    m_hasSetContinuousUpdates = false;
    sendCellAction();
    setNeedsDisplay(true);
}

void KRC3DRotationWidget::drawRect(const Rect&)
{
    Ref<Image> image;
    float opacity = 1;
    if (!isEnabled()) {
        image = disabledImage();
        opacity = 0.75f;
    } else {
        switch (m_rotationMode) {
        case Free: image = freeImage(); break;
        case Horizontal: image = horizontalImage(); break;
        case Vertical: image = verticalImage(); break;
        case FreeOver: image = freeOverImage(); break;
        case HorizontalOver: image = horizontalOverImage(); break;
        case VerticalOver: image = verticalOverImage(); break;
        default: image = baseImage(); break;
        }
    }
    if (image)
        compositeImageToPoint(*image, Point{0, 0}, {}, CompositingOperation::SourceOver, opacity);
}
