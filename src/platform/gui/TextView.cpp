#include "TextView.h"

#include "Event.h"
#include "StringDrawing.h"
#include "Window.h"

#include "Color.h"
#include "Font.h"

TV_DEFINE_CLASS(TextView, View)

Ref<TextView> TextView::create(const Rect& frame)
{
    return makeRef<TextView>(frame);
}

TextView::TextView(const Rect& frame) : View(frame)
{
}

TextView::~TextView() = default;

void TextView::setString(const QString& string)
{
    m_string = string;
    setNeedsDisplay(true);
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (editable)
        m_selectable = true;
}

void TextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable)
        m_editable = false;
}

void TextView::insertText(const QString& text)
{
    if (!m_editable) {
        View::insertText(text);
        return;
    }
    m_string += text;
    setNeedsDisplay(true);
}

void TextView::keyDown(Event* event)
{
    if (!event)
        return;
    interpretKeyEvents({Ref<Event>::retain(event)});
}

void TextView::windowChangedKeyState()
{
    if (Window* w = window()) {
        if (w->isKeyWindow())
            becomeKeyWindow();
        else
            resignKeyWindow();
    }
    View::windowChangedKeyState();
}

void TextView::drawRect(const Rect&)
{
    if (m_string.isEmpty())
        return;
    StringDrawingOptions options;
    options.wraps = true;
    drawStringInRect(m_string, bounds(), *Font::systemFont(12), *Color::black(), options);
}
