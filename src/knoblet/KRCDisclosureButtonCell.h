#pragma once

#include "ButtonCell.h"

/// The borderless cell of a disclosure triangle; accessibility sees a disclosure triangle.
class KRCDisclosureButtonCell : public ButtonCell {
    TV_OBJECT(KRCDisclosureButtonCell)
public:
    static Ref<KRCDisclosureButtonCell> create();
    /// A borderless cell with the other cell's type, image position, images, title, alignment,
    /// font, target, action and key equivalent.
    static Ref<KRCDisclosureButtonCell> createFromCell(const ButtonCell& cell);
    KRCDisclosureButtonCell();

    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~KRCDisclosureButtonCell() override = default;
};
