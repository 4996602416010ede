#include "KRWPSection.h"

#include "ScrivelArchiveSupport.h"

#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRWPWayPoint.h"
#include "KRWPWayPointInsertionPoint.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

class KRWPSectionArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriveltest::ensureTextArchiving();
        KRWPSectionStyle::registerClass();
        KRWPParagraphStyle::registerClass();
        sheet = KRSStylesheet::make();
        sectionStyle = sheet->createStyleOfClass(KRWPSectionStyle::staticClass(), QStringLiteral("section-one"),
                                                 QStringLiteral("section-one"), QString(), nullptr, false);
        paragraphStyle = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("body"),
                                                   QStringLiteral("body"), QString(), nullptr, false);
    }

    KRWPSection::StyleLookup lookup() const
    {
        return [this](const QString& identifier) -> Ref<KRSStyle> {
            return Ref<KRSStyle>::retain(sheet->styleWithIdentifier(identifier));
        };
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRSStyle> sectionStyle;
    Ref<KRSStyle> paragraphStyle;
};

TEST_F(KRWPSectionArchiveTest, ASectionWritesItsNameAndStyleReferenceAndReadsBack)
{
    Ref<KRWPSection> section =
        KRWPSection::create(QStringLiteral("Chapter 1"), static_cast<KRWPSectionStyle*>(sectionStyle.get()));
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr node = xmlNewChild(root, KeyrackNamespace, BAD_CAST "section", nullptr);
    section->encodeWithXMLArchiver(*archiver, node);

    xmlChar* name = xmlGetNsProp(node, BAD_CAST "name", KeyrackNamespace->href);
    ASSERT_TRUE(name);
    EXPECT_STREQ(reinterpret_cast<const char*>(name), "Chapter 1");
    xmlFree(name);
    xmlChar* style = xmlGetNsProp(node, BAD_CAST "style", KeyrackNamespace->href);
    ASSERT_TRUE(style);
    EXPECT_STREQ(reinterpret_cast<const char*>(style), "section-one");
    xmlFree(style);

    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), archiver->xmlDocument());
    Ref<KRWPSection> read = KRWPSection::createWithXMLElement(*unarchiver, node, lookup());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Chapter 1"));
    EXPECT_EQ(read->sectionStyle(), sectionStyle.get());
}

TEST_F(KRWPSectionArchiveTest, ASectionNeedsAReferenceToASectionStyle)
{
    // A reference to another kind of style, to nothing, or none at all gives no section: a
    // damaged file must not make a paragraph style lay out pages.
    const char* const elements[] = {
        "<kr:section xmlns:kr=\"%1\" kr:name=\"x\" kr:style=\"body\"/>",
        "<kr:section xmlns:kr=\"%1\" kr:name=\"x\" kr:style=\"no-such-style\"/>",
        "<kr:section xmlns:kr=\"%1\" kr:name=\"x\"/>",
    };
    for (const char* element : elements) {
        SCOPED_TRACE(element);
        const QByteArray text = QString::fromLatin1(element).arg(QLatin1String(KeyrackNamespaceURI)).toUtf8();
        xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0);
        ASSERT_TRUE(doc);
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        testsupport::CapturedLog log;
        EXPECT_FALSE(KRWPSection::createWithXMLElement(*unarchiver, xmlDocGetRootElement(doc), lookup()));
        if (QByteArray(element).contains("no-such-style"))
            EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Unable to find section style \"no-such-style\"")));
        unarchiver = nullptr;
        xmlFreeDoc(doc);
    }
}

TEST_F(KRWPSectionArchiveTest, WayPointsKeepTheirIndexAndAddNothingToTheirElement)
{
    Ref<KRWPWayPoint> point = KRWPWayPointInsertionPoint::create(6);
    EXPECT_TRUE(point->isKindOfClass(KRWPWayPoint::staticClass()));
    EXPECT_EQ(point->charIndex(), 6u);
    xmlNodePtr element = xmlNewNode(nullptr, BAD_CAST "insertion-point");
    point->encodeInElement(element);
    EXPECT_FALSE(element->properties);
    EXPECT_FALSE(element->children);
    xmlFreeNode(element);
}

} // namespace
