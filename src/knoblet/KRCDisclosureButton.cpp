#include "KRCDisclosureButton.h"

#include "KRCDisclosureButtonCell.h"

#include "KRUImageAdditions.h"

#include "Bundle.h"
#include "Image.h"

TV_DEFINE_CLASS(KRCDisclosureButton, Button)

Ref<KRCDisclosureButton> KRCDisclosureButton::create(const Rect& frame)
{
    return makeRef<KRCDisclosureButton>(frame);
}

Ref<KRCDisclosureButton> KRCDisclosureButton::createFromInterface(const Rect& frame, ButtonCell& cell)
{
    Ref<KRCDisclosureButtonCell> replacement = KRCDisclosureButtonCell::createFromCell(cell);
    replacement->setButtonType(ButtonType::Toggle);
    return makeRef<KRCDisclosureButton>(frame, replacement);
}

KRCDisclosureButton::KRCDisclosureButton(const Rect& frame) : Button(frame, KRCDisclosureButtonCell::create())
{
    configureDisclosureButton();
}

KRCDisclosureButton::KRCDisclosureButton(const Rect& frame, Ref<Cell> cell) : Button(frame, std::move(cell))
{
    configureDisclosureButton();
}

void KRCDisclosureButton::configureDisclosureButton()
{
    if (Ref<Image> right = imageNamed(QStringLiteral("KRCDisclosureArrowRight")))
        setImage(right.get());
    if (Ref<Image> down = imageNamed(QStringLiteral("KRCDisclosureArrowDown")))
        setAlternateImage(down.get());
    if (auto* buttonCell = dynamic_cast<ButtonCell*>(cell()))
        buttonCell->setHighlightsBy(CellMask::PushIn);
}

Ref<Image> KRCDisclosureButton::imageNamed(const QString& name) const
{
    const Ref<Bundle> bundle = Bundle::forClass(KRCDisclosureButton::staticClass());
    return imageNamedInBundle(name, bundle.get());
}
