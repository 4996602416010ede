#include "KRWPStorageArchiver.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPContentsArchiving.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPStorageUnarchiver.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCoding.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRVPasteboardAssistant.h"
#include "KRVPasteboardObject.h"
#include "KRVXMLArchiverForPB.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include "Array.h"
#include "MutableData.h"
#include "Pasteboard.h"
#include "String.h"
#include "Value.h"
#include "KRUPointerKeyDictionary.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A field that writes its label and may ask to be stored out of the text.
class ArchivedField : public KRWPSmartField {
    TV_OBJECT(ArchivedField)
public:
    static Ref<ArchivedField> make(const QString& label, bool outOfBand = false)
    {
        auto field = Ref<ArchivedField>::adopt(new ArchivedField);
        field->m_label = label;
        field->m_outOfBand = outOfBand;
        return field;
    }
    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion) override
    {
        SetStringValueOfAttributeOrRaise(node, "label", m_label);
    }
    bool archiveOutOfBandWithVersion(KRAVersion) const override { return m_outOfBand; }

protected:
    ArchivedField() = default;
    ~ArchivedField() override = default;

private:
    QString m_label;
    bool m_outOfBand = false;
};

/// An attachment that writes itself as attributes of an empty element in the text.
class SmallAttachment : public KRWPAttachment {
    TV_OBJECT(SmallAttachment)
public:
    static Ref<SmallAttachment> make() { return Ref<SmallAttachment>::adopt(new SmallAttachment); }
    bool archivesToXMLAttributes() const override { return true; }
    void encodeToXMLAttributesWithArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion) override
    {
        SetIntValueOfAttributeOrRaise(node, "n", 7);
    }

protected:
    SmallAttachment() = default;
    ~SmallAttachment() override = default;
};

/// A table-of-contents entry that writes the text it covers itself, as fields of other
/// programs on the text library do.
class ContentsEntry : public KRWPSmartField, public KRWPContentsArchiving {
    TV_OBJECT(ContentsEntry)
public:
    static Ref<ContentsEntry> make() { return Ref<ContentsEntry>::adopt(new ContentsEntry); }
    std::uint32_t attributeTableType() const override { return 14; }
    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion) override
    {
        SetStringValueOfAttributeOrRaise(node, "level", QStringLiteral("1"));
    }
    void archiveContentsInRange(Range range, xmlNodePtr node, KRWPStorageArchiver& archiver) override
    {
        ranges.push_back(range);
        archiver.writeParagraphsInRange(range, node);
    }
    std::vector<Range> ranges;

protected:
    ContentsEntry() = default;
    ~ContentsEntry() override = default;
};

} // namespace

TV_DEFINE_CLASS(ArchivedField, KRWPSmartField)
TV_DEFINE_CLASS(SmallAttachment, KRWPAttachment)
TV_DEFINE_CLASS(ContentsEntry, KRWPSmartField)

namespace {

void registerTestClasses()
{
    static const bool done = [] {
        ensureTextArchiving();
        kraxmlRegisterClassNamePair(ArchivedField::staticClass(), "test-field");
        kraxmlRegisterClassNamePair(SmallAttachment::staticClass(), "small-attachment");
        kraxmlRegisterClassNamePair(ContentsEntry::staticClass(), "test-contents");
        return true;
    }();
    (void)done;
}

/// One archive with a "text-storage" element to write into.
struct Archive {
    explicit Archive(KRAVersion version = KRACurrentArchivedVersions.documentVersion)
    {
        registerTestClasses();
        archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRAArchivedVersions{version, version},
                                          KRASaveAsType, 0);
        xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
        element = xmlNewChild(root, KeyrackNamespace, BAD_CAST "text-storage", nullptr);
    }
    QString dump() const { return CreateStringFromUnformattedNodeDump(element); }

    Ref<KRAXMLArchiver> archiver;
    xmlNodePtr element = nullptr;
};

/// The element's content with the "kr:" prefix and the namespace declarations left out, so
/// that expectations read as the tree itself.
QString content(xmlNodePtr element)
{
    QString text = CreateStringFromUnformattedNodeDump(element);
    text.remove(QStringLiteral("kr:"));
    const qsizetype open = text.indexOf(QLatin1Char('>'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('<'));
    return open < 0 || close <= open ? QString() : text.mid(open + 1, close - open - 1);
}

QString writeAll(KRWPStorage& storage, KRAVersion version = KRACurrentArchivedVersions.documentVersion)
{
    Archive archive(version);
    KRWPStorageArchiver archiver(storage, *archive.archiver, archive.element);
    EXPECT_TRUE(archiver.writeAll());
    return content(archive.element);
}

Ref<KRSStyle> paragraphStyle(KRSStylesheet& sheet, const QString& identifier)
{
    KRWPParagraphStyle::registerClass();
    Ref<KRSStyle> style = KRSStyle::createAs<KRWPParagraphStyle>(identifier, identifier, QString(), nullptr);
    sheet.addStyle(style.get());
    return style;
}

Ref<KRSStyle> characterStyle(KRSStylesheet& sheet, const QString& identifier)
{
    KRWPCharacterStyle::registerClass();
    Ref<KRSStyle> style = KRSStyle::createAs<KRWPCharacterStyle>(identifier, identifier, QString(), nullptr);
    sheet.addStyle(style.get());
    return style;
}

Ref<KRWPStorage> textBox(KRSStylesheet& sheet, const QString& text)
{
    return KRWPStorage::create(&sheet, KRWPStorageKindTextBox, text);
}

} // namespace

