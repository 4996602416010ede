#include "Cell.h"

#include "Application.h"
#include "Control.h"
#include "Event.h"
#include "Image.h"
#include "PeriodicEventsScope.h"
#include "StandardLook.h"
#include "View.h"

#include "Array.h"
#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "StringNumbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

TV_DEFINE_CLASS(Cell, Object)
TV_DEFINE_CLASS(ActionCell, Cell)

namespace {

constexpr std::uint32_t cellTrackedActionMask =
    EventMask::LeftMouseDown | EventMask::LeftMouseUp | EventMask::LeftMouseDragged | EventMask::Periodic;

// The space between a text cell's title and its drawing rectangle's sides.
constexpr float cellTitleInset = 2;

// The value a cell keeps of an object given to it: a copy of the value classes that have mutable
// kinds, so a later change of the original does not reach the cell, and the object itself
// otherwise (images, colours and model objects are not copied).
Ref<Object> cellValueCopy(Object* value)
{
    if (!value)
        return nullptr;
    if (objectCast<String>(value) || objectCast<AttributedString>(value) || objectCast<Array>(value)
        || objectCast<Dictionary>(value))
        return value->copy();
    return Ref<Object>::retain(value);
}

// A wait for the next tracked event that is long enough never to end a real press.
QDeadlineTimer cellTrackingDeadline()
{
    return QDeadlineTimer(QDeadlineTimer::Forever);
}

} // namespace

Ref<Cell> Cell::create()
{
    return makeRef<Cell>();
}

Ref<Cell> Cell::createTextCell(const QString& text)
{
    return makeRef<Cell>(text);
}

Ref<Cell> Cell::createImageCell(Image* image)
{
    return makeRef<Cell>(image);
}

Cell::Cell() : m_sendActionOn(EventMask::LeftMouseUp)
{
    m_objectValue = String::make(QString());
}

Cell::Cell(const QString& text) : Cell()
{
    m_objectValue = String::make(text);
}

Cell::Cell(Image* image) : Cell()
{
    m_type = CellType::Image;
    m_image = Ref<Image>::retain(image);
}

Cell::Cell(const Cell& other)
    : Object(),
      m_type(other.m_type),
      m_objectValue(cellValueCopy(other.m_objectValue.get())),
      m_image(other.m_image),
      m_font(other.m_font),
      m_representedObject(other.m_representedObject),
      m_alignment(other.m_alignment),
      m_state(other.m_state),
      m_allowsMixedState(other.m_allowsMixedState),
      m_enabled(other.m_enabled),
      m_highlighted(other.m_highlighted),
      m_bordered(other.m_bordered),
      m_bezeled(other.m_bezeled),
      m_editable(other.m_editable),
      m_selectable(other.m_selectable),
      m_scrollable(other.m_scrollable),
      m_wraps(other.m_wraps),
      m_continuous(other.m_continuous),
      m_showsFirstResponder(other.m_showsFirstResponder),
      m_refusesFirstResponder(other.m_refusesFirstResponder),
      m_controlSize(other.m_controlSize),
      m_focusRingType(other.m_focusRingType),
      m_sendActionOn(other.m_sendActionOn)
{
}

Cell::~Cell() = default;

Ref<Object> Cell::copy() const
{
    return Ref<Object>::adopt(new Cell(*this));
}

void Cell::setType(CellType type)
{
    if (type == m_type)
        return;
    m_type = type;
    if (type != CellType::Image)
        m_image.reset();
    if (type == CellType::Text && !m_objectValue)
        m_objectValue = String::make(QString());
}

Image* Cell::image() const
{
    return m_image.get();
}

void Cell::setImage(Image* image)
{
    if (m_type == CellType::Null)
        return;
    m_type = CellType::Image;
    m_image = Ref<Image>::retain(image);
}

Font* Cell::font() const
{
    return m_font.get();
}

void Cell::setFont(Font* font)
{
    m_font = Ref<Font>::retain(font);
}

Object* Cell::objectValue() const
{
    return m_objectValue.get();
}

void Cell::setObjectValue(Object* value)
{
    m_objectValue = cellValueCopy(value);
}

