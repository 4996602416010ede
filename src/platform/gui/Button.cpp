#include "Button.h"

#include "Event.h"

TV_DEFINE_CLASS(Button, Control)

Ref<Button> Button::create(const Rect& frame)
{
    return makeRef<Button>(frame);
}

Button::Button(const Rect& frame) : Control(frame, ButtonCell::createTextCell(QStringLiteral("Button")))
{
}

Button::Button(const Rect& frame, Ref<Cell> cell) : Control(frame, std::move(cell))
{
}

ButtonCell* Button::buttonCell() const
{
    return objectCast<ButtonCell>(cell());
}

void Button::setButtonType(ButtonType type)
{
    if (ButtonCell* c = buttonCell()) {
        c->setButtonType(type);
        setNeedsDisplay(true);
    }
}

int Button::state() const
{
    return cell() ? cell()->state() : CellState::Off;
}

void Button::setState(int state)
{
    if (!cell())
        return;
    cell()->setState(state);
    setNeedsDisplay(true);
}

void Button::setNextState()
{
    if (!cell())
        return;
    cell()->setNextState();
    setNeedsDisplay(true);
}

bool Button::allowsMixedState() const
{
    return cell() && cell()->allowsMixedState();
}

void Button::setAllowsMixedState(bool allows)
{
    if (cell())
        cell()->setAllowsMixedState(allows);
}

QString Button::title() const
{
    return cell() ? cell()->title() : QString(QLatin1String(""));
}

void Button::setTitle(const QString& title)
{
    if (!cell())
        return;
    cell()->setTitle(title);
    setNeedsDisplay(true);
}

AttributedString* Button::attributedTitle() const
{
    ButtonCell* c = buttonCell();
    return c ? c->attributedTitle() : nullptr;
}

void Button::setAttributedTitle(AttributedString* title)
{
    if (ButtonCell* c = buttonCell()) {
        c->setAttributedTitle(title);
        setNeedsDisplay(true);
    }
}

QString Button::alternateTitle() const
{
    ButtonCell* c = buttonCell();
    return c ? c->alternateTitle() : QString(QLatin1String(""));
}

void Button::setAlternateTitle(const QString& title)
{
    if (ButtonCell* c = buttonCell()) {
        c->setAlternateTitle(title);
        setNeedsDisplay(true);
    }
}

Image* Button::image() const
{
    return cell() ? cell()->image() : nullptr;
}

void Button::setImage(Image* image)
{
    if (!cell())
        return;
    cell()->setImage(image);
    setNeedsDisplay(true);
}

Image* Button::alternateImage() const
{
    ButtonCell* c = buttonCell();
    return c ? c->alternateImage() : nullptr;
}

void Button::setAlternateImage(Image* image)
{
    if (ButtonCell* c = buttonCell()) {
        c->setAlternateImage(image);
        setNeedsDisplay(true);
    }
}

ImagePosition Button::imagePosition() const
{
    ButtonCell* c = buttonCell();
    return c ? c->imagePosition() : ImagePosition::NoImage;
}

void Button::setImagePosition(ImagePosition position)
{
    if (ButtonCell* c = buttonCell()) {
        c->setImagePosition(position);
        setNeedsDisplay(true);
    }
}

bool Button::isBordered() const
{
    return cell() && cell()->isBordered();
}

void Button::setBordered(bool bordered)
{
    if (!cell())
        return;
    cell()->setBordered(bordered);
    setNeedsDisplay(true);
}

BezelStyle Button::bezelStyle() const
{
    ButtonCell* c = buttonCell();
    return c ? c->bezelStyle() : BezelStyle::Rounded;
}

void Button::setBezelStyle(BezelStyle style)
{
    if (ButtonCell* c = buttonCell()) {
        c->setBezelStyle(style);
        setNeedsDisplay(true);
    }
}

QString Button::keyEquivalent() const
{
    ButtonCell* c = buttonCell();
    return c ? c->keyEquivalent() : QString(QLatin1String(""));
}

void Button::setKeyEquivalent(const QString& key)
{
    if (ButtonCell* c = buttonCell())
        c->setKeyEquivalent(key);
}

unsigned Button::keyEquivalentModifierMask() const
{
    ButtonCell* c = buttonCell();
    return c ? c->keyEquivalentModifierMask() : 0;
}

void Button::setKeyEquivalentModifierMask(unsigned mask)
{
    if (ButtonCell* c = buttonCell())
        c->setKeyEquivalentModifierMask(mask);
}

void Button::highlight(bool flag)
{
    if (cell())
        cell()->highlight(flag, bounds(), this);
}

bool Button::performKeyEquivalent(Event* event)
{
    ButtonCell* c = buttonCell();
    if (!c || !event || !isEnabled() || c->keyEquivalent().isEmpty() || event->type() != EventType::KeyDown)
        return false;
    // Caps lock and the numeric pad do not change which key equivalent a press is.
    constexpr unsigned significant = ModifierFlag::Shift | ModifierFlag::Control | ModifierFlag::Option | ModifierFlag::Command;
    if (event->charactersIgnoringModifiers() != c->keyEquivalent()
        || (event->modifierFlags() & significant) != (c->keyEquivalentModifierMask() & significant))
        return false;
    performClick(this);
    return true;
}
