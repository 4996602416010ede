#pragma once

#include "Button.h"

class Image;

/// The triangle that opens and closes a disclosable view: a toggle showing an arrow to the right
/// while off and one pointing down while on.
class KRCDisclosureButton : public Button {
    TV_OBJECT(KRCDisclosureButton)
public:
    static Ref<KRCDisclosureButton> create(const Rect& frame);
    /// The button an interface file gives: its cell is replaced by a disclosure cell made from it,
    /// made a toggle.
    static Ref<KRCDisclosureButton> createFromInterface(const Rect& frame, ButtonCell& cell);
    explicit KRCDisclosureButton(const Rect& frame);
    KRCDisclosureButton(const Rect& frame, Ref<Cell> cell);

protected:
    ~KRCDisclosureButton() override = default;

private:
    void configureDisclosureButton();
    /// The library's picture of that name, or null.
    Ref<Image> imageNamed(const QString& name) const;
};
