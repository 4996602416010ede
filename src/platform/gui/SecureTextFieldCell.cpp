#include "SecureTextFieldCell.h"

#include "Accessibility.h"
#include "String.h"

TV_DEFINE_CLASS(SecureTextFieldCell, TextFieldCell)

Ref<SecureTextFieldCell> SecureTextFieldCell::create(const QString& text)
{
    return makeRef<SecureTextFieldCell>(text);
}

SecureTextFieldCell::SecureTextFieldCell(const QString& text) : TextFieldCell(text)
{
}

SecureTextFieldCell::~SecureTextFieldCell() = default;

Ref<Object> SecureTextFieldCell::copy() const
{
    return Ref<Object>::adopt(new SecureTextFieldCell(*this));
}

QString SecureTextFieldCell::displayedString() const
{
    const QString text = stringValue();
    if (text.isEmpty())
        return placeholderString();
    // One bullet per character as the user sees it, so a surrogate pair shows as one.
    qsizetype characters = 0;
    for (QChar unit : text)
        characters += unit.isLowSurrogate() ? 0 : 1;
    return QString(characters, QChar(0x2022));
}

void SecureTextFieldCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    const bool placeholder = stringValue().isEmpty();
    const QString shown = displayedString();
    if (shown.isEmpty())
        return;
    drawPlainString(shown, placeholder, cellFrame);
}

Ref<Object> SecureTextFieldCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Subrole)
        return String::make(QStringLiteral("AXSecureTextField"));
    if (attribute == AccessibilityAttribute::Value)
        return String::make(QString());
    return TextFieldCell::accessibilityAttributeValue(attribute);
}
