#include "String.h"

#include "Exception.h"
#include "MutableString.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(String, Object)

Ref<String> String::make(const QString& text)
{
    return Ref<String>::adopt(new String(text.isNull() ? QStringLiteral("") : text));
}

char16_t String::characterAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_text.size()) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 characterAtIndex:]: Range or index out of bounds").arg(className()));
    }
    return m_text.at(index).unicode();
}

QString String::substringWithRange(Range range) const
{
    if (range.end() > std::uint64_t(m_text.size())) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 substringWithRange:]: Range or index out of bounds").arg(className()));
    }
    return m_text.mid(range.location, range.length);
}

ComparisonResult String::compare(const String& other) const noexcept
{
    const int result = QString::compare(m_text, other.m_text, Qt::CaseSensitive);
    return result < 0 ? ComparisonResult::Ascending : (result > 0 ? ComparisonResult::Descending : ComparisonResult::Same);
}

bool String::isEqual(const Object* other) const
{
    // The class record tells a string in a few pointer steps; a dynamic_cast across the shared
    // libraries compares type names, and dictionaries compare a new key with each of theirs.
    // The two classes of the platform's own strings are told apart first, without walking up.
    if (other == this)
        return true;
    if (!other)
        return false;
    const Class& cls = other->objectClass();
    static const Class& stringClass = String::staticClass();
    static const Class& mutableStringClass = MutableString::staticClass();
    if (&cls != &stringClass && &cls != &mutableStringClass && !cls.isSubclassOf(stringClass))
        return false;
    const QString& text = static_cast<const String*>(other)->m_text;
    return text.size() == m_text.size() && text == m_text;
}

std::size_t String::hash() const
{
    return qHash(m_text);
}

Ref<Object> String::copy() const
{
    return Ref<Object>::retain(const_cast<String*>(this));
}

Ref<Object> String::mutableCopy() const
{
    return MutableString::make(m_text);
}
