#include "KRWPCharacterStyle.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPFloatDelta.h"
#include "KRWPFontError.h"
#include "KRWPStyles.h"
#include "KRWPTextStyleProperties.h"

#include "KRRArchiving.h"
#include "KRRShadow.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAErrorWrapper.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "FixtureFonts.h"
#include "ScrivelArchiveSupport.h"
#include "TestSupport.h"

#include "Array.h"
#include "Color.h"
#include "Data.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <libxml/parser.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A stylesheet of character styles written as a document and read back at a chosen version.
class KRWPCharacterStyleArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::addFixtureFonts();
        scriveltest::ensureTextArchiving();
        KRWPCharacterStyle::registerClass();
        sheet = KRSStylesheet::make();
    }

    KRSStyle* add(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), identifier, identifier,
                                                        QString(), map.get(), false);
        return style.get();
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

    // Reads the document as one of that version; the unarchiver stays for its errors and metadata.
    Ref<KRSStylesheet> read(QByteArray text, KRAVersion version = 0)
    {
        if (version) {
            const QString stored = QString::number(kraxmlDowngradeDocumentVersion(version));
            text = QString::fromUtf8(text)
                       .replace(QRegularExpression(QStringLiteral("kr:version=\"\\d+\"")),
                                QStringLiteral("kr:version=\"%1\"").arg(stored))
                       .toUtf8();
        }
        if (doc)
            xmlFreeDoc(doc);
        doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        EXPECT_TRUE(doc);
        unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        return objectCast<KRSStylesheet>(
            unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xmlDocGetRootElement(doc)));
    }

    void TearDown() override
    {
        unarchiver = nullptr;
        if (doc)
            xmlFreeDoc(doc);
    }

    QStringList errorNames() const
    {
        QStringList names;
        const Ref<Array> errors = unarchiver->errors();
        for (std::size_t i = 0; errors && i < errors->count(); ++i)
            names.append(objectCast<KRAError>(errors->objectAtIndex(i))->name());
        return names;
    }

    static QString fontNameOf(const KRSStylesheet& sheet, const char* identifier)
    {
        KRSStyle* style = sheet.styleWithIdentifier(QString::fromLatin1(identifier));
        const Ref<Object> value = style ? style->overrideValueForProperty(KRWPFontNameProperty()) : nullptr;
        return value ? value->description() : QStringLiteral("(none)");
    }

    static QByteArray packed(std::initializer_list<std::uint16_t> values)
    {
        QByteArray bytes(qsizetype(values.size() * 2), '\0');
        std::memcpy(bytes.data(), values.begin(), values.size() * 2);
        return bytes;
    }

    Ref<KRSStylesheet> sheet;
    Ref<KRAXMLUnarchiver> unarchiver;
    xmlDocPtr doc = nullptr;
};

} // namespace

TEST_F(KRWPCharacterStyleArchiveTest, DefaultValuesAreWrittenAsEmptyElementsButExplicitNilsWithTheirValue)
{
    add(QStringLiteral("sized"), {{KRWPFontSizeProperty(), Number::fromFloat(12)},
                                  {KRWPUnderlineColorProperty(), Ref<Object>::retain(KRSStyle::nullValue())},
                                  {KRWPKerningProperty(), KRWPFloatDelta::numberWithFloat(0.5f)}});
    const QByteArray written = write();
    EXPECT_TRUE(written.contains("<kr:fontSize/>")) << written.constData();
    EXPECT_TRUE(written.contains("<kr:underlineColor>")) << written.constData();
    EXPECT_TRUE(written.contains("<kr:fdelta ")) << written.constData();
    const Ref<KRSStylesheet> back = read(written);
    ASSERT_TRUE(back);
    KRSStyle* sized = back->styleWithIdentifier(QStringLiteral("sized"));
    ASSERT_TRUE(sized);
    const auto* size = dynamic_cast<const Number*>(sized->overrideValueForProperty(KRWPFontSizeProperty()).get());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->floatValue(), 12.0f);
    EXPECT_EQ(sized->overrideValueForProperty(KRWPUnderlineColorProperty()).get(), KRSStyle::nullValue());
    const auto* delta = dynamic_cast<const KRWPFloatDelta*>(sized->overrideValueForProperty(KRWPKerningProperty()).get());
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->floatValue(), 0.5f);
    EXPECT_TRUE(errorNames().isEmpty());
}

