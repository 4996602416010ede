#include "HUDButton.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "HUDButtonCell.h"

TV_DEFINE_CLASS(HUDButton, Button)

HUDButton::HUDButton(const Rect& frame)
    : Button(frame, HUDButtonCell::createTextCell(QString()))
{
}

Ref<HUDButton> HUDButton::create(const Rect& frame)
{
    return Ref<HUDButton>::adopt(new HUDButton(frame));
}

Ref<HUDButton> HUDButton::createFromInterface(const Rect& frame, const ButtonCell& readCell)
{
    Ref<HUDButton> button = create(frame);
    button->setCell(HUDButtonCell::createWithCell(readCell).get());
    button->whitenTitle();
    return button;
}

void HUDButton::whitenTitle()
{
    const QString text = attributedTitle() ? attributedTitle()->string() : title();
    Ref<Dictionary> white = Dictionary::make({{AttributeName::ForegroundColor, Color::white()}});
    setAttributedTitle(AttributedString::make(text, white).get());
}
