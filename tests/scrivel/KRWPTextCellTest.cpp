#include "KRWPTextCell.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPChangeOfAttrs.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextCellAttributeIterator.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "CalendarDate.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRAUIDNamespace.h"

#include <libxml/parser.h>

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "String.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Null.h"
#include "Number.h"
#include "Font.h"

#include "KRSStylesheetHost.h"
#include "FixtureFonts.h"
#include "KRUTextServices.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"
#include "KRWPHyperlinkField.h"
#include "KRWPTabs.h"
#include "KRWPTab.h"
#include "KRRStroke.h"
#include "KRWPListLevelProperties.h"
#include "KRUAddedToDocumentContext.h"
#include "KRYChangeAuthorProtocol.h"
#include "KRYChangeTrackingSessionManager.h"
#include "KRYSession.h"
#include "KRWPTextStyleProperties.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

Ref<KRSStyle> namedStyle(KRSStylesheet& sheet, const Class& cls, const QString& name)
{
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    return sheet.createStyleOfClass(cls, name, QStringLiteral("id-") + name, QString(), nullptr, false);
}

/// The records of a cell as "kind@offset" words, with "-" for a record without object.
QString recordsOf(const KRWPTextCell& cell)
{
    QStringList words;
    for (std::uint32_t i = 0; i < cell.attributeCount(); ++i) {
        const KRWPTextCellAttribute& record = cell.attributeAtIndex(i);
        words << QStringLiteral("%1@%2%3").arg(record.kind).arg(record.offset).arg(record.object ? "" : "-");
    }
    return words.join(u' ');
}

QString textOf(const KRWPTextCell& cell)
{
    return QString::fromUtf16(cell.textPtr(), qsizetype(cell.characterCount()));
}

/// A cell-kind storage over its own stylesheet, to build a cell's content with the storage's
/// own editing and pack it.
struct CellText {
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> paragraph = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    Ref<KRWPStorage> storage;
    Ref<KRWPTextCell> cell = KRWPTextCell::create();

    explicit CellText(const QString& text, int kind = KRWPStorageKindCell)
        : storage(KRWPStorage::create(sheet.get(), kind, text))
    {
        KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
        for (std::uint32_t i = 0; paragraphs && i < paragraphs->Count(); ++i)
            paragraphs->ReplaceObjectAtIndex(i, paragraph.get());
    }
    KRWPTextCell& deflate()
    {
        storage->deflateToWPTextCell(cell.get());
        return *cell;
    }
};

Ref<KRWPChange> deletion()
{
    return KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, nullptr, 0, false);
}

} // namespace

TEST(KRWPTextCellString, BreaksControlCharactersAndParagraphRecords)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> style = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    struct Case {
        QString input;
        QString text;
        QString records;
    };
    const Case cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("abc"), QStringLiteral("abc"), QString()},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb"), QStringLiteral("0@0 0@2")},
        {QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b\r"), QStringLiteral("a\nb\n"),
         QStringLiteral("0@0 0@2 0@4")},
        {QStringLiteral("a\tb") + QChar(0x0001) + QChar(0xFFFC) + QChar(0x007F), QStringLiteral("a\tb???"), QString()},
    };
    for (const Case& c : cases) {
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(c.input, style.get());
        EXPECT_EQ(textOf(*cell), c.text) << c.input.toStdString();
        EXPECT_EQ(recordsOf(*cell), c.records) << c.input.toStdString();
        for (std::uint32_t i = 0; i < cell->attributeCount(); ++i)
            EXPECT_EQ(cell->attributeAtIndex(i).object, style.get());
        EXPECT_EQ(cell->characterAtIndex(cell->characterCount()), 0);
    }
}

TEST(KRWPTextCellString, StylesOfParagraphRecordsAreCountedWhileTheCellHoldsThem)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> style = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    const unsigned before = style->usageCount();
    {
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("a\nb\nc"), style.get());
        EXPECT_EQ(style->usageCount(), before + 3);
        cell->freeData();
        EXPECT_EQ(style->usageCount(), before);
        EXPECT_EQ(cell->attributeCount(), 0u);
        EXPECT_EQ(cell->characterCount(), 0u);
    }
    EXPECT_EQ(style->usageCount(), before);
}

TEST(KRWPTextCellDeflate, ParagraphsAndAttachmentsBecomeRecords)
{
    CellText text(QStringLiteral("ab\nc"));
    Ref<TestAttachment> attachment = TestAttachment::make();
    text.storage->insertAttachmentOrFootnote(attachment.get(), 4);
    KRWPTextCell& cell = text.deflate();

    EXPECT_EQ(textOf(cell), QStringLiteral("ab\nc") + QChar(0xFFFC));
    EXPECT_EQ(recordsOf(cell), QStringLiteral("0@0 0@3 2@4"));
    EXPECT_EQ(cell.attachmentAtCharIndex(4), attachment.get());
    EXPECT_EQ(cell.attachmentAtCharIndex(3), nullptr);
    EXPECT_EQ(cell.attachmentOrFootnoteAtCharIndex(4), attachment.get());
    EXPECT_EQ(cell.string(), QStringLiteral("ab\nc?"));
    EXPECT_EQ(cell.stringWithChangesAccepted(false, true), QStringLiteral("ab\nc"));
    ASSERT_TRUE(cell.allAttachments());
    EXPECT_EQ(cell.allAttachments()->count(), 1u);
    EXPECT_EQ(attachment->parentStorage(), nullptr) << "nothing in a cell has a storage";
    Range range;
    EXPECT_EQ(cell.paragraphStyleAtCharIndex(3, &range, nullptr), text.paragraph.get());
    EXPECT_EQ(range, (Range{3, 2}));
    EXPECT_TRUE(cell.hasParagraphAttribute());
}

