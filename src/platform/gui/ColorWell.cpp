#include "ColorWell.h"

#include "Application.h"
#include "ColorPanel.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "StandardLook.h"

#include "Color.h"
#include "NotificationCenter.h"
#include "RunLoop.h"
#include "String.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

TV_DEFINE_CLASS(ColorWell, Control)

namespace {

[[maybe_unused]] const bool colorWellActions = [] {
    Responder::addActionMethod<ColorWell>("takeColorFrom:", &ColorWell::takeColorFrom);
    return true;
}();

std::vector<WeakRef<ColorWell>>& colorWellActive()
{
    static std::vector<WeakRef<ColorWell>> wells;
    return wells;
}

} // namespace

Ref<ColorWell> ColorWell::create(const Rect& frame)
{
    return makeRef<ColorWell>(frame);
}

ColorWell::ColorWell(const Rect& frame) : Control(frame)
{
    m_color = Color::white();
    cell()->sendActionOn(0);
}

ColorWell::~ColorWell() = default;

Color* ColorWell::color() const
{
    return m_color.get();
}

void ColorWell::setColor(Color* color)
{
    if (!color)
        return;
    m_color = Ref<Color>::retain(color);
    setNeedsDisplay(true);
}

void ColorWell::takeColorFrom(Object* sender)
{
    if (auto* well = objectCast<ColorWell>(sender))
        setColor(well->color());
    else if (auto* panel = objectCast<ColorPanel>(sender))
        setColor(panel->color());
}

std::vector<ColorWell*> ColorWell::activeWells()
{
    std::vector<ColorWell*> wells;
    for (const WeakRef<ColorWell>& weak : colorWellActive())
        if (Ref<ColorWell> well = weak.lock())
            wells.push_back(well.get());
    return wells;
}

void ColorWell::activate(bool exclusive)
{
    if (exclusive) {
        for (ColorWell* other : activeWells())
            if (other != this)
                other->deactivate();
    }
    if (m_active)
        return;
    ColorPanel* panel = ColorPanel::shared();
    // The panel takes the well's colour before the well listens, so it does not hear itself.
    panel->setColor(m_color.get());
    m_active = true;
    std::vector<WeakRef<ColorWell>>& wells = colorWellActive();
    wells.erase(std::remove_if(wells.begin(), wells.end(), [](const WeakRef<ColorWell>& w) { return !w.lock(); }), wells.end());
    wells.emplace_back(this);
    m_panelToken = NotificationCenter::defaultCenter().addObserver(ColorPanelNotification::ColorDidChange, panel,
                                                                 [this](Notification&) { panelColorChanged(); });
    panel->orderFront(this);
    setNeedsDisplay(true);
}

void ColorWell::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_panelToken.reset();
    std::vector<WeakRef<ColorWell>>& wells = colorWellActive();
    wells.erase(std::remove_if(wells.begin(), wells.end(),
                               [this](const WeakRef<ColorWell>& w) {
                                   Ref<ColorWell> well = w.lock();
                                   return !well || well.get() == this;
                               }),
                wells.end());
    setNeedsDisplay(true);
}

void ColorWell::panelColorChanged()
{
    if (!m_active || m_takingPanelColor)
        return;
    m_takingPanelColor = true;
    Ref<ColorWell> keep = Ref<ColorWell>::retain(this);
    setColor(ColorPanel::shared()->color());
    sendAction(action(), target());
    m_takingPanelColor = false;
}

void ColorWell::setBordered(bool bordered)
{
    m_bordered = bordered;
    setNeedsDisplay(true);
}

void ColorWell::drawWellInside(const Rect& insideRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !m_color || insideRect.isEmpty())
        return;
    context->saveGState();
    if (m_color->alphaComponent() < 1) {
        // Half the area black so that the translucency shows.
        context->setFillColor(*Color::white());
        context->fillRect(insideRect);
        context->setFillColor(*Color::black());
        context->fillRect(Rect::makeXYWH(insideRect.minX(), insideRect.minY(), insideRect.width() / 2, insideRect.height()));
    }
    context->setFillColor(*m_color);
    context->fillRect(insideRect);
    context->restoreGState();
}

void ColorWell::drawRect(const Rect& dirtyRect)
{
    const Rect whole = bounds();
    if (m_bordered) {
        const bool active = m_active;
        const bool enabled = isEnabled();
        drawStandardLook(whole, [=](QPainter& painter, const QRect& area) {
            QStyleOptionButton option;
            option.rect = area;
            option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | (active ? QStyle::State_Sunken : QStyle::State_Raised);
            option.palette = standardLookStyle().standardPalette();
            standardLookStyle().drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
        });
        drawWellInside(insetRect(whole, 6, 6));
        return;
    }
    drawWellInside(whole);
}

void ColorWell::mouseDown(Event* event)
{
    if (!event || !isEnabled())
        return;
    Ref<ColorWell> keep = Ref<ColorWell>::retain(this);
    // A click is a press let go inside the well.
    Application* application = Application::shared();
    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next)
            return;
        if (next->type() != EventType::LeftMouseUp)
            continue;
        if (!mouseInRect(convertPointFromView(next->locationInWindow(), nullptr), bounds()))
            return;
        break;
    }
    if (m_active)
        deactivate();
    else
        activate(!(event->modifierFlags() & ModifierFlag::Shift));
}

Ref<Object> ColorWell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ColorWell);
    if (attribute == AccessibilityAttribute::Value)
        return nullptr;
    return Control::accessibilityAttributeValue(attribute);
}
