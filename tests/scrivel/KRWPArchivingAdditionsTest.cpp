#include "KRWPArchiveNames.h"
#include "KRWPArchivingAdditions.h"

#include "KRWPCharacterStyle.h"
#include "KRWPStorage.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"

#include "Data.h"

#include "TestSupport.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class KRWPArchivingAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!KRAHasBeenInitialized())
            KRAInit();
        KRWPInitArchivingClassToElementNameMappings();
        m_doc = xmlNewDoc(BAD_CAST "1.0");
        m_root = xmlNewDocNode(m_doc, nullptr, BAD_CAST "udata", nullptr);
        xmlDocSetRootElement(m_doc, m_root);
    }
    void TearDown() override { xmlFreeDoc(m_doc); }

    xmlDocPtr m_doc = nullptr;
    xmlNodePtr m_root = nullptr;
};

TEST_F(KRWPArchivingAdditionsTest, SmallDataGoesIntoTheAttributeAndLargeDataIntoLines)
{
    QByteArray small(64, 'x');
    KRWPWriteDataToElement(small, m_root);
    xmlChar* attribute = xmlGetProp(m_root, BAD_CAST "b64data");
    ASSERT_NE(attribute, nullptr);
    xmlFree(attribute);
    EXPECT_EQ(m_root->children, nullptr);
    EXPECT_EQ(KRWPDataFromElement(m_root), small);

    xmlNodePtr large = xmlNewChild(m_root, nullptr, BAD_CAST "mdata", nullptr);
    QByteArray bytes(65, '\0');
    for (int i = 0; i < 65; ++i)
        bytes[i] = char(i * 7);
    KRWPWriteDataToElement(bytes, large);
    EXPECT_EQ(xmlHasProp(large, BAD_CAST "b64data"), nullptr);
    xmlChar* content = xmlNodeGetContent(large);
    const QByteArray text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 68);
    EXPECT_EQ(lines[1].size(), 21);
    EXPECT_EQ(lines[1][0], '\t');
    EXPECT_EQ(KRWPDataFromElement(large), bytes);

    xmlNodePtr empty = xmlNewChild(m_root, nullptr, BAD_CAST "udata", nullptr);
    KRWPWriteDataToElement(QByteArray(), empty);
    EXPECT_EQ(empty->properties, nullptr);
    EXPECT_TRUE(KRWPDataFromElement(empty).isEmpty());
}

TEST_F(KRWPArchivingAdditionsTest, DecodesBase64Forgivingly)
{
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"QQ==", QByteArray("A")},       {"QUI=", QByteArray("AB")},  {"QU\n\t\tJD", QByteArray("ABC")},
        {"<QUJD", QByteArray()},         {"QUJDQQ", QByteArray("ABC")}, {"QU\xC3\xA9JD", QByteArray("ABC")},
        {"", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KRWPDataFromBase64Text(c.text), c.bytes);
    }
    QByteArray target("pre");
    KR_XMLPlistAppendDataUsingBase64(target, QByteArray("ABC"), 1);
    EXPECT_EQ(target, QByteArray("preQUJD"));
}

TEST_F(KRWPArchivingAdditionsTest, WritesElementKindCodesForTheVersion)
{
    struct Case {
        std::uint32_t kinds;
        KRAVersion version;
        const char* codes;
        std::uint32_t remaining;
    };
    const Case cases[] = {
        {0x7F, 92008020800ULL, "Gx", 0},        {0x7F, 72006111000ULL, "mstcax", 0x40},
        {0x3F00, 92008020800ULL, "*", 0},       {0x3F00, 72006111000ULL, "hAfMTb", 0},
        {0xF8000, 92008020800ULL, "~", 0},      {0xF8000, 72006111000ULL, "Y;FS#", 0},
        {0x80000000, 92008020800ULL, "", 0x80000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        std::uint32_t remaining = 1;
        EXPECT_EQ(KRWPElementKindCodes(c.kinds, c.version, &remaining), QByteArray(c.codes));
        EXPECT_EQ(remaining, c.remaining);
    }
    EXPECT_EQ(KRWPElementKindsFromCodes("Gx"), 0x7Fu);
}

TEST_F(KRWPArchivingAdditionsTest, RepeatedElementKindCodesOrMasksAreProgrammingErrors)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    // The archive's own table has no repeat; a write goes through the check without a report.
    KRWPCheckElementKindTableOnce();
    EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Duplicate element kind")));

    const KRWPElementKindEntry sound[] = {{'G', 0x5F, 0}, {'m', 0x1, 0}, {'s', 0x2, 0}};
    EXPECT_TRUE(KRWPCheckElementKindTable(sound, 3));
    const KRWPElementKindEntry repeated[] = {{'m', 0x1, 0}, {'s', 0x2, 0}, {'m', 0x4, 0}, {'t', 0x2, 0}};
    EXPECT_FALSE(KRWPCheckElementKindTable(repeated, 4));
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Duplicate element kind charaacter 'm' in entries 0 and 2")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Duplicate element kind mask '0x000002' in entries 1 and 3")));
}

TEST_F(KRWPArchivingAdditionsTest, RegistersTheTextClassesOnce)
{
    KRWPInitArchivingClassToElementNameMappings();
    EXPECT_EQ(kraxmlClassForName("characterstyle"), &KRWPCharacterStyle::staticClass());
    EXPECT_EQ(kraxmlClassForName("text-storage"), &KRWPStorage::staticClass());
    EXPECT_STREQ(kraxmlNameForClass(Data::staticClass()), "udata");
    EXPECT_STREQ(sWPKindNames[3], "textbox");
    EXPECT_STREQ(sKRWPChangeKindNames[19], "varf");
    EXPECT_STREQ(sKRWPStorageTableIndexNames[17].name, "pflg");
}

} // namespace