TEST(KRWPTextCellDeflate, SingleParagraphKeepsARecordOnlyWhenItSaysSomething)
{
    {
        CellText empty{QString()};
        KRWPTextCell& cell = empty.deflate();
        EXPECT_EQ(cell.characterCount(), 0u);
        EXPECT_EQ(cell.attributeCount(), 0u);
        EXPECT_EQ(cell.textPtr(), nullptr);
    }
    {
        CellText plain(QStringLiteral("abc"));
        KRWPTextCell& cell = plain.deflate();
        EXPECT_EQ(recordsOf(cell), QString());
        Ref<KRSStyle> given = namedStyle(*plain.sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Given"));
        Ref<KRWPStorage> target = KRWPStorage::create(plain.sheet.get(), KRWPStorageKindCell);
        cell.inflateIntoWPStorage(target.get(), given.get());
        EXPECT_TRUE(cell.isInflated());
        EXPECT_EQ(target->stringWithoutNullTerminator(), QStringLiteral("abc"));
        EXPECT_EQ(target->paragraphStyleAtCharIndex(1), given.get());
        EXPECT_EQ(cell.paragraphStyleAtCharIndex(1, nullptr, given.get()), given.get());
    }
    {
        CellText listed(QStringLiteral("abc"));
        listed.storage->setParagraphLevelAtParIndex(2, 0);
        listed.storage->setParagraphFlagsAtParIndex(1, 0);
        KRWPTextCell& cell = listed.deflate();
        EXPECT_EQ(recordsOf(cell), QStringLiteral("0@0"));
        EXPECT_EQ(cell.actualParagraphLevelAtCharIndex(2), 2u);
        EXPECT_EQ(cell.actualParagraphFlagsAtCharIndex(2), 1u);
    }
    {
        CellText tracked(QStringLiteral("abc"));
        Ref<KRWPChange> change = deletion();
        tracked.storage->addObjectByClass(change.get(), kCTDeletionsTableClass, {1, 1});
        KRWPTextCell& cell = tracked.deflate();
        EXPECT_TRUE(cell.hasParagraphAttribute()) << "a cell with changes keeps its paragraph";
        EXPECT_TRUE(cell.hasChanges());
        EXPECT_EQ(cell.findRangeOfChange(change.get()), (Range{1, 1}));
    }
}

TEST(KRWPTextCellDeflate, InflatingAgainKeepsStylesFieldsProofingAndCommentsButNoSections)
{
    CellText text(QStringLiteral("one two three"), KRWPStorageKindBody);
    ASSERT_GT(text.storage->sectionCount(), 0u);
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    Ref<TestField> field = TestField::make();
    Ref<TestField> misspelling = TestField::make();
    Ref<TestField> comment = TestField::make();
    text.storage->addObject(bold.get(), kCharacterTable, {4, 3});
    text.storage->addSmartField(field.get(), {8, 5});
    text.storage->addObject(misspelling.get(), kMisspellingTable, {0, 3});
    text.storage->addObjectByClass(comment.get(), kAnnotationTableClass, {4, 9});
    KRWPTextCell& cell = text.deflate();

    EXPECT_EQ(cell.characterStyleAtCharIndex(5), bold.get());
    EXPECT_EQ(cell.characterStyleAtCharIndex(8), nullptr);
    Range fieldRange;
    EXPECT_EQ(cell.smartFieldAtCharIndex(9, kSmartFieldTable, &fieldRange), field.get());
    EXPECT_EQ(fieldRange, (Range{8, 5}));
    for (std::uint32_t i = 0; i < cell.attributeCount(); ++i) {
        const std::uint32_t kind = cell.attributeAtIndex(i).kind;
        EXPECT_FALSE(kind >= kSectionTable && kind <= kLayoutStyleBackupTable) << "kind " << kind;
    }

    Ref<KRWPStorage> target = KRWPStorage::create(text.sheet.get(), KRWPStorageKindCell);
    cell.inflateIntoWPStorage(target.get(), nullptr);
    EXPECT_EQ(target->stringWithoutNullTerminator(), QStringLiteral("one two three"));
    Range range;
    EXPECT_EQ(target->attributeTable(kCharacterTable)->ObjectAtCharacterIndex(5, &range), bold.get());
    EXPECT_EQ(range, (Range{4, 3}));
    EXPECT_EQ(target->attributeTable(kSmartFieldTable)->ObjectAtCharacterIndex(9, &range), field.get());
    EXPECT_EQ(range, (Range{8, 5}));
    EXPECT_EQ(field->parentStorage(), target.get());
    EXPECT_EQ(target->attributeTable(kMisspellingTable)->ObjectAtCharacterIndex(1, &range), misspelling.get());
    EXPECT_EQ(range, (Range{0, 3}));
    KRWPAttributeTable* comments = target->firstTableForClass(kAnnotationTableClass);
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->ObjectAtCharacterIndex(6, &range), comment.get());
    EXPECT_EQ(range, (Range{4, 9}));
    EXPECT_EQ(target->attributeTable(kSectionTable), nullptr);
    EXPECT_EQ(target->attributeTable(kLayoutStyleTable), nullptr);

    // Deflating the inflated storage again gives the same block.
    Ref<KRWPTextCell> again = KRWPTextCell::create();
    target->deflateToWPTextCell(again.get());
    cell.clearIsInflated();
    EXPECT_TRUE(again->isEqualToTextCell(&cell)) << recordsOf(*again).toStdString() << " / "
                                                 << recordsOf(cell).toStdString();
}

TEST(KRWPTextCellDeflate, UsesOfParagraphStylesBalance)
{
    CellText text(QStringLiteral("a\nb"));
    const unsigned before = text.paragraph->usageCount();
    text.deflate();
    EXPECT_EQ(text.paragraph->usageCount(), before + 2);
    text.cell->freeData();
    EXPECT_EQ(text.paragraph->usageCount(), before);
}

TEST(KRWPTextCellChanges, DeletedSpansAreCutFromTheAcceptedText)
{
    struct Case {
        const char* name;
        std::vector<Range> deleted;
        const char* accepted;
    };
    const Case cases[] = {
        {"closed", {{2, 2}}, "abef"},
        {"to the end", {{4, 2}}, "abcd"},
        {"from the start to the end", {{0, 6}}, ""},
        {"two apart", {{0, 1}, {3, 2}}, "bcf"},
        // Overlapping deletions sit in two tables; each character goes once.
        {"overlapping", {{1, 3}, {2, 3}}, "af"},
    };
    for (const Case& c : cases) {
        CellText text(QStringLiteral("abcdef"));
        for (const Range& range : c.deleted)
            text.storage->addObjectByClass(deletion().get(), kCTDeletionsTableClass, range);
        KRWPTextCell& cell = text.deflate();
        EXPECT_EQ(cell.stringWithChangesAccepted(), QString::fromLatin1(c.accepted)) << c.name;
        EXPECT_EQ(cell.stringWithChangesAccepted(false, false), QStringLiteral("abcdef")) << c.name;
        bool hidden = true;
        EXPECT_TRUE(cell.hasDeletedTextSomeHidden(&hidden)) << c.name;
        EXPECT_FALSE(hidden) << c.name;
    }
}

TEST(KRWPTextCellChanges, StrippingLeavesTheRecordsWithoutObjects)
{
    CellText text(QStringLiteral("abcdef"));
    Ref<KRWPChange> change = deletion();
    text.storage->addObjectByClass(change.get(), kCTDeletionsTableClass, {2, 2});
    KRWPTextCell& cell = text.deflate();
    const std::uint32_t count = cell.attributeCount();
    ASSERT_TRUE(cell.allChanges());
    cell.stripChanges();
    EXPECT_EQ(cell.attributeCount(), count);
    EXPECT_FALSE(cell.hasChanges());
    EXPECT_FALSE(cell.allChanges());
    EXPECT_EQ(cell.stringWithChangesAccepted(), QStringLiteral("abcdef"));
}