TEST(KRWPStorageArchiverTest, AnEmptyTextIsOneEmptyParagraphWithTheFirstParagraphsStyle)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QString());
    EXPECT_EQ(writeAll(*storage), QStringLiteral("<text-body><p style=\"paragraph-style-default\"/></text-body>"));
}

TEST(KRWPStorageArchiverTest, AnEmptyBodyHoldsItsParagraphInOneSectionAndOneLayout)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody);
    Archive archive;
    KRWPStorageArchiver archiver(*body, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    xmlNodePtr textBody = FirstElementNamed(archive.element, KeyrackNamespace, "text-body");
    ASSERT_TRUE(textBody);
    xmlNodePtr section = FirstElementNamed(textBody, KeyrackNamespace, "section");
    ASSERT_TRUE(section);
    EXPECT_FALSE(NextElementNamed(section, KeyrackNamespace, "section"));
    xmlNodePtr layout = FirstElementNamed(section, KeyrackNamespace, "layout");
    ASSERT_TRUE(layout);
    EXPECT_FALSE(NextElementNamed(layout, KeyrackNamespace, "layout"));
    EXPECT_EQ(StringValueOfAttribute(layout, KeyrackNamespace, "style"), QStringLiteral("layout-style-default"));
    EXPECT_EQ(content(layout), QStringLiteral("<p style=\"paragraph-style-default\"/>"));
}

TEST(KRWPStorageArchiverTest, ContentsEntriesWriteTheTextTheyCoverAndOtherEntriesChangeNothing)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto layoutOf = [](KRWPStorage& body, const std::vector<Range>& ranges) {
        Archive archive;
        KRWPStorageArchiver archiver(body, *archive.archiver, archive.element);
        EXPECT_TRUE(ranges.empty() ? archiver.writeAll() : archiver.writeRanges(ranges));
        xmlNodePtr textBody = FirstElementNamed(archive.element, KeyrackNamespace, "text-body");
        xmlNodePtr section = textBody ? FirstElementNamed(textBody, KeyrackNamespace, "section") : nullptr;
        xmlNodePtr layout = section ? FirstElementNamed(section, KeyrackNamespace, "layout") : nullptr;
        return layout ? content(layout).toStdString() : std::string();
    };
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("ab\ncd\nef"));
    const std::string plain = layoutOf(*body, {});
    ASSERT_FALSE(plain.empty());

    const QString p = QStringLiteral("<p style=\"paragraph-style-default\">");
    // An entry that does not write its contents is an inline field of whole paragraphs, which
    // are neither split nor continued.
    Ref<ArchivedField> other = ArchivedField::make(QStringLiteral("x"));
    body->createAttributeTable(kTOCTable)->AddObjectForRange(other.get(), {3, 3});
    EXPECT_EQ(layoutOf(*body, {}),
              (p + "ab<br/></p>" + p + "<test-field label=\"x\">cd<br/></test-field></p>" + p + "ef</p>").toStdString());

    // One that does holds the paragraphs it writes, in which it stands as a field as well.
    Ref<ContentsEntry> entry = ContentsEntry::make();
    body->attributeTable(kTOCTable)->SetEffectiveObjectForRange(entry.get(), {3, 3});
    EXPECT_EQ(layoutOf(*body, {}), (p + "ab<br/></p><test-contents level=\"1\">" + p
                                    + "<test-contents level=\"1\">cd<br/></test-contents></p></test-contents>" + p
                                    + "ef</p>")
                                       .toStdString());
    ASSERT_EQ(entry->ranges.size(), 1u);
    EXPECT_EQ(entry->ranges[0], (Range{3, 3}));

    // Written only in part, the entry's text is plain paragraphs.
    entry->ranges.clear();
    EXPECT_EQ(layoutOf(*body, {{0, 4}}).find("<test-contents level=\"1\"><p"), std::string::npos);
    EXPECT_TRUE(entry->ranges.empty());
}

TEST(KRWPStorageArchiverTest, ParagraphsEndWithTheirBreakAndATrailingBreakAddsAnEmptyParagraph)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    const QString p = QStringLiteral("<p style=\"paragraph-style-default\">");
    struct Case {
        const char* text;
        QString expected;
    } cases[] = {
        {"ab\ncd", "<text-body>" + p + "ab<br/></p>" + p + "cd</p></text-body>"},
        {"ab\n", "<text-body>" + p + "ab<br/></p><p style=\"paragraph-style-default\"/></text-body>"},
        {"a\tb", "<text-body>" + p + "a<tab/>b</p></text-body>"},
    };
    for (const Case& c : cases) {
        Ref<KRWPStorage> storage = textBox(*sheet, QString::fromLatin1(c.text));
        EXPECT_EQ(writeAll(*storage), c.expected) << c.text;
    }
}

