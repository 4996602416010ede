#include "QXNamespace.h"

#include <libxml/xmlstring.h>

TV_DEFINE_CLASS(QXNamespace, Object)

Ref<QXNamespace> QXNamespace::createWithUri(const char* uri)
{
    return Ref<QXNamespace>::adopt(new QXNamespace(uri));
}

bool QXNamespace::containsNode(const xmlNode* node)
{
    return node && containsItem(node->doc, node->ns);
}

bool QXNamespace::containsAttribute(const xmlAttr* attribute)
{
    return attribute && containsItem(attribute->doc, attribute->ns);
}

bool QXNamespace::containsItem(const xmlDoc* document, const xmlNs* itemNamespace)
{
    if (document != mDocument) {
        mDocument = document;
        mDocumentNamespace = nullptr;
        xmlNode* root = document ? xmlDocGetRootElement(document) : nullptr;
        if (root && mUri)
            mDocumentNamespace = xmlSearchNsByHref(const_cast<xmlDoc*>(document), root, BAD_CAST mUri);
    }
    if (!itemNamespace)
        return false;
    if (itemNamespace == mDocumentNamespace)
        return true;
    return mUri && itemNamespace->href && xmlStrEqual(itemNamespace->href, BAD_CAST mUri);
}