TEST(KRWPTextCellStyles, ClearingOneKindCompactsTheRest)
{
    CellText text(QStringLiteral("one two"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    Ref<TestField> misspelling = TestField::make();
    text.storage->addObject(bold.get(), kCharacterTable, {0, 3});
    text.storage->addObject(misspelling.get(), kMisspellingTable, {4, 3});
    KRWPTextCell& cell = text.deflate();
    const QString before = recordsOf(cell);
    EXPECT_EQ(cell.clearMispelledWords(), before.count(QStringLiteral("9@")));
    EXPECT_FALSE(recordsOf(cell).contains(QStringLiteral("9@")));
    EXPECT_EQ(cell.characterStyleAtCharIndex(1), bold.get());
    EXPECT_GT(cell.p_internalClearCharacterStylesForCopy(), 0u);
    EXPECT_EQ(cell.characterStyleAtCharIndex(1), nullptr);
    EXPECT_EQ(textOf(cell), QStringLiteral("one two"));
    EXPECT_EQ(cell.clearGrammarErrors(), 0u);
}

TEST(KRWPTextCellIterator, WalksEveryRecordOnce)
{
    {
        testsupport::CapturedLog log;
        EXPECT_FALSE(KRWPTextCellAttributeIterator::create());
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages().first().contains(QStringLiteral("Call initWithTextCellPtr:")));
    }
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> style = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("a\nb"), style.get());
    Ref<KRWPTextCellAttributeIterator> iterator = KRWPTextCellAttributeIterator::createWithTextCellPtr(cell.get());
    std::vector<std::uint32_t> offsets;
    while (const KRWPTextCellAttribute* record = iterator->nextAttribute())
        offsets.push_back(record->offset);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(iterator->nextAttribute(), nullptr);
}

TEST(KRWPTextCellInflate, InflatingTwiceReportsAndKeepsTheMark)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
    cell->setIsInflated();
    cell->setIsInflated();
    EXPECT_TRUE(cell->isInflated());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("KRWPTextCell is already inflated")));
}

TEST(KRWPTextCellArchive, ElementNamesByVersion)
{
    ensureTextArchiving();
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRWPTextCell::staticClass(), KRA09MinimumDocumentVersion), "ct");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRWPTextCell::staticClass(), KRA09MinimumDocumentVersion - 1),
                 "cell-text");
    EXPECT_EQ(kraxmlClassForName("ct"), &KRWPTextCell::staticClass());
    EXPECT_EQ(kraxmlClassForName("cell-text"), &KRWPTextCell::staticClass());
}

TEST(KRWPTextCellArchive, PlainTextIsAnAttributeUpTo255Bytes)
{
    struct Case {
        const char* name;
        QString text;
        bool asAttribute;
    };
    const Case cases[] = {
        {"255 characters", QString(255, u'x'), true},
        {"256 characters", QString(256, u'x'), false},
        {"a double quote", QStringLiteral("say \"hi\""), false},
        {"a tilde and DEL", QStringLiteral("a~b") + QChar(0x7F), true},
    };
    for (const Case& c : cases) {
        ValueDocument document;
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(c.text, nullptr);
        const QByteArray xml = document.write(cell.get());
        EXPECT_EQ(xml.contains(" kra:s=\""), c.asAttribute) << c.name << "\n" << xml.toStdString();
        EXPECT_EQ(xml.contains("<kr:sn>"), !c.asAttribute) << c.name << "\n" << xml.toStdString();
        Ref<Object> read = document.read(xml, KRWPTextCell::staticClass());
        auto* back = dynamic_cast<KRWPTextCell*>(read.get());
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(textOf(*back), textOf(*cell)) << c.name;
        EXPECT_EQ(back->attributeCount(), 0u) << c.name;
        EXPECT_EQ(document.assertionCount(), 0) << c.name;
    }
}

TEST(KRWPTextCellArchive, OlderFormsAreRead)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* text;
    };
    const Case cases[] = {
        {"sn attribute", "><kr:sn kr:s=\"one\"/>", "one"},
        {"string attribute", "string=\"two\">", "two"},
        {"string element", "><kr:string>three</kr:string>", "three"},
        {"string element attribute", "><kr:string kr:string=\"four\"/>", "four"},
        {"empty", "kra:s=\"\">", ""},
    };
    for (const Case& c : cases) {
        ValueDocument document;
        Ref<Object> read = document.read(ValueDocument::wrap(c.content), KRWPTextCell::staticClass());
        auto* cell = dynamic_cast<KRWPTextCell*>(read.get());
        ASSERT_NE(cell, nullptr) << c.name;
        EXPECT_EQ(textOf(*cell), QString::fromLatin1(c.text)) << c.name;
    }
}

TEST(KRWPTextCellArchive, PlainTextOfOlderVersionsUsesTheOlderNames)
{
    ensureTextArchiving();
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("cell-text"));
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("abc"), nullptr);
    cell->encodeWithXMLArchiver(*archiver, node, KRA09MinimumDocumentVersion - 1);
    xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>("string"), KRANamespace->href);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "abc");
    xmlFree(value);
    xmlFreeNode(node);
}

TEST(KRWPTextCellArchive, StyledTextIsReadAsABodyAndPacked)
{
    ensureTextArchiving();
    testsupport::AssertionsAsInProgram inProgram;
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> style = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    const QByteArray xml = ValueDocument::wrap("><kr:so><kr:text-body><kr:p kr:style=\"ps-1\">ab<kr:br/></kr:p>"
                                               "<kr:p kr:style=\"ps-1\" kr:list-level=\"2\">c</kr:p>"
                                               "</kr:text-body></kr:so>");
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    {
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        unarchiver->uidNamespace().registerName("ps-1", style.get(), false);
        Ref<KRWPTextCell> cell = KRWPTextCell::create();
        cell->initWithXMLUnarchiver(*unarchiver, xmlDocGetRootElement(doc), KRACurrentMinimumDocumentVersion);
        EXPECT_EQ(textOf(*cell), QStringLiteral("ab\nc"));
        EXPECT_EQ(recordsOf(*cell), QStringLiteral("0@0 0@3"));
        EXPECT_EQ(cell->actualParagraphStyleAtCharIndex(3), style.get());
        EXPECT_EQ(cell->actualParagraphLevelAtCharIndex(0), 0u);
        EXPECT_EQ(cell->actualParagraphLevelAtCharIndex(3), 2u);
        EXPECT_FALSE(cell->isInflated());
    }
    xmlFreeDoc(doc);
}

