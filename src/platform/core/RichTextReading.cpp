#include "RichTextReading.h"

#include "AttributedString.h"
#include "Color.h"
#include "Dictionary.h"
#include "Error.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextBlock.h"

#include <libxml/HTMLparser.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int CorruptFileError = 259;

Ref<Error> corrupt(const QString& reason)
{
    return Error::create(ErrorDomain::Toolkit, CorruptFileError,
                         Dictionary::make({{ErrorKey::LocalizedFailureReason, str(reason)}}));
}

/// The character attributes being written and the table cell the text stands in.
struct TextState {
    Ref<Object> link;
    Ref<Color> color;
    bool underline = false;
    Ref<TextTableBlock> cell;

    Ref<Dictionary> attributes() const
    {
        Ref<MutableDictionary> attributes = MutableDictionary::make();
        if (link)
            attributes->setObject(link, AttributeName::Link);
        if (color)
            attributes->setObject(color, AttributeName::ForegroundColor);
        if (underline)
            attributes->setObject(Number::fromInt(1), AttributeName::UnderlineStyle);
        if (cell)
            attributes->setObject(ParagraphStyle::make({cell}), AttributeName::ParagraphStyle);
        return attributes;
    }
};

void append(MutableAttributedString& text, const QString& characters, const TextState& state)
{
    if (characters.isEmpty())
        return;
    text.appendAttributedString(*AttributedString::make(characters, state.attributes()));
}

// ---------------------------------------------------------------- RTF

class RTFReader {
public:
    explicit RTFReader(const QByteArray& data) : m_data(data) {}

    Ref<AttributedString> read(Ref<Error>* error)
    {
        if (!m_data.startsWith("{\\rtf")) {
            if (error)
                *error = corrupt(QStringLiteral("The data is not in RTF."));
            return nullptr;
        }
        m_groups.push_back({});
        while (m_position < m_data.size()) {
            const char c = m_data[m_position++];
            if (c == '{') {
                m_groups.push_back(m_groups.back());
                m_groups.back().skipUnlessStarred = false;
            } else if (c == '}') {
                closeGroup();
            } else if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                // The stand-in characters that follow a \u escape.
                if (m_unicodeSkipLeft > 0) {
                    --m_unicodeSkipLeft;
                    continue;
                }
                put(QString(QChar(char16_t(static_cast<unsigned char>(c)))));
            }
        }
        flush();
        return m_result;
    }