TEST(KRWPStorageArchiverTest, ControlCharactersBecomeBreakElementsOrAreDroppedWithALogLine)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    const QString p = QStringLiteral("<p style=\"paragraph-style-default\">");
    struct Case {
        char16_t character;
        QString written;
        bool logged;
    } cases[] = {
        {0x0001, p + "ab</p>", true},
        {0x0003, p + "ab</p>", true},
        {0x0008, p + "ab</p>", true},
        {0x001F, p + "ab</p>", true},
        {0x0000, p + "ab</p>", false},
        {0x2028, p + "a<lnbr/>b</p>", false},
        {0x000B, p + "a<intratopicbr/></p>" + p + "b</p>", false},
        {0x000D, p + "a<crbr/></p>" + p + "b</p>", false},
    };
    for (const Case& c : cases) {
        ScopedLogLevel verbose(10);
        testsupport::CapturedLog log;
        QString text = QStringLiteral("a");
        text += QChar(c.character);
        text += QLatin1Char('b');
        Ref<KRWPStorage> storage = textBox(*sheet, text);
        EXPECT_EQ(writeAll(*storage), "<text-body>" + c.written + "</text-body>") << int(c.character);
        EXPECT_EQ(log.messages().join(QLatin1Char('\n'))
                      .contains(QStringLiteral("Encountered unrecognized BREAK character in text stream (ignored)")),
                  c.logged)
            << int(c.character);
    }
}

TEST(KRWPStorageArchiverTest, AHiddenBreakIsWrittenAsTheRealBreakItsBackupRecordKeeps)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> held = paragraphStyle(*sheet, QStringLiteral("Held"));
    // The deleted break at 2 kept the paragraph it ended: the text after it is that paragraph.
    Ref<KRWPStorage> backed = textBox(*sheet, QString::fromUtf16(u"ab\u000Fcd"));
    KRWPAttributeTable* backups = backed->createAttributeTable(kParagraphBackupTable);
    backups->InsertObjectAndOffsetAtIndex(held.get(), 2, 0);
    backups->SetFlagsAndLevelAndBackupBreak(0, 0, 0, 0x0A, false);
    EXPECT_EQ(writeAll(*backed), QStringLiteral("<text-body><p style=\"paragraph-style-default\">ab<br/></p>"
                                                "<p style=\"Held\">cd</p></text-body>"));

    Ref<KRWPStorage> bare = textBox(*sheet, QString::fromUtf16(u"ab\u000Fcd"));
    EXPECT_EQ(writeAll(*bare), QStringLiteral("<text-body><p style=\"paragraph-style-default\">abcd</p></text-body>"));
}

TEST(KRWPStorageArchiverTest, LongTextGoesOutInWindowsAsOneTextRunKeepingSurrogatePairsWhole)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    QString text(10000, QLatin1Char('x'));
    // A pair across the end of the first window.
    text[4095] = QChar(0xD83D);
    text[4096] = QChar(0xDE00);
    Ref<KRWPStorage> storage = textBox(*sheet, text);
    Archive archive;
    KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    xmlNodePtr p = FirstElementNamed(FirstElementNamed(archive.element, KeyrackNamespace, "text-body"),
                                     KeyrackNamespace, "p");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->children);
    EXPECT_EQ(p->children, p->last) << "one text run";
    const QString written = QString::fromUtf8(reinterpret_cast<const char*>(p->children->content));
    EXPECT_EQ(written, text);
    // The run's buffers belong to the archive and are reused by the next storage archiver.
    auto utf8 = objectCast<MutableData>(archive.archiver->metadataForKey(kKRWPArchivingMetaDataKey_UTF8BufferData));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->length(), 24576);
    KRWPStorageArchiver second(*storage, *archive.archiver, archive.element);
    EXPECT_EQ(archive.archiver->metadataForKey(kKRWPArchivingMetaDataKey_UTF8BufferData).get(), utf8.get());
}

TEST(KRWPStorageArchiverTest, CharacterStyleRunsAreSpansAndARunAtTheEndLeavesAnEmptySpan)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> bold = characterStyle(*sheet, QStringLiteral("Bold"));
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcd"));
    storage->addObject(bold.get(), kCharacterTable, {1, 2});
    EXPECT_EQ(writeAll(*storage), QStringLiteral("<text-body><p style=\"paragraph-style-default\">a"
                                                 "<span style=\"Bold\">bc</span>d</p></text-body>"));

    Ref<KRWPStorage> empty = textBox(*sheet, QString());
    empty->addObject(bold.get(), kCharacterTable, {0, 0});
    EXPECT_EQ(writeAll(*empty), QStringLiteral("<text-body><p style=\"paragraph-style-default\">"
                                               "<span style=\"Bold\"/></p></text-body>"));
}

