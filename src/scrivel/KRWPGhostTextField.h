#pragma once

#include "KRWPSmartField.h"

/// Placeholder text that stands in a paragraph until the user types over it.
class KRWPGhostTextField : public KRWPSmartField {
    TV_OBJECT(KRWPGhostTextField)
public:
    static Ref<KRWPGhostTextField> make() { return Ref<KRWPGhostTextField>::adopt(new KRWPGhostTextField); }

protected:
    KRWPGhostTextField() = default;
    ~KRWPGhostTextField() override = default;
};