TEST(KRWPTextCellArchive, StyledTextRoundTripsThroughAStorageElement)
{
    CellText text(QStringLiteral("ab\ncd"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    text.storage->setParagraphLevelAtParIndex(2, 1);
    text.storage->addObject(bold.get(), kCharacterTable, {1, 3});
    KRWPTextCell& cell = text.deflate();
    ValueDocument document;
    const QByteArray xml = document.write(&cell);
    EXPECT_TRUE(xml.contains("<kr:so><kr:text-body>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("kra:s=")) << xml.toStdString();
    EXPECT_EQ(document.write(&cell), xml) << "two saves are byte-identical";

    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    {
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        unarchiver->uidNamespace().registerName("id-Body", text.paragraph.get(), false);
        unarchiver->uidNamespace().registerName("id-Bold", bold.get(), false);
        Ref<KRWPTextCell> back = KRWPTextCell::create();
        back->initWithXMLUnarchiver(*unarchiver, xmlDocGetRootElement(doc), KRACurrentMinimumDocumentVersion);
        EXPECT_TRUE(back->isEqualToTextCell(&cell)) << recordsOf(*back).toStdString() << " / "
                                                    << recordsOf(cell).toStdString();
    }
    xmlFreeDoc(doc);
}

TEST(KRWPTextCellAppend, PlainCellsJoinInPlaceAndBreaksGoThroughAStorage)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> style = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    {
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
        Ref<KRWPTextCell> other = KRWPTextCell::createWithString(QStringLiteral("cd"), nullptr);
        cell->appendTextCell(other.get(), u'\t', style.get(), style.get(), nullptr);
        EXPECT_EQ(textOf(*cell), QStringLiteral("ab\tcd"));
        EXPECT_EQ(cell->attributeCount(), 0u);
        EXPECT_FALSE(cell->isInflated());
    }
    {
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
        Ref<KRWPTextCell> other = KRWPTextCell::createWithString(QStringLiteral("cd"), nullptr);
        cell->appendTextCell(other.get(), u'\n', style.get(), style.get(), nullptr);
        EXPECT_EQ(textOf(*cell), QStringLiteral("ab\ncd"));
        EXPECT_EQ(recordsOf(*cell), QStringLiteral("0@0 0@3"));
        EXPECT_EQ(cell->actualParagraphStyleAtCharIndex(4), style.get());
        EXPECT_FALSE(cell->isInflated());
        EXPECT_EQ(textOf(*other), QStringLiteral("cd")) << "the other cell stays as it was";
    }
    {
        Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
        cell->appendTextCell(nullptr, 0, style.get(), style.get(), nullptr);
        EXPECT_EQ(textOf(*cell), QStringLiteral("ab"));
    }
}

TEST(KRWPTextCellStorage, AFullStorageOfTheCellKeepsTextAndStyles)
{
    CellText text(QStringLiteral("ab\ncd"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    text.storage->addObject(bold.get(), kCharacterTable, {3, 2});
    KRWPTextCell& cell = text.deflate();
    Ref<KRWPStorage> copy = cell.createStorageFromCellContents(text.paragraph.get(), nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stringWithoutNullTerminator(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(copy->wpKind(), KRWPStorageKindCell);
    EXPECT_EQ(copy->attributeTable(kCharacterTable)->ObjectAtCharacterIndex(4, nullptr), bold.get());
    EXPECT_EQ(copy->paragraphCount(), 2u);
    EXPECT_FALSE(cell.isInflated()) << "the temporary inflation is over";
    EXPECT_EQ(textOf(cell), QStringLiteral("ab\ncd"));
}

namespace {

/// Text services of the program whose cells may be drawn and measured on the fast paths.
class FastPathServices : public KRUTextServices {
public:
    std::uint32_t applicationKind() const override { return KRWPParagraphStyle::fastPathApplicationKind(); }
};

class FastPathDocument : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
    TV_OBJECT(FastPathDocument)
public:
    static Ref<FastPathDocument> make() { return Ref<FastPathDocument>::adopt(new FastPathDocument); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<FastPathDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<FastPathServices*>(&services); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    FastPathServices services;

protected:
    FastPathDocument() = default;
    ~FastPathDocument() override = default;
};

TV_DEFINE_CLASS(FastPathDocument, Object)

} // namespace

TEST(KRWPTextCellDrawing, OnlyPlainCellsWithoutTabsTakeTheFastPaths)
{
    testsupport::addFixtureFonts();
    KRWPParagraphStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    Ref<FastPathDocument> document = FastPathDocument::make();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(document.get());
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(str(QStringLiteral("TolvaneTestSans-Regular")), KRWPFontNameProperty());
    map->setObject(Number::fromFloat(12), KRWPFontSizeProperty());
    Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Body"),
                                                    QStringLiteral("id-Body"), QString(), map.get(), false);
    auto* paragraphStyle = dynamic_cast<KRWPParagraphStyle*>(style.get());
    ASSERT_NE(paragraphStyle, nullptr);
    ASSERT_TRUE(paragraphStyle->canUseFastMeasure());
    Ref<KRWPTextCell> plain = KRWPTextCell::createWithString(QStringLiteral("abc"), nullptr);
    Ref<KRWPTextCell> tab = KRWPTextCell::createWithString(QStringLiteral("a\tc"), nullptr);
    Ref<KRWPTextCell> styled = KRWPTextCell::createWithString(QStringLiteral("a\nc"), style.get());
    EXPECT_TRUE(plain->canUseFastMeasure(paragraphStyle));
    EXPECT_TRUE(plain->canUseFastDraw(paragraphStyle));
    EXPECT_FALSE(tab->canUseFastMeasure(paragraphStyle));
    EXPECT_FALSE(styled->canUseFastMeasure(paragraphStyle));
    EXPECT_FALSE(tab->canUseFastDraw(paragraphStyle));
    EXPECT_FALSE(styled->canUseFastDraw(paragraphStyle));
    EXPECT_FALSE(plain->canUseFastDraw(nullptr));
    Ref<Font> font = plain->fontWithParagraphStyle(paragraphStyle);
    ASSERT_TRUE(font);
    Ref<MutableSet> fonts = MutableSet::make();
    plain->fontsWithParagraphStyle(paragraphStyle, *fonts);
    EXPECT_EQ(fonts->count(), 1u);
}

TEST(KRWPTextCellDocument, MessagesReachFieldsButNotStyles)
{
    CellText text(QStringLiteral("a\nbc"));
    Ref<TestField> field = TestField::make();
    text.storage->addSmartField(field.get(), {2, 2});
    KRWPTextCell& cell = text.deflate();
    field->log.clear();
    Ref<TestDocumentObject> document = TestDocumentObject::make();
    cell.willBeAddedToDocument(document.get(), nullptr);
    cell.wasAddedToDocument(document.get(), nullptr);
    cell.willBeRemovedFromDocument(document.get());
    cell.wasRemovedFromDocument(document.get());
    EXPECT_EQ(field->log, (QStringList{"willAdd", "wasAdd", "willRemove", "wasRemove"}));
    Ref<Array> objects = cell.documentObjects();
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->count(), 1u) << "styles are no document objects of the cell";
}

TEST(KRWPTextCellStyles, AdoptingAStylesheetTakesStylesFromTheMap)
{
    CellText text(QStringLiteral("a\nb"));
    KRWPTextCell& cell = text.deflate();
    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRSStyle> theirs = namedStyle(*other, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        cell.adoptStylesheet(other.get(), nullptr);
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Must supply a styleMap")));
        EXPECT_EQ(cell.actualParagraphStyleAtCharIndex(0), text.paragraph.get()) << "nothing changes without a map";
    }
    const unsigned oursBefore = text.paragraph->usageCount();
    const unsigned theirsBefore = theirs->usageCount();
    Ref<KRUPointerKeyDictionary> map = KRUPointerKeyDictionary::make();
    map->setObject(theirs, text.paragraph);
    cell.adoptStylesheet(other.get(), map.get());
    EXPECT_EQ(cell.actualParagraphStyleAtCharIndex(0), theirs.get());
    EXPECT_EQ(cell.actualParagraphStyleAtCharIndex(2), theirs.get());
    EXPECT_EQ(cell.pStylesheet(), other.get());
    EXPECT_EQ(text.paragraph->usageCount(), oursBefore - 2);
    EXPECT_EQ(theirs->usageCount(), theirsBefore + 2);
}

TEST(KRWPTextCellCopy, AFastCopySharesStylesAndCopiesFields)
{
    CellText text(QStringLiteral("a\nbc"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    text.storage->addObject(bold.get(), kCharacterTable, {0, 1});
    KRWPTextCell& cell = text.deflate();
    Ref<KRWPTextCell> copy = cell.copyWithStylesheet(text.sheet.get(), text.paragraph.get(), false);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqualToTextCell(&cell));
    Ref<KRWPTextCell> plain = cell.copyWithStylesheet(text.sheet.get(), text.paragraph.get(), true);
    EXPECT_EQ(plain->characterStyleAtCharIndex(0), nullptr);
    EXPECT_EQ(cell.characterStyleAtCharIndex(0), bold.get()) << "the source keeps its character styles";
    {
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRSStylesheet> other = makeStylesheet();
        EXPECT_FALSE(cell.copyWithStylesheet(other.get(), text.paragraph.get(), false));
    }
}

TEST(KRWPTextCellChanges, ShowingAndHidingReachesEveryChange)
{
    CellText text(QStringLiteral("abcdef"));
    Ref<KRWPChange> change = deletion();
    text.storage->addObjectByClass(change.get(), kCTDeletionsTableClass, {2, 2});
    KRWPTextCell& cell = text.deflate();
    ASSERT_TRUE(cell.hasParagraphAttribute());
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    cell.showHideAllDeletedTextChanges(false);
    EXPECT_TRUE(change->hidden());
    bool hidden = false;
    EXPECT_TRUE(cell.hasDeletedTextSomeHidden(&hidden));
    EXPECT_TRUE(hidden);
    cell.showHideAllDeletedTextChanges(true);
    EXPECT_FALSE(change->hidden());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("doesn't handle hidden breaks!")));
}

TEST(KRWPTextCellStyles, ClearingOverridesMattersOnlyForStylesOtherThanTheCells)
{
    CellText text(QStringLiteral("a\nb"));
    Ref<KRSStyle> other = namedStyle(*text.sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Other"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    Ref<KRWPTextCell> plain = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
    EXPECT_FALSE(plain->canClearStyleOverridesInStylesheet(text.sheet.get(), text.paragraph.get()));
    EXPECT_THROW(plain->canClearStyleOverridesInStylesheet(text.sheet.get(), nullptr), Exception);
    KRWPTextCell& cell = text.deflate();
    EXPECT_FALSE(cell.canClearStyleOverridesInStylesheet(text.sheet.get(), text.paragraph.get()));
    EXPECT_TRUE(cell.canClearStyleOverridesInStylesheet(text.sheet.get(), other.get()));
    text.storage->addObject(bold.get(), kCharacterTable, {0, 1});
    KRWPTextCell& styled = text.deflate();
    EXPECT_TRUE(styled.canClearStyleOverridesInStylesheet(text.sheet.get(), text.paragraph.get()));
}

TEST(KRWPTextCellStyles, OrphanedStylesAreReplacedOneAtATime)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> body = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Body"));
    Ref<MutableDictionary> overrides = MutableDictionary::make();
    overrides->setObject(Number::fromFloat(17), KRWPFontSizeProperty());
    Ref<KRWPParagraphStyle> orphan = KRSStyle::createAs<KRWPParagraphStyle>(
        QStringLiteral("Lost"), QStringLiteral("id-Lost"), QStringLiteral("id-Body"), overrides.get());
    ASSERT_EQ(orphan->stylesheet(), nullptr);
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("a\nb"), orphan.get());
    int fixes = 0;
    while (cell->checkAndFixOrphanedTextStylesGivenStylesheet(sheet.get()) && fixes < 5)
        ++fixes;
    EXPECT_EQ(fixes, 2) << "one per paragraph record";
    for (std::uint32_t c : {0u, 2u}) {
        auto* style = dynamic_cast<KRSStyle*>(cell->actualParagraphStyleAtCharIndex(c));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->stylesheet(), sheet.get());
        EXPECT_EQ(style->parent(), body.get());
        Ref<Object> size = style->valueForProperty(KRWPFontSizeProperty());
        ASSERT_TRUE(size);
        EXPECT_EQ(objectCast<Number>(size)->floatValue(), 17.0f) << "the orphan's overrides stay";
    }
    EXPECT_FALSE(KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr)
                     ->checkAndFixOrphanedTextStylesGivenStylesheet(sheet.get()));
}

TEST(KRWPTextCellSpelling, FieldsAndChangesNeedAStorage)
{
    EXPECT_FALSE(KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr)->needsInflationForSpellCheck("en"));
    CellText withField(QStringLiteral("abc"));
    withField.storage->addSmartField(TestField::make().get(), {1, 1});
    EXPECT_TRUE(withField.deflate().needsInflationForSpellCheck(QStringLiteral("en")));
    CellText withChange(QStringLiteral("abc"));
    withChange.storage->addObjectByClass(deletion().get(), kCTDeletionsTableClass, {1, 1});
    EXPECT_TRUE(withChange.deflate().needsInflationForSpellCheck(QStringLiteral("en")));
}