TEST(KRWPStorageArchiverTest, ParagraphFlagsAndLevelsFollowTheirVersionGates)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("a"));
    storage->setParagraphFlagsAtParIndex(0x1 | 0x2 | 0x4 | 0x10, 0);
    storage->setParagraphLevelAtParIndex(2, 0);
    struct Case {
        KRAVersion version;
        const char* attributes;
    } cases[] = {
        {92008030000ULL, " restart-list=\"true\" list-level=\"2\""},
        {92008030100ULL, " restart-list=\"true\" outline-collapse=\"true\" list-level=\"2\""},
        {92008032800ULL, " restart-list=\"true\" outline-collapse=\"true\" outline-hidden=\"true\" list-level=\"2\""},
    };
    for (const Case& c : cases) {
        ScopedLogLevel verbose(10);
        testsupport::CapturedLog log;
        const QString expected = QStringLiteral("<text-body><p style=\"paragraph-style-default\"")
            + QString::fromLatin1(c.attributes) + QStringLiteral(">a</p></text-body>");
        EXPECT_EQ(writeAll(*storage, c.version), expected) << c.version;
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Unknown bits in paragraph flags (0x00000017) will not be archived")));
    }
}

TEST(KRWPStorageArchiverTest, SelectionsBecomeWayPointsWithAnEndBeforeACaretAtTheSameIndex)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcdefgh"));
    Archive archive;
    auto selections = KRUPointerKeyDictionary::make();
    selections->setObject(Array::make({Value::fromRange({2, 4}), Value::fromRange({6, 0})}), storage);
    archive.archiver->setMetadata(selections, kKRWPArchivingMetaDataKey_SelectionDictionary);
    KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    EXPECT_EQ(content(archive.element),
              QStringLiteral("<text-body><p style=\"paragraph-style-default\">ab<selection-start/>cdef"
                             "<selection-end/><insertion-point/>gh</p></text-body>"));

    // A caret at the end of the text stands in the text body after the last block.
    Archive atEnd;
    auto caret = KRUPointerKeyDictionary::make();
    caret->setObject(Array::make({Value::fromRange({8, 0})}), storage);
    atEnd.archiver->setMetadata(caret, kKRWPArchivingMetaDataKey_SelectionDictionary);
    KRWPStorageArchiver endArchiver(*storage, *atEnd.archiver, atEnd.element);
    ASSERT_TRUE(endArchiver.writeAll());
    EXPECT_EQ(content(atEnd.element),
              QStringLiteral("<text-body><p style=\"paragraph-style-default\">abcdefgh</p><insertion-point/>"
                             "</text-body>"));
}

TEST(KRWPStorageArchiverTest, SecondRangeStartingInsideAParagraphContinuesIt)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcdef"));
    Archive archive;
    KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeRanges({{1, 2}, {4, 2}}));
    EXPECT_EQ(content(archive.element),
              QStringLiteral("<text-body><p style=\"paragraph-style-default\">bc</p></text-body>"
                             "<text-body><p style=\"paragraph-style-default\" cont=\"true\">ef</p></text-body>"));
}

TEST(KRWPStorageArchiverTest, AFieldSplitBetweenRangesIsWrittenWholeWithAnIdentifierThenAsAReference)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcdef"));
    Ref<ArchivedField> field = ArchivedField::make(QStringLiteral("f"));
    storage->addSmartField(field.get(), {1, 4});
    Archive archive;
    KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element, nullptr, true);
    ASSERT_TRUE(archiver.writeRanges({{0, 3}, {3, 3}}));
    const QString written = content(archive.element);
    const qsizetype full = written.indexOf(QStringLiteral("<test-field label=\"f\" kra:ID="));
    const qsizetype reference = written.indexOf(QStringLiteral("<test-field-ref kra:IDREF="));
    ASSERT_GE(full, 0) << qPrintable(written);
    ASSERT_GT(reference, full) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("\">bc</test-field></p>")));
    EXPECT_TRUE(written.contains(QStringLiteral("\">de</test-field-ref>f</p>")));

    // Without splitting, a field the range cuts leaves plain text.
    Archive whole;
    KRWPStorageArchiver unsplit(*storage, *whole.archiver, whole.element);
    ASSERT_TRUE(unsplit.writeRanges({{0, 3}}));
    EXPECT_EQ(content(whole.element), QStringLiteral("<text-body><p style=\"paragraph-style-default\">abc</p></text-body>"));
}

TEST(KRWPStorageArchiverTest, AFieldStoredOutOfTheTextSitsInFieldsAndTheTextHoldsItsReference)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abc"));
    Ref<ArchivedField> field = ArchivedField::make(QStringLiteral("m"), true);
    storage->addSmartField(field.get(), {1, 1});
    Archive archive;
    xmlNewChild(archive.element, KeyrackNamespace, BAD_CAST "stylesheet-ref", nullptr);
    KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    const QString written = content(archive.element);
    EXPECT_TRUE(written.startsWith(QStringLiteral("<stylesheet-ref/><fields><test-field label=\"m\" kra:ID=")))
        << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("\">b</test-field-ref>c</p>"))) << qPrintable(written);
}

