// The brace-and-parenthesis text form of property lists, which is also the form of strings files.

#include "PropertyListBuilder.h"
#include "StringNumbers.h"

using namespace Qt::StringLiterals;

namespace PropertyList::detail {
namespace {

class TextParser {
public:
    TextParser(const QString& text, const Builder& builder) : m_text(text), m_builder(builder) {}

    Ref<Object> parseDocument(bool braceless)
    {
        if (braceless)
            return finish(parseDictionaryBody(QChar()));
        skipSpace();
        if (atEnd() && m_error.isEmpty())
            return fail(u"empty property list"_s);
        Ref<Object> value = parseValue(0);
        if (!value)
            return nullptr;
        skipSpace();
        if (!m_error.isEmpty())
            return nullptr;
        if (atEnd())
            return value;
        // `key = value;` at the top: the whole text is the inside of a dictionary.
        m_pos = 0;
        m_line = 1;
        return finish(parseDictionaryBody(QChar()));
    }

    QString error() const { return m_error; }

private:
    Ref<Object> finish(Ref<Object> value)
    {
        if (!value)
            return nullptr;
        skipSpace();
        if (!atEnd())
            return fail(u"unexpected character '%1'"_s.arg(peek()));
        return value;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(int ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }
    QChar take()
    {
        QChar c = m_text.at(m_pos++);
        if (c == u'\n')
            ++m_line;
        return c;
    }

    Ref<Object> fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = u"%1 on line %2"_s.arg(message).arg(m_line);
        return nullptr;
    }

    /// Skips white space and comments; an unclosed comment is an error.
    void skipSpace()
    {
        while (!atEnd()) {
            QChar c = peek();
            if (c.isSpace() || c == QChar(0xFEFF)) {
                take();
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    take();
            } else if (c == u'/' && peek(1) == u'*') {
                take();
                take();
                for (;;) {
                    if (atEnd()) {
                        fail(u"unclosed comment"_s);
                        return;
                    }
                    if (peek() == u'*' && peek(1) == u'/') {
                        take();
                        take();
                        break;
                    }
                    take();
                }
            } else {
                return;
            }
        }
    }

    static bool isWordChar(QChar c)
    {
        if (c.unicode() >= 0x80)
            return false;
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'+' || c == u'/' || c == u':' || c == u'.'
            || c == u'-';
    }

    Ref<Object> parseValue(int depth)
    {
        if (depth > MaxDepth)
            return fail(u"nested too deeply"_s);
        skipSpace();
        if (!m_error.isEmpty())
            return nullptr;
        if (atEnd())
            return fail(u"unexpected end of text"_s);
        QChar c = peek();
        if (c == u'"' || c == u'\'') {
            QString s;
            if (!parseQuoted(s))
                return nullptr;
            return m_builder.string(s);
        }
        if (c == u'(')
            return parseArray(depth);
        if (c == u'{') {
            take();
            return parseDictionaryBody(u'}', depth);
        }
        if (c == u'<')
            return parseData();
        if (isWordChar(c))
            return m_builder.string(parseWord());
        return fail(u"unexpected character '%1'"_s.arg(c));
    }

    QString parseWord()
    {
        int start = m_pos;
        while (!atEnd() && isWordChar(peek()))
            take();
        return m_text.mid(start, m_pos - start);
    }

    static int hexValue(QChar c) { return StringNumbers::hexDigitValue(c.unicode()); }

    bool parseQuoted(QString& out)
    {
        const QChar quote = take();
        const int startLine = m_line;
        for (;;) {
            if (atEnd()) {
                m_line = startLine;
                fail(u"unterminated string"_s);
                return false;
            }
            QChar c = take();
            if (c == quote)
                return true;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd())
                continue; // reported as unterminated on the next turn
            QChar e = take();
            switch (e.unicode()) {
            case u'n': out += u'\n'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'a': out += QChar(7); break;
            case u'b': out += QChar(8); break;
            case u'f': out += QChar(12); break;
            case u'v': out += QChar(11); break;
            case u'U':
            case u'u': {
                // Up to four hex digits name a UTF-16 unit.
                int value = 0;
                int digits = 0;
                while (digits < 4 && !atEnd() && hexValue(peek()) >= 0) {
                    value = value * 16 + hexValue(take());
                    ++digits;
                }
                if (digits == 0)
                    out += e;
                else
                    out += QChar(char16_t(value));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int value = e.unicode() - u'0';
                    for (int i = 0; i < 2 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++i)
                        value = value * 8 + (take().unicode() - u'0');
                    out += QChar(char16_t(value & 0xFF));
                } else {
                    out += e; // \" \' \\ and any other character stand for themselves
                }
            }
        }
    }

