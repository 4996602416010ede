#include "Control.h"

#include "Application.h"
#include "Event.h"

#include "Font.h"
#include "RunLoop.h"

TV_DEFINE_CLASS(Control, View)

namespace {

[[maybe_unused]] const bool controlValueActions = [] {
    Responder::addActionMethod<Control>("takeIntValueFrom:", &Control::takeIntValueFrom);
    Responder::addActionMethod<Control>("takeFloatValueFrom:", &Control::takeFloatValueFrom);
    Responder::addActionMethod<Control>("takeDoubleValueFrom:", &Control::takeDoubleValueFrom);
    Responder::addActionMethod<Control>("takeStringValueFrom:", &Control::takeStringValueFrom);
    Responder::addActionMethod<Control>("takeObjectValueFrom:", &Control::takeObjectValueFrom);
    Responder::addActionMethod<Control>("performClick:", &Control::performClick);
    return true;
}();

} // namespace

Ref<Control> Control::create(const Rect& frame)
{
    return makeRef<Control>(frame);
}

Control::Control(const Rect& frame) : Control(frame, ActionCell::create())
{
}

Control::Control(const Rect& frame, Ref<Cell> cell) : View(frame), m_cell(std::move(cell))
{
    if (m_cell)
        m_cell->setControlView(this);
}

void Control::setCell(Cell* cell)
{
    m_cell = Ref<Cell>::retain(cell);
    if (m_cell)
        m_cell->setControlView(this);
    setNeedsDisplay(true);
}

int Control::selectedTag() const
{
    Cell* selected = selectedCell();
    return selected ? selected->tag() : -1;
}

Object* Control::target() const
{
    return m_cell ? m_cell->target() : nullptr;
}

void Control::setTarget(Object* target)
{
    if (m_cell)
        m_cell->setTarget(target);
}

Selector Control::action() const
{
    return m_cell ? m_cell->action() : Selector();
}

void Control::setAction(Selector action)
{
    if (m_cell)
        m_cell->setAction(action);
}

int Control::tag() const
{
    return m_cell ? m_cell->tag() : -1;
}

void Control::setTag(int tag)
{
    if (m_cell)
        m_cell->setTag(tag);
}

bool Control::sendAction(Selector action, Object* target)
{
    if (action.isNull())
        return false;
    Ref<Control> keep = Ref<Control>::retain(this);
    return Application::shared()->sendAction(action, target, this);
}

std::uint32_t Control::sendActionOn(std::uint32_t mask)
{
    return m_cell ? m_cell->sendActionOn(mask) : 0;
}

bool Control::isContinuous() const
{
    return m_cell && m_cell->isContinuous();
}

void Control::setContinuous(bool continuous)
{
    if (m_cell)
        m_cell->setContinuous(continuous);
}

bool Control::isEnabled() const
{
    return m_cell && m_cell->isEnabled();
}

void Control::setEnabled(bool enabled)
{
    if (!m_cell || m_cell->isEnabled() == enabled)
        return;
    m_cell->setEnabled(enabled);
    setNeedsDisplay(true);
}

ControlSize Control::controlSize() const
{
    return m_cell ? m_cell->controlSize() : ControlSize::Regular;
}

void Control::setControlSize(ControlSize size)
{
    if (!m_cell)
        return;
    m_cell->setControlSize(size);
    setNeedsDisplay(true);
}

Object* Control::objectValue() const
{
    return m_cell ? m_cell->objectValue() : nullptr;
}

void Control::setObjectValue(Object* value)
{
    if (!m_cell)
        return;
    m_cell->setObjectValue(value);
    updateCell(m_cell.get());
}

QString Control::stringValue() const
{
    return m_cell ? m_cell->stringValue() : QString(QLatin1String(""));
}

void Control::setStringValue(const QString& value)
{
    if (!m_cell)
        return;
    m_cell->setStringValue(value);
    updateCell(m_cell.get());
}

int Control::intValue() const
{
    return m_cell ? m_cell->intValue() : 0;
}

void Control::setIntValue(int value)
{
    if (!m_cell)
        return;
    m_cell->setIntValue(value);
    updateCell(m_cell.get());
}

float Control::floatValue() const
{
    return m_cell ? m_cell->floatValue() : 0;
}

void Control::setFloatValue(float value)
{
    if (!m_cell)
        return;
    m_cell->setFloatValue(value);
    updateCell(m_cell.get());
}

double Control::doubleValue() const
{
    return m_cell ? m_cell->doubleValue() : 0;
}

void Control::setDoubleValue(double value)
{
    if (!m_cell)
        return;
    m_cell->setDoubleValue(value);
    updateCell(m_cell.get());
}

void Control::takeIntValueFrom(Object* sender)
{
    if (!m_cell)
        return;
    m_cell->takeIntValueFrom(sender);
    updateCell(m_cell.get());
}

void Control::takeFloatValueFrom(Object* sender)
{
    if (!m_cell)
        return;
    m_cell->takeFloatValueFrom(sender);
    updateCell(m_cell.get());
}

void Control::takeDoubleValueFrom(Object* sender)
{
    if (!m_cell)
        return;
    m_cell->takeDoubleValueFrom(sender);
    updateCell(m_cell.get());
}

void Control::takeStringValueFrom(Object* sender)
{
    if (!m_cell)
        return;
    m_cell->takeStringValueFrom(sender);
    updateCell(m_cell.get());
}

void Control::takeObjectValueFrom(Object* sender)
{
    if (!m_cell)
        return;
    m_cell->takeObjectValueFrom(sender);
    updateCell(m_cell.get());
}

