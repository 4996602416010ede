#pragma once

#include "Comparison.h"
#include "Object.h"
#include "Range.h"

#include <QString>

/// A boxed string, for strings kept among objects. Equal by content to any String (mutable or
/// not); the description is the text itself. A null QString boxes as the empty string.
class String : public Object {
    TV_OBJECT(String)
public:
    static Ref<String> make(const QString& text = QString());

    const QString& string() const noexcept { return m_text; }
    qsizetype length() const noexcept { return m_text.size(); }
    bool isEmpty() const noexcept { return m_text.isEmpty(); }
    /// The UTF-16 code unit at the index; raises a range exception past the end.
    char16_t characterAtIndex(qsizetype index) const;
    /// The text of the range; raises a range exception when the range reaches past the end.
    QString substringWithRange(Range range) const;
    /// Code-unit order, as the platform's literal comparison.
    ComparisonResult compare(const String& other) const noexcept;
    bool isEqualToString(const QString& text) const noexcept { return m_text == text; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override { return m_text; }
    /// Answers the receiver itself for an immutable string, a new immutable String otherwise.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    explicit String(QString text) : m_text(std::move(text)) {}

    QString m_text;
protected:
    ~String() override = default;
};

/// Boxes a string quickly: `str(u"Home"_s)`, `str("name")`.
inline Ref<String> str(const QString& text)
{
    return String::make(text);
}
