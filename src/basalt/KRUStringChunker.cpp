#include "KRUStringChunker.h"

#include "Array.h"
#include "MutableArray.h"
#include "Null.h"
#include "String.h"

#include <algorithm>

TV_DEFINE_CLASS(KRUStringChunkerEndOfRow, Object)

KRUStringChunkerEndOfRow* KRUStringChunkerEndOfRow::endOfRow()
{
    // Made once and never released.
    static KRUStringChunkerEndOfRow* const marker = new KRUStringChunkerEndOfRow;
    return marker;
}

namespace {

/// One chunking run over a copy of the text.
class KRUStringChunkerImpl {
public:
    KRUStringChunkerImpl(const QString& text, char16_t separator, bool allowQuotedText)
        : m_characters(text), m_fieldSeparator(separator), m_allowQuotedText(allowQuotedText), m_chunks(MutableArray::make())
    {
    }

    Ref<Array> chunksWithColumnsRead(std::uint32_t* columnsRead, std::uint32_t* rowsRead)
    {
        const qsizetype count = m_characters.size();
        for (m_characterIndex = 0; m_characterIndex < count; ++m_characterIndex) {
            const char16_t c = m_characters.at(m_characterIndex).unicode();
            if (c == u'"' && m_allowQuotedText) {
                if (m_isInQuotes) {
                    if (peekNextCharacter() == u'"') {
                        appendCharacter(u'"');
                        ++m_characterIndex;
                    } else {
                        m_isInQuotes = false;
                    }
                } else if (m_field.isEmpty()) {
                    m_isInQuotes = true;
                } else {
                    appendCharacter(c);
                }
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\r' && peekNextCharacter() == u'\n')
                    ++m_characterIndex;
                if (m_isInQuotes)
                    appendCharacter(u'\n');
                else
                    finishRow();
            } else if (c == m_fieldSeparator && !m_isInQuotes) {
                finishField();
            } else {
                appendCharacter(c);
            }
        }
        const bool lastIsEndOfRow = m_chunks->count() > 0
            && KRUStringChunkerEndOfRow::isEndOfRow(m_chunks->objectAtIndex(m_chunks->count() - 1).get());
        if (!m_field.isEmpty() || m_chunks->count() == 0 || !lastIsEndOfRow)
            finishRow();
        if (rowsRead)
            *rowsRead = m_rowCount;
        if (columnsRead)
            *columnsRead = m_maxColumnCount;
        return m_chunks;
    }

private:
    char16_t peekNextCharacter() const
    {
        return m_characterIndex + 1 < m_characters.size() ? m_characters.at(m_characterIndex + 1).unicode() : 0;
    }
    void appendCharacter(char16_t c) { m_field += QChar(c); }
    void finishField()
    {
        if (m_field.isEmpty())
            m_chunks->addObject(Null::ref());
        else
            m_chunks->addObject(String::make(m_field));
        m_field.clear();
        ++m_columnCount;
    }
    void finishRow()
    {
        finishField();
        m_chunks->addObject(Ref<Object>::retain(KRUStringChunkerEndOfRow::endOfRow()));
        m_maxColumnCount = std::max(m_maxColumnCount, m_columnCount);
        m_columnCount = 0;
        ++m_rowCount;
    }

    const QString m_characters;
    const char16_t m_fieldSeparator;
    qsizetype m_characterIndex = 0;
    const bool m_allowQuotedText;
    bool m_isInQuotes = false;
    Ref<MutableArray> m_chunks;
    QString m_field;
    std::uint32_t m_rowCount = 0;
    std::uint32_t m_columnCount = 0;
    std::uint32_t m_maxColumnCount = 0;
};

} // namespace

Ref<Array> KRUStringChunker::chunkArrayFromString(const QString& text, char16_t separator, bool allowQuotedText,
                                                  std::uint32_t* columnsRead, std::uint32_t* rowsRead)
{
    return KRUStringChunkerImpl(text, separator, allowQuotedText).chunksWithColumnsRead(columnsRead, rowsRead);
}
