#include "QPMessageException.h"
#include "QPXmlEnumMap.h"
#include "QPXmlException.h"
#include "QPXmlMapCallBacks.h"
#include "QPXmlUtilities.h"
#include "QXCommon.h"
#include "QXUnqualifiedNamespace.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include "Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr const char* qpTestUri = "http://example.com/ns/test";

const char* const qpXmlFixture = R"(<?xml version="1.0"?>
<t:root xmlns:t="http://example.com/ns/test" xmlns:o="http://example.com/ns/other"
        t:long="42" t:bad="12a" t:neg="-7" t:unsigned="4000000000" t:double="2.5" t:nan="NAN" t:bool="yes"
        t:nobool="maybe" t:entity="a&amp;b" plain="9" o:long="13" t:empty="">
  <t:count> 7</t:count>
  <t:trailing>7 </t:trailing>
  <t:item/>
  text between
  <u:item xmlns:u="http://example.com/ns/test"/>
  <o:item/>
  <item/>
  <t:last/>
</t:root>)";

struct QPXmlDocFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using QPXmlDocument = std::unique_ptr<xmlDoc, QPXmlDocFree>;

QPXmlDocument qpParseXml(const char* text)
{
    return QPXmlDocument(xmlReadMemory(text, int(std::strlen(text)), nullptr, nullptr, 0));
}

class QPXmlUtilitiesTest : public ::testing::Test {
protected:
    QPXmlDocument document = qpParseXml(qpXmlFixture);
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    Ref<QXNamespace> ns = QXNamespace::createWithUri(qpTestUri);
    ScopedLogLevel logLevel{10};
    testsupport::CapturedLog log;
};

QStringList qpLoggedMessages(const testsupport::CapturedLog& log)
{
    return log.messages();
}

} // namespace

TEST_F(QPXmlUtilitiesTest, NamespacesMatchByUriWhateverThePrefix)
{
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(QPXmlCountChildrenNamedInNs(root, ns.get(), "item"), 2) << "t:item and u:item";
    EXPECT_EQ(ns->documentNamespace(), root->nsDef) << "the root's declaration, read on the first test";
    const Ref<QXNamespace> other = QXNamespace::createWithUri("http://example.com/ns/other");
    EXPECT_EQ(QPXmlCountChildrenNamedInNs(root, other.get(), "item"), 1);
    EXPECT_EQ(QPXmlCountChildrenNamedInNs(root, QXCommon::unqualifiedNamespace(), "item"), 1);
    EXPECT_EQ(QPXmlCountChildrenNamedInNs(root, nullptr, "item"), 0);

    // A second document is looked at afresh.
    QPXmlDocument second = qpParseXml("<x:a xmlns:x=\"http://example.com/ns/test\"><x:item/></x:a>");
    xmlNodePtr secondRoot = xmlDocGetRootElement(second.get());
    EXPECT_EQ(QPXmlCountChildrenNamedInNs(secondRoot, ns.get(), "item"), 1);
    EXPECT_EQ(ns->documentNamespace(), secondRoot->nsDef);

    const Ref<QXUnqualifiedNamespace> unqualified = QXUnqualifiedNamespace::create();
    EXPECT_EQ(unqualified->uri(), nullptr);
    EXPECT_EQ(QXUnqualifiedNamespace::createWithUri(qpTestUri), nullptr) << "an unqualified namespace has no URI";
    EXPECT_EQ(QXCommon::unqualifiedNamespace(), QXCommon::unqualifiedNamespace());
    EXPECT_FALSE(ns->containsNode(nullptr));
}

