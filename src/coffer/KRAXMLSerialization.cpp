#include "KRAXMLSerialization.h"

#include "KRAInternal.h"
#include "KRAXMLStreamingChildEncodeProvider.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUOutputStream.h"
#include "KRUZipArchiveOutputStream.h"

#include "Exception.h"
#include "MutableData.h"
#include "StringNumbers.h"
#include "UserDefaults.h"

#include <libxml/HTMLtree.h>
#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using kraxml_detail::text;

namespace {

const char* const XHTMLNamespaceName = "http://www.w3.org/1999/xhtml";

/// Collects the many small pieces of a document (names, quotes, values) and hands them to the
/// output buffer in large blocks: libxml2's buffer does a length check, a growth test and a copy
/// for every piece it is given, which was most of the cost of writing an archive.
class SerializationSink {
public:
    explicit SerializationSink(xmlOutputBufferPtr out) : m_out(out) {}
    ~SerializationSink() { flush(); }
    SerializationSink(const SerializationSink&) = delete;
    SerializationSink& operator=(const SerializationSink&) = delete;

    void append(const char* bytes, std::size_t length)
    {
        if (length > sizeof m_pending - m_used) {
            flush();
            if (length >= sizeof m_pending) {
                xmlOutputBufferWrite(m_out, int(length), bytes);
                return;
            }
        }
        std::memcpy(m_pending + m_used, bytes, length);
        m_used += length;
    }
    /// The output buffer with everything collected so far written into it, for code that writes
    /// there itself.
    xmlOutputBufferPtr flushed()
    {
        flush();
        return m_out;
    }

private:
    void flush()
    {
        if (m_used)
            xmlOutputBufferWrite(m_out, int(m_used), m_pending);
        m_used = 0;
    }

    xmlOutputBufferPtr m_out;
    std::size_t m_used = 0;
    char m_pending[8192];
};

void write(SerializationSink& buffer, const char* bytes)
{
    if (bytes)
        buffer.append(bytes, std::strlen(bytes));
}
void write(SerializationSink& buffer, const xmlChar* bytes)
{
    write(buffer, text(bytes));
}
void writeBytes(SerializationSink& buffer, const xmlChar* bytes, std::size_t length)
{
    if (length)
        buffer.append(text(bytes), length);
}
/// Copies what a libxml2 function wrote into a plain buffer.
void writeBuffer(SerializationSink& buffer, xmlBufferPtr content)
{
    writeBytes(buffer, xmlBufferContent(content), std::size_t(xmlBufferLength(content)));
}

} // namespace

// The writers below in their collecting form; the forms on libxml2's buffers wrap them.
void kraxmlDtdDumpOutput(SerializationSink& buffer, xmlDtdPtr dtd, const char* encoding);
void kraxmlAttrDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlAttrPtr attribute, const char* encoding);
void kraxmlNsDumpOutput(SerializationSink& buffer, xmlNsPtr ns);
void kraxmlNsListDumpOutput(SerializationSink& buffer, xmlNsPtr ns);
void kraxmlNodeDumpOutputInternal(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                                  const char* encoding);
void kraxhtmlNodeDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                            const char* encoding);

