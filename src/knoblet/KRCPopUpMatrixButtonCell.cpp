#include "KRCPopUpMatrixButtonCell.h"

#include "KRCIconPopUp.h"
#include "KRCPopUpButtonAdditions.h"
#include "KRCPopUpMatrixButton.h"

#include "Accessibility.h"

#include "String.h"

TV_DEFINE_CLASS(KRCPopUpMatrixButtonCell, ButtonCell)

Ref<KRCPopUpMatrixButtonCell> KRCPopUpMatrixButtonCell::create()
{
    return makeRef<KRCPopUpMatrixButtonCell>();
}

KRCPopUpMatrixButtonCell::KRCPopUpMatrixButtonCell()
{
    setBordered(false);
    setButtonType(ButtonType::MomentaryChange);
}

Ref<KRCPopUpMatrixButtonCell> KRCPopUpMatrixButtonCell::createWithCell(const ButtonCell& cell)
{
    Ref<KRCPopUpMatrixButtonCell> made = create();
    KRCTakeOverButtonCell(cell, *made);
    return made;
}

Ref<Object> KRCPopUpMatrixButtonCell::copy() const
{
    return Ref<Object>::adopt(new KRCPopUpMatrixButtonCell(*this));
}

Ref<Object> KRCPopUpMatrixButtonCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::MenuButton);
    if (attribute == AccessibilityAttribute::Title)
        return String::make(m_accessibilityTitle);
    return ButtonCell::accessibilityAttributeValue(attribute);
}

void KRCPopUpMatrixButtonCell::accessibilityPerformAction(const QString& action)
{
    if (action != AccessibilityAction::Press)
        return;
    auto* button = objectCast<KRCPopUpMatrixButton>(controlView());
    if (!button)
        return;
    Ref<KRCPopUpMatrixButton> keep = Ref<KRCPopUpMatrixButton>::retain(button);
    if (KRCPopUpButtonDelegate* delegate = button->delegate())
        delegate->popUpButtonWillActivate(button, nullptr);
    KRCIconPopUp* popUp = button->iconPopUp();
    popUp->popUpMenuFromView(button);
    popUp->flashAndFade();
}