    bool parseKey(QString& key)
    {
        QChar c = peek();
        if (c == u'"' || c == u'\'')
            return parseQuoted(key);
        if (isWordChar(c)) {
            key = parseWord();
            return true;
        }
        fail(atEnd() ? u"unexpected end of text"_s : u"expected a key, found '%1'"_s.arg(c));
        return false;
    }

    Ref<Object> parseArray(int depth)
    {
        take(); // (
        std::vector<Ref<Object>> elements;
        for (;;) {
            skipSpace();
            if (!m_error.isEmpty())
                return nullptr;
            if (atEnd())
                return fail(u"unterminated array"_s);
            if (peek() == u')') {
                take();
                return m_builder.array(std::move(elements));
            }
            Ref<Object> element = parseValue(depth + 1);
            if (!element)
                return nullptr;
            elements.push_back(std::move(element));
            skipSpace();
            if (!m_error.isEmpty())
                return nullptr;
            if (peek() == u',')
                take();
            else if (peek() != u')')
                return atEnd() ? fail(u"unterminated array"_s) : fail(u"expected ',' or ')' in an array"_s);
        }
    }

    /// Entries up to `close` ('}' or, for braceless text, the end).
    Ref<Object> parseDictionaryBody(QChar close, int depth = 0)
    {
        std::vector<std::pair<QString, Ref<Object>>> entries;
        for (;;) {
            skipSpace();
            if (!m_error.isEmpty())
                return nullptr;
            if (atEnd()) {
                if (!close.isNull())
                    return fail(u"unterminated dictionary"_s);
                return m_builder.dictionary(std::move(entries));
            }
            if (!close.isNull() && peek() == close) {
                take();
                return m_builder.dictionary(std::move(entries));
            }
            QString key;
            if (!parseKey(key))
                return nullptr;
            skipSpace();
            if (!m_error.isEmpty())
                return nullptr;
            if (peek() == u';') { // "key"; stands for "key" = "key";
                take();
                entries.emplace_back(key, m_builder.string(key));
                continue;
            }
            if (peek() != u'=')
                return fail(u"expected '=' after the key \"%1\""_s.arg(key));
            take();
            Ref<Object> value = parseValue(depth + 1);
            if (!value)
                return nullptr;
            skipSpace();
            if (!m_error.isEmpty())
                return nullptr;
            if (peek() != u';')
                return fail(u"missing ';' after the value of \"%1\""_s.arg(key));
            take();
            entries.emplace_back(key, std::move(value));
        }
    }

    Ref<Object> parseData()
    {
        take(); // <
        QByteArray bytes;
        int high = -1;
        for (;;) {
            skipSpace();
            if (atEnd())
                return fail(u"unterminated data"_s);
            QChar c = take();
            if (c == u'>')
                break;
            int v = hexValue(c);
            if (v < 0)
                return fail(u"unexpected character '%1' in data"_s.arg(c));
            if (high < 0) {
                high = v;
            } else {
                bytes.append(char(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0)
            return fail(u"odd number of hex digits in data"_s);
        return m_builder.data(bytes);
    }

    const QString& m_text;
    const Builder& m_builder;
    int m_pos = 0;
    int m_line = 1;
    QString m_error;
};

} // namespace

Ref<Object> readText(const QString& text, bool braceless, const Builder& builder, QString* errorMessage)
{
    TextParser parser(text, builder);
    Ref<Object> result = parser.parseDocument(braceless);
    if (!result)
        setError(errorMessage, parser.error());
    return result;
}

} // namespace PropertyList::detail