namespace {

void writeIndent(SerializationSink& buffer, int level)
{
    for (int i = 0; i < level; ++i)
        write(buffer, xmlTreeIndentString);
}

/// XML 1.0 has no way to write the C0 control characters other than tab, line feed and carriage
/// return, not even as character references: a document holding one cannot be read back. Text
/// that a user pasted can carry them, so they are left out; answers null when there is none.
std::unique_ptr<std::string> withoutForbiddenControls(const xmlChar* content)
{
    const auto forbidden = [](xmlChar c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    const char* bytes = text(content);
    const std::size_t length = std::strlen(bytes);
    if (std::none_of(bytes, bytes + length, [&](char c) { return forbidden(xmlChar(c)); }))
        return nullptr;
    auto kept = std::make_unique<std::string>();
    kept->reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (!forbidden(xmlChar(bytes[i])))
            kept->push_back(bytes[i]);
    }
    return kept;
}

/// Whether the bytes come out of every escaping step unchanged: printable ASCII other than the
/// markup characters (and, in text, tab and line feed). Nearly every attribute value and most text
/// of an archive is such, and is written as it stands; the rest takes libxml2's escaping.
bool isPlainXmlText(const xmlChar* content, bool inAttribute, std::size_t& length)
{
    const xmlChar* p = content;
    for (; *p; ++p) {
        const xmlChar c = *p;
        if (c >= 0x20 && c < 0x7F) {
            if (c == '<' || c == '>' || c == '&' || c == '"')
                return false;
            continue;
        }
        if (inAttribute || (c != '\t' && c != '\n'))
            return false;
    }
    length = std::size_t(p - content);
    return true;
}

void writeEscapedContent(SerializationSink& buffer, xmlDocPtr doc, const xmlChar* content, const char* encoding)
{
    if (std::size_t length = 0; isPlainXmlText(content, false, length)) {
        writeBytes(buffer, content, length);
        return;
    }
    const std::unique_ptr<std::string> kept = withoutForbiddenControls(content);
    if (kept)
        content = BAD_CAST kept->c_str();
    xmlChar* escaped = encoding ? xmlEncodeSpecialChars(doc, content) : xmlEncodeEntitiesReentrant(doc, content);
    if (escaped) {
        write(buffer, escaped);
        xmlFree(escaped);
    }
}

void writeQualifiedName(SerializationSink& buffer, xmlNodePtr node)
{
    if (node->ns && node->ns->prefix) {
        write(buffer, node->ns->prefix);
        write(buffer, ":");
    }
    write(buffer, node->name);
}

/// CDATA never holds "]]>": the content is cut after every "]]" that a ">" follows.
void writeCDataSections(SerializationSink& buffer, const xmlChar* content)
{
    if (!content)
        return;
    const xmlChar* start = content;
    const xmlChar* end = content;
    while (*end) {
        if (end[0] == ']' && end[1] == ']' && end[2] == '>') {
            end += 2;
            write(buffer, "<![CDATA[");
            writeBytes(buffer, start, std::size_t(end - start));
            write(buffer, "]]>");
            start = end;
        }
        ++end;
    }
    if (start != end) {
        write(buffer, "<![CDATA[");
        write(buffer, start);
        write(buffer, "]]>");
    }
}

bool hasChildOfKind(xmlNodePtr node, bool cdataCounts)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_ENTITY_REF_NODE
            || (cdataCounts && child->type == XML_CDATA_SECTION_NODE))
            return true;
    }
    return false;
}

/// The node kinds that both writers handle alike; false for the kinds that take the element path.
bool dumpCommonNode(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, const char* encoding)
{
    switch (node->type) {
    case XML_XINCLUDE_START:
    case XML_XINCLUDE_END:
        return true;
    case XML_DTD_NODE:
        kraxmlDtdDumpOutput(buffer, reinterpret_cast<xmlDtdPtr>(node), encoding);
        return true;
    case XML_ELEMENT_DECL:
    case XML_ATTRIBUTE_DECL:
    case XML_ENTITY_DECL: {
        xmlBufferPtr content = xmlBufferCreate();
        if (node->type == XML_ELEMENT_DECL)
            xmlDumpElementDecl(content, reinterpret_cast<xmlElementPtr>(node));
        else if (node->type == XML_ATTRIBUTE_DECL)
            xmlDumpAttributeDecl(content, reinterpret_cast<xmlAttributePtr>(node));
        else
            xmlDumpEntityDecl(content, reinterpret_cast<xmlEntityPtr>(node));
        writeBuffer(buffer, content);
        xmlBufferFree(content);
        return true;
    }
    case XML_TEXT_NODE:
        if (!node->content)
            return true;
        if (node->name == xmlStringTextNoenc)
            write(buffer, node->content);
        else
            writeEscapedContent(buffer, doc, node->content, encoding);
        return true;
    case XML_PI_NODE:
        write(buffer, "<?");
        write(buffer, node->name);
        if (node->content) {
            write(buffer, " ");
            write(buffer, node->content);
        }
        write(buffer, "?>");
        return true;
    case XML_COMMENT_NODE:
        if (node->content) {
            write(buffer, "<!--");
            write(buffer, node->content);
            write(buffer, "-->");
        }
        return true;
    case XML_ENTITY_REF_NODE:
        write(buffer, "&");
        write(buffer, node->name);
        write(buffer, ";");
        return true;
    case XML_CDATA_SECTION_NODE:
        writeCDataSections(buffer, node->content);
        return true;
    default:
        return false;
    }
}