QString Cell::stringValue() const
{
    if (!m_objectValue)
        return QString(QLatin1String(""));
    if (auto* string = objectCast<String>(m_objectValue.get()))
        return string->string();
    if (auto* number = objectCast<Number>(m_objectValue.get()))
        return number->stringValue();
    return m_objectValue->description();
}

void Cell::setStringValue(const QString& value)
{
    m_objectValue = String::make(value.isNull() ? QString(QLatin1String("")) : value);
}

int Cell::intValue() const
{
    if (auto* number = objectCast<Number>(m_objectValue.get()))
        return number->intValue();
    const long long value = StringNumbers::integerValue(stringValue());
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Cell::setIntValue(int value)
{
    m_objectValue = Number::fromInt(value);
}

float Cell::floatValue() const
{
    return float(doubleValue());
}

void Cell::setFloatValue(float value)
{
    m_objectValue = Number::fromFloat(value);
}

double Cell::doubleValue() const
{
    if (auto* number = objectCast<Number>(m_objectValue.get()))
        return number->doubleValue();
    return StringNumbers::doubleValue(stringValue());
}

void Cell::setDoubleValue(double value)
{
    m_objectValue = Number::fromDouble(value);
}

namespace {

// The cell that a sender of a take…ValueFrom: action stands for: a cell, or a control's cell.
Cell* cellOfValueSender(Object* sender)
{
    if (auto* cell = objectCast<Cell>(sender))
        return cell;
    if (auto* control = objectCast<Control>(sender))
        return control->cell();
    return nullptr;
}

} // namespace

void Cell::takeIntValueFrom(Object* sender)
{
    if (Cell* from = cellOfValueSender(sender))
        setIntValue(from->intValue());
}

void Cell::takeFloatValueFrom(Object* sender)
{
    if (Cell* from = cellOfValueSender(sender))
        setFloatValue(from->floatValue());
}

void Cell::takeDoubleValueFrom(Object* sender)
{
    if (Cell* from = cellOfValueSender(sender))
        setDoubleValue(from->doubleValue());
}

void Cell::takeStringValueFrom(Object* sender)
{
    if (Cell* from = cellOfValueSender(sender))
        setStringValue(from->stringValue());
}

void Cell::takeObjectValueFrom(Object* sender)
{
    if (Cell* from = cellOfValueSender(sender))
        setObjectValue(from->objectValue());
}

void Cell::setState(int state)
{
    if (state > 0)
        m_state = CellState::On;
    else if (state < 0)
        m_state = m_allowsMixedState ? CellState::Mixed : CellState::Off;
    else
        m_state = CellState::Off;
}

void Cell::setAllowsMixedState(bool allows)
{
    m_allowsMixedState = allows;
    if (!allows && m_state == CellState::Mixed)
        m_state = CellState::On;
}

int Cell::nextState() const
{
    if (m_state == CellState::Off)
        return CellState::On;
    if (m_state == CellState::On && m_allowsMixedState)
        return CellState::Mixed;
    return CellState::Off;
}

void Cell::setBordered(bool bordered)
{
    m_bordered = bordered;
    if (bordered)
        m_bezeled = false;
}

void Cell::setBezeled(bool bezeled)
{
    m_bezeled = bezeled;
    if (bezeled)
        m_bordered = false;
}

void Cell::setEditable(bool editable)
{
    m_editable = editable;
}

Object* Cell::representedObject() const
{
    return m_representedObject.get();
}

void Cell::setRepresentedObject(Object* object)
{
    m_representedObject = Ref<Object>::retain(object);
}

std::uint32_t Cell::sendActionOn(std::uint32_t mask)
{
    const std::uint32_t old = m_sendActionOn;
    m_sendActionOn = mask & cellTrackedActionMask;
    return old;
}

void Cell::getPeriodicDelay(float* delay, float* interval) const
{
    if (delay)
        *delay = 0.2f;
    if (interval)
        *interval = 0.025f;
}

View* Cell::controlView() const
{
    return m_controlView.lock().get();
}

void Cell::setControlView(View* view)
{
    m_controlView = WeakRef<View>(view);
}

float Cell::standardFontSize() const
{
    return systemFontSizeForControlSize(m_controlSize);
}

float Cell::systemFontSizeForControlSize(ControlSize size)
{
    switch (size) {
    case ControlSize::Small:
        return 11;
    case ControlSize::Mini:
        return 9;
    case ControlSize::Regular:
        break;
    }
    return Font::systemFontSize();
}

Rect Cell::drawingRectForBounds(const Rect& bounds) const
{
    if (m_bezeled)
        return insetRect(bounds, 2, 2);
    if (m_bordered)
        return insetRect(bounds, 1, 1);
    return bounds;
}

Rect Cell::titleRectForBounds(const Rect& bounds) const
{
    const Rect drawing = drawingRectForBounds(bounds);
    if (m_type != CellType::Text)
        return drawing;
    return insetRect(drawing, cellTitleInset, 0);
}

Rect Cell::imageRectForBounds(const Rect& bounds) const
{
    return drawingRectForBounds(bounds);
}

Size Cell::cellSizeForBounds(const Rect& bounds) const
{
    Size content;
    if (m_type == CellType::Text) {
        const QFontMetricsF metrics(standardLookFont(m_font.get(), standardFontSize()));
        const QString text = title();
        const float lineWidth = float(metrics.horizontalAdvance(text));
        const float available = bounds.width() - 2 * cellTitleInset - (m_bezeled ? 4 : m_bordered ? 2 : 0);
        if (m_wraps && available > 0 && lineWidth > available) {
            const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, available, 1e6), Qt::TextWordWrap, text);
            content = Size::make(float(wrapped.width()), float(wrapped.height()));
        } else {
            content = Size::make(lineWidth, float(metrics.height()));
        }
        content.width += 2 * cellTitleInset;
    } else if (m_type == CellType::Image && m_image) {
        content = m_image->size();
    }
    const float border = m_bezeled ? 4 : m_bordered ? 2 : 0;
    return Size::make(content.width + border, content.height + border);
}