Font* Control::font() const
{
    return m_cell ? m_cell->font() : nullptr;
}

void Control::setFont(Font* font)
{
    if (!m_cell)
        return;
    m_cell->setFont(font);
    updateCell(m_cell.get());
}

TextAlignment Control::alignment() const
{
    return m_cell ? m_cell->alignment() : TextAlignment::Natural;
}

void Control::setAlignment(TextAlignment alignment)
{
    if (!m_cell)
        return;
    m_cell->setAlignment(alignment);
    updateCell(m_cell.get());
}

void Control::performClick(Object* sender)
{
    if (!m_cell || !m_cell->isEnabled())
        return;
    Ref<Control> keep = Ref<Control>::retain(this);
    m_cell->setControlView(this);
    m_cell->performClick(sender);
    setNeedsDisplay(true);
}

void Control::sizeToFit()
{
    if (m_cell)
        setFrameSize(m_cell->cellSize());
}

void Control::updateCell(Cell* cell)
{
    setNeedsDisplay(true);
}

bool Control::acceptsFirstResponder()
{
    return m_cell && m_cell->acceptsFirstResponder();
}

bool Control::refusesFirstResponder() const
{
    return m_cell && m_cell->refusesFirstResponder();
}

void Control::setRefusesFirstResponder(bool refuses)
{
    if (m_cell)
        m_cell->setRefusesFirstResponder(refuses);
}

void Control::drawRect(const Rect& dirtyRect)
{
    if (m_cell)
        m_cell->drawWithFrame(bounds(), this);
}

void Control::mouseDown(Event* event)
{
    if (!m_cell || !m_cell->isEnabled() || !event)
        return;
    if (m_ignoresMultiClick && event->clickCount() > 1)
        return;
    trackCells(event, [this](Point point, Rect* cellFrame) -> Cell* {
        *cellFrame = bounds();
        return mouseInRect(point, *cellFrame) ? m_cell.get() : nullptr;
    });
}

void Control::trackCells(Event* event, const CellAtPoint& cellAt)
{
    Ref<Control> keep = Ref<Control>::retain(this);
    Application* application = Application::shared();
    Ref<Event> current = Ref<Event>::retain(event);
    for (;;) {
        Rect cellFrame;
        Ref<Cell> cell = Ref<Cell>::retain(cellAt(convertPointFromView(current->locationInWindow(), nullptr), &cellFrame));
        if (cell && cell->isEnabled()) {
            willTrackCell(cell.get());
            cell->highlight(true, cellFrame, this);
            const bool finished = cell->trackMouse(current.get(), cellFrame, this, cell->prefersTrackingUntilMouseUp());
            cell->highlight(false, cellFrame, this);
            if (finished)
                return;
            // The cell gave up because the mouse left it, or because the mouse went up outside.
            Event* last = application->currentEvent();
            if (last && last->type() == EventType::LeftMouseUp)
                return;
            // The event that left the cell may have entered another one.
            if (last && last != current.get() && last->type() == EventType::LeftMouseDragged) {
                current = Ref<Event>::retain(last);
                Rect otherFrame;
                Cell* other = cellAt(convertPointFromView(current->locationInWindow(), nullptr), &otherFrame);
                if (other && other != cell.get())
                    continue;
            }
        }
        Ref<Event> next = application->nextEventMatchingMask(EventMask::LeftMouseDragged | EventMask::LeftMouseUp,
                                                             QDeadlineTimer(QDeadlineTimer::Forever),
                                                             RunLoopMode::EventTracking, true);
        if (!next || next->type() == EventType::LeftMouseUp)
            return;
        current = next;
    }
}

// Accessibility.

QStringList Control::accessibilityAttributeNames()
{
    return answersThroughCell() ? m_cell->accessibilityAttributeNames() : View::accessibilityAttributeNames();
}

Ref<Object> Control::accessibilityAttributeValue(const QString& attribute)
{
    return answersThroughCell() ? m_cell->accessibilityAttributeValue(attribute) : View::accessibilityAttributeValue(attribute);
}

bool Control::accessibilityIsAttributeSettable(const QString& attribute)
{
    return answersThroughCell() ? m_cell->accessibilityIsAttributeSettable(attribute) : View::accessibilityIsAttributeSettable(attribute);
}

void Control::accessibilitySetValue(Object* value, const QString& attribute)
{
    if (answersThroughCell())
        m_cell->accessibilitySetValue(value, attribute);
    else
        View::accessibilitySetValue(value, attribute);
}

QStringList Control::accessibilityActionNames()
{
    return answersThroughCell() ? m_cell->accessibilityActionNames() : View::accessibilityActionNames();
}

QString Control::accessibilityActionDescription(const QString& action)
{
    return answersThroughCell() ? m_cell->accessibilityActionDescription(action) : View::accessibilityActionDescription(action);
}

void Control::accessibilityPerformAction(const QString& action)
{
    // The cell may send an action whose target lets go of this control.
    Ref<Control> keep = Ref<Control>::retain(this);
    if (answersThroughCell())
        m_cell->accessibilityPerformAction(action);
    else
        View::accessibilityPerformAction(action);
}

bool Control::accessibilityIsIgnored()
{
    return answersThroughCell() ? m_cell->accessibilityIsIgnored() : View::accessibilityIsIgnored();
}

Object* Control::accessibilityOverrideValue(const QString& attribute) const
{
    if (answersThroughCell()) {
        if (Object* value = m_cell->accessibilityOverrideValue(attribute))
            return value;
    }
    return View::accessibilityOverrideValue(attribute);
}

void Control::accessibilityPressCell(Cell* cell)
{
    if (cell)
        cell->performClick(this);
}
