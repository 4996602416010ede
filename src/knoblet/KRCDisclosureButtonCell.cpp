#include "KRCDisclosureButtonCell.h"

#include "Accessibility.h"
#include "String.h"

TV_DEFINE_CLASS(KRCDisclosureButtonCell, ButtonCell)

Ref<KRCDisclosureButtonCell> KRCDisclosureButtonCell::create()
{
    return makeRef<KRCDisclosureButtonCell>();
}

KRCDisclosureButtonCell::KRCDisclosureButtonCell()
{
    setBordered(false);
}

Ref<KRCDisclosureButtonCell> KRCDisclosureButtonCell::createFromCell(const ButtonCell& cell)
{
    Ref<KRCDisclosureButtonCell> copy = create();
    copy->setButtonType(cell.buttonType());
    copy->setImagePosition(cell.imagePosition());
    copy->setImage(cell.image());
    copy->setAlternateImage(cell.alternateImage());
    copy->setTitle(cell.title());
    copy->setAlignment(cell.alignment());
    copy->setFont(cell.font());
    copy->setTarget(cell.target());
    copy->setAction(cell.action());
    copy->setKeyEquivalent(cell.keyEquivalent());
    return copy;
}

Ref<Object> KRCDisclosureButtonCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::DisclosureTriangle);
    return ButtonCell::accessibilityAttributeValue(attribute);
}