TEST(KRWPTextCellChanges, TheNextNewerAttributeChangeIsTheEarliestLaterOne)
{
    CellText text(QStringLiteral("abcdef"));
    auto change = [](double date) {
        return KRWPChangeOfAttrs::create(nullptr, CalendarDate::make(date), 8, kCharacterTable, nullptr, 0);
    };
    Ref<KRWPChangeOfAttrs> oldest = change(5);
    Ref<KRWPChangeOfAttrs> latest = change(30);
    Ref<KRWPChangeOfAttrs> next = change(20);
    Ref<KRWPChangeOfAttrs> elsewhere = change(10);
    for (KRWPChangeOfAttrs* c : {oldest.get(), latest.get(), next.get()})
        text.storage->addObjectByClass(c, kChangeTrackTableClass, {1, 2});
    text.storage->addObjectByClass(elsewhere.get(), kChangeTrackTableClass, {4, 1});
    KRWPTextCell& cell = text.deflate();
    EXPECT_EQ(cell.nextNewerChangeAfter(oldest.get(), kCharacterTable, {1, 2}), next.get());
    EXPECT_EQ(cell.nextNewerChangeAfter(next.get(), kCharacterTable, {1, 2}), latest.get());
    EXPECT_EQ(cell.nextNewerChangeAfter(latest.get(), kCharacterTable, {1, 2}), nullptr);
    EXPECT_EQ(cell.nextNewerChangeAfter(oldest.get(), kParagraphTable, {1, 2}), nullptr) << "another table";
}