private:
    struct Group {
        bool skip = false;
        bool skipUnlessStarred = false;
        bool colorTable = false;
        bool fieldInstruction = false;
        bool fieldResult = false;
        bool inTable = false;
        int unicodeSkip = 1;
        TextState state;
    };

    Group& group() { return m_groups.back(); }

    void text(QChar c)
    {
        Group& g = group();
        if (g.colorTable) {
            if (c == u';') {
                m_colors.push_back(m_colorDefined ? Color::calibratedRGB(m_red / 255.f, m_green / 255.f, m_blue / 255.f)
                                                  : nullptr);
                m_red = m_green = m_blue = 0;
                m_colorDefined = false;
            }
            return;
        }
        if (g.fieldInstruction) {
            m_instruction += c;
            return;
        }
        if (g.skip)
            return;
        m_pending += c;
    }

    void flush()
    {
        append(*m_result, m_pending, m_pendingState);
        m_pending.clear();
    }

    /// Text keeps the state it was read in.
    void noteState()
    {
        const TextState state = currentState();
        if (!m_pending.isEmpty() && !sameState(state, m_pendingState))
            flush();
        m_pendingState = state;
    }

    TextState currentState() const
    {
        TextState state = m_groups.back().state;
        if (m_groups.back().inTable && m_inTable)
            state.cell = TextTableBlock::make(m_table, m_row, m_column);
        return state;
    }

    static bool sameState(const TextState& a, const TextState& b)
    {
        return objectsEqual(a.link.get(), b.link.get()) && objectsEqual(a.color.get(), b.color.get())
            && a.underline == b.underline && (a.cell.get() == b.cell.get() || (a.cell && b.cell && a.cell->table() == b.cell->table() && a.cell->startingRow() == b.cell->startingRow() && a.cell->startingColumn() == b.cell->startingColumn()));
    }

    void closeGroup()
    {
        if (m_groups.size() <= 1)
            return;
        const Group closing = m_groups.back();
        m_groups.pop_back();
        if (closing.fieldInstruction && !group().fieldInstruction) {
            // HYPERLINK "address"
            const QString instruction = m_instruction.trimmed();
            m_instruction.clear();
            if (instruction.startsWith(QStringLiteral("HYPERLINK"))) {
                QString address = instruction.mid(9).trimmed();
                if (address.startsWith(u'"'))
                    address = address.mid(1, address.indexOf(u'"', 1) - 1);
                m_fieldLink = str(address);
            }
        }
        if (closing.fieldResult && !group().fieldResult)
            m_fieldLink.reset();
    }

    void put(const QString& characters)
    {
        noteState();
        for (QChar c : characters)
            text(c);
    }

    void controlWord()
    {
        if (m_position >= m_data.size())
            return;
        const char first = m_data[m_position];
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++m_position;
            switch (first) {
            case '\\':
            case '{':
            case '}':
                put(QString(QChar(first)));
                return;
            case '*':
                group().skip = true;
                group().skipUnlessStarred = true;
                return;
            case '~':
                put(QString(QChar(0x00A0)));
                return;
            case '\'': {
                const int code = m_data.mid(m_position, 2).toInt(nullptr, 16);
                m_position += 2;
                if (m_unicodeSkipLeft > 0) {
                    --m_unicodeSkipLeft;
                    return;
                }
                // Hexadecimal escapes are bytes of the document's code page; Latin-1 reads the common ones.
                put(QString(QChar(char16_t(code & 0xFF))));
                return;
            }
            default:
                if (first == '\n' || first == '\r')
                    put(QStringLiteral("\n"));
                return;
            }
        }
        QByteArray word;
        while (m_position < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_position])))
            word += m_data[m_position++];
        std::optional<int> parameter;
        qsizetype start = m_position;
        if (m_position < m_data.size() && (m_data[m_position] == '-' || std::isdigit(static_cast<unsigned char>(m_data[m_position])))) {
            ++m_position;
            while (m_position < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_position])))
                ++m_position;
            parameter = m_data.mid(start, m_position - start).toInt();
        }
        if (m_position < m_data.size() && m_data[m_position] == ' ')
            ++m_position;
        apply(word, parameter);
    }

    void apply(const QByteArray& word, std::optional<int> parameter)
    {
        Group& g = group();
        if (word == "fldinst") {
            g.skip = false;
            g.fieldInstruction = true;
            return;
        }
        if (word == "fldrslt") {
            g.skip = false;
            g.fieldResult = true;
            g.state.link = m_fieldLink;
            return;
        }
        if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "header"
            || word == "footer" || word == "listtable" || word == "listoverridetable") {
            g.skip = true;
            return;
        }
        if (word == "colortbl") {
            g.colorTable = true;
            return;
        }
        if (g.colorTable) {
            if (word == "red")
                m_red = parameter.value_or(0), m_colorDefined = true;
            else if (word == "green")
                m_green = parameter.value_or(0), m_colorDefined = true;
            else if (word == "blue")
                m_blue = parameter.value_or(0), m_colorDefined = true;
            return;
        }
        if (g.skip && g.skipUnlessStarred)
            return;
        if (word == "par" || word == "line") {
            put(QStringLiteral("\n"));
            if (word == "par" && !g.inTable)
                leaveTable();
        } else if (word == "tab") {
            put(QStringLiteral("\t"));
        } else if (word == "u" && parameter) {
            const int code = *parameter < 0 ? *parameter + 65536 : *parameter;
            put(QString(QChar(char16_t(code))));
            m_unicodeSkipLeft = g.unicodeSkip;
        } else if (word == "uc") {
            g.unicodeSkip = parameter.value_or(1);
        } else if (word == "ul") {
            g.state.underline = parameter.value_or(1) != 0;
        } else if (word == "ulnone") {
            g.state.underline = false;
        } else if (word == "cf") {
            const int index = parameter.value_or(0);
            g.state.color = index > 0 && std::size_t(index) < m_colors.size() ? m_colors[std::size_t(index)] : nullptr;
        } else if (word == "pard") {
            g.inTable = false;
        } else if (word == "intbl") {
            g.inTable = true;
            enterTable();
        } else if (word == "cell") {
            put(QStringLiteral("\n"));
            ++m_column;
        } else if (word == "row") {
            ++m_row;
            m_column = 0;
        } else if (word == "trowd") {
            m_column = 0;
        }
        m_unicodeSkipLeft = word == "u" ? m_unicodeSkipLeft : 0;
    }

    void enterTable()
    {
        if (m_inTable)
            return;
        m_inTable = true;
        m_table = TextTable::make();
        m_row = 0;
        m_column = 0;
    }

    void leaveTable()
    {
        m_inTable = false;
        m_table.reset();
    }

    const QByteArray m_data;
    qsizetype m_position = 0;
    std::vector<Group> m_groups;
    Ref<MutableAttributedString> m_result = MutableAttributedString::make();
    QString m_pending;
    TextState m_pendingState;
    std::vector<Ref<Color>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorDefined = false;
    QString m_instruction;
    Ref<Object> m_fieldLink;
    int m_unicodeSkipLeft = 0;
    bool m_inTable = false;
    Ref<TextTable> m_table;
    int m_row = 0;
    int m_column = 0;
};

