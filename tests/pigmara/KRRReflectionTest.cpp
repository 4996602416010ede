#include "KRRReflection.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLUnarchiver.h"

#include "Color.h"
#include "Exception.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

namespace {

QByteArray reflectionTestElement(const char* attributes)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:reflect xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kra:ID=\"reflect-1\" " + attributes + "/>";
}

/// The reflection read from the element by the given archive version.
Ref<KRRReflection> reflectionTestRead(const QByteArray& text, KRAVersion version)
{
    pigmaratest::ensurePigmaraArchiving();
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0);
    EXPECT_TRUE(doc);
    if (!doc)
        return {};
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/unused.tvpkg"), doc);
    Ref<Object> object
        = unarchiver->createObjectWithoutIdOfClass(KRRReflection::staticClass(), unarchiver->rootNode(), version);
    unarchiver = {};
    xmlFreeDoc(doc);
    return objectCast<KRRReflection>(object);
}

} // namespace

TEST(KRRReflectionTest, ValueSemantics)
{
    EXPECT_EQ(KRRReflection::reflection()->opacity(), 0.5f);

    Ref<KRRReflection> a = KRRReflection::create(0.3f);
    Ref<KRRReflection> b = KRRReflection::create(0.30000001f);
    EXPECT_TRUE(a->isEqual(b.get())) << "the same 32-bit float";
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(KRRReflection::create(0.31f).get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(a->isEqual(Color::black().get())) << "another class";

    Ref<KRRReflection> copy = objectCast<KRRReflection>(KRRReflection::create(0.2f)->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->opacity(), 0.2f);
    EXPECT_TRUE(copy->isEqual(KRRReflection::create(0.2f).get()));

    // 1.0f is 0x3F800000; rotated left by 11 bits it wraps the top bits round.
    EXPECT_EQ(KRRReflection::create(1.0f)->hash(), std::size_t((0x3F800000u << 11) | (0x3F800000u >> 21)));
    EXPECT_TRUE(a->description().startsWith(QStringLiteral("KRRReflection<0x"))) << a->description().toStdString();
}

TEST(KRRReflectionArchiveTest, WritesTheOpacityWidenedAndReadsItBack)
{
    const struct {
        float opacity;
        const char* written;
    } cases[] = {{0.75f, "kr:opacity=\"0.75\""}, {0.3f, "kr:opacity=\"0.30000001192092896\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        const QByteArray text = pigmaratest::writeArchivedObject(*KRRReflection::create(c.opacity), "reflect",
                                                                 KRACurrentArchivedVersions.documentVersion);
        EXPECT_TRUE(text.contains(c.written)) << text.constData();
        Ref<KRRReflection> back = pigmaratest::readArchived<KRRReflection>(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->opacity(), c.opacity);
    }
}

TEST(KRRReflectionArchiveTest, IsNamedReflectForCurrentDocumentsAndByItsClassForOlderOnes)
{
    pigmaratest::ensurePigmaraArchiving();
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRReflection::staticClass(), 60000000000ULL), "KRRReflection");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRReflection::staticClass(), 70000000000ULL), "reflect");
    EXPECT_EQ(kraxmlClassForName("reflect"), &KRRReflection::staticClass());
}

TEST(KRRReflectionArchiveTest, AMissingOpacityReadsAsHalfWithAWarningForDatedArchives)
{
    const struct {
        KRAVersion version;
        bool warns;
    } cases[] = {{92008102400ULL, true}, {2005121900ULL, true}, {2005121899ULL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ScopedLogLevel level(10);
        testsupport::CapturedLog log;
        Ref<KRRReflection> back = reflectionTestRead(reflectionTestElement(""), c.version);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->opacity(), 0.5f);
        EXPECT_EQ(log.messages().filter(QStringLiteral("cannot get opacity")).size(), c.warns ? 1 : 0);
    }
    Ref<KRRReflection> unreadable = pigmaratest::readArchived<KRRReflection>(reflectionTestElement("kr:opacity=\"dim\""));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->opacity(), 0.5f);
}

TEST(KRRReflectionArchiveTest, WritingForAnUndatedVersionIsAProgrammingError)
{
    try {
        pigmaratest::writeArchivedObject(*KRRReflection::create(0.4f), "reflect", KRAVersion(2005121899));
        FAIL() << "an undated version was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), ExceptionName::InternalInconsistency);
        EXPECT_EQ(e.reason(), QStringLiteral("Unexpected version"));
    }
}