namespace {

/// The sessions of a document: a session read elsewhere matches the document's one of its number.
class SessionKeeper : public KRYChangeTrackingSessionManager {
public:
    Ref<KRYSession> changeTrackingSessionMatchingSession(const KRYSession* session) override
    {
        for (const Ref<KRYSession>& own : sessions) {
            if (session && own->sessionValue() == session->sessionValue())
                return own;
        }
        return nullptr;
    }
    std::vector<Ref<KRYSession>> sessions;
};

class SessionServices : public KRUTextServices {
public:
    KRYChangeTrackingSessionManager* changeTrackingSessionManager() const override { return keeper; }
    SessionKeeper* keeper = nullptr;
};

class SessionDocument : public Object, public KRUTextServicesHolder {
    TV_OBJECT(SessionDocument)
public:
    static Ref<SessionDocument> make(SessionKeeper* keeper)
    {
        auto document = Ref<SessionDocument>::adopt(new SessionDocument);
        document->services.keeper = keeper;
        return document;
    }
    KRUTextServices* textServices() const override { return const_cast<SessionServices*>(&services); }
    SessionServices services;

protected:
    SessionDocument() = default;
    ~SessionDocument() override = default;
};

TV_DEFINE_CLASS(SessionDocument, Object)

} // namespace

TEST(KRWPTextCellChanges, ChangesTakeTheDocumentsSessionsOrGoWhenItHasNone)
{
    SessionKeeper keeper;
    keeper.sessions.push_back(KRYSession::create(1, nullptr, nullptr));
    auto cellWithChangeOfSession = [](std::uint32_t session, Ref<TestAttachment>* attachment) {
        auto text = std::make_unique<CellText>(QStringLiteral("abcdef"));
        text->storage->addObjectByClass(
            KRWPChangeDeletion::create(KRYSession::create(session, nullptr, nullptr), nullptr, 6, 0, nullptr, 0, false)
                .get(),
            kCTDeletionsTableClass, {2, 2});
        *attachment = TestAttachment::make();
        text->storage->insertAttachmentOrFootnote(attachment->get(), 5);
        text->deflate();
        return text;
    };
    auto sessionOf = [](const KRWPTextCell& cell) {
        Ref<Array> changes = cell.allChanges();
        return changes && changes->count() ? static_cast<KRWPChange*>(changes->objectAtIndex(0).get())->session()
                                           : nullptr;
    };

    Ref<TestAttachment> attachment;
    auto known = cellWithChangeOfSession(1, &attachment);
    EXPECT_TRUE(known->cell->syncChangeTrackingSessionsWithSessionManager(keeper))
        << "an attachment's answer does not count";
    EXPECT_EQ(sessionOf(*known->cell), keeper.sessions[0].get());
    EXPECT_TRUE(attachment->log.contains(QStringLiteral("sync")));

    auto unknown = cellWithChangeOfSession(2, &attachment);
    const std::uint32_t records = unknown->cell->attributeCount();
    EXPECT_FALSE(unknown->cell->syncChangeTrackingSessionsWithSessionManager(keeper));
    EXPECT_FALSE(unknown->cell->hasChanges());
    EXPECT_EQ(unknown->cell->attributeCount(), records);

    // Through the document: joining it by a paste syncs; a document without a manager strips.
    Ref<SessionDocument> document = SessionDocument::make(&keeper);
    auto pasted = cellWithChangeOfSession(1, &attachment);
    pasted->cell->willBeAddedToDocument(document.get(), KRUAddedToDocumentContext::pastingContext().get());
    EXPECT_EQ(sessionOf(*pasted->cell), keeper.sessions[0].get());
    Ref<SessionDocument> withoutSessions = SessionDocument::make(nullptr);
    auto orphaned = cellWithChangeOfSession(1, &attachment);
    orphaned->cell->willBeAddedToDocument(withoutSessions.get(), KRUAddedToDocumentContext::unarchivingContext().get());
    EXPECT_TRUE(orphaned->cell->hasChanges()) << "reading a document does not sync";
    orphaned->cell->pSyncChangeTrackingSessionsWithDocument(withoutSessions.get());
    EXPECT_FALSE(orphaned->cell->hasChanges());
}

TEST(KRWPTextCellAttachments, EveryAttachmentPerformsTheOperation)
{
    CellText text(QStringLiteral("ab"));
    Ref<TestAttachment> first = TestAttachment::make();
    Ref<TestAttachment> second = TestAttachment::make();
    text.storage->insertAttachmentOrFootnote(first.get(), 0);
    text.storage->insertAttachmentOrFootnote(second.get(), 2);
    text.storage->addSmartField(TestField::make().get(), {1, 1});
    Ref<Object> argument = str(QStringLiteral("go"));
    std::vector<Object*> performed;
    text.deflate().makeAttachmentsPerformSelector(
        [&](KRWPAttachment& attachment, Object* given) {
            EXPECT_EQ(given, argument.get());
            performed.push_back(&attachment);
        },
        argument.get());
    EXPECT_EQ(performed, (std::vector<Object*>{first.get(), second.get()}));
}

TEST(KRWPTextCellString, AddressesBecomeLinksWhenAsked)
{
    CellText text{QString()};
    const QString string = QStringLiteral("see http://example.com/a and mail");
    Ref<KRWPTextCell> linked = KRWPTextCell::createWithString(string, text.paragraph.get(), true);
    EXPECT_EQ(textOf(*linked), string);
    ASSERT_TRUE(linked->hasHyperlink());
    Range range;
    auto* link = dynamic_cast<KRWPHyperlinkField*>(linked->smartFieldAtCharIndex(10, 3, &range));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->URL(), QUrl(QStringLiteral("http://example.com/a")));
    EXPECT_EQ(range, (Range{4, 20}));
    EXPECT_FALSE(linked->smartFieldAtCharIndex(2, 3, nullptr));
    EXPECT_FALSE(linked->smartFieldAtCharIndex(26, 3, nullptr));

    EXPECT_EQ(KRWPTextCell::createWithString(string, text.paragraph.get(), false)->attributeCount(), 0u);
    EXPECT_EQ(KRWPTextCell::createWithString(QStringLiteral("no address here"), text.paragraph.get(), true)
                  ->attributeCount(),
              0u);
}

