#pragma once

#include "TextField.h"

class SecureTextFieldCell;

/// A text field for passwords: it takes typed text like any text field but shows bullets (its
/// cell is a `SecureTextFieldCell`).
class SecureTextField : public TextField {
    TV_OBJECT(SecureTextField)
public:
    static Ref<SecureTextField> create(const Rect& frame);
    explicit SecureTextField(const Rect& frame);

    SecureTextFieldCell* secureCell() const;

protected:
    ~SecureTextField() override = default;
};
