#pragma once

#include "String.h"

/// A String that can change. `copy()` answers a new immutable String of the current text.
class MutableString : public String {
    TV_OBJECT(MutableString)
public:
    static Ref<MutableString> make(const QString& text = QString());

    void setString(const QString& text) { m_text = text; }
    void appendString(const QString& text) { m_text.append(text); }
    /// Inserts at a code-unit index; raises a range exception past the end.
    void insertString(const QString& text, qsizetype index);
    /// Raises a range exception when the range reaches past the end.
    void deleteCharactersInRange(Range range);
    void replaceCharactersInRange(Range range, const QString& text);

    Ref<Object> copy() const override;

private:
    using String::String;
protected:
    ~MutableString() override = default;
};