TEST(KRWPStorageArchiverTest, ASmallAttachmentStandsInPlaceOfItsAnchor)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("ab"));
    Ref<SmallAttachment> attachment = SmallAttachment::make();
    storage->insertAttachmentOrFootnote(attachment.get(), 1);
    const QString written = writeAll(*storage);
    EXPECT_TRUE(written.contains(QStringLiteral(">a<small-attachment n=\"7\"/>b</p>"))) << qPrintable(written);
}

TEST(KRWPStorageArchiverTest, TwoSavesOfOneTextAreByteIdentical)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> bold = characterStyle(*sheet, QStringLiteral("Bold"));
    Ref<KRSStyle> heading = paragraphStyle(*sheet, QStringLiteral("Heading"));
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("one\ntwo three\n"));
    storage->addObject(bold.get(), kCharacterTable, {5, 3});
    storage->addObject(heading.get(), kParagraphTable, {0, 4});
    Ref<ArchivedField> field = ArchivedField::make(QStringLiteral("x"));
    storage->addSmartField(field.get(), {9, 2});
    Archive first;
    Archive second;
    KRWPStorageArchiver a(*storage, *first.archiver, first.element);
    KRWPStorageArchiver b(*storage, *second.archiver, second.element);
    ASSERT_TRUE(a.writeAll());
    ASSERT_TRUE(b.writeAll());
    EXPECT_EQ(first.dump(), second.dump());
    EXPECT_TRUE(first.dump().contains(QStringLiteral("Heading")));
}

TEST(KRWPStorageArchiverTest, VersionsTooOldForTheTextFailTheRange)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> plain = textBox(*sheet, QStringLiteral("ab"));
    Ref<KRWPStorage> broken = textBox(*sheet, QStringLiteral("a\nb"));
    struct Case {
        KRWPStorage* storage;
        KRAVersion version;
        bool ok;
    } cases[] = {
        {plain.get(), 69999999999ULL, false},
        {plain.get(), 70000000000ULL, true},
        {broken.get(), 70000000000ULL, true},
    };
    for (const Case& c : cases) {
        Archive archive(c.version);
        KRWPStorageArchiver archiver(*c.storage, *archive.archiver, archive.element);
        EXPECT_EQ(archiver.writeAll(), c.ok) << c.version;
    }
}

TEST(KRWPStorageArchiverTest, PinRangeAnswersTheIntersectionOrAnEmptyRangeAtTheNearEnd)
{
    struct Case {
        Range a, b, expected;
    } cases[] = {
        {{2, 5}, {4, 10}, {4, 3}},
        {{5, 5}, {0, 3}, {5, 0}},
        {{5, 5}, {20, 3}, {9, 0}},
        {{5, 0}, {20, 3}, {5, 0}},
    };
    for (const Case& c : cases) {
        const Range r = KRWPStorageArchiver::PinRange(c.a, c.b);
        EXPECT_EQ(r.location, c.expected.location);
        EXPECT_EQ(r.length, c.expected.length);
    }
}

namespace {

/// "abcdef" with "bcde" deleted and "c" inserted inside the deletion.
struct TrackedText {
    TrackedText()
    {
        sheet = makeStylesheet();
        storage = textBox(*sheet, QStringLiteral("abcdef"));
        deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
        insertion = KRWPChange::create(nullptr, nullptr, 5, 0, storage.get(), 0);
        storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {1, 4});
        storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {2, 1});
    }
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPChange> deletion;
    Ref<KRWPChange> insertion;
};

QString idOf(xmlNodePtr element)
{
    return StringValueOfAttribute(element, KRANamespace, "ID");
}

} // namespace