// ---------------------------------------------------------------- HTML

class HTMLWriter {
public:
    Ref<AttributedString> read(xmlNode* root)
    {
        walk(root, TextState());
        return m_result;
    }

private:
    static QString name(const xmlNode* node) { return QString::fromUtf8(reinterpret_cast<const char*>(node->name)).toLower(); }
    static QString property(xmlNode* node, const char* attribute)
    {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attribute));
        if (!value)
            return QString();
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return text;
    }

    void breakParagraph(const TextState& state)
    {
        if (m_result->length() > 0 && !m_result->string().endsWith(u'\n'))
            append(*m_result, QStringLiteral("\n"), state);
        m_lastWasSpace = true;
    }

    void walk(xmlNode* node, TextState state)
    {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                QString text = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
                QString folded;
                for (QChar c : text) {
                    if (c.isSpace()) {
                        if (!m_lastWasSpace)
                            folded += u' ';
                        m_lastWasSpace = true;
                    } else {
                        folded += c;
                        m_lastWasSpace = false;
                    }
                }
                append(*m_result, folded, state);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE)
                continue;
            const QString tag = name(node);
            if (tag == u"head" || tag == u"script" || tag == u"style" || tag == u"title")
                continue;
            TextState inner = state;
            if (tag == u"a") {
                if (const QString href = property(node, "href"); !href.isNull())
                    inner.link = str(href);
            }
            if (tag == u"u")
                inner.underline = true;
            if (tag == u"font") {
                const QString color = property(node, "color");
                if (color.startsWith(u'#') && color.size() == 7) {
                    bool ok = false;
                    const uint rgb = color.mid(1).toUInt(&ok, 16);
                    if (ok)
                        inner.color = Color::calibratedRGB(((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f,
                                                           (rgb & 0xFF) / 255.f);
                }
            }
            if (tag == u"br") {
                append(*m_result, QStringLiteral("\n"), state);
                m_lastWasSpace = true;
                continue;
            }
            if (tag == u"img") {
                Ref<MutableAttributedString> character = MutableAttributedString::make(QString(QChar(0xFFFC)), state.attributes());
                character->addAttribute(AttributeName::Attachment, str(property(node, "src")), {0, 1});
                m_result->appendAttributedString(*character);
                m_lastWasSpace = false;
                continue;
            }
            if (tag == u"table") {
                breakParagraph(state);
                const Ref<TextTable> saved = m_table;
                const int savedRow = m_row;
                m_table = TextTable::make();
                m_row = -1;
                walk(node->children, state);
                m_table = saved;
                m_row = savedRow;
                continue;
            }
            if (tag == u"tr") {
                ++m_row;
                m_column = 0;
                walk(node->children, state);
                continue;
            }
            if ((tag == u"td" || tag == u"th") && m_table) {
                inner.cell = TextTableBlock::make(m_table, std::max(m_row, 0), m_column++);
                m_lastWasSpace = true;
                walk(node->children, inner);
                append(*m_result, QStringLiteral("\n"), inner);
                m_lastWasSpace = true;
                continue;
            }
            const bool block = tag == u"p" || tag == u"div" || tag == u"li" || tag == u"ul" || tag == u"ol"
                || tag == u"blockquote" || tag == u"pre" || (tag.size() == 2 && tag[0] == u'h' && tag[1].isDigit());
            if (block)
                breakParagraph(state);
            walk(node->children, inner);
            if (block)
                breakParagraph(state);
        }
    }

    Ref<MutableAttributedString> m_result = MutableAttributedString::make();
    bool m_lastWasSpace = true;
    Ref<TextTable> m_table;
    int m_row = -1;
    int m_column = 0;
};

} // namespace

namespace RichText {

Ref<AttributedString> readRTF(const QByteArray& data, Ref<Error>* error)
{
    return RTFReader(data).read(error);
}

Ref<AttributedString> readHTML(const QByteArray& data, Ref<Error>* error)
{
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NOBLANKS),
        &xmlFreeDoc);
    if (!document) {
        if (error)
            *error = corrupt(QStringLiteral("The data is not in HTML."));
        return nullptr;
    }
    return HTMLWriter().read(xmlDocGetRootElement(document.get()));
}

} // namespace RichText
