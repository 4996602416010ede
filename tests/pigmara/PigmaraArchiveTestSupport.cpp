#include "PigmaraArchiveTestSupport.h"

#include "KRRArchiving.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace pigmaratest {

namespace {

/// The archiver and unarchiver of a copy and paste, as far as the values see them.
class PasteboardTestArchiver : public KRAXMLArchiver {
public:
    explicit PasteboardTestArchiver(KRAArchivedVersions versions)
        : KRAXMLArchiver(QStringLiteral("/tmp/unused.tvpkg"), versions, KRASaveAsType, 0, nullptr, true, nullptr)
    {
    }
    bool isForPasteboard() const override { return true; }
};

class PasteboardTestUnarchiver : public KRAXMLUnarchiver {
public:
    explicit PasteboardTestUnarchiver(xmlDocPtr doc) : KRAXMLUnarchiver(QStringLiteral("/tmp/unused.tvpkg"), nullptr, false)
    {
        setIndexXml(doc);
    }
    bool isForPasteboard() const override { return true; }
};

} // namespace

void ensurePigmaraArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        KRRInitArchivingClassToElementNameMappings(true);
    });
}

QByteArray writeArchivedObject(Object& object, const char* name, KRAArchivedVersions versions, bool forPasteboard)
{
    ensurePigmaraArchiving();
    Ref<KRAXMLArchiver> archiver = forPasteboard
        ? Ref<KRAXMLArchiver>::adopt(new PasteboardTestArchiver(versions))
        : KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), versions, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(&object, name, KeyrackNamespace);
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

namespace {

Ref<Object> readArchivedObjectWithClass(const QByteArray& text, const Class* cls, bool fromPasteboard)
{
    ensurePigmaraArchiving();
    // The document goes after the unarchiver that reads it, also when the read raises.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0), xmlFreeDoc);
    EXPECT_TRUE(doc);
    if (!doc)
        return {};
    Ref<KRAXMLUnarchiver> unarchiver = fromPasteboard
        ? Ref<KRAXMLUnarchiver>::adopt(new PasteboardTestUnarchiver(doc.get()))
        : KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc.get());
    return unarchiver->createObjectOfClass(cls, unarchiver->rootNode());
}

} // namespace

Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls, bool fromPasteboard)
{
    return readArchivedObjectWithClass(text, &cls, fromPasteboard);
}

Ref<Object> readArchivedObjectOfAnyClass(const QByteArray& text)
{
    return readArchivedObjectWithClass(text, nullptr, false);
}

} // namespace pigmaratest
