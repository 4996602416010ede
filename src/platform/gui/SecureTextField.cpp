#include "SecureTextField.h"

#include "SecureTextFieldCell.h"

TV_DEFINE_CLASS(SecureTextField, TextField)

Ref<SecureTextField> SecureTextField::create(const Rect& frame)
{
    return makeRef<SecureTextField>(frame);
}

SecureTextField::SecureTextField(const Rect& frame) : TextField(frame, SecureTextFieldCell::create())
{
}

SecureTextFieldCell* SecureTextField::secureCell() const
{
    return objectCast<SecureTextFieldCell>(cell());
}