TEST_F(KRWPCharacterStyleArchiveTest, FontFeaturesAreBigEndianInTheArchiveAndConformedOnReading)
{
    add(QStringLiteral("featured"), {{KRWPKEMBFontFeaturesProperty(), Data::make(packed({1, 2, 3, 4}))}});
    const QByteArray written = write();
    // 00 01 00 02 00 03 00 04 in base64.
    EXPECT_TRUE(written.contains("AAEAAgADAAQ=")) << written.constData();
    auto featuresOf = [&](const Ref<KRSStylesheet>& back) {
        KRSStyle* style = back ? back->styleWithIdentifier(QStringLiteral("featured")) : nullptr;
        const auto* data = style ? dynamic_cast<const Data*>(style->overrideValueForProperty(KRWPKEMBFontFeaturesProperty()).get())
                                 : nullptr;
        return data ? data->bytes() : QByteArray("(none)");
    };
    EXPECT_EQ(featuresOf(read(written, 92008101400ULL)), packed({1, 2, 3, 4}));
    // Older documents are swapped only when their zero bytes say big-endian.
    EXPECT_EQ(featuresOf(read(written, 92008101399ULL)), packed({1, 2, 3, 4}));
    QByteArray hostOrder = written;
    hostOrder.replace("AAEAAgADAAQ=", QByteArray(QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00", 8).toBase64()));
    EXPECT_EQ(featuresOf(read(hostOrder, 92008101399ULL)), packed({1, 2, 3, 4}));
    EXPECT_EQ(featuresOf(read(hostOrder, 92008101400ULL)), packed({0x100, 0x200, 0x300, 0x400}));
}

TEST_F(KRWPCharacterStyleArchiveTest, FontNamesAreValidatedOncePerNameAndRead)
{
    add(QStringLiteral("a"), {{KRWPFontNameProperty(), str(QStringLiteral("Arial"))}});
    add(QStringLiteral("b"), {{KRWPFontNameProperty(), str(QStringLiteral("Arial"))}});
    add(QStringLiteral("family"), {{KRWPFontNameProperty(), str(QStringLiteral("DejaVu Sans"))}});
    add(QStringLiteral("quiet"), {{KRWPFontNameProperty(), str(QStringLiteral("HelveticaNeue-Bold"))}});
    add(QStringLiteral("missing"), {{KRWPFontNameProperty(), str(QStringLiteral("TolvaneNoSuchFace"))}});
    add(QStringLiteral("kept"), {{KRWPFontNameProperty(), str(QStringLiteral("Helvetica"))}});
    add(QStringLiteral("invisible"), {{KRWPFontNameProperty(), str(QStringLiteral(".Invis"))}});
    const Ref<KRSStylesheet> back = read(write());
    ASSERT_TRUE(back);

    // One report for the substituted name, though two styles use it; both take the substitute.
    const QStringList names = errorNames();
    EXPECT_EQ(names.count(QStringLiteral("Substituted Font")), 1) << names.join(u',').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("Missing Font")), 1);
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(fontNameOf(*back, "a"), QStringLiteral("NimbusSans-Regular"));
    EXPECT_EQ(fontNameOf(*back, "b"), QStringLiteral("NimbusSans-Regular"));
    // Spaces and case alone: mapped silently.
    EXPECT_EQ(fontNameOf(*back, "family"), QStringLiteral("DejaVuSans"));
    // A quiet replacement: mapped, with the bold the table asks for, unreported.
    EXPECT_EQ(fontNameOf(*back, "quiet"), QStringLiteral("Helvetica"));
    const auto* bold = dynamic_cast<const Number*>(
        back->styleWithIdentifier(QStringLiteral("quiet"))->overrideValueForProperty(KRWPFontBoldProperty()).get());
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->boolValue());
    EXPECT_EQ(fontNameOf(*back, "missing"), QStringLiteral("TolvaneNoSuchFace"));
    EXPECT_EQ(fontNameOf(*back, "kept"), QStringLiteral("Helvetica"));
    EXPECT_FALSE(back->styleWithIdentifier(QStringLiteral("invisible")));

    const Ref<Array> errors = unarchiver->errors();
    for (std::size_t i = 0; i < errors->count(); ++i) {
        Ref<KRAError> error = objectCast<KRAError>(errors->objectAtIndex(i));
        if (auto* wrapper = dynamic_cast<KRAErrorWrapper*>(error.get()))
            error = wrapper->rootError();
        if (auto* missing = dynamic_cast<KRWPFontError*>(error.get())) {
            EXPECT_EQ(missing->missingFontName(), QStringLiteral("TolvaneNoSuchFace"));
            EXPECT_EQ(missing->severity(), 1);
        } else {
            EXPECT_EQ(error->severity(), 0);
            EXPECT_EQ(error->description(),
                      QString::fromUtf8("The font \u201CNimbusSans-Regular\u201D was substituted for the missing font "
                                        "\u201CArial.\u201D"));
        }
    }
    EXPECT_TRUE(unarchiver->boolValueOfMetadataForKey(KRWPCharacterStyle::fontValidationChangedLayoutKey()));
}

