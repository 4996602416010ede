#include "HUDPopUpButton.h"

#include "Font.h"
#include "HUDPopUpButtonCell.h"
#include "Menu.h"

TV_DEFINE_CLASS(HUDPopUpButton, PopUpButton)

HUDPopUpButton::HUDPopUpButton(const Rect& frame, bool pullsDown)
    : PopUpButton(frame, pullsDown)
{
    setCell(HUDPopUpButtonCell::create(QString(), pullsDown).get());
    setControlSize(ControlSize::Small);
    setFont(Font::systemFont(11).get());
}

Ref<HUDPopUpButton> HUDPopUpButton::create(const Rect& frame, bool pullsDown)
{
    return Ref<HUDPopUpButton>::adopt(new HUDPopUpButton(frame, pullsDown));
}

Ref<HUDPopUpButton> HUDPopUpButton::createFromInterface(const Rect& frame, const PopUpButtonCell& readCell)
{
    Ref<HUDPopUpButton> button = create(frame, readCell.pullsDown());
    Ref<Menu> menu = readCell.menu() ? objectCast<Menu>(readCell.menu()->copy()) : nullptr;
    Ref<HUDPopUpButtonCell> cell = HUDPopUpButtonCell::create(readCell.title(), readCell.pullsDown());
    if (menu)
        cell->setMenu(menu.get());
    button->setCell(cell.get());
    button->setControlSize(ControlSize::Small);
    button->setFont(Font::systemFont(11).get());
    return button;
}
