#pragma once

#include "TextFieldCell.h"

/// The cell of a password field: it keeps the text it is given but draws one bullet for each
/// character, and tells assistive clients nothing of the text, so that a secret is never shown.
class SecureTextFieldCell : public TextFieldCell {
    TV_OBJECT(SecureTextFieldCell)
public:
    static Ref<SecureTextFieldCell> create(const QString& text = QString());
    explicit SecureTextFieldCell(const QString& text = QString());

    Ref<Object> copy() const override;

    /// The bullets drawn for a text of the length; the placeholder when it is empty.
    QString displayedString() const;

    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    /// Accessibility: a secure text field whose value is never the text.
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    SecureTextFieldCell(const SecureTextFieldCell& other) = default;
    ~SecureTextFieldCell() override;
};