TEST(KRWPStorageArchiverTest, TrackedChangesAreListedOnceAndWrapTheirTextNestedByRunLength)
{
    TrackedText text;
    Archive archive;
    KRWPStorageArchiver archiver(*text.storage, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    xmlNodePtr changes = FirstElementNamed(archive.element, KeyrackNamespace, "text-changes");
    ASSERT_TRUE(changes);
    xmlNodePtr deleted = FirstElementNamed(changes, KeyrackNamespace, "changed");
    xmlNodePtr inserted = FirstElementNamed(changes, KeyrackNamespace, "change");
    ASSERT_TRUE(deleted);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(content(FirstElementNamed(archive.element, KeyrackNamespace, "text-body")),
              QStringLiteral("<p style=\"paragraph-style-default\">a<changed-ref kra:IDREF=\"") + idOf(deleted)
                  + QStringLiteral("\">b<change-ref kra:IDREF=\"") + idOf(inserted)
                  + QStringLiteral("\">c</change-ref>de</changed-ref>f</p>"));
}

TEST(KRWPStorageArchiverTest, WithoutChangeTrackingDeletedTextIsLeftOutUnlessAskedFor)
{
    TrackedText text;
    struct Case {
        bool includeDeleted;
        const char* paragraph;
    } cases[] = {
        {false, "af"},
        {true, "abcdef"},
    };
    for (const Case& c : cases) {
        Archive archive;
        archive.archiver->setMetadata(String::make(QStringLiteral("YES")),
                                      kKRWPArchivingMetaDataKey_WithoutChangeTracking);
        if (c.includeDeleted)
            archive.archiver->setMetadata(String::make(QStringLiteral("YES")), kKRWPArchivingMetaDataKey_IncludeDeleted);
        KRWPStorageArchiver archiver(*text.storage, *archive.archiver, archive.element);
        ASSERT_TRUE(archiver.writeAll());
        EXPECT_EQ(content(archive.element), QStringLiteral("<text-body><p style=\"paragraph-style-default\">")
                                                + QString::fromLatin1(c.paragraph) + QStringLiteral("</p></text-body>"));
    }
}

TEST(KRWPStorageArchiverTest, CellTextIsReadInPlaceAndCarriesChangesOnlyFromTheVersionThatKnowsThem)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> held = paragraphStyle(*sheet, QStringLiteral("Cell"));
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 0, nullptr, 0);
    const char16_t characters[] = u"a\nbc";
    struct Case {
        KRAVersion version;
        const char* body;
    } cases[] = {
        {89999999999ULL, "<p style=\"Cell\">a<br/></p><p style=\"Cell\">bc</p>"},
        {90000000000ULL, "<p style=\"Cell\">a<br/></p><p style=\"Cell\"><change-ref kra:IDREF=\"\">b</change-ref>c</p>"},
    };
    for (const Case& c : cases) {
        auto tables = std::make_unique<KRWPAttributeTableContainer>();
        tables->SetCharacterCount(4);
        KRWPAttributeTable* paragraphs = tables->CreateAttributeTableOfType(kParagraphTable, nullptr);
        paragraphs->InsertObjectAndOffsetAtIndex(held.get(), 0, 0);
        paragraphs->InsertObjectAndOffsetAtIndex(held.get(), 2, 1);
        KRWPAttributeTable* changes =
            tables->CreateAttributeTableWithTableIdentifier(kNotFoundIndex, nullptr, kCTInsertionsTableClass, false);
        changes->InsertObjectAndOffsetAtIndex(insertion.get(), 2, 0);
        changes->InsertObjectAndOffsetAtIndex(changes->NullValue(), 3, 1);
        Archive archive(c.version);
        KRWPStorageArchiver archiver(std::move(tables), characters, 4, *archive.archiver, archive.element);
        ASSERT_TRUE(archiver.writeAll()) << c.version;
        QString body = content(FirstElementNamed(archive.element, KeyrackNamespace, "text-body"));
        // The identifier's value is the archive's own choice.
        body.replace(QRegularExpression(QStringLiteral("IDREF=\"[^\"]*\"")), QStringLiteral("IDREF=\"\""));
        EXPECT_EQ(body, QString::fromLatin1(c.body)) << c.version;
        EXPECT_EQ(FirstElementNamed(archive.element, KeyrackNamespace, "text-changes") != nullptr,
                  c.version >= 90000000000ULL);
    }
}