int childLevel(int level)
{
    return level >= 0 ? level + 1 : -1;
}

void writeClosingTag(SerializationSink& buffer, xmlNodePtr node)
{
    write(buffer, "</");
    writeQualifiedName(buffer, node);
    write(buffer, ">");
}

// ---- XHTML --------------------------------------------------------------------------------------

bool isXHTMLNamespace(xmlNsPtr ns)
{
    return !ns || (ns->href && std::strcmp(text(ns->href), XHTMLNamespaceName) == 0);
}

bool isXHTMLEmptyElement(xmlNodePtr node)
{
    static const char* const names[] = {"area", "br",  "base",    "basefont", "col",  "frame", "hr",
                                        "img",  "input", "isindex", "link",     "meta", "param"};
    if (node->children || !isXHTMLNamespace(node->ns))
        return false;
    return std::any_of(std::begin(names), std::end(names),
                       [node](const char* name) { return std::strcmp(text(node->name), name) == 0; });
}

void writeAttributeValueOf(SerializationSink& buffer, xmlDocPtr doc, const char* name, xmlAttrPtr source)
{
    write(buffer, " ");
    write(buffer, name);
    write(buffer, "=\"");
    xmlBufferPtr content = xmlBufferCreate();
    kraxmlAttrSerializeContent(content, doc, source);
    writeBuffer(buffer, content);
    xmlBufferFree(content);
    write(buffer, "\"");
}

bool attributeIsEmpty(xmlAttrPtr attribute)
{
    return !attribute->children || !attribute->children->content || !attribute->children->content[0];
}

void xhtmlAttributeListDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr element, const char* encoding)
{
    xmlAttrPtr id = nullptr, name = nullptr, lang = nullptr, xmlLang = nullptr;
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        const char* attributeName = text(attribute->name);
        if (!attribute->ns && std::strcmp(attributeName, "id") == 0)
            id = attribute;
        else if (!attribute->ns && std::strcmp(attributeName, "name") == 0)
            name = attribute;
        else if (!attribute->ns && std::strcmp(attributeName, "lang") == 0)
            lang = attribute;
        else if (attribute->ns && std::strcmp(attributeName, "lang") == 0 && attribute->ns->prefix
                 && std::strcmp(text(attribute->ns->prefix), "xml") == 0)
            xmlLang = attribute;
        else if (!attribute->ns && attributeIsEmpty(attribute) && htmlIsBooleanAttr(attribute->name)) {
            // An empty boolean attribute takes its own name as value; the tree is left as it is.
            write(buffer, " ");
            write(buffer, attribute->name);
            write(buffer, "=\"");
            write(buffer, attribute->name);
            write(buffer, "\"");
            continue;
        }
        kraxmlAttrDumpOutput(buffer, doc, attribute, encoding);
    }
    static const char* const namedElements[] = {"a", "p", "div", "img", "map", "applet", "form", "frame", "iframe"};
    if (name && !id && element->name
        && std::any_of(std::begin(namedElements), std::end(namedElements),
                       [element](const char* n) { return std::strcmp(text(element->name), n) == 0; }))
        writeAttributeValueOf(buffer, doc, "id", name);
    if (lang && !xmlLang)
        writeAttributeValueOf(buffer, doc, "xml:lang", lang);
    else if (xmlLang && !lang)
        writeAttributeValueOf(buffer, doc, "lang", xmlLang);
}

void xhtmlNodeListDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                             const char* encoding)
{
    for (; node; node = node->next) {
        if (format && xmlIndentTreeOutput && node->type == XML_ELEMENT_NODE)
            writeIndent(buffer, level);
        kraxhtmlNodeDumpOutput(buffer, doc, node, level, format, encoding);
        if (format)
            write(buffer, "\n");
    }
}

void xmlNodeListDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                           const char* encoding)
{
    for (; node; node = node->next) {
        if (format && xmlIndentTreeOutput && node->type == XML_ELEMENT_NODE)
            writeIndent(buffer, level);
        kraxmlNodeDumpOutputInternal(buffer, doc, node, level, format, encoding);
        if (format)
            write(buffer, "\n");
    }
}

} // namespace

// ---- attributes and namespaces ------------------------------------------------------------------

void kraxmlAttrSerializeContent(xmlBufferPtr buffer, xmlDocPtr doc, xmlAttrPtr attribute)
{
    for (xmlNodePtr child = attribute->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && child->content) {
            const std::unique_ptr<std::string> kept = withoutForbiddenControls(child->content);
            xmlAttrSerializeTxtContent(buffer, doc, attribute, kept ? BAD_CAST kept->c_str() : child->content);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            xmlBufferAdd(buffer, BAD_CAST "&", 1);
            xmlBufferAdd(buffer, child->name, xmlStrlen(child->name));
            xmlBufferAdd(buffer, BAD_CAST ";", 1);
        }
    }
}

void kraxmlAttrDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlAttrPtr attribute, const char* encoding)
{
    if (!attribute)
        return;
    write(buffer, " ");
    if (attribute->ns && attribute->ns->prefix) {
        write(buffer, attribute->ns->prefix);
        write(buffer, ":");
    }
    write(buffer, attribute->name);
    write(buffer, "=\"");
    const xmlNodePtr only = attribute->children;
    if (std::size_t length = 0; only && !only->next && only->type == XML_TEXT_NODE && only->content
                                && isPlainXmlText(only->content, true, length)) {
        writeBytes(buffer, only->content, length);
    } else {
        xmlBufferPtr content = xmlBufferCreate();
        kraxmlAttrSerializeContent(content, doc, attribute);
        writeBuffer(buffer, content);
        xmlBufferFree(content);
    }
    write(buffer, "\"");
}

void kraxmlNsDumpOutput(SerializationSink& buffer, xmlNsPtr ns)
{
    if (!ns || ns->type != XML_LOCAL_NAMESPACE || !ns->href)
        return;
    if (ns->prefix && std::strcmp(text(ns->prefix), "xml") == 0)
        return;
    if (ns->prefix) {
        write(buffer, " xmlns:");
        write(buffer, ns->prefix);
    } else {
        write(buffer, " xmlns");
    }
    write(buffer, "=");
    xmlBufferPtr content = xmlBufferCreate();
    xmlBufferWriteQuotedString(content, ns->href);
    writeBuffer(buffer, content);
    xmlBufferFree(content);
}

void kraxmlNsListDumpOutput(SerializationSink& buffer, xmlNsPtr ns)
{
    for (; ns; ns = ns->next)
        kraxmlNsDumpOutput(buffer, ns);
}

