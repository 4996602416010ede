#include "HUDCheckBox.h"

#include "HUDCheckBoxCell.h"

TV_DEFINE_CLASS(HUDCheckBox, Button)

HUDCheckBox::HUDCheckBox(const Rect& frame)
    : Button(frame, HUDCheckBoxCell::create())
{
    setButtonType(ButtonType::Toggle);
    setBordered(false);
}

Ref<HUDCheckBox> HUDCheckBox::create(const Rect& frame)
{
    return Ref<HUDCheckBox>::adopt(new HUDCheckBox(frame));
}

Ref<HUDCheckBox> HUDCheckBox::createFromInterface(const Rect& frame, const ButtonCell& readCell)
{
    Ref<HUDCheckBox> box = create(frame);
    const QString title = readCell.title();
    box->setCell(HUDCheckBoxCell::create().get());
    box->setTitle(title);
    box->setButtonType(ButtonType::Toggle);
    box->setBordered(false);
    box->setTarget(readCell.target());
    box->setAction(readCell.action());
    return box;
}