Size Cell::cellSize() const
{
    constexpr float huge = 1e7f;
    return cellSizeForBounds(Rect::makeXYWH(0, 0, huge, huge));
}

void Cell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (m_bezeled || m_bordered) {
        const bool bezeled = m_bezeled;
        const bool enabled = m_enabled;
        drawStandardLook(cellFrame, [bezeled, enabled](QPainter& painter, const QRect& area) {
            if (!bezeled) {
                painter.setPen(QPen(Qt::black, 1));
                painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
                return;
            }
            QStyleOptionFrame option;
            option.rect = area;
            option.lineWidth = 1;
            option.state = QStyle::State_Sunken | (enabled ? QStyle::State_Enabled : QStyle::State_None);
            standardLookStyle().drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter);
        });
    }
    drawInteriorWithFrame(cellFrame, controlView);
}

void Cell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (m_type == CellType::Image) {
        if (!m_image)
            return;
        const Rect area = imageRectForBounds(cellFrame);
        const Size size = m_image->size();
        if (area.isEmpty() || size.width <= 0 || size.height <= 0)
            return;
        // Centred, scaled down (never up) to fit.
        const float scale = std::min({1.0f, area.width() / size.width, area.height() / size.height});
        const Size shown = Size::make(size.width * scale, size.height * scale);
        const Rect place = Rect::makeXYWH(area.midX() - shown.width / 2, area.midY() - shown.height / 2, shown.width,
                                          shown.height);
        drawUprightImage(place, m_image->bitmap(), m_enabled ? 1 : 0.5f);
        return;
    }
    if (m_type != CellType::Text)
        return;
    const QString text = title();
    if (text.isEmpty())
        return;
    const Rect area = titleRectForBounds(cellFrame);
    const QFont font = standardLookFont(m_font.get(), standardFontSize());
    int flags = Qt::AlignVCenter | qtAlignmentFlags();
    if (m_wraps)
        flags |= Qt::TextWordWrap;
    const bool enabled = m_enabled;
    drawStandardLook(area, [&](QPainter& painter, const QRect& box) {
        painter.setFont(font);
        QStyle& style = standardLookStyle();
        const QPalette palette = style.standardPalette();
        style.drawItemText(&painter, box, flags, palette, enabled, text, QPalette::WindowText);
    });
}