void kraxmlDtdDumpOutput(SerializationSink& buffer, xmlDtdPtr dtd, const char* encoding)
{
    if (!dtd)
        return;
    write(buffer, "<!DOCTYPE ");
    write(buffer, dtd->name);
    xmlBufferPtr quoted = xmlBufferCreate();
    if (dtd->ExternalID) {
        write(buffer, " PUBLIC ");
        xmlBufferWriteQuotedString(quoted, dtd->ExternalID);
        writeBuffer(buffer, quoted);
        xmlBufferEmpty(quoted);
        write(buffer, " ");
        xmlBufferWriteQuotedString(quoted, dtd->SystemID ? dtd->SystemID : BAD_CAST "");
        writeBuffer(buffer, quoted);
    } else if (dtd->SystemID) {
        write(buffer, " SYSTEM ");
        xmlBufferWriteQuotedString(quoted, dtd->SystemID);
        writeBuffer(buffer, quoted);
    }
    xmlBufferFree(quoted);
    if (!dtd->entities && !dtd->elements && !dtd->attributes && !dtd->notations && !dtd->pentities) {
        write(buffer, ">");
        return;
    }
    write(buffer, " [\n");
    xmlNodeListDumpOutput(buffer, dtd->doc, dtd->children, -1, false, encoding);
    write(buffer, "]>");
}

// ---- nodes --------------------------------------------------------------------------------------

void kraxmlNodeDumpOutputInternal(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                                  const char* encoding)
{
    if (!node)
        return;
    if (dumpCommonNode(buffer, doc, node, encoding))
        return;
    if (node->type == XML_DOCUMENT_FRAG_NODE) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (format && xmlIndentTreeOutput && child->type == XML_ELEMENT_NODE)
                writeIndent(buffer, level);
            kraxmlNodeDumpOutputInternal(buffer, doc, child, level, format, encoding);
            if (format)
                write(buffer, "\n");
        }
        return;
    }
    if (node->type == XML_ATTRIBUTE_NODE) {
        kraxmlAttrDumpOutput(buffer, doc, reinterpret_cast<xmlAttrPtr>(node), encoding);
        return;
    }
    if (node->type == XML_NAMESPACE_DECL) {
        kraxmlNsDumpOutput(buffer, reinterpret_cast<xmlNsPtr>(node));
        return;
    }

    // Mixed content is written exactly: no formatting inside an element that holds text.
    if (format && hasChildOfKind(node, true))
        format = false;
    auto* provider = node->type == XML_ELEMENT_NODE ? static_cast<KRAXMLStreamingChildEncodeProvider*>(node->_private)
                                                    : nullptr;

    write(buffer, "<");
    writeQualifiedName(buffer, node);
    if (node->type == XML_ELEMENT_NODE) {
        kraxmlNsListDumpOutput(buffer, node->nsDef);
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
            kraxmlAttrDumpOutput(buffer, doc, attribute, encoding);
    }
    if ((node->type == XML_ELEMENT_NODE || !node->content) && !node->children && !xmlSaveNoEmptyTags && !provider) {
        write(buffer, "/>");
        return;
    }
    write(buffer, ">");
    if (provider) {
        if (format)
            write(buffer, "\n");
        provider->writeToBuffer(buffer.flushed(), node, format, childLevel(level));
        if (xmlIndentTreeOutput && format && level > 0)
            writeIndent(buffer, level);
        writeClosingTag(buffer, node);
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->content)
        writeEscapedContent(buffer, doc, node->content, encoding);
    if (node->children) {
        if (format)
            write(buffer, "\n");
        xmlNodeListDumpOutput(buffer, doc, node->children, childLevel(level), format, encoding);
        if (xmlIndentTreeOutput && format && level > 0)
            writeIndent(buffer, level);
    }
    writeClosingTag(buffer, node);
}

