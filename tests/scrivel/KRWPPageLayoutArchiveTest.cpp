// Layout, section and page styles written with their stylesheet and read back.

#include "KRWPColumns.h"
#include "KRWPLayoutStyle.h"
#include "KRWPMargins.h"
#include "KRWPPageBorders.h"
#include "KRWPPageMaster.h"
#include "KRWPPageStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "ScrivelArchiveSupport.h"

#include "KRRStroke.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

namespace {

class KRWPPageLayoutArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriveltest::ensureTextArchiving();
        sheet = KRSStylesheet::make();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPPageStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    }

    void TearDown() override
    {
        unarchiver = nullptr;
        if (doc)
            xmlFreeDoc(doc);
    }

    KRSStyle* add(const Class& cls, const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries,
                  const QString& parent)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        return sheet->createStyleOfClass(cls, identifier, identifier, parent, map.get(), false).get();
    }

    QByteArray write()
    {
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                              KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver->encodeObjectAsRootNodeNamed(sheet.get(), "document", KeyrackNamespace);
        xmlChar* text = nullptr;
        int size = 0;
        kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, true);
        QByteArray result(reinterpret_cast<const char*>(text), size);
        xmlFree(text);
        return result;
    }

    Ref<KRSStylesheet> read(const QByteArray& text)
    {
        doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        EXPECT_TRUE(doc);
        unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        return objectCast<KRSStylesheet>(
            unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xmlDocGetRootElement(doc)));
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRAXMLUnarchiver> unarchiver;
    xmlDocPtr doc = nullptr;
};

} // namespace

TEST_F(KRWPPageLayoutArchiveTest, StylesComeBackWithTheirValues)
{
    Ref<KRWPColumns> columns = KRWPColumns::columnsWithColumnCount(2, false, {0.6f, 0.3f}, {0.1f});
    add(KRWPLayoutStyle::staticClass(), QStringLiteral("layout-two"), {{KRWPColumnsProperty(), columns}},
        KRWPLayoutStyle::defaultStyleIdentifier());
    add(KRWPSectionStyle::staticClass(), QStringLiteral("section-own"),
        {{KRWPOddPageMasterProperty(), KRWPPageMaster::make(QStringLiteral("own-head"))},
         {KRWPStartKindProperty(), Number::fromInt(2)}},
        KRWPSectionStyle::defaultStyleIdentifier());
    Ref<KRWPMargins> margins = KRWPMargins::make(36, 54, 36, 54, 12, 12, true);
    Ref<KRWPPageBorders> borders = KRWPPageBorders::pageBorders();
    borders->setTop(KRRStroke::strokeWithColor(Color::calibratedRGB(0, 0, 1).get(), 2).get());
    add(KRWPPageStyle::staticClass(), QStringLiteral("page-wide"),
        {{KRWPMarginsProperty(), margins}, {KRWPPageBordersProperty(), borders}}, KRWPPageStyle::defaultStyleIdentifier());

    const QByteArray text = write();
    EXPECT_TRUE(text.contains("<kr:layoutstyle")) << text.constData();
    EXPECT_TRUE(text.contains("<kr:sectionstyle")) << text.constData();
    EXPECT_TRUE(text.contains("<kr:pagestyle")) << text.constData();
    const Ref<KRSStylesheet> back = read(text);
    ASSERT_TRUE(back);

    auto* layout = dynamic_cast<KRWPLayoutStyle*>(back->styleWithIdentifier(QStringLiteral("layout-two")));
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->valueForProperty(KRWPColumnsProperty())->isEqual(columns.get()));
    auto* standardLayout = dynamic_cast<KRWPLayoutStyle*>(back->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    ASSERT_TRUE(standardLayout);
    EXPECT_TRUE(standardLayout->valueForProperty(KRWPColumnsProperty())->isEqual(KRWPColumns::columns().get()));
    EXPECT_TRUE(objectCast<Number>(standardLayout->valueForProperty(KRWPLayoutContinuousProperty()))->boolValue());

    auto* section = dynamic_cast<KRWPSectionStyle*>(back->styleWithIdentifier(QStringLiteral("section-own")));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->headerOrFooterIdentifierForIndex(0), QStringLiteral("own-head"));
    EXPECT_TRUE(section->headerOrFooterIdentifierForIndex(1).isNull());
    EXPECT_EQ(section->headerOrFooterIdentifierForIndex(2), QStringLiteral("KRWPDefaultEvenHeaderIdentifier"));
    EXPECT_EQ(objectCast<Number>(section->valueForProperty(KRWPStartKindProperty()))->intValue(), 2);

    KRSStyle* page = back->styleWithIdentifier(QStringLiteral("page-wide"));
    ASSERT_TRUE(dynamic_cast<KRWPPageStyle*>(page));
    EXPECT_TRUE(page->valueForProperty(KRWPMarginsProperty())->isEqual(margins.get()));
    EXPECT_TRUE(page->valueForProperty(KRWPPageBordersProperty())->isEqual(borders.get()));
    KRSStyle* standardPage = back->styleWithIdentifier(KRWPPageStyle::defaultStyleIdentifier());
    ASSERT_TRUE(standardPage);
    EXPECT_TRUE(standardPage->valueForProperty(KRWPMarginsProperty())->isEqual(KRWPMargins::margins().get()));
}