void Cell::highlight(bool flag, const Rect& cellFrame, View* controlView)
{
    if (m_highlighted == flag)
        return;
    m_highlighted = flag;
    if (controlView)
        controlView->setNeedsDisplayInRect(cellFrame);
}

int Cell::qtAlignmentFlags() const
{
    switch (m_alignment) {
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    case TextAlignment::Left:
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

bool Cell::sendActionFromCell(View* controlView)
{
    if (auto* control = objectCast<Control>(controlView))
        return control->sendAction(action(), target());
    const Selector selector = action();
    if (selector.isNull())
        return false;
    return Application::shared()->sendAction(selector, target(), controlView ? static_cast<Object*>(controlView) : this);
}

bool Cell::trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp)
{
    if (!event)
        return false;
    Ref<Cell> keep = Ref<Cell>::retain(this);
    Ref<View> keepView = Ref<View>::retain(controlView);
    setControlView(controlView);
    Application* application = Application::shared();
    const auto locationOf = [controlView](const Event& e) {
        return controlView ? controlView->convertPointFromView(e.locationInWindow(), nullptr) : e.locationInWindow();
    };
    const auto inside = [&](Point point) {
        return controlView ? controlView->mouseInRect(point, cellFrame) : pointInRect(point, cellFrame);
    };

    m_mouseDownFlags = event->modifierFlags();
    Point last = locationOf(*event);
    bool tracking = startTrackingAt(last, controlView);
    if (m_sendActionOn & EventMask::LeftMouseDown)
        sendActionFromCell(controlView);

    const bool periodic = (m_sendActionOn & EventMask::Periodic) != 0;
    std::optional<PeriodicEventsScope> periodicEvents;
    if (periodic) {
        float delay = 0;
        float interval = 0;
        getPeriodicDelay(&delay, &interval);
        periodicEvents.emplace(delay, interval);
    }
    std::uint32_t mask = EventMask::LeftMouseDragged | EventMask::LeftMouseUp;
    if (periodic)
        mask |= EventMask::Periodic;

    for (;;) {
        Ref<Event> next = application->nextEventMatchingMask(mask, cellTrackingDeadline(), RunLoopMode::EventTracking, true);
        if (!next) {
            stopTracking(last, last, controlView, false);
            return false;
        }
        if (next->type() == EventType::Periodic) {
            if (tracking && inside(last))
                sendActionFromCell(controlView);
            continue;
        }
        const Point current = locationOf(*next);
        if (next->type() == EventType::LeftMouseUp) {
            // Where the mouse was let go counts as a move when it differs from the last one.
            if (tracking && !(current == last) && (untilMouseUp || inside(current)))
                continueTracking(last, current, controlView);
            stopTracking(last, current, controlView, true);
            if (!untilMouseUp && !inside(current))
                return false;
            // A press let go inside (or anywhere, for a cell tracked to the end) is a click: the
            // cell moves on and tells its target.
            setNextState();
            if (m_sendActionOn & EventMask::LeftMouseUp)
                sendActionFromCell(controlView);
            return true;
        }
        if (!untilMouseUp && !inside(current)) {
            stopTracking(last, current, controlView, false);
            return false;
        }
        if (tracking) {
            tracking = continueTracking(last, current, controlView);
            if (tracking && (m_continuous || (m_sendActionOn & EventMask::LeftMouseDragged)))
                sendActionFromCell(controlView);
        }
        last = current;
    }
}

void Cell::performClick(Object* sender)
{
    View* view = controlView();
    const Rect frame = view ? view->bounds() : Rect();
    highlight(true, frame, view);
    setNextState();
    highlight(false, frame, view);
    sendActionFromCell(view);
}

QString Cell::description() const
{
    return QStringLiteral("<%1: \"%2\">").arg(className(), stringValue());
}

Ref<ActionCell> ActionCell::create()
{
    return makeRef<ActionCell>();
}

ActionCell::ActionCell(const ActionCell& other)
    : Cell(other), m_target(other.m_target), m_action(other.m_action), m_tag(other.m_tag)
{
}

Ref<Object> ActionCell::copy() const
{
    return Ref<Object>::adopt(new ActionCell(*this));
}

Object* ActionCell::target() const
{
    return m_target.lock().get();
}

void ActionCell::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

// Accessibility.

QStringList Cell::accessibilityAttributeNames()
{
    static const QStringList names = {AccessibilityAttribute::Role, AccessibilityAttribute::RoleDescription,
        AccessibilityAttribute::Parent, AccessibilityAttribute::Window, AccessibilityAttribute::TopLevelUIElement,
        AccessibilityAttribute::Position, AccessibilityAttribute::Size, AccessibilityAttribute::Focused,
        AccessibilityAttribute::Enabled, AccessibilityAttribute::Value};
    return names;
}

namespace {

// The attributes a cell answers as the view it shows in does.
bool cellAccessibilityIsViewAttribute(const QString& attribute)
{
    return attribute == AccessibilityAttribute::Parent || attribute == AccessibilityAttribute::Window
        || attribute == AccessibilityAttribute::TopLevelUIElement || attribute == AccessibilityAttribute::Position
        || attribute == AccessibilityAttribute::Size || attribute == AccessibilityAttribute::Focused;
}

} // namespace

Ref<Object> Cell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role) {
        switch (m_type) {
        case CellType::Text: return String::make(AccessibilityRole::StaticText);
        case CellType::Image: return String::make(AccessibilityRole::Image);
        case CellType::Null: return String::make(AccessibilityRole::Unknown);
        }
    }
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescriptionForUIElement(this));
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(m_enabled);
    if (attribute == AccessibilityAttribute::Value)
        return m_type == CellType::Text ? Ref<Object>(String::make(stringValue())) : nullptr;
    if (cellAccessibilityIsViewAttribute(attribute)) {
        View* view = controlView();
        auto* control = objectCast<Control>(view);
        if (control && control->accessibilityShowsCellsAsChildren()) {
            if (attribute == AccessibilityAttribute::Parent)
                return accessibilityUnignoredAncestor(control);
            if (attribute == AccessibilityAttribute::Position || attribute == AccessibilityAttribute::Size) {
                const Rect onScreen = accessibilityScreenRectForView(control, control->accessibilityFrameOfCell(this));
                return attribute == AccessibilityAttribute::Position ? accessibilityPositionValue(onScreen)
                                                                     : accessibilitySizeValue(onScreen);
            }
            if (attribute == AccessibilityAttribute::Focused)
                return Number::fromBool(false);
        }
        // The view's own answers, not its control's, which come back to this cell.
        return view ? view->View::accessibilityAttributeValue(attribute) : nullptr;
    }
    return nullptr;
}