void kraxhtmlNodeDumpOutput(SerializationSink& buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                            const char* encoding)
{
    if (!node)
        return;
    if (dumpCommonNode(buffer, doc, node, encoding))
        return;

    if (format && hasChildOfKind(node, false))
        format = false;
    write(buffer, "<");
    writeQualifiedName(buffer, node);
    if (node->type == XML_ELEMENT_NODE) {
        kraxmlNsListDumpOutput(buffer, node->nsDef);
        if (std::strcmp(text(node->name), "html") == 0 && !node->ns && !node->nsDef) {
            write(buffer, " xmlns=\"");
            write(buffer, XHTMLNamespaceName);
            write(buffer, "\"");
        }
        xhtmlAttributeListDumpOutput(buffer, doc, node, encoding);
    }
    if ((node->type == XML_ELEMENT_NODE || !node->content) && !node->children) {
        if ((!node->ns || !node->ns->prefix) && isXHTMLEmptyElement(node)) {
            write(buffer, " />");
        } else {
            write(buffer, ">");
            writeClosingTag(buffer, node);
        }
        return;
    }
    write(buffer, ">");
    if (node->type != XML_ELEMENT_NODE && node->content)
        writeEscapedContent(buffer, doc, node->content, encoding);

    const bool isScript = std::strcmp(text(node->name), "script") == 0;
    const bool isStyle = std::strcmp(text(node->name), "style") == 0;
    if (node->type == XML_ELEMENT_NODE && (isScript || isStyle) && isXHTMLNamespace(node->ns)) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                const xmlChar* content = child->content ? child->content : BAD_CAST "";
                if (isStyle && !xmlStrchr(content, '<') && !xmlStrchr(content, '>') && !xmlStrchr(content, '&'))
                    kraxhtmlNodeDumpOutput(buffer, doc, child, 0, false, encoding);
                else
                    writeCDataSections(buffer, content);
            } else {
                // Elements inside a script or style still follow the XHTML rules, unindented.
                kraxhtmlNodeDumpOutput(buffer, doc, child, 0, false, encoding);
            }
        }
    } else if (node->children) {
        if (format)
            write(buffer, "\n");
        xhtmlNodeListDumpOutput(buffer, doc, node->children, childLevel(level), format, encoding);
        if (xmlIndentTreeOutput && format && level > 0)
            writeIndent(buffer, level);
    }
    writeClosingTag(buffer, node);
}

// ---- documents ----------------------------------------------------------------------------------

void kraxmlDocContentDumpOutput(SerializationSink& buffer, xmlDocPtr doc, const char* encoding, bool format)
{
    const xmlChar* previousEncoding = doc->encoding;
    if (encoding)
        doc->encoding = BAD_CAST encoding;

    write(buffer, "<?xml version=");
    xmlBufferPtr quoted = xmlBufferCreate();
    xmlBufferWriteQuotedString(quoted, doc->version ? doc->version : BAD_CAST "1.0");
    writeBuffer(buffer, quoted);
    xmlBufferFree(quoted);

    const char* declared = encoding ? encoding : (doc->encoding ? text(doc->encoding) : nullptr);
    if (!declared && doc->charset != XML_CHAR_ENCODING_UTF8)
        declared = xmlGetCharEncodingName(xmlCharEncoding(doc->charset));
    if (declared) {
        write(buffer, " encoding=");
        xmlBufferPtr name = xmlBufferCreate();
        xmlBufferWriteQuotedString(name, BAD_CAST declared);
        writeBuffer(buffer, name);
        xmlBufferFree(name);
    }
    if (doc->standalone == 0)
        write(buffer, " standalone=\"no\"");
    else if (doc->standalone == 1)
        write(buffer, " standalone=\"yes\"");
    write(buffer, "?>\n");

    const bool xhtml = doc->intSubset && xmlIsXHTML(doc->intSubset->SystemID, doc->intSubset->ExternalID);
    if (xhtml)
        htmlSetMetaEncoding(doc, BAD_CAST(encoding ? encoding : "UTF-8"));
    for (xmlNodePtr child = doc->children; child; child = child->next) {
        if (xhtml)
            kraxhtmlNodeDumpOutput(buffer, doc, child, 0, format, encoding);
        else
            kraxmlNodeDumpOutputInternal(buffer, doc, child, 0, format, encoding);
        write(buffer, "\n");
    }
    if (encoding)
        doc->encoding = previousEncoding;
}

