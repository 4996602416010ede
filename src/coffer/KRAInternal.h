#pragma once

// Helpers shared by the files of the archiving library; not part of its interface.

#include <libxml/tree.h>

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
/// The attribute's own text in the namespace URI (null for none), not a DTD default; an empty
/// value counts as absent when `emptyIsAbsent`.
QByteArray attributeText(xmlNodePtr node, const char* name, const char* uri, bool emptyIsAbsent = false);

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
