#include "TessaryArchiveTestSupport.h"

#include "KRDArchiving.h"
#include "KRRArchiving.h"
#include "KRWPArchivingAdditions.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace tessarytest {

void ensureTessaryArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        KRWPInitArchivingClassToElementNameMappings();
        KRRInitArchivingClassToElementNameMappings(true);
        KRDInitArchivingClassToElementNameMappings(true);
    });
}

QByteArray writeArchivedObject(
    Object& object, const char* name, KRAVersion version, const std::function<void(KRAXMLArchiver&)>& prepare)
{
    ensureTessaryArchiving();
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(
        QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version}, KRASaveAsType, 0);
    if (prepare)
        prepare(*archiver);
    archiver->encodeObjectAsRootNodeNamed(&object, name, KeyrackNamespace);
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls)
{
    return readArchivedObject(text, cls, {}, {});
}

Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls,
    const std::function<void(KRAXMLUnarchiver&)>& prepare, const std::function<void(KRAXMLUnarchiver&)>& inspect)
{
    ensureTessaryArchiving();
    // The document goes after the unarchiver that reads it, also when the read raises.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0), xmlFreeDoc);
    EXPECT_TRUE(doc);
    if (!doc)
        return {};
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc.get());
    if (prepare)
        prepare(*unarchiver);
    Ref<Object> object = unarchiver->createObjectOfClass(&cls, unarchiver->rootNode());
    if (inspect)
        inspect(*unarchiver);
    return object;
}

} // namespace tessarytest