TEST(KRWPStorageArchiverTest, ABodyWrittenAndReadBackHasItsTextParagraphsRunsFieldsAndSelection)
{
    registerTestClasses();
    ArchivedField::staticClass().setFactory([] { return Ref<Object>(ArchivedField::make(QString())); });
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> bold = characterStyle(*sheet, QStringLiteral("Bold"));
    Ref<KRSStyle> item = paragraphStyle(*sheet, QStringLiteral("Item"));
    Ref<KRWPStorage> body =
        KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("Title\none\ntwo\nend"));
    body->addObject(item.get(), kParagraphTable, {6, 8});
    body->setParagraphLevelAtParIndex(1, 1);
    body->setParagraphLevelAtParIndex(2, 2);
    body->addObject(bold.get(), kCharacterTable, {0, 5});
    // One field crosses a paragraph break; one is kept out of the text.
    Ref<ArchivedField> crossing = ArchivedField::make(QStringLiteral("c"));
    body->addSmartField(crossing.get(), {7, 5});
    Ref<ArchivedField> outside = ArchivedField::make(QStringLiteral("o"), true);
    body->addSmartField(outside.get(), {14, 2});

    Archive archive;
    auto selections = KRUPointerKeyDictionary::make();
    selections->setObject(Array::make({Value::fromRange({2, 4}), Value::fromRange({6, 0})}), body);
    archive.archiver->setMetadata(selections, kKRWPArchivingMetaDataKey_SelectionDictionary);
    KRWPStorageArchiver archiver(*body, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    const QString written = content(archive.element);
    EXPECT_TRUE(written.contains(QStringLiteral("<fields><test-field label=\"o\" kra:ID="))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("<test-field-ref"))) << qPrintable(written);

    // Read the element back into a new body over the same stylesheet.
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemory(archive.archiver->xmlDocument(), &bytes, &size);
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(bytes), size, nullptr, nullptr, XML_PARSE_NONET);
    xmlFree(bytes);
    ASSERT_TRUE(doc);
    {
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        Ref<KRWPStorage> read = KRWPStorage::create(sheet.get(), KRWPStorageKindBody);
        Ref<KRWPStorageUnarchiver> reader =
            KRWPStorageUnarchiver::create(*unarchiver, KRACurrentArchivedVersions.documentVersion, read.get());
        xmlNodePtr element = FirstElementNamed(xmlDocGetRootElement(doc), KeyrackNamespace, "text-storage");
        ASSERT_TRUE(element);
        reader->readBodyFromElement(element);

        EXPECT_EQ(read->stringWithoutNullTerminator(), body->stringWithoutNullTerminator());
        ASSERT_EQ(read->paragraphCount(), body->paragraphCount());
        for (std::uint32_t i = 0; i < body->paragraphCount(); ++i) {
            EXPECT_EQ(read->paragraphLevelAtParIndex(i), body->paragraphLevelAtParIndex(i)) << i;
            EXPECT_EQ(read->paragraphStyleAtParIndex(i), body->paragraphStyleAtParIndex(i)) << i;
        }
        Range run;
        EXPECT_EQ(read->attributeTable(kCharacterTable)->ObjectAtCharacterIndex(2, &run), bold.get());
        EXPECT_EQ(run.location, 0u);
        EXPECT_EQ(run.length, 5u);
        KRWPAttributeTable* fields = read->attributeTable(kSmartFieldTable);
        ASSERT_TRUE(fields);
        Object* field = fields->ObjectAtCharacterIndex(8, &run);
        EXPECT_TRUE(dynamic_cast<ArchivedField*>(field));
        EXPECT_EQ(run.location, 7u);
        EXPECT_EQ(run.length, 5u);
        EXPECT_TRUE(dynamic_cast<ArchivedField*>(fields->ObjectAtCharacterIndex(15, &run)));
        EXPECT_EQ(run.location, 14u);
        EXPECT_EQ(run.length, 2u);
        ASSERT_FALSE(reader->selectionRanges().empty());
        EXPECT_EQ(reader->selectionRanges().front().location, 2u);
        EXPECT_EQ(reader->selectionRanges().front().length, 4u);
    }
    xmlFreeDoc(doc);
}

TEST(KRWPStorageArchiverTest, FootnoteTextOfTheWrittenRangeGoesIntoOneNestedFootnoteStorage)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("ab"));
    body->footnoteStorage()->insertString(QStringLiteral("first\u0006second\u0006"), 0);
    body->insertAttachmentOrFootnote(KRWPFootnoteReferenceAttachment::make().get(), 1);
    body->insertAttachmentOrFootnote(KRWPFootnoteReferenceAttachment::make().get(), 3);
    ASSERT_EQ(body->footnoteCount(), 2u);

    Archive archive;
    KRWPStorageArchiver archiver(*body, *archive.archiver, archive.element);
    // Each range holds one footnote reference; the second adds its text to the same element.
    ASSERT_TRUE(archiver.writeRanges({{0, 2}, {2, 2}}));
    xmlNodePtr footnotes = FirstElementNamed(archive.element, KeyrackNamespace, "footnotes");
    ASSERT_TRUE(footnotes);
    EXPECT_FALSE(NextElementNamed(footnotes, KeyrackNamespace, "footnotes"));
    xmlNodePtr nested = FirstElementNamed(footnotes, KeyrackNamespace, "text-storage");
    ASSERT_TRUE(nested);
    EXPECT_EQ(StringValueOfAttribute(nested, KeyrackNamespace, "kind"), QStringLiteral("footnote"));
    EXPECT_FALSE(StringValueOfAttribute(nested, KRANamespace, "ID").isEmpty());
    xmlNodePtr first = FirstElementNamed(nested, KeyrackNamespace, "text-body");
    ASSERT_TRUE(first);
    xmlNodePtr second = NextElementNamed(first, KeyrackNamespace, "text-body");
    ASSERT_TRUE(second);
    EXPECT_TRUE(content(first).contains(QStringLiteral("first<footnotebr/>"))) << qPrintable(content(first));
    EXPECT_FALSE(content(first).contains(QStringLiteral("second")));
    EXPECT_TRUE(content(second).contains(QStringLiteral("second<footnotebr/>"))) << qPrintable(content(second));
}

TEST(KRWPStorageArchiverTest, AStorageEncodesItsAttributesAndStylesheetBeforeItsText)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("a\nb"));
    Archive archive;
    storage->encodeRanges(nullptr, *archive.archiver, archive.element);
    EXPECT_EQ(StringValueOfAttribute(archive.element, KeyrackNamespace, "kind"), QStringLiteral("textbox"));
    xmlNodePtr first = archive.element->children;
    ASSERT_TRUE(first);
    EXPECT_STRNE(reinterpret_cast<const char*>(first->name), "text-body");
    EXPECT_TRUE(FirstElementNamed(archive.element, KeyrackNamespace, "text-body"));
}

