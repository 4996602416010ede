#pragma once

#include "Object.h"

#include <libxml/tree.h>

/// A vocabulary of an XML tree: decides whether an element or attribute belongs to it by its
/// namespace URI. The declaration of the URI on the root element of the document last examined is
/// kept, so items of that document usually match by pointer; an item declared under another
/// prefix still matches by URI.
class QXNamespace : public Object {
    TV_OBJECT(QXNamespace)
public:
    /// The URI is not copied: the caller keeps it alive as long as the namespace.
    static Ref<QXNamespace> createWithUri(const char* uri);

    /// Whether the element (or the attribute) is in the namespace; NO for null.
    virtual bool containsNode(const xmlNode* node);
    virtual bool containsAttribute(const xmlAttr* attribute);
    const char* uri() const noexcept { return mUri; }

    /// The declaration found on the root of the last document examined, or null.
    const xmlNs* documentNamespace() const noexcept { return mDocumentNamespace; }

protected:
    explicit QXNamespace(const char* uri) : mUri(uri) {}
    ~QXNamespace() override = default;

private:
    bool containsItem(const xmlDoc* document, const xmlNs* itemNamespace);

    const char* mUri;
    const xmlDoc* mDocument = nullptr;
    const xmlNs* mDocumentNamespace = nullptr;
};
