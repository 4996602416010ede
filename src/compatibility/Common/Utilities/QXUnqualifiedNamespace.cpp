#include "QXUnqualifiedNamespace.h"

TV_DEFINE_CLASS(QXUnqualifiedNamespace, QXNamespace)

Ref<QXUnqualifiedNamespace> QXUnqualifiedNamespace::create()
{
    return Ref<QXUnqualifiedNamespace>::adopt(new QXUnqualifiedNamespace);
}

Ref<QXUnqualifiedNamespace> QXUnqualifiedNamespace::createWithUri(const char*)
{
    return nullptr;
}

bool QXUnqualifiedNamespace::containsNode(const xmlNode* node)
{
    return node && !node->ns;
}

bool QXUnqualifiedNamespace::containsAttribute(const xmlAttr* attribute)
{
    return attribute && !attribute->ns;
}