TEST_F(KRWPCharacterStyleArchiveTest, OlderDocumentsUpgradeShadowsAndFontWeights)
{
    add(QStringLiteral("heavy"), {{KRWPFontNameProperty(), str(QStringLiteral("Roboto-Bold"))},
                                  {KRWPFontBoldProperty(), Number::fromBool(false)},
                                  {KRWPShadowProperty(), Ref<Object>::retain(KRSStyle::nullValue())}});
    const QByteArray written = write();
    const Ref<KRSStylesheet> old = read(written, 72007061399ULL);
    ASSERT_TRUE(old);
    EXPECT_EQ(fontNameOf(*old, "heavy"), QStringLiteral("Roboto-Regular"));
    EXPECT_EQ(old->styleWithIdentifier(QStringLiteral("heavy"))->overrideValueForProperty(KRWPShadowProperty()).get(),
              KRRShadow::nullShadow().get());
    const Ref<KRSStylesheet> current = read(written, 72007061400ULL);
    ASSERT_TRUE(current);
    EXPECT_EQ(fontNameOf(*current, "heavy"), QStringLiteral("Roboto-Bold"));
}

TEST_F(KRWPCharacterStyleArchiveTest, StyleReferencesAreTheIdentifierOrTheArchiveIdentifier)
{
    KRSStyle* named = add(QStringLiteral("emphasis"), {});
    Ref<KRSStyle> anonymous = KRSStyle::createAs<KRWPCharacterStyle>(QString(), QString(), QString(), nullptr);
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr span = xmlNewChild(root, KeyrackNamespace, BAD_CAST "span", nullptr);
    KRWPStyleArchiveForWP(*named, *archiver, span, "style");
    xmlChar* value = xmlGetNsProp(span, BAD_CAST "style", KeyrackNamespace->href);
    ASSERT_TRUE(value);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "emphasis");
    xmlFree(value);

    // A style the archive has not written has no identifier to refer to: nothing is written.
    testsupport::CapturedLog log;
    xmlNodePtr other = xmlNewChild(root, KeyrackNamespace, BAD_CAST "span", nullptr);
    KRWPStyleArchiveForWP(*anonymous, *archiver, other, "style");
    EXPECT_FALSE(xmlHasNsProp(other, BAD_CAST "style", KeyrackNamespace->href));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Unidentified style was not assigned a UID")));
}
