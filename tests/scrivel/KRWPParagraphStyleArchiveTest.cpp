#include "KRWPParagraphStyle.h"

#include "KRWPListStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRSDowngradeStylesheet.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "ScrivelArchiveSupport.h"
#include "TestSupport.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"
#include "Value.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

namespace {

// A stylesheet of paragraph styles written as a document and read back, as a document or as a
// template.
class KRWPParagraphStyleArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriveltest::ensureTextArchiving();
        KRWPParagraphStyle::registerClass();
        KRWPListStyle::registerClass();
        sheet = KRSStylesheet::make();
        separatorBefore = UserDefaults::standard().objectForKey(separatorKey);
        UserDefaults::standard().setObject(str(QStringLiteral("'")), separatorKey);
    }

    void TearDown() override
    {
        unarchiver = nullptr;
        if (doc)
            xmlFreeDoc(doc);
        if (separatorBefore)
            UserDefaults::standard().setObject(separatorBefore, separatorKey);
        else
            UserDefaults::standard().removeObjectForKey(separatorKey);
    }

    void add(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries,
             const QString& parent = {})
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), identifier, identifier, parent, map.get(), false);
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

    Ref<KRSStylesheet> read(const QByteArray& text, bool fromTemplate)
    {
        if (doc)
            xmlFreeDoc(doc);
        doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        EXPECT_TRUE(doc);
        unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        unarchiver->setFromThemeOrTemplate(fromTemplate);
        return objectCast<KRSStylesheet>(
            unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xmlDocGetRootElement(doc)));
    }

    const QString separatorKey = QStringLiteral("NSDecimalSeparator");
    Ref<Object> separatorBefore;
    Ref<KRSStylesheet> sheet;
    Ref<KRAXMLUnarchiver> unarchiver;
    xmlDocPtr doc = nullptr;
};

} // namespace

TEST_F(KRWPParagraphStyleArchiveTest, AParentlessStyleReadWithoutBordersGetsTheirDefaults)
{
    add(QStringLiteral("plain"), {{KRWPFontSizeProperty(), Number::fromFloat(14)}});
    add(QStringLiteral("bordered"), {{KRWPParagraphBordersProperty(), Number::fromInt(3)},
                                     {KRWPParagraphRuleWidthProperty(), Number::fromFloat(2.5f)}});
    add(QStringLiteral("child"), {{KRWPFontSizeProperty(), Number::fromFloat(9)}}, QStringLiteral("plain"));
    const Ref<KRSStylesheet> read = this->read(write(), false);
    ASSERT_TRUE(read);

    KRSStyle* plain = read->styleWithIdentifier(QStringLiteral("plain"));
    ASSERT_TRUE(plain);
    auto own = [](KRSStyle* style, const QString& key) { return style->overrideValueForProperty(key); };
    EXPECT_EQ(dynamic_cast<const Number*>(own(plain, KRWPParagraphBordersProperty()).get())->intValue(), 0);
    EXPECT_EQ(own(plain, KRWPStrokeProperty()).get(), KRSStyle::nullValue());
    EXPECT_EQ(dynamic_cast<const Number*>(own(plain, KRWPParagraphRuleWidthProperty()).get())->floatValue(), 1.0f);
    const auto* offset = dynamic_cast<const Value*>(own(plain, KRWPParagraphRuleOffsetProperty()).get());
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->pointValue().x, 0.0f);
    EXPECT_EQ(offset->pointValue().y, 0.0f);
    EXPECT_EQ(own(plain, KRWPTextBackgroundProperty()).get(), KRSStyle::nullValue());
    // Its own decimal tab is not made up: the style of a plain document keeps what it had.
    EXPECT_FALSE(plain->overridesProperty(KRWPDecimalTabProperty()));

    // What a style has of its own stays.
    KRSStyle* bordered = read->styleWithIdentifier(QStringLiteral("bordered"));
    EXPECT_EQ(dynamic_cast<const Number*>(own(bordered, KRWPParagraphBordersProperty()).get())->intValue(), 3);
    EXPECT_EQ(dynamic_cast<const Number*>(own(bordered, KRWPParagraphRuleWidthProperty()).get())->floatValue(), 2.5f);

    KRSStyle* child = read->styleWithIdentifier(QStringLiteral("child"));
    ASSERT_TRUE(child);
    for (const QString& key : {KRWPParagraphBordersProperty(), KRWPStrokeProperty(), KRWPParagraphRuleWidthProperty(),
                               KRWPParagraphRuleOffsetProperty(), KRWPTextBackgroundProperty()})
        EXPECT_FALSE(child->overridesProperty(key)) << key.toStdString();
}

TEST_F(KRWPParagraphStyleArchiveTest, StylesOfATemplateTakeTheUsersDecimalSeparator)
{
    add(QStringLiteral("figures"), {{KRWPDecimalTabProperty(), str(QStringLiteral("."))}});
    const QByteArray written = write();
    const Ref<KRSStylesheet> document = read(written, false);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->styleWithIdentifier(QStringLiteral("figures"))->valueForProperty(KRWPDecimalTabProperty())
                  ->description(),
              QStringLiteral("."));
    const Ref<KRSStylesheet> fromTemplate = read(written, true);
    ASSERT_TRUE(fromTemplate);
    EXPECT_EQ(fromTemplate->styleWithIdentifier(QStringLiteral("figures"))
                  ->valueForProperty(KRWPDecimalTabProperty())
                  ->description(),
              QStringLiteral("'"));
}

TEST_F(KRWPParagraphStyleArchiveTest, TheDefaultAndNullStylesRoundTrip)
{
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    const Ref<KRSStylesheet> read = this->read(write(), false);
    ASSERT_TRUE(read);
    KRSStyle* standard = read->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
    ASSERT_TRUE(standard);
    EXPECT_TRUE(standard->isEqual(sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier())));
    EXPECT_TRUE(read->styleWithIdentifier(KRWPParagraphStyle::nullStyleIdentifier()));
}

TEST_F(KRWPParagraphStyleArchiveTest, ADowngradedCopyLosesItsListStyleAndTheLiveStyleKeepsIt)
{
    KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    KRSStyle* list = sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier());
    add(QStringLiteral("listed"), {{KRWPListStyleProperty(), Ref<Object>::retain(list)}});
    add(QStringLiteral("plain"), {{KRWPFontSizeProperty(), Number::fromFloat(10)}});
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    const Ref<KRSDowngradeStylesheet> downgrade = KRSDowngradeStylesheet::make(*sheet, *archiver);
    for (const char* identifier : {"listed", "plain"}) {
        const Ref<KRWPParagraphStyle> live = objectCast<KRWPParagraphStyle>(
            Ref<KRSStyle>::retain(sheet->styleWithIdentifier(QString::fromLatin1(identifier))));
        live->removeListStylePropertyWithDowngradeStylesheet(downgrade.get());
    }
    KRSStyle* listed = sheet->styleWithIdentifier(QStringLiteral("listed"));
    EXPECT_TRUE(listed->overridesProperty(KRWPListStyleProperty()));
    EXPECT_FALSE(downgrade->replacementForStyle(listed)->overridesProperty(KRWPListStyleProperty()));
    KRSStyle* plain = sheet->styleWithIdentifier(QStringLiteral("plain"));
    EXPECT_TRUE(downgrade->replacementForStyle(plain)->overridesProperty(KRWPFontSizeProperty()));
}
