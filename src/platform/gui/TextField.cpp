#include "TextField.h"

#include "Event.h"
#include "Window.h"

#include "NotificationCenter.h"

TV_DEFINE_CLASS(TextField, Control)

namespace ControlNotification {
const QString TextDidBeginEditing = QStringLiteral("NSControlTextDidBeginEditingNotification");
const QString TextDidChange = QStringLiteral("NSControlTextDidChangeNotification");
const QString TextDidEndEditing = QStringLiteral("NSControlTextDidEndEditingNotification");
} // namespace ControlNotification

namespace {

[[maybe_unused]] const bool textFieldActions = [] {
    Responder::addActionMethod<TextField>("deleteBackward:", &TextField::deleteBackward);
    Responder::addActionMethod<TextField>("insertNewline:", &TextField::insertNewline);
    Responder::addActionMethod<TextField>("insertTab:", &TextField::insertTab);
    return true;
}();

} // namespace

Ref<TextField> TextField::create(const Rect& frame)
{
    return makeRef<TextField>(frame);
}

TextField::TextField(const Rect& frame) : Control(frame, TextFieldCell::create())
{
}

TextField::TextField(const Rect& frame, Ref<Cell> cell) : Control(frame, std::move(cell))
{
}

TextFieldCell* TextField::textFieldCell() const
{
    return objectCast<TextFieldCell>(cell());
}

bool TextField::isEditable() const
{
    return cell() && cell()->isEditable();
}

void TextField::setEditable(bool editable)
{
    if (cell())
        cell()->setEditable(editable);
}

bool TextField::isSelectable() const
{
    return cell() && cell()->isSelectable();
}

void TextField::setSelectable(bool selectable)
{
    if (cell())
        cell()->setSelectable(selectable);
}

bool TextField::isBezeled() const
{
    return cell() && cell()->isBezeled();
}

void TextField::setBezeled(bool bezeled)
{
    if (!cell())
        return;
    cell()->setBezeled(bezeled);
    setNeedsDisplay(true);
}

bool TextField::isBordered() const
{
    return cell() && cell()->isBordered();
}

void TextField::setBordered(bool bordered)
{
    if (!cell())
        return;
    cell()->setBordered(bordered);
    setNeedsDisplay(true);
}

bool TextField::drawsBackground() const
{
    TextFieldCell* c = textFieldCell();
    return c && c->drawsBackground();
}

void TextField::setDrawsBackground(bool draws)
{
    if (TextFieldCell* c = textFieldCell()) {
        c->setDrawsBackground(draws);
        setNeedsDisplay(true);
    }
}

Color* TextField::backgroundColor() const
{
    TextFieldCell* c = textFieldCell();
    return c ? c->backgroundColor() : nullptr;
}

void TextField::setBackgroundColor(Color* color)
{
    if (TextFieldCell* c = textFieldCell()) {
        c->setBackgroundColor(color);
        setNeedsDisplay(true);
    }
}

Color* TextField::textColor() const
{
    TextFieldCell* c = textFieldCell();
    return c ? c->textColor() : nullptr;
}

void TextField::setTextColor(Color* color)
{
    if (TextFieldCell* c = textFieldCell()) {
        c->setTextColor(color);
        setNeedsDisplay(true);
    }
}

QString TextField::placeholderString() const
{
    TextFieldCell* c = textFieldCell();
    return c ? c->placeholderString() : QString();
}

void TextField::setPlaceholderString(const QString& placeholder)
{
    if (TextFieldCell* c = textFieldCell()) {
        c->setPlaceholderString(placeholder);
        setNeedsDisplay(true);
    }
}

void TextField::keyDown(Event* event)
{
    if (!event || !isEditable() || !isEnabled()) {
        Control::keyDown(event);
        return;
    }
    interpretKeyEvents({Ref<Event>::retain(event)});
}

void TextField::textChangedByUser(const QString& text)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (!m_editing) {
        m_editing = true;
        center.postNotificationName(ControlNotification::TextDidBeginEditing, this);
    }
    setStringValue(text);
    center.postNotificationName(ControlNotification::TextDidChange, this);
}

void TextField::insertText(const QString& text)
{
    if (!isEditable() || !isEnabled()) {
        Control::insertText(text);
        return;
    }
    textChangedByUser(stringValue() + text);
}

void TextField::deleteBackward(Object* sender)
{
    if (!isEditable() || !isEnabled())
        return;
    QString text = stringValue();
    if (text.isEmpty())
        return;
    // A surrogate pair goes as one character.
    int cut = 1;
    if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        cut = 2;
    text.chop(cut);
    textChangedByUser(text);
}

void TextField::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    NotificationCenter::defaultCenter().postNotificationName(ControlNotification::TextDidEndEditing, this);
}

void TextField::insertNewline(Object* sender)
{
    endEditing();
    sendAction(action(), target());
}

void TextField::insertTab(Object* sender)
{
    endEditing();
    sendAction(action(), target());
    if (Window* window = this->window())
        window->selectNextKeyView(this);
}

bool TextField::resignFirstResponder()
{
    endEditing();
    return Control::resignFirstResponder();
}

void TextField::mouseDown(Event* event)
{
    // A click on an editable field takes the keyboard focus; there is no cell to track.
    if (!isEnabled())
        return;
    if (Window* window = this->window(); window && acceptsFirstResponder())
        window->makeFirstResponder(this);
}