TEST(KRWPStorageArchiverTest, PlaceholderTextAndDeletedBreaksLeaveTheirParagraphsOut)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> placeholder = textBox(*sheet, QStringLiteral("Type here\nplease"));
    placeholder->setPopulatedWithInstructionalText(true);
    EXPECT_EQ(writeAll(*placeholder), QStringLiteral("<text-body><p style=\"paragraph-style-default\"/></text-body>"));

    // Without change tracking, paragraphs whose break was deleted are written as one.
    Ref<KRWPStorage> joined = textBox(*sheet, QStringLiteral("ab\ncd"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, joined.get(), 0, false);
    joined->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {2, 1});
    Archive archive;
    archive.archiver->setMetadata(String::make(QStringLiteral("YES")), kKRWPArchivingMetaDataKey_WithoutChangeTracking);
    KRWPStorageArchiver archiver(*joined, *archive.archiver, archive.element);
    ASSERT_TRUE(archiver.writeAll());
    EXPECT_EQ(content(archive.element), QStringLiteral("<text-body><p style=\"paragraph-style-default\">abcd</p></text-body>"));
}

TEST(KRWPStorageArchiverTest, TheHalvesOfAReplacementShareOneGroupFromTheVersionThatKnowsGroups)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcd"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 7, 0, storage.get(), 0, false);
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 2, storage.get(), 0);
    deletion->associateWithChange(insertion.get());
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {1, 1});
    storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {2, 1});
    struct Case {
        KRAVersion version;
        bool grouped;
    } cases[] = {
        {89999999999ULL, false},
        {90000000000ULL, true},
    };
    for (const Case& c : cases) {
        Archive archive(c.version);
        KRWPStorageArchiver archiver(*storage, *archive.archiver, archive.element);
        ASSERT_TRUE(archiver.writeAll());
        xmlNodePtr changes = FirstElementNamed(archive.element, KeyrackNamespace, "text-changes");
        ASSERT_TRUE(changes);
        xmlNodePtr group = FirstElementNamed(changes, KeyrackNamespace, "chgroup");
        EXPECT_EQ(group != nullptr, c.grouped) << c.version;
        xmlNodePtr holder = group ? group : changes;
        EXPECT_TRUE(FirstElementNamed(holder, KeyrackNamespace, "changed")) << c.version;
        EXPECT_TRUE(FirstElementNamed(holder, KeyrackNamespace, "change")) << c.version;
        if (group) {
            EXPECT_FALSE(NextElementNamed(group, KeyrackNamespace, "chgroup"));
        }
    }
}

TEST(KRWPStorageArchiverTest, OnThePasteboardChangesAreWrittenAsMetAndAReplacementsOtherHalfAfterwards)
{
    registerTestClasses();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = textBox(*sheet, QStringLiteral("abcd"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 7, 0, storage.get(), 0, false);
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 2, storage.get(), 0);
    Ref<KRWPChange> unrelated = KRWPChange::create(nullptr, nullptr, 5, 0, storage.get(), 0);
    deletion->associateWithChange(insertion.get());
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {1, 1});
    storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {2, 1});
    storage->addObjectByClass(unrelated.get(), kCTInsertionsTableClass, {3, 1});

    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    Ref<KRVPasteboardAssistant> assistant = KRVPasteboardAssistant::pasteboardAssistantForPasteboard(pasteboard.get());
    assistant->startCopyOperation();
    Ref<KRVXMLArchiverForPB> pbArchiver =
        KRVXMLArchiverForPB::create(kKRVNativePBObjectPBType, kKRVDataFlavorPrefix, assistant, nullptr);
    xmlNodePtr root = pbArchiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr element = xmlNewChild(root, KeyrackNamespace, BAD_CAST "text-storage", nullptr);
    {
        KRWPStorageArchiver archiver(*storage, *pbArchiver, element);
        // Only the deletion lies in the copied text.
        ASSERT_TRUE(archiver.writeRanges({{0, 2}}));
    }
    assistant->finishCopyOperation();
    KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(pasteboard.get());

    xmlNodePtr changes = FirstElementNamed(element, KeyrackNamespace, "text-changes");
    ASSERT_TRUE(changes);
    xmlNodePtr group = FirstElementNamed(changes, KeyrackNamespace, "chgroup");
    ASSERT_TRUE(group);
    xmlNodePtr deleted = FirstElementNamed(group, KeyrackNamespace, "changed");
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(FirstElementNamed(group, KeyrackNamespace, "change")) << "the other half joins its group";
    // The change outside the copied text and outside any group is not written.
    EXPECT_FALSE(FirstElementNamed(changes, KeyrackNamespace, "change"));
    EXPECT_EQ(content(FirstElementNamed(element, KeyrackNamespace, "text-body")),
              QStringLiteral("<p style=\"paragraph-style-default\">a<changed-ref kra:IDREF=\"") + idOf(deleted)
                  + QStringLiteral("\">b</changed-ref></p>"));
}