TEST(KRWPTextCellStyles, PropertyValuesComeFromTheRecordsOrTheCellParagraphStyle)
{
    testsupport::AssertionsAsInProgram inProgram;
    CellText text(QStringLiteral("ab\ncd"));
    auto sized = [&text](const Class& cls, const char* name, float size) {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(Number::fromFloat(size), KRWPFontSizeProperty());
        const QString n = QString::fromLatin1(name);
        return text.sheet->createStyleOfClass(cls, n, QStringLiteral("id-") + n, QString(), map.get(), false);
    };
    Ref<KRSStyle> cellStyle = sized(KRWPParagraphStyle::staticClass(), "Cell", 10);
    Ref<KRSStyle> large = sized(KRWPCharacterStyle::staticClass(), "Large", 30);
    auto number = [](const Ref<Object>& value) {
        auto* n = dynamic_cast<Number*>(value.get());
        return n ? n->doubleValue() : -1.0;
    };

    // A plain cell answers from the cell paragraph style.
    Ref<KRWPTextCell> plain = KRWPTextCell::createWithString(QStringLiteral("x"), nullptr);
    EXPECT_EQ(number(plain->valueForProperty(KRWPFontSizeProperty(), cellStyle.get())), 10.0);
    EXPECT_EQ(number(plain->valueForProperty(KRWPListLevelProperty(), cellStyle.get())), 1.0);
    EXPECT_EQ(plain->valueForProperty(KRWPParagraphStyleProperty(), cellStyle.get()).get(), cellStyle.get());
    {
        testsupport::CapturedLog log;
        EXPECT_FALSE(plain->valueForProperty(QStringLiteral("noSuchKey"), cellStyle.get()));
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Unhandled property: noSuchKey")));
    }

    // Records: a level-2 first paragraph that restarts its list, a character style over "ab".
    text.storage->setParagraphLevelAtParIndex(2, 0);
    text.storage->setParagraphFlagsAtParIndex(1, 0);
    text.storage->createAttributeTable(kCharacterTable)->AddObjectForRange(large.get(), {0, 2});
    KRWPTextCell& cell = text.deflate();
    EXPECT_EQ(number(cell.valueForProperty(KRWPListLevelProperty(), cellStyle.get())), 3.0);
    EXPECT_EQ(number(cell.valueForProperty(KRWPListIsContinuousProperty(), cellStyle.get())), 0.0);
    EXPECT_EQ(number(plain->valueForProperty(KRWPListIsContinuousProperty(), cellStyle.get())), 1.0);
    EXPECT_EQ(number(cell.valueForProperty(KRWPFontSizeProperty(), cellStyle.get())), 30.0)
        << "the character style at the start sets it";
    EXPECT_EQ(cell.valueForProperty(KRWPCharacterStyleProperty(), cellStyle.get()).get(), large.get());

    Ref<MutableSet> values = MutableSet::make();
    cell.valuesForProperty(KRWPParagraphStyleProperty(), *values, cellStyle.get());
    EXPECT_TRUE(values->containsObject(Null::null())) << "paragraph styles vary";
    values = MutableSet::make();
    cell.valuesForProperty(KRWPListLevelProperty(), *values, cellStyle.get());
    EXPECT_TRUE(values->containsObject(Number::fromUnsignedInt(3).get()));
    EXPECT_TRUE(values->containsObject(Number::fromUnsignedInt(1).get()));
    EXPECT_EQ(values->count(), 2u);
    values = MutableSet::make();
    cell.valuesForProperty(KRWPCharacterStyleProperty(), *values, cellStyle.get());
    EXPECT_TRUE(values->containsObject(large.get()));
}

TEST(KRWPTextCellChanges, AcceptingAllCutsDeletedTextAndKeepsInsertedText)
{
    auto trackedCell = [](CellText& text) {
        text.storage->addObjectByClass(deletion().get(), kCTDeletionsTableClass, {2, 2});
        text.storage->addObjectByClass(KRWPChange::create(nullptr, nullptr, 5, 0, nullptr, 0).get(),
                                       kCTInsertionsTableClass, {4, 1});
        return &text.deflate();
    };
    CellText accepted(QStringLiteral("abcdef"));
    KRWPTextCell* cell = trackedCell(accepted);
    ASSERT_TRUE(cell->hasChanges());
    cell->forceAcceptAllChangesWithParagraphStyle(accepted.paragraph.get(), nullptr);
    EXPECT_EQ(textOf(*cell), QStringLiteral("abef"));
    EXPECT_FALSE(cell->hasChanges());
    EXPECT_FALSE(cell->isInflated());

    // A full storage made of tracked cell text holds the text as accepted.
    CellText copied(QStringLiteral("abcdef"));
    cell = trackedCell(copied);
    Ref<KRWPStorage> storage = cell->createStorageFromCellContents(copied.paragraph.get(), nullptr);
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("abef"));
    EXPECT_FALSE(storage->changeTrackingHasChanges());
    EXPECT_FALSE(storage->isTrackingChanges());
    EXPECT_EQ(textOf(*cell), QStringLiteral("abcdef")) << "the cell itself keeps its changes";
    EXPECT_TRUE(cell->hasChanges());
}

TEST(KRWPTextCellCopy, ChangesAreCopiedOrAcceptedAndOtherStylesheetsGoThroughAStorage)
{
    CellText text(QStringLiteral("abcdef"));
    Ref<KRWPChange> change = deletion();
    text.storage->addObjectByClass(change.get(), kCTDeletionsTableClass, {2, 2});
    KRWPTextCell& cell = text.deflate();

    Ref<KRWPTextCell> kept = cell.copyWithStylesheet(text.sheet.get(), text.paragraph.get(), false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(textOf(*kept), QStringLiteral("abcdef"));
    Ref<Array> changes = kept->allChanges();
    ASSERT_TRUE(changes);
    ASSERT_EQ(changes->count(), 1u);
    EXPECT_NE(changes->objectAtIndex(0).get(), change.get()) << "a change belongs to one text";
    EXPECT_EQ(kept->stringWithChangesAccepted(), QStringLiteral("abef"));

    Ref<KRWPTextCell> accepted =
        cell.copyWithStylesheet(text.sheet.get(), text.paragraph.get(), false, nullptr, nullptr, true);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(textOf(*accepted), QStringLiteral("abef"));
    EXPECT_FALSE(accepted->hasChanges());
    EXPECT_EQ(textOf(cell), QStringLiteral("abcdef")) << "the source keeps its changes";
    EXPECT_TRUE(cell.hasChanges());
    EXPECT_FALSE(cell.isInflated());

    // Styles of another stylesheet are mapped into the target one by a storage copy.
    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRSStyle> theirs = namedStyle(*other, KRWPParagraphStyle::staticClass(), QStringLiteral("Theirs"));
    Ref<KRWPTextCell> foreign = KRWPTextCell::createWithString(QStringLiteral("x\ny"), theirs.get());
    Ref<KRWPTextCell> mapped = foreign->copyWithStylesheet(text.sheet.get(), text.paragraph.get(), false);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(textOf(*mapped), QStringLiteral("x\ny"));
    auto* style = dynamic_cast<KRSStyle*>(mapped->actualParagraphStyleAtCharIndex(2));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->stylesheet(), text.sheet.get());
}

