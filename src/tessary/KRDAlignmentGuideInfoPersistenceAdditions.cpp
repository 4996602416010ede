// A guide in the document archive: its offset and orientation on its own small element.

#include "KRDAlignmentGuideInfo.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"

#include "KRULog.h"

#include <libxml/tree.h>

void KRDAlignmentGuideInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    Q_UNUSED(version);
    kraxmlSetLongNsProp(node, KeyrackNamespace, "offset", m_offset);
    kraxmlSetNSStringNsProp(node, KeyrackNamespace, "orientation",
                            m_type ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
}

Ref<Object> KRDAlignmentGuideInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                         KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(version);
    std::int32_t offset = 0;
    if (!kraxmlGetLongNsProp(node, KeyrackNamespace, "offset", &offset)) {
        KRULog(10, "WARNING, didn't find offset property for alignment guide %p off node %p; using 0 as default.",
               static_cast<const void*>(this), static_cast<const void*>(node));
        offset = 0;
    }
    std::int32_t type = -1;
    QString orientation;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "orientation", &orientation)) {
        if (orientation == QLatin1String("horizontal"))
            type = 0;
        else if (orientation == QLatin1String("vertical"))
            type = 1;
        else
            KRULog(1, "value %s for orientation of alignment guide %p off node %p was invalid.", orientation.toUtf8().constData(),
                   static_cast<const void*>(this), static_cast<const void*>(node));
    }
    if (type < 0) {
        KRULog(1, "could not get orientation of alignment guide %p off node %p, returning nil.",
               static_cast<const void*>(this), static_cast<const void*>(node));
        return nullptr;
    }
    m_type = type;
    m_offset = offset;
    return Ref<Object>::retain(this);
}
