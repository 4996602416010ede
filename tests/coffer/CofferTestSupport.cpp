#include "CofferTestSupport.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLSerialization.h"
#include "KRAError.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include <libxml/parser.h>

#include "Array.h"

#include <gtest/gtest.h>

#include <mutex>

namespace coffertest {

TV_DEFINE_CLASS(TestItem, Object)
TV_DEFINE_CLASS(SpecialItem, TestItem)

void ensureArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        TestItem::installFactory();
        SpecialItem::installFactory();
        kraxmlRegisterClassNamePair(TestItem::staticClass(), "item");
        kraxmlRegisterClassNamePair(SpecialItem::staticClass(), "special");
        kraxmlRegisterDowngradeClassToNameMapping(SpecialItem::staticClass(), "old-special", KRA07MinimumDocumentVersion);
        kraxmlRegisterNameToClassMapping("old-special", SpecialItem::staticClass());
    });
}

void TestItem::installFactory()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<TestItem>::adopt(new TestItem)); });
}

void SpecialItem::installFactory()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<SpecialItem>::adopt(new SpecialItem)); });
}

Ref<TestItem> TestItem::make(const QString& title, int count)
{
    Ref<TestItem> item = Ref<TestItem>::adopt(new TestItem);
    item->title = title;
    item->count = count;
    return item;
}

Ref<SpecialItem> SpecialItem::make(const QString& title)
{
    Ref<SpecialItem> item = Ref<SpecialItem>::adopt(new SpecialItem);
    item->title = title;
    return item;
}

void TestItem::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    versionWritten = version;
    if (title == QStringLiteral("warn"))
        archiver.reportError(QStringLiteral("Warned"), QStringLiteral("An item said warn"), 0);
    if (!title.isEmpty())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "title", title);
    kraxmlSetLongNsPropDefaultOrRaise(node, KeyrackNamespace, "count", count, 0);
    for (const Ref<Object>& child : children)
        archiver.encodeObjectAsChildOf(child.get(), node, KeyrackNamespace);
}

Ref<Object> TestItem::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    versionRead = version;
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "title", &title);
    count = kraxmlLongNsPropDefault(node, KeyrackNamespace, "count", 0);
    if (title == QStringLiteral("refuse"))
        return nullptr;
    if (title == QStringLiteral("warn"))
        unarchiver.reportError(QStringLiteral("Warned"), QStringLiteral("An item said warn"), 0);
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (Ref<Object> object = unarchiver.createObjectFromNode(child))
            children.push_back(object);
    }
    return Ref<Object>::retain(this);
}

bool TestItem::initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    ++initMoreCalls;
    const QString laterID = kraxmlNSStringNsPropDefault(node, KeyrackNamespace, "later", QString());
    if (!laterID.isEmpty())
        later = unarchiver.objectForID(laterID.toUtf8().constData(), &TestItem::staticClass(), true);
    return title != QStringLiteral("refuse-more");
}

std::unique_ptr<DocumentHolder> parse(const QByteArray& text)
{
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr) << text.constData();
    return std::make_unique<DocumentHolder>(doc);
}

QByteArray serialize(xmlDocPtr doc, bool format)
{
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(doc, &text, &size, format);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

QByteArray archive(Object* root, KRAArchivedVersions versions)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), versions,
                                                          KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
    return serialize(archiver->xmlDocument());
}

QByteArray rootStart(const char* versionAttributes)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:document xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " + versionAttributes;
}

QStringList errorNames(KRAXMLUnarchiver& unarchiver)
{
    QStringList names;
    const Ref<Array> errors = unarchiver.errors();
    for (const Ref<Object>& error : *errors)
        names.append(objectCast<KRAError>(error.get())->name());
    return names;
}

} // namespace coffertest