TEST_F(QPXmlUtilitiesTest, ChildElements)
{
    EXPECT_EQ(QPXmlFirstChildNamed(nullptr, "item"), nullptr);
    xmlNodePtr anyItem = QPXmlFirstChildNamed(root, "item");
    ASSERT_NE(anyItem, nullptr);
    EXPECT_EQ(QPXmlFirstChildNamedInNs(root, ns.get(), "item"), anyItem);
    xmlNodePtr plainItem = QPXmlFirstChildNamedInNs(root, QXCommon::unqualifiedNamespace(), "item");
    ASSERT_NE(plainItem, nullptr);
    EXPECT_EQ(plainItem->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(QPXmlFirstChildElement(root)->name), "count");
    EXPECT_EQ(QPXmlFirstChildElement(QPXmlFirstChildNamed(root, "item")), nullptr);
}

TEST_F(QPXmlUtilitiesTest, RequiredChildLong)
{
    struct Case {
        const char* name;
        std::int32_t value;
        const char* logged;
    };
    const Case cases[] = {
        {"count", 7, nullptr},
        {"trailing", 0, "Couldn't convert to long: 7 ."},
        {"missing", 0, "Couldn't find required child: missing."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = qpLoggedMessages(log).size();
        EXPECT_EQ(QPXmlRequiredChildLong(root, ns.get(), row.name), row.value);
        const QStringList messages = qpLoggedMessages(log).mid(before);
        if (!row.logged) {
            EXPECT_TRUE(messages.isEmpty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8(row.logged))) << messages[0].toStdString();
    }
}

TEST_F(QPXmlUtilitiesTest, TypedAttributes)
{
    EXPECT_EQ(QPXmlRequiredLongAttribute(root, ns.get(), "long"), 42);
    EXPECT_EQ(QPXmlRequiredLongAttribute(root, ns.get(), "neg"), -7);
    EXPECT_EQ(QPXmlRequiredUnsignedLongAttribute(root, ns.get(), "unsigned"), 4000000000u);
    EXPECT_EQ(QPXmlRequiredDoubleAttribute(root, ns.get(), "double"), 2.5);
    EXPECT_TRUE(std::isnan(QPXmlRequiredDoubleAttribute(root, ns.get(), "nan")));
    EXPECT_TRUE(QPXmlRequiredBoolAttribute(root, ns.get(), "bool"));
    EXPECT_EQ(QPXmlRequiredStringAttribute(root, ns.get(), "entity"), QStringLiteral("a&b"));
    EXPECT_EQ(QPXmlRequiredStringAttribute(root, ns.get(), "empty"), QStringLiteral(""));
    EXPECT_EQ(QPXmlRequiredLongAttribute(root, QXCommon::unqualifiedNamespace(), "plain"), 9);
    EXPECT_TRUE(qpLoggedMessages(log).isEmpty()) << qpLoggedMessages(log).join(u'\n').toStdString();

    struct Case {
        const char* name;
        std::function<void()> read;
        const char* logged;
    };
    const Case cases[] = {
        {"long default, present 12a",
         [&] { EXPECT_EQ(QPXmlLongAttributeDefault(root, ns.get(), "bad", 5), 0) << "not the default"; },
         "Could not parse attribute as long: bad"},
        {"unsigned of 12a", [&] { EXPECT_EQ(QPXmlUnsignedLongAttributeDefault(root, ns.get(), "bad", 5), 0u); },
         "Could not parse attribute as unsigned long: bad"},
        {"double of 12a", [&] { EXPECT_EQ(QPXmlRequiredDoubleAttribute(root, ns.get(), "bad"), 0.0); },
         "Could not parse attribute as double: bad"},
        {"bool of maybe", [&] { EXPECT_FALSE(QPXmlBoolAttributeDefault(root, ns.get(), "nobool", true)); },
         "Could not parse attribute as BOOL: nobool"},
        {"long of an empty value", [&] { EXPECT_EQ(QPXmlRequiredLongAttribute(root, ns.get(), "empty"), 0); },
         "Could not parse attribute as long: empty"},
        {"required long absent", [&] { EXPECT_EQ(QPXmlRequiredLongAttribute(root, ns.get(), "absent"), 0); },
         "Could not find required attribute: absent"},
        {"required string absent",
         [&] { EXPECT_TRUE(QPXmlRequiredStringAttribute(root, ns.get(), "absent").isNull()); },
         "Could not find required attribute: absent"},
        {"other namespace's long is not ours",
         [&] { EXPECT_EQ(QPXmlRequiredAttributeInNs(root, QXCommon::unqualifiedNamespace(), "long"), nullptr); },
         "Could not find required attribute: long"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int before = qpLoggedMessages(log).size();
        row.read();
        const QStringList messages = qpLoggedMessages(log).mid(before);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8(row.logged))) << messages[0].toStdString();
    }

    // The defaulted forms answer the default only when the attribute is absent, and log nothing then.
    const int before = qpLoggedMessages(log).size();
    EXPECT_EQ(QPXmlLongAttributeDefault(root, ns.get(), "absent", 5), 5);
    EXPECT_EQ(QPXmlUnsignedLongAttributeDefault(root, ns.get(), "absent", 6u), 6u);
    EXPECT_TRUE(QPXmlBoolAttributeDefault(root, ns.get(), "absent", true));
    EXPECT_EQ(QPXmlStringAttributeDefault(root, ns.get(), "absent", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(QPXmlStringAttributeDefault(root, ns.get(), "entity", QStringLiteral("d")), QStringLiteral("a&b"));
    EXPECT_EQ(QPXmlLongAttributeDefault(root, ns.get(), "long", 5), 42);
    double value = -1;
    EXPECT_FALSE(QPXmlDoubleAttributeIfPresent(root, ns.get(), "absent", &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(QPXmlDoubleAttributeIfPresent(root, ns.get(), "double", &value));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(QPXmlAttributeInNs(nullptr, ns.get(), "long"), nullptr);
    EXPECT_EQ(qpLoggedMessages(log).size(), before);
}

TEST_F(QPXmlUtilitiesTest, NodeChecksRaise)
{
    EXPECT_TRUE(QPXmlNodeIsNamedInNs(root, ns.get(), "root"));
    EXPECT_FALSE(QPXmlNodeIsNamedInNs(root, ns.get(), "other"));
    EXPECT_FALSE(QPXmlNodeIsNamedInNs(nullptr, ns.get(), "root"));
    EXPECT_TRUE(QPXmlCheckNodeNamedInNs(root, ns.get(), "root"));
    try {
        QPXmlCheckNodeNamedInNs(root, ns.get(), "other");
        FAIL() << "no exception";
    } catch (const QPXmlException& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("QPXmlException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("Could not find node: other"));
    }

    xmlNodePtr count = QPXmlFirstChildNamedInNs(root, ns.get(), "count");
    xmlNodePtr trailing = QPXmlNextSiblingElementNamedInNs(count, ns.get(), "trailing");
    EXPECT_STREQ(reinterpret_cast<const char*>(trailing->name), "trailing");
    EXPECT_THROW(QPXmlNextSiblingElementNamedInNs(trailing, ns.get(), "count"), QPXmlException)
        << "the next element has another name";
    xmlNodePtr last = QPXmlFirstChildNamedInNs(root, ns.get(), "last");
    EXPECT_THROW(QPXmlNextSiblingElementNamedInNs(last, ns.get(), "last"), QPXmlException) << "no next element";
}

TEST_F(QPXmlUtilitiesTest, EnumeratedAttributes)
{
    static const QPXmlEnumDescription descriptions[] = {{1, "left"}, {2, "right"}, {3, "centre"}, {0, nullptr}};
    const Ref<QPXmlEnumMap> map = QPXmlEnumMap::createWithDescriptions(descriptions);
    QPXmlDocument enums = qpParseXml(
        "<e xmlns:t=\"http://example.com/ns/test\" t:align=\"right\" align=\"centre\" t:bad=\"middle\"/>");
    xmlNodePtr node = xmlDocGetRootElement(enums.get());

    std::int32_t value = -1;
    EXPECT_TRUE(map->readFromNode(node, qpTestUri, "align", &value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(map->readFromNode(node, nullptr, "align"), 3) << "no URI reads the attribute without namespace";
    EXPECT_FALSE(map->readFromNode(node, qpTestUri, "absent", &value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(map->readFromNodeWithDefault(node, qpTestUri, "absent", 9), 9);

    struct Case {
        const char* name;
        std::function<void()> read;
        const char* reason;
    };
    const Case cases[] = {
        {"absent without a default", [&] { map->readFromNode(node, qpTestUri, "absent"); },
         "Couldn't find attribute: absent"},
        {"unknown value", [&] { map->readFromNode(node, qpTestUri, "bad", &value); },
         "Attribute \"bad\" has bad value: middle"},
        {"unknown value even with a default", [&] { map->readFromNodeWithDefault(node, qpTestUri, "bad", 9); },
         "Attribute \"bad\" has bad value: middle"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            row.read();
            ADD_FAILURE() << "no exception";
        } catch (const QPXmlException& exception) {
            EXPECT_EQ(exception.name(), QStringLiteral("QPXmlException"));
            EXPECT_EQ(exception.reason(), QString::fromUtf8(row.reason));
        }
    }
}

TEST(QPXmlMapCallBacksTest, KeysHashAndCompareByText)
{
    const char a[] = "name";
    const char b[] = "name";
    const QPXmlStringKeyCallBacks& keys = QPXmlStringNonOwnedKeyCallBacks;
    EXPECT_TRUE(keys.isEqual(a, b));
    EXPECT_FALSE(keys.isEqual(a, "other"));
    EXPECT_EQ(keys.hash(a), keys.hash(b));
    EXPECT_EQ(keys.release, nullptr);
    EXPECT_EQ(keys.describe(a), QStringLiteral("(xmlChar*)name"));
    EXPECT_NE(QPXmlStringXmlFreeKeyCallBacks.release, nullptr);
    EXPECT_NE(QPXmlStringCFreeKeyCallBacks.release, QPXmlStringXmlFreeKeyCallBacks.release);
    // The owning sets really free what they are given.
    QPXmlStringXmlFreeKeyCallBacks.release(xmlStrdup(BAD_CAST "owned"));
    QPXmlStringCFreeValueCallBacks.release(strdup("owned"));
}

TEST(QPXmlUtilitiesResourceTest, XmlResourcesPreferTheCompressedFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::writeFile(folder.filePath(QStringLiteral("plain.xml")), "<a/>");
    testsupport::writeFile(folder.filePath(QStringLiteral("both.xml")), "<a/>");
    testsupport::writeFile(folder.filePath(QStringLiteral("both.xml.gz")), "gz");
    const Ref<Bundle> bundle = Bundle::withPath(folder.path());
    ASSERT_TRUE(bundle);

    EXPECT_TRUE(QPXmlUtilities::bundlePathForXmlResource(QStringLiteral("plain"), bundle.get()).endsWith(u"/plain.xml"));
    EXPECT_TRUE(QPXmlUtilities::bundlePathForXmlResource(QStringLiteral("both"), bundle.get()).endsWith(u"/both.xml.gz"));
    try {
        QPXmlUtilities::bundlePathForXmlResource(QStringLiteral("missing"), bundle.get());
        FAIL() << "no exception";
    } catch (const QPMessageException& exception) {
        EXPECT_EQ(exception.getEntry()->getMessageTag(), kQPMessageResourceNotLoaded->tag);
        EXPECT_EQ(exception.getEntry()->getParameter(0), QStringLiteral("missing"));
        EXPECT_EQ(exception.getEntry()->getParameter(1), QStringLiteral("xml"));
    }
    EXPECT_THROW(QPXmlUtilities::bundlePathForXmlResource(QStringLiteral("missing")), QPMessageException)
        << "the program's bundle has no such resource either";
}