TEST(KRWPTextCellStyles, InspectorValuesApplyToEveryParagraphAndCharacterStyle)
{
    CellText text(QStringLiteral("ab"));
    Ref<KRSStyle> cellStyle = text.paragraph;
    Ref<KRSStyle> other = namedStyle(*text.sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Other"));
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    auto map = [](std::initializer_list<std::pair<QString, Ref<Object>>> entries) {
        Ref<MutableDictionary> dictionary = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            dictionary->setObject(value, key);
        return dictionary;
    };
    auto number = [](const Ref<Object>& value) {
        auto* n = dynamic_cast<Number*>(value.get());
        return n ? n->doubleValue() : -1.0;
    };
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("ab"), nullptr);
    Ref<MutableDictionary> empty = MutableDictionary::make();
    EXPECT_FALSE(cell->setValuesForParProperties(empty.get(), nullptr, empty.get(), nullptr, cellStyle.get()));
    EXPECT_EQ(cell->attributeCount(), 0u) << "nothing given changes nothing";

    // A level puts a paragraph record in front; a change of it is limited to the nine levels.
    cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                    map({{KRWPListLevelProperty(), Number::fromInt(3)}}).get(), cellStyle.get());
    ASSERT_TRUE(cell->hasParagraphAttribute());
    EXPECT_EQ(cell->actualParagraphLevelAtCharIndex(0), 2u);
    EXPECT_EQ(cell->actualParagraphStyleAtCharIndex(0), cellStyle.get());
    cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                    map({{KRWPListLevelDeltaProperty(), Number::fromInt(10)}}).get(), cellStyle.get());
    EXPECT_EQ(cell->actualParagraphLevelAtCharIndex(0), 8u);
    cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                    map({{KRWPListIsContinuousProperty(), Number::fromBool(false)}}).get(),
                                    cellStyle.get());
    EXPECT_EQ(number(cell->valueForProperty(KRWPListIsContinuousProperty(), cellStyle.get())), 0.0);

    // A paragraph style replaces the paragraphs' one; paragraph properties vary it.
    EXPECT_EQ(cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                              map({{KRWPParagraphStyleProperty(), Ref<Object>(other)}}).get(),
                                              cellStyle.get())
                  .get(),
              other.get());
    Ref<KRSStyle> larger = cell->setValuesForParProperties(
        map({{KRWPFontSizeProperty(), Number::fromFloat(20)}}).get(), nullptr, nullptr, nullptr, cellStyle.get());
    ASSERT_TRUE(larger);
    EXPECT_EQ(number(larger->valueForProperty(KRWPFontSizeProperty())), 20.0);
    EXPECT_EQ(cell->actualParagraphStyleAtCharIndex(1), larger.get());
    EXPECT_EQ(cell->actualParagraphLevelAtCharIndex(0), 8u) << "the level stays";

    // A character style goes over the whole text, and the null object takes it away.
    cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                    map({{KRWPCharacterStyleProperty(), Ref<Object>(bold)}}).get(), cellStyle.get());
    EXPECT_EQ(cell->characterStyleAtCharIndex(1), bold.get());
    cell->setValuesForParProperties(nullptr, map({{KRWPFontSizeProperty(), Number::fromFloat(30)}}).get(), nullptr,
                                    nullptr, cellStyle.get());
    auto* sized = dynamic_cast<KRSStyle*>(cell->characterStyleAtCharIndex(0));
    ASSERT_TRUE(sized);
    EXPECT_EQ(number(sized->valueForProperty(KRWPFontSizeProperty())), 30.0);
    cell->setValuesForParProperties(nullptr, nullptr, nullptr,
                                    map({{KRWPCharacterStyleProperty(), Null::ref()}}).get(), cellStyle.get());
    EXPECT_FALSE(cell->characterStyleAtCharIndex(0));
    EXPECT_EQ(textOf(*cell), QStringLiteral("ab"));
}

TEST(KRWPTextCellStyles, InspectorTabsAndStrokeVaryTheParagraphStyle)
{
    CellText text(QStringLiteral("a"));
    Ref<MutableDictionary> strokeMap = MutableDictionary::make();
    strokeMap->setObject(Ref<Object>(KRRStroke::make()), KRWPStrokeProperty());
    Ref<KRSStyle> stroked = text.sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("Ruled"),
                                                           QStringLiteral("id-Ruled"), QString(), strokeMap.get(), false);
    Ref<KRWPTextCell> cell = KRWPTextCell::createWithString(QStringLiteral("a"), nullptr);
    auto pseudo = [](const QString& key, Ref<Object> value) {
        Ref<MutableDictionary> dictionary = MutableDictionary::make();
        dictionary->setObject(std::move(value), key);
        return dictionary;
    };
    auto tabCount = [](KRSStyle* style) {
        auto* tabs = style ? dynamic_cast<KRWPTabs*>(style->valueForProperty(KRWPTabsProperty()).get()) : nullptr;
        return tabs ? tabs->count() : std::size_t(0);
    };

    Ref<KRSStyle> thick = cell->setValuesForParProperties(
        nullptr, nullptr, nullptr, pseudo(KRWPParagraphStrokeThickness(), Number::fromFloat(3)).get(), stroked.get());
    ASSERT_TRUE(thick);
    auto* stroke = dynamic_cast<KRRStroke*>(thick->valueForProperty(KRWPStrokeProperty()).get());
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->width(), 3.0f);
    EXPECT_NE(stroke, dynamic_cast<KRRStroke*>(stroked->valueForProperty(KRWPStrokeProperty()).get()))
        << "the style's own stroke is left as it was";

    Ref<KRSStyle> tabbed = cell->setValuesForParProperties(
        nullptr, nullptr, nullptr, pseudo(KRWPTabAddProperty(), Ref<Object>(KRWPTab::make(36, 0))).get(),
        stroked.get());
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(tabCount(tabbed.get()), tabCount(thick.get()) + 1);
    Ref<KRSStyle> untabbed = cell->setValuesForParProperties(
        nullptr, nullptr, nullptr, pseudo(KRWPTabRemoveProperty(), Number::fromFloat(36)).get(), stroked.get());
    ASSERT_TRUE(untabbed);
    EXPECT_EQ(tabCount(untabbed.get()), tabCount(thick.get()));
}

TEST(KRWPTextCellInspection, InspectablePropertiesLeaveOutTheLayoutStyleAndAttributeChanges)
{
    Ref<Set> keys = KRWPTextCell::inspectableProperties();
    ASSERT_TRUE(keys);
    const auto has = [&](const QString& key) { return keys->containsObject(str(key).get()); };
    for (const QString& key : {KRWPLeftIndentProperty(), KRWPFontNameProperty(), QStringLiteral("changeFont"),
                               KRWPListStyleProperty(), QStringLiteral("textPosition"), KRWPListLevelDeltaProperty(),
                               KRWPCharacterStyleProperty(), KRWPParagraphStrokeThickness()}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(has(key));
    }
    EXPECT_FALSE(has(QStringLiteral("layoutStyle")));
    EXPECT_FALSE(has(QStringLiteral("changeAttributes")));
    EXPECT_EQ(KRWPTextCell::inspectableProperties().get(), keys.get()) << "made once";
}