// ---- the writers on libxml2's output buffers ---------------------------------------------------

void kraxmlAttrDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlAttrPtr attribute, const char* encoding)
{
    SerializationSink sink(buffer);
    kraxmlAttrDumpOutput(sink, doc, attribute, encoding);
}

void kraxmlNsDumpOutput(xmlOutputBufferPtr buffer, xmlNsPtr ns)
{
    SerializationSink sink(buffer);
    kraxmlNsDumpOutput(sink, ns);
}

void kraxmlNsListDumpOutput(xmlOutputBufferPtr buffer, xmlNsPtr ns)
{
    SerializationSink sink(buffer);
    kraxmlNsListDumpOutput(sink, ns);
}

void kraxmlDtdDumpOutput(xmlOutputBufferPtr buffer, xmlDtdPtr dtd, const char* encoding)
{
    SerializationSink sink(buffer);
    kraxmlDtdDumpOutput(sink, dtd, encoding);
}

void kraxmlNodeDumpOutputInternal(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                                  const char* encoding)
{
    SerializationSink sink(buffer);
    kraxmlNodeDumpOutputInternal(sink, doc, node, level, format, encoding);
}

void kraxhtmlNodeDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, xmlNodePtr node, int level, bool format,
                            const char* encoding)
{
    SerializationSink sink(buffer);
    kraxhtmlNodeDumpOutput(sink, doc, node, level, format, encoding);
}

void kraxmlDocContentDumpOutput(xmlOutputBufferPtr buffer, xmlDocPtr doc, const char* encoding, bool format)
{
    xmlInitParser();
    if (!buffer || !doc)
        return;
    SerializationSink sink(buffer);
    kraxmlDocContentDumpOutput(sink, doc, encoding, format);
}

// ---- saving -------------------------------------------------------------------------------------

void kraResetFileWriteHandlers_libxml()
{
    // libxml2 registers its default callbacks again on the next buffer it makes.
    xmlCleanupOutputCallbacks();
}

int kraxmlSaveFormatFileEnc(const char* filename, xmlDocPtr doc, const char* encoding, bool format)
{
    kraResetFileWriteHandlers_libxml();
    if (!doc || !filename)
        return -1;
    if (!encoding && doc->encoding)
        encoding = text(doc->encoding);
    xmlCharEncodingHandlerPtr handler = nullptr;
    if (encoding) {
        handler = xmlFindCharEncodingHandler(encoding);
        if (!handler)
            return -1;
    }
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateFilename(filename, handler, doc->compression);
    if (!buffer)
        return -1;
    kraxmlDocContentDumpOutput(buffer, doc, encoding, format);
    return xmlOutputBufferClose(buffer);
}

int kraxmlSaveFormatFile(const char* filename, xmlDocPtr doc, bool format)
{
    return kraxmlSaveFormatFileEnc(filename, doc, nullptr, format);
}

int kraxmlSaveFormatFileTo(xmlOutputBufferPtr buffer, xmlDocPtr doc, const char* encoding, bool format)
{
    if (!buffer)
        return 0;
    if (!doc) {
        xmlOutputBufferClose(buffer);
        return -1;
    }
    kraxmlDocContentDumpOutput(buffer, doc, encoding, format);
    return xmlOutputBufferClose(buffer);
}

