#include "QPXmlMapCallBacks.h"

#include "KRArchivingUtils.h"

#include <libxml/globals.h>
#include <libxml/xmlstring.h>

#include <cstdlib>

namespace {

std::uint32_t qpXmlMapHashKey(const void* key)
{
    return key ? kraxmlHashString(static_cast<const char*>(key)) : 0;
}

bool qpXmlMapKeysEqual(const void* a, const void* b)
{
    return xmlStrEqual(static_cast<const xmlChar*>(a), static_cast<const xmlChar*>(b));
}

QString qpXmlMapDescribe(const void* item)
{
    return QStringLiteral("(xmlChar*)") + QString::fromUtf8(item ? static_cast<const char*>(item) : "(null)");
}

void qpXmlMapXmlFree(void* item)
{
    xmlFree(item);
}

void qpXmlMapCFree(void* item)
{
    std::free(item);
}

} // namespace

const QPXmlStringKeyCallBacks QPXmlStringNonOwnedKeyCallBacks = {qpXmlMapHashKey, qpXmlMapKeysEqual, nullptr,
                                                                 qpXmlMapDescribe};
const QPXmlStringKeyCallBacks QPXmlStringXmlFreeKeyCallBacks = {qpXmlMapHashKey, qpXmlMapKeysEqual, qpXmlMapXmlFree,
                                                                qpXmlMapDescribe};
const QPXmlStringKeyCallBacks QPXmlStringCFreeKeyCallBacks = {qpXmlMapHashKey, qpXmlMapKeysEqual, qpXmlMapCFree,
                                                              qpXmlMapDescribe};
const QPXmlStringValueCallBacks QPXmlStringXmlFreeValueCallBacks = {qpXmlMapXmlFree, qpXmlMapDescribe};
const QPXmlStringValueCallBacks QPXmlStringCFreeValueCallBacks = {qpXmlMapCFree, qpXmlMapDescribe};
