#pragma once

// Helpers shared by the files of the archiving library; not part of its interface.

#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <QString>

#include <cstdint>
#include <string_view>

namespace kraxml_detail {
/// kraxmlHashString over a text that need not be terminated.
std::uint32_t hashBytes(std::string_view text);

/// Heterogeneous hashing and equality for tables keyed by name or identifier text.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return hashBytes(text); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

inline const char* text(const xmlChar* value)
{
    return reinterpret_cast<const char*>(value);
}
inline const char* prefixOf(xmlNsPtr ns)
{
    return ns && ns->prefix ? text(ns->prefix) : "";
}
inline const char* uriOf(xmlNsPtr ns)
{
    return ns && ns->href ? text(ns->href) : "";
}
inline const char* nameOf(xmlNodePtr node)
{
    return node && node->name ? text(node->name) : "";
}
/// An attribute's text: where it lies in the tree when the attribute holds it in one piece (the
/// usual case, which libxml2's getters would copy), otherwise a copy libxml2 made, freed here.
/// Valid while the attribute is unchanged.
class AttributeText {
public:
    AttributeText() = default;
    AttributeText(const AttributeText&) = delete;
    AttributeText& operator=(const AttributeText&) = delete;
    ~AttributeText()
    {
        if (m_copy)
            xmlFree(m_copy);
    }

    /// The text, null when the attribute is absent.
    const char* get() const { return m_text; }
    bool isPresent() const { return m_text != nullptr; }

    void refer(const char* text) { m_text = text; }
    /// Takes a text libxml2 made (null for none).
    void adopt(xmlChar* copy)
    {
        if (m_copy)
            xmlFree(m_copy);
        m_copy = copy;
        m_text = reinterpret_cast<const char*>(copy);
    }

private:
    const char* m_text = nullptr;
    xmlChar* m_copy = nullptr;
};

/// The attribute's own text in the namespace URI (null for none), not a DTD default; an empty
/// value counts as absent when `emptyIsAbsent`.
QByteArray attributeText(xmlNodePtr node, const char* name, const char* uri, bool emptyIsAbsent = false);
/// The same text without a copy where it can be read in place; false when absent.
bool readAttributeText(xmlNodePtr node, const char* name, const char* uri, bool emptyIsAbsent, AttributeText* out);

/// Visits the element and every element below it, depth first in document order, without
/// recursion: documents may nest deeply.
template <class Visit>
void forEachElementWithin(xmlNodePtr top, Visit&& visit)
{
    xmlNodePtr node = top;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            visit(node);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && node != top && !node->next)
            node = node->parent;
        node = node && node != top ? node->next : nullptr;
    }
}
} // namespace kraxml_detail