void kraxmlDocDumpFormatMemory(xmlDocPtr doc, xmlChar** out, int* size, bool format)
{
    if (out)
        *out = nullptr;
    if (size)
        *size = 0;
    if (!out || !doc)
        return;
    const char* encoding = doc->encoding ? text(doc->encoding) : nullptr;
    xmlCharEncodingHandlerPtr handler = nullptr;
    if (encoding) {
        handler = xmlFindCharEncodingHandler(encoding);
        if (!handler)
            return;
    }
    xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(handler);
    if (!buffer)
        return;
    kraxmlDocContentDumpOutput(buffer, doc, encoding, format);
    xmlOutputBufferFlush(buffer);
    // With an encoding the converted text is in the buffer's conversion half; the other half
    // then holds nothing, and the document would come back empty as if it had been written.
    const xmlChar* content = buffer->conv ? xmlBufContent(buffer->conv) : xmlOutputBufferGetContent(buffer);
    const std::size_t length = buffer->conv ? xmlBufUse(buffer->conv) : xmlOutputBufferGetSize(buffer);
    *out = xmlStrndup(content ? content : BAD_CAST "", int(length));
    if (size)
        *size = *out ? int(length) : 0;
    xmlOutputBufferClose(buffer);
}

int kraxmlNSMutableDataWriteCallback(void* context, const char* bytes, int length)
{
    if (context && length > 0)
        static_cast<MutableData*>(context)->appendData(QByteArray(bytes, length));
    return length;
}

int kraxmlKRUOutputStreamWriteCallback(void* context, const char* bytes, int length)
{
    if (!context || length <= 0)
        return length;
    // An exception must not unwind through libxml2: the write fails instead, and the save with it.
    try {
        static_cast<KRUOutputStream*>(context)->writeBuffer(bytes, std::uint32_t(length));
    } catch (const Exception& exception) {
        KRULog(1, "Could not write XML to the output stream: %@", exception.reason());
        return -1;
    }
    return length;
}

int kraxmlWriteDocToZipOutputStream(xmlDocPtr doc, KRUZipArchiveOutputStream* stream, bool format)
{
    KRU_CASSERT(stream, "Can't write without an output stream");
    if (!stream || !doc)
        return -1;
    xmlOutputBufferPtr buffer =
        xmlOutputBufferCreateIO(KRUZipXmlOutputWriteCallback, KRUZipXmlOutputCloseCallback, stream, nullptr);
    if (!buffer) {
        KRULog(1, "Could not create XML output buffer");
        return -1;
    }
    kraxmlDocContentDumpOutput(buffer, doc, nullptr, format);
    return xmlOutputBufferClose(buffer);
}

int kraxmlWriteDocToKRUOutputStream(xmlDocPtr doc, KRUOutputStream* stream, bool format)
{
    KRU_CASSERT(stream, "Can't write without an output stream");
    if (!stream || !doc)
        return -1;
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(kraxmlKRUOutputStreamWriteCallback, nullptr, stream, nullptr);
    if (!buffer) {
        KRULog(1, "Could not create XML output buffer");
        return -1;
    }
    kraxmlDocContentDumpOutput(buffer, doc, nullptr, format);
    return xmlOutputBufferClose(buffer);
}

Ref<MutableData> kraxmlDumpNodeToRetainedNSData(xmlNodePtr node)
{
    Ref<MutableData> data = MutableData::make();
    if (!node)
        return data;
    const int keepBlanks = xmlKeepBlanksDefault(0);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(kraxmlNSMutableDataWriteCallback, nullptr, data.get(), nullptr);
    if (buffer) {
        xmlNodeDumpOutput(buffer, node->doc, node, 0, 1, nullptr);
        xmlOutputBufferClose(buffer);
    }
    xmlKeepBlanksDefault(keepBlanks);
    return data;
}

int kraGetCompressionLevel()
{
    UserDefaults& defaults = UserDefaults::standard();
    QString value = defaults.stringForKey(QStringLiteral("SaveCompressionLevel"));
    if (value.isNull())
        value = defaults.stringForKey(QStringLiteral("KRACompressionLevel"));
    if (value.isNull())
        return 3;
    return int(std::clamp<long long>(StringNumbers::integerValue(value), 0, 9));
}
