#include "MutableString.h"

#include "Exception.h"

TV_DEFINE_CLASS(MutableString, String)

Ref<MutableString> MutableString::make(const QString& text)
{
    return Ref<MutableString>::adopt(new MutableString(text.isNull() ? QStringLiteral("") : text));
}

void MutableString::insertString(const QString& text, qsizetype index)
{
    if (index < 0 || index > m_text.size()) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 insertString:atIndex:]: Range or index out of bounds").arg(className()));
    }
    m_text.insert(index, text);
}

void MutableString::deleteCharactersInRange(Range range)
{
    replaceCharactersInRange(range, QString());
}

void MutableString::replaceCharactersInRange(Range range, const QString& text)
{
    if (range.end() > std::uint64_t(m_text.size())) {
        raiseException(ExceptionName::Range,
            QStringLiteral("-[%1 replaceCharactersInRange:withString:]: Range or index out of bounds").arg(className()));
    }
    m_text.replace(range.location, range.length, text);
}

Ref<Object> MutableString::copy() const
{
    return String::make(m_text);
}
