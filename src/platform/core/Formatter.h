#pragma once

#include "Object.h"

#include <QString>

class AttributedString;
class Dictionary;

/// Turns a value into text for a text field and text back into a value, and checks text while it
/// is typed. A null QString from `stringForObjectValue` means the formatter has no text for the
/// value.
class Formatter : public Object {
    TV_OBJECT(Formatter)
public:
    virtual QString stringForObjectValue(const Object* value) const = 0;
    /// The text shown while the value is edited; the display text unless a subclass differs.
    virtual QString editingStringForObjectValue(const Object* value) const { return stringForObjectValue(value); }
    /// The text with attributes; null unless a subclass gives one.
    virtual Ref<AttributedString> attributedStringForObjectValue(const Object* value,
                                                                 const Dictionary* defaultAttributes) const;
    /// The value of the text. False when the text is none, with a reason in `errorDescription`;
    /// `object` and `errorDescription` may be null.
    virtual bool getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const = 0;
    /// Whether the partial text may stand; a replacement may be offered in `newEditingString`.
    virtual bool isPartialStringValid(const QString& partialString, QString* newEditingString,
                                      QString* errorDescription) const;

protected:
    Formatter() = default;
protected:
    ~Formatter() override = default;
};