bool Cell::accessibilityIsAttributeSettable(const QString& attribute)
{
    View* view = controlView();
    auto* control = objectCast<Control>(view);
    if (control && control->accessibilityShowsCellsAsChildren())
        return false;
    if (view && cellAccessibilityIsViewAttribute(attribute))
        return view->View::accessibilityIsAttributeSettable(attribute);
    return false;
}

void Cell::accessibilitySetValue(Object* value, const QString& attribute)
{
    View* view = controlView();
    if (view && accessibilityIsAttributeSettable(attribute) && cellAccessibilityIsViewAttribute(attribute))
        view->View::accessibilitySetValue(value, attribute);
}

void Cell::accessibilityDidChangeValue()
{
    Ref<View> view = Ref<View>::retain(controlView());
    if (auto* control = objectCast<Control>(view.get()))
        control->updateCell(this);
    else if (view)
        view->setNeedsDisplay(true);
    sendActionFromCell(view.get());
    accessibilityPostNotification(objectCast<Control>(view.get()) ? static_cast<Object*>(view.get()) : this,
        AccessibilityNotification::ValueChanged);
}

Ref<Object> Cell::accessibilityRangeAttribute(const QString& attribute, double minValue, double maxValue) const
{
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromDouble(doubleValue());
    if (attribute == AccessibilityAttribute::MinValue)
        return Number::fromDouble(minValue);
    if (attribute == AccessibilityAttribute::MaxValue)
        return Number::fromDouble(maxValue);
    return nullptr;
}

int Cell::accessibilityStepDirection(const QString& action) const
{
    if (!m_enabled)
        return 0;
    if (action == AccessibilityAction::Increment)
        return 1;
    if (action == AccessibilityAction::Decrement)
        return -1;
    return 0;
}
