#include "KRWPStorageUnarchiver.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPSection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPStorageArchiver.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCoding.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRALocalizer.h"
#include "KRAError.h"

#include "KRULog.h"
#include "KRUPointerKeyDictionary.h"
#include "CalendarDate.h"
#include "Number.h"
#include "Exception.h"
#include "String.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A field that reads itself from its element and may be empty when its label says so.
class ReaderTestField : public KRWPSmartField {
    TV_OBJECT(ReaderTestField)
public:
    bool subrangeArchivable() const override { return true; }
    bool isLocalizable() const override { return localizable; }
    QString localizationKeyPrefix() const override { return QStringLiteral("field."); }
    static Ref<ReaderTestField> make() { return Ref<ReaderTestField>::adopt(new ReaderTestField); }
    bool canBeEmpty() const override { return mayBeEmpty; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) override
    {
        const char* flag = FastXMLAttrVal(node, "empty-ok", KeyrackNamespaceURI);
        mayBeEmpty = flag != nullptr;
        localizable = FastXMLAttrVal(node, "loc", KeyrackNamespaceURI) != nullptr;
        return Ref<Object>::retain(this);
    }
    bool mayBeEmpty = false;
    bool localizable = false;

protected:
    ReaderTestField() = default;
    ~ReaderTestField() override = default;
};
TV_DEFINE_CLASS(ReaderTestField, KRWPSmartField)

/// An inline object read from its element.
class ReaderTestAttachment : public KRWPAttachment {
    TV_OBJECT(ReaderTestAttachment)
public:
    static Ref<ReaderTestAttachment> make() { return Ref<ReaderTestAttachment>::adopt(new ReaderTestAttachment); }

protected:
    ReaderTestAttachment() = default;
    ~ReaderTestAttachment() override = default;
};
TV_DEFINE_CLASS(ReaderTestAttachment, KRWPAttachment)

/// A tracked deletion read from its element; "kr:hidden" hides it.
class ReaderTestChange : public KRWPChange {
    TV_OBJECT(ReaderTestChange)
public:
    static Ref<ReaderTestChange> make()
    {
        auto change = Ref<ReaderTestChange>::adopt(new ReaderTestChange);
        change->initializeChange(6, 0, nullptr, 0);
        return change;
    }
    bool canBeHidden() const override { return true; }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) override
    {
        setHidden(FastXMLAttrVal(node, "hidden", KeyrackNamespaceURI) != nullptr);
        return Ref<Object>::retain(this);
    }

protected:
    ReaderTestChange() : KRWPChange(nullptr, nullptr) {}
    ~ReaderTestChange() override = default;
};
TV_DEFINE_CLASS(ReaderTestChange, KRWPChange)

/// Localized texts by key, the prefix put in front.
class ReaderTestLocalizer : public Object, public KRALocalizer {
    TV_OBJECT(ReaderTestLocalizer)
public:
    static Ref<ReaderTestLocalizer> make(QHash<QString, QString> texts)
    {
        auto localizer = Ref<ReaderTestLocalizer>::adopt(new ReaderTestLocalizer);
        localizer->mTexts = std::move(texts);
        return localizer;
    }
    QString localizedStringForKey(const QString& key, const QString& prefix) override
    {
        return mTexts.value(prefix + key, key);
    }
    QString localizedStringForKey(const QString& key, const QString& prefix, bool* wasMissingEntry) override
    {
        *wasMissingEntry = !mTexts.contains(prefix + key);
        return localizedStringForKey(key, prefix);
    }

protected:
    ReaderTestLocalizer() = default;
    ~ReaderTestLocalizer() override = default;

private:
    QHash<QString, QString> mTexts;
};
TV_DEFINE_CLASS(ReaderTestLocalizer, Object)

void registerReaderTestField()
{
    static const bool done = [] {
        ReaderTestField::staticClass().setFactory([] { return Ref<Object>(ReaderTestField::make()); });
        kraxmlRegisterClassNamePair(ReaderTestField::staticClass(), "reader-test-field");
        ReaderTestAttachment::staticClass().setFactory([] { return Ref<Object>(ReaderTestAttachment::make()); });
        kraxmlRegisterClassNamePair(ReaderTestAttachment::staticClass(), "reader-test-attachment");
        ReaderTestChange::staticClass().setFactory([] { return Ref<Object>(ReaderTestChange::make()); });
        kraxmlRegisterClassNamePair(ReaderTestChange::staticClass(), "reader-test-change");
        return true;
    }();
    (void)done;
}

/// Lets the reader's structure repairs (level 10) into the log for one scope.
class RepairsLogged {
public:
    RepairsLogged()
    {
        UserDefaults::standard().setObject(Number::fromInt(100), QStringLiteral("KRULogLevel"));
        KRUResetLogLevelCache();
    }
    ~RepairsLogged()
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("KRULogLevel"));
        KRUResetLogLevelCache();
    }
};

/// One archive document holding a text storage, read into a fresh text-box storage.
class StorageReading {
public:
    explicit StorageReading(const QByteArray& storageContent, bool readNow = true,
                            int kind = KRWPStorageKindTextBox)
    {
        ensureTextArchiving();
        registerReaderTestField();
        sheet = makeStylesheet();
        KRWPCharacterStyle::registerClass();
        Ref<KRWPCharacterStyle> bold = KRSStyle::createAs<KRWPCharacterStyle>(
            QStringLiteral("bold"), QStringLiteral("cs-bold"), QString(), nullptr);
        sheet->addStyle(bold.get());
        storage = KRWPStorage::create(sheet.get(), kind);
        const QByteArray text = "<?xml version=\"1.0\"?>\n<kr:text-storage xmlns:kra=\"" + QByteArray(KRANamespaceURI)
            + "\" xmlns:kr=\"" + QByteArray(KeyrackNamespaceURI) + "\" kr:version=\"92008102400\" kr:kind=\"textbox\">" + storageContent
            + "</kr:text-storage>";
        doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        EXPECT_TRUE(doc) << text.constData();
        unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        reader = KRWPStorageUnarchiver::create(*unarchiver, 92008102400ULL, storage.get());
        if (readNow)
            read();
    }
    void read() { reader->readBodyFromElement(xmlDocGetRootElement(doc)); }
    ~StorageReading()
    {
        reader = nullptr;
        unarchiver = nullptr;
        if (doc)
            xmlFreeDoc(doc);
    }
    QString text() const { return storage->stringWithoutNullTerminator(); }
    QString log() const { return captured.messages().join(QLatin1Char('\n')); }
    KRWPAttributeTable* table(std::uint32_t type) const { return storage->attributeTable(type); }

    RepairsLogged repairsLogged;
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog captured;
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    xmlDocPtr doc = nullptr;
    Ref<KRAXMLUnarchiver> unarchiver;
    Ref<KRWPStorageUnarchiver> reader;
};

TEST(KRWPStorageUnarchiverTest, ParagraphsAndBreaksFillTheTextAndTheParagraphTable)
{
    StorageReading r("<kr:text-body><kr:p kr:style=\"paragraph-style-default\">ab<kr:br/></kr:p>"
                     "<kr:p kr:list-level=\"2\" kr:restart-list=\"true\">cd</kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(r.storage->paragraphCount(), 2u);
    EXPECT_EQ(r.storage->paragraphLevelAtParIndex(1), 2u);
    EXPECT_EQ(r.storage->paragraphFlagsAtParIndex(1), 1u);
    EXPECT_EQ(r.storage->paragraphLevelAtParIndex(0), 0u);
    EXPECT_FALSE(r.log().contains(QStringLiteral("INVALID XML")));
}

TEST(KRWPStorageUnarchiverTest, MissingStructureIsRepairedAndLogged)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
        const char* logLine;
    };
    const Case cases[] = {
        {"two paragraphs without a break", "<kr:text-body><kr:p>ab</kr:p><kr:p>cd</kr:p></kr:text-body>",
         QStringLiteral("ab\ncd"), "*INVALID XML* - missing parargraph break between paragraph elements"},
        {"no body", "", QString(), "Missing <text-body> element in text storage element"},
        {"continuation first", "<kr:text-body><kr:p kr:cont=\"true\">x</kr:p></kr:text-body>", QStringLiteral("x"),
         "Continuation paragraph following a break"},
        {"unexpected element before the paragraphs", "<kr:text-body><kr:bogus/><kr:p>x</kr:p></kr:text-body>",
         QStringLiteral("x"), "Unexpected element <bogus> in <text-body> element"},
        {"unknown paragraph style", "<kr:text-body><kr:p kr:style=\"nope\">x</kr:p></kr:text-body>",
         QStringLiteral("x"), "Unable to find paragraph style \"nope\" while unarchiving paragraphs"},
        {"unknown character style", "<kr:text-body><kr:p><kr:span kr:style=\"nope\">x</kr:span></kr:p></kr:text-body>",
         QStringLiteral("x"), "Unable to find character style \"nope\" while unarchiving text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageReading r(c.body);
        EXPECT_EQ(r.text(), c.text);
        EXPECT_TRUE(r.log().contains(QString::fromUtf8(c.logLine))) << r.log().toStdString();
    }
}

TEST(KRWPStorageUnarchiverTest, TwoBodyBlocksJoinWithoutARepair)
{
    StorageReading r("<kr:text-body><kr:p>ab</kr:p></kr:text-body><kr:text-body><kr:p>cd</kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("abcd"));
    EXPECT_EQ(r.storage->paragraphCount(), 1u) << "the second block continues the last paragraph";
    EXPECT_FALSE(r.log().contains(QStringLiteral("INVALID XML")));
}

TEST(KRWPStorageUnarchiverTest, ListLevelsAreCappedAndMalformedOnesIgnored)
{
    struct Case {
        const char* value;
        std::uint32_t level;
    };
    for (const Case& c : {Case{"12", 8u}, Case{"-1", 0u}, Case{"abc", 0u}, Case{"3", 3u}}) {
        SCOPED_TRACE(c.value);
        StorageReading r("<kr:text-body><kr:p kr:list-level=\"" + QByteArray(c.value) + "\">x</kr:p></kr:text-body>");
        EXPECT_EQ(r.storage->paragraphLevelAtParIndex(0), c.level);
    }
}

TEST(KRWPStorageUnarchiverTest, SpansPlaceTheirCharacterStyleOverTheirText)
{
    StorageReading r("<kr:text-body><kr:p>a<kr:span kr:style=\"cs-bold\">bc</kr:span>d<kr:span/>"
                     "<kr:unknown>e</kr:unknown><kr:unknown/></kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("abcde")) << "an element of no class gives the text of its children";
    Range range;
    Object* style = r.storage->characterStyleAtCharIndex(1, &range);
    ASSERT_TRUE(style);
    EXPECT_EQ(static_cast<KRSStyle*>(style)->identifier(), QStringLiteral("cs-bold"));
    EXPECT_EQ(range, (Range{1, 2}));
    EXPECT_FALSE(r.storage->characterStyleAtCharIndex(3, nullptr));
}

TEST(KRWPStorageUnarchiverTest, AnIdentifierOfAnObjectOfAnotherClassIsNeitherAStyleNorAField)
{
    // "str-1" is a string the archive knows by that identifier; a paragraph naming it as its
    // style falls back to the style in effect, and a field referring to it makes a new field.
    StorageReading r("<kr:string kra:ID=\"str-1\" kra:string=\"x\"/><kr:text-body><kr:p kr:style=\"str-1\">"
                     "<kr:reader-test-field-ref kra:IDREF=\"str-1\">ab</kr:reader-test-field-ref></kr:p>"
                     "</kr:text-body>",
                     false);
    xmlNodePtr declared = xmlDocGetRootElement(r.doc)->children;
    ASSERT_TRUE(r.unarchiver->createObjectFromNode(declared));
    r.read();
    KRSStyle* style = r.storage->paragraphStyleAtParIndex(0);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->identifier(), KRWPParagraphStyle::defaultStyleIdentifier());
    KRWPSmartField* field = r.storage->smartFieldAtCharIndex(0, 3, nullptr);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isKindOfClass(ReaderTestField::staticClass()));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Failed to find existing field from idref")));
}

TEST(KRWPStorageUnarchiverTest, FieldsAreReadOverTheirTextAndContinuedByReference)
{
    StorageReading r("<kr:text-body><kr:p>a<kr:reader-test-field kra:ID=\"f-1\">bc</kr:reader-test-field>"
                     "<kr:reader-test-field-ref kra:IDREF=\"f-1\">d</kr:reader-test-field-ref>e</kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("abcde"));
    Range range;
    KRWPSmartField* field = r.storage->smartFieldAtCharIndex(1, 3, &range);
    ASSERT_TRUE(field);
    EXPECT_EQ(range, (Range{1, 3})) << "the reference continues the field over its own text";
    EXPECT_EQ(field->parentStorage(), r.storage.get());
}

TEST(KRWPStorageUnarchiverTest, EmptyFieldsAreDroppedOrGivenOneCharacter)
{
    StorageReading dropped("<kr:text-body><kr:p>a<kr:reader-test-field/>b</kr:p></kr:text-body>");
    EXPECT_TRUE(dropped.log().contains(QStringLiteral("Ignoring Empty ReaderTestField"))) << dropped.log().toStdString();
    EXPECT_FALSE(dropped.storage->smartFieldAtCharIndex(1, 3, nullptr));

    StorageReading kept("<kr:text-body><kr:p>a<kr:reader-test-field kr:empty-ok=\"1\"/>b</kr:p></kr:text-body>");
    Range range;
    EXPECT_TRUE(kept.storage->smartFieldAtCharIndex(1, 3, &range));
    EXPECT_EQ(range, (Range{1, 1}));
}

TEST(KRWPStorageUnarchiverTest, OldFieldElementsWithoutAKindKeepTheirText)
{
    StorageReading r("<kr:text-body><kr:p><kr:field>xy</kr:field><kr:field kind=\"nothing\">z</kr:field></kr:p>"
                     "</kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("xyz"));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Unable to create smart field with no kind attribute")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Unable to find class for smart field \"nothing\"")));
}

TEST(KRWPStorageUnarchiverTest, AGlyphVariantCoversExactlyOneCharacter)
{
    StorageReading one("<kr:text-body><kr:p>a<kr:glyphv kr:collection=\"1\" kr:cid=\"7\">b</kr:glyphv></kr:p>"
                       "</kr:text-body>");
    EXPECT_EQ(one.text(), QStringLiteral("ab"));
    EXPECT_TRUE(one.storage->glyphVariantDataAtCharIndex(1, nullptr));
    EXPECT_FALSE(one.storage->glyphVariantDataAtCharIndex(0, nullptr));

    StorageReading two("<kr:text-body><kr:p><kr:glyphv kr:id=\"3\">bc</kr:glyphv></kr:p></kr:text-body>");
    EXPECT_EQ(two.text(), QStringLiteral("bc"));
    EXPECT_FALSE(two.storage->glyphVariantDataAtCharIndex(0, nullptr));
    EXPECT_TRUE(two.log().contains(QStringLiteral("WARNING: Glyph variant object applied to range of 2 characters")));
}

TEST(KRWPStorageUnarchiverTest, WayPointsRebuildTheSelectionRanges)
{
    struct Case {
        const char* name;
        QByteArray paragraph;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"a range and a later insertion point",
         "ab<kr:selection-start/>cd<kr:selection-end/>ef<kr:insertion-point/>", {{2, 2}}},
        {"an insertion point alone", "abc<kr:insertion-point/>d", {{3, 0}}},
        {"an end without a start", "abc<kr:selection-end/>d", {{0, 3}}},
        {"two starts in a row", "a<kr:selection-start/>b<kr:selection-start/>c<kr:selection-end/>", {{2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageReading r("<kr:text-body><kr:p>" + c.paragraph + "</kr:p></kr:text-body>");
        EXPECT_EQ(r.reader->selectionRanges(), c.ranges);
        auto stored = objectCast<KRUPointerKeyDictionary>(
            r.unarchiver->metadataForKey(kKRWPArchivingMetaDataKey_SelectionDictionary));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->objectForKey(r.storage.get()));
    }
}

TEST(KRWPStorageUnarchiverTest, SectionsAndLayoutsOfABodyArePlacedAndMissingBreaksSupplied)
{
    StorageReading r("<kr:text-body><kr:section kr:name=\"One\" kr:style=\"section-style-default\">"
                     "<kr:layout><kr:p>ab</kr:p></kr:layout></kr:section>"
                     "<kr:section kr:name=\"Two\" kr:style=\"section-style-default\"><kr:layout><kr:p>cd</kr:p>"
                     "</kr:layout></kr:section>"
                     "<kr:section kr:cont=\"true\"><kr:layout kr:cont=\"true\"><kr:p kr:cont=\"true\">e</kr:p>"
                     "</kr:layout></kr:section></kr:text-body>",
                     true, KRWPStorageKindBody);
    EXPECT_EQ(r.text(), QStringLiteral("ab\x0004""cde"));
    EXPECT_TRUE(r.log().contains(QStringLiteral("*INVALID XML* - missing section break between section elements")));
    ASSERT_EQ(r.storage->sectionCount(), 2u);
    EXPECT_EQ(r.storage->sectionAtSectionIndex(0)->name(), QStringLiteral("One"));
    EXPECT_EQ(r.storage->sectionAtSectionIndex(1)->name(), QStringLiteral("Two"));
    EXPECT_EQ(r.storage->sectionIndexAtCharIndex(4), 1u) << "the continued section takes no run of its own";
    EXPECT_EQ(r.storage->paragraphCount(), 2u);
}

TEST(KRWPStorageUnarchiverTest, AFirstSectionThatCannotBeReadIsReplacedByADefaultOne)
{
    StorageReading r("<kr:text-body><kr:section kr:style=\"nothing\"><kr:layout><kr:p>ab</kr:p></kr:layout>"
                     "</kr:section></kr:text-body>",
                     true, KRWPStorageKindBody);
    EXPECT_EQ(r.text(), QStringLiteral("ab"));
    EXPECT_TRUE(r.log().contains(QStringLiteral("*INVALID XML* - unable to create first section (using default)")));
    ASSERT_EQ(r.storage->sectionCount(), 1u);
    EXPECT_TRUE(r.storage->sectionAtSectionIndex(0)->sectionStyle());
}

TEST(KRWPStorageUnarchiverTest, AttachmentsGetTheirMarkerAndUnknownClassesNone)
{
    StorageReading r("<kr:attachments><kr:attachment kra:ID=\"a-1\" kind=\"reader-test-attachment\"/>"
                     "</kr:attachments><kr:text-body><kr:p>a<kr:attachment-ref kra:IDREF=\"a-1\"/>b"
                     "<kr:attachment kind=\"nothing\" kra:krclass=\"nothing-either\"/>"
                     "<kr:attachment/>c</kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("a\xFFFC""bc"));
    Object* attachment = r.storage->attachmentAtCharIndex(1);
    ASSERT_TRUE(attachment);
    EXPECT_TRUE(attachment->isKindOfClass(ReaderTestAttachment::staticClass()));
    EXPECT_FALSE(r.storage->attachmentAtCharIndex(2));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Unable to find attachment class for \"nothing\" or \"nothing-either\"")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Unable to create attachment with no kind or class attribute")));
}

TEST(KRWPStorageUnarchiverTest, AnAttachmentEndsAnOpenStyleRunButNotItsParagraphOrChange)
{
    StorageReading r(QByteArray(), false);
    Ref<KRWPParagraphStyle> paragraphStyle =
        KRSStyle::createAs<KRWPParagraphStyle>(QStringLiteral("body"), QStringLiteral("ps-body"), QString(), nullptr);
    Ref<ReaderTestChange> change = ReaderTestChange::make();
    r.reader->appendPlainTextString(QStringLiteral("ab"));
    // Runs still open at the end of the text read so far, as a reader leaves them mid-element.
    KRWPAttributeTable* characters = r.storage->createAttributeTable(kCharacterTable);
    characters->InsertObjectAndOffsetAtIndex(r.sheet->styleWithIdentifier(QStringLiteral("cs-bold")), 0, 0);
    KRWPAttributeTable* paragraphs = r.table(kParagraphTable);
    ASSERT_TRUE(paragraphs);
    paragraphs->SetEffectiveObjectForRange(paragraphStyle.get(), {0, 2});
    KRWPAttributeTable* changes = 
        r.storage->attributeTableContainer()->TableWithAvailableRangeByClass({0, 2}, kChangeTrackTableClass, r.storage.get());
    ASSERT_TRUE(changes);
    changes->InsertObjectAndOffsetAtIndex(change.get(), 1, changes->Count());

    Ref<ReaderTestAttachment> attachment = ReaderTestAttachment::make();
    r.reader->appendAttachment(attachment.get());
    r.reader->appendPlainTextString(QStringLiteral("c"));
    EXPECT_EQ(r.text(), QStringLiteral("ab\xFFFC""c"));
    EXPECT_EQ(r.storage->attachmentAtCharIndex(2), attachment.get());
    EXPECT_TRUE(characters->ObjectAtCharacterIndex(1, nullptr));
    EXPECT_FALSE(characters->ObjectAtCharacterIndex(2, nullptr)) << "the bold run ends at the marker";
    EXPECT_FALSE(characters->ObjectAtCharacterIndex(3, nullptr));
    EXPECT_EQ(paragraphs->ObjectAtCharacterIndex(3, nullptr), paragraphStyle.get()) << "the paragraph goes on past it";
    EXPECT_EQ(changes->ObjectAtCharacterIndex(2, nullptr), change.get()) << "the change goes on past it";
}

TEST(KRWPStorageUnarchiverTest, AnAttachmentReferenceToAnotherKindOfObjectIsNotTaken)
{
    StorageReading r("<kr:string kra:ID=\"str-1\" kra:string=\"x\"/><kr:text-body><kr:p>a"
                     "<kr:attachment-ref kra:IDREF=\"str-1\"/>b</kr:p></kr:text-body>",
                     false);
    ASSERT_TRUE(r.unarchiver->createObjectFromNode(xmlDocGetRootElement(r.doc)->children));
    r.read();
    EXPECT_EQ(r.text(), QStringLiteral("ab")) << "a string does not become an attachment";
    EXPECT_EQ(r.storage->attachmentCount(), 0u);
}

const QByteArray kChangeList = "<kr:text-changes><kr:reader-test-change kra:ID=\"c-1\"/>"
                               "<kr:chgroup><kr:reader-test-change kra:ID=\"c-2\"/><kr:reader-test-change kra:ID=\"c-3\"/>"
                               "</kr:chgroup><kr:chgroup><kr:reader-test-change kra:ID=\"c-4\"/>"
                               "<kr:reader-test-change kra:ID=\"c-5\"/></kr:chgroup>"
                               "<kr:chgroup><kr:reader-test-change kra:ID=\"c-6\"/></kr:chgroup></kr:text-changes>";

KRWPChange* changeAt(KRWPStorage* storage, std::uint32_t c, Range* range)
{
    std::uint32_t count = 0;
    const std::uint32_t* indexes = storage->attributeTableContainer()->TableIndexesForChanges(&count);
    for (std::uint32_t k = 0; k < count; ++k) {
        KRWPAttributeTable* table = storage->attributeTableContainer()->TableAtIndex(indexes[k]);
        if (Object* object = table ? table->ObjectAtCharacterIndex(c, range) : nullptr)
            return static_cast<KRWPChange*>(object);
    }
    return nullptr;
}

TEST(KRWPStorageUnarchiverTest, ChangeRunsArePlacedByReferenceAndGroupsPairedWhenTheyTouch)
{
    StorageReading r(kChangeList
                     + "<kr:text-body><kr:p>a<kr:reader-test-change-ref kra:IDREF=\"c-2\">b</kr:reader-test-change-ref>"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-3\">c</kr:reader-test-change-ref>d"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-4\">e</kr:reader-test-change-ref>f"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-5\">g</kr:reader-test-change-ref>"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-1\">h</kr:reader-test-change-ref>"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-1\">i</kr:reader-test-change-ref>"
                       "<kr:reader-test-change-ref kra:IDREF=\"c-6\">j</kr:reader-test-change-ref></kr:p></kr:text-body>");
    EXPECT_EQ(r.text(), QStringLiteral("abcdefghij"));
    ASSERT_EQ(r.reader->changeObjects().size(), 6u);
    const auto& changes = r.reader->changeObjects();
    EXPECT_NE(changes[1]->associationID(), 0u) << "b and c touch";
    EXPECT_EQ(changes[1]->associatedChange().get(), changes[2].get());
    EXPECT_EQ(changes[3]->associationID(), 0u) << "e and g lie apart";
    EXPECT_EQ(changes[4]->associationID(), 0u);
    EXPECT_TRUE(r.log().contains(QStringLiteral("Dissociating non-abutting changes {")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("non-abutting changes")));
    EXPECT_EQ(changes[5]->associationID(), 0u) << "a group of one";
    Range range;
    EXPECT_EQ(changeAt(r.storage.get(), 7, &range), changes[0].get());
    EXPECT_EQ(range, (Range{7, 2})) << "two elements of one change in a row make one run";
    EXPECT_EQ(changes[0]->parentStorage().get(), r.storage.get());
    EXPECT_FALSE(changeAt(r.storage.get(), 0, nullptr));
}

TEST(KRWPStorageUnarchiverTest, AChangeKeepsItsDateAndTakesOnlyASessionAsItsSession)
{
    StorageReading r("<kr:reader-test-attachment kra:ID=\"att-1\"/><kr:text-changes>"
                     "<kr:changed kra:ID=\"d-1\" kr:kind=\"deletion\" kr:session=\"att-1\" kr:time-ref=\"100\"/>"
                     "<kr:changed kra:ID=\"d-2\" kr:kind=\"deletion\" kr:session=\"nowhere\"/>"
                     "<kr:changed kra:ID=\"d-3\" kr:kind=\"deletion\"/></kr:text-changes><kr:text-body><kr:p>a"
                     "<kr:changed-ref kra:IDREF=\"d-1\">b</kr:changed-ref></kr:p></kr:text-body>",
                     false);
    xmlNodePtr attachment = xmlDocGetRootElement(r.doc)->children;
    ASSERT_TRUE(r.unarchiver->createObjectFromNode(attachment));
    r.read();
    const auto& changes = r.reader->changeObjects();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FALSE(changes[0]->session()) << "an attachment is no session";
    ASSERT_TRUE(changes[0]->date());
    EXPECT_EQ(changes[0]->date()->timeIntervalSinceReferenceDate(), 100.0);
    EXPECT_FALSE(changes[1]->session());
    EXPECT_TRUE(r.log().contains(QStringLiteral("Invalid class for session \"att-1\": ReaderTestAttachment")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Unable to find session \"nowhere\"")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("No session archived in change element: changed")));
}

TEST(KRWPStorageUnarchiverTest, ChangeElementsWithoutAUsableReferenceKeepTheirText)
{
    StorageReading r(kChangeList + "<kr:string kra:ID=\"str-1\" kra:string=\"x\"/><kr:text-body><kr:p>"
                                   "<kr:reader-test-change-ref>ab</kr:reader-test-change-ref>"
                                   "<kr:reader-test-change-ref kra:IDREF=\"str-1\">cd</kr:reader-test-change-ref>"
                                   "<kr:reader-test-change-ref kra:IDREF=\"c-1\"/></kr:p></kr:text-body>",
                     false);
    xmlNodePtr string = xmlDocGetRootElement(r.doc)->children->next;
    ASSERT_TRUE(r.unarchiver->createObjectFromNode(string));
    r.read();
    EXPECT_EQ(r.text(), QStringLiteral("abcd"));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Change element missing kra:IDREF")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Failed to find existing change from idref (str-1)")));
    EXPECT_TRUE(r.log().contains(QStringLiteral("Ignoring Empty change element from kra:ID=\"c-1\"")));
    EXPECT_FALSE(changeAt(r.storage.get(), 1, nullptr));
}

TEST(KRWPStorageUnarchiverTest, AHiddenDeletionInCellTextTurnsTheBreaksItSpansIntoPlaceholders)
{
    ensureTextArchiving();
    registerReaderTestField();
    RepairsLogged repairsLogged;
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        const QByteArray text = "<?xml version=\"1.0\"?>\n<kr:ct xmlns:kra=\"" + QByteArray(KRANamespaceURI)
            + "\" xmlns:kr=\"" + QByteArray(KeyrackNamespaceURI) + "\" kr:version=\"92008102400\">"
            + "<kr:text-changes><kr:reader-test-change kra:ID=\"c-1\"" + (hidden ? " kr:hidden=\"true\"" : "")
            + "/></kr:text-changes><kr:text-body><kr:p>a<kr:reader-test-change-ref kra:IDREF=\"c-1\">b<kr:br/>"
              "</kr:reader-test-change-ref></kr:p><kr:p><kr:reader-test-change-ref kra:IDREF=\"c-1\">c"
              "</kr:reader-test-change-ref>d</kr:p></kr:text-body></kr:ct>";
        xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        ASSERT_TRUE(doc);
        Ref<KRSStylesheet> sheet = makeStylesheet();
        // A storage over the sheet gives it its default styles, which the cell's paragraphs take.
        Ref<KRWPStorage> owner = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        KRWPAttributeTableContainer tables;
        QString string(QChar(0));
        Ref<KRWPStorageUnarchiver> reader =
            KRWPStorageUnarchiver::create(*unarchiver, 92008102400ULL, &tables, &string, sheet.get());
        reader->readBodyFromElement(xmlDocGetRootElement(doc));
        EXPECT_EQ(string, hidden ? QStringLiteral("ab\x000F""cd") + QChar(0) : QStringLiteral("ab\ncd") + QChar(0));
        reader = nullptr;
        unarchiver = nullptr;
        xmlFreeDoc(doc);
    }
    // The change continued over the break moves between tables without a programming error.
    EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Assertion failure")));
}

TEST(KRWPStorageUnarchiverTest, HiddenChangesOfAStorageHideTheirBreaksAndParagraphChangesCoverWholeParagraphs)
{
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        StorageReading r(QByteArray("<kr:text-changes><kr:reader-test-change kra:ID=\"c-1\"")
                         + (hidden ? " kr:hidden=\"true\"" : "")
                         + "/></kr:text-changes><kr:text-body><kr:p>a<kr:reader-test-change-ref kra:IDREF=\"c-1\">b"
                           "<kr:br/></kr:reader-test-change-ref></kr:p><kr:p>"
                           "<kr:reader-test-change-ref kra:IDREF=\"c-1\">c</kr:reader-test-change-ref>d</kr:p>"
                           "</kr:text-body>");
        EXPECT_EQ(r.text(), hidden ? QStringLiteral("ab\x000F""cd") : QStringLiteral("ab\ncd"));
        EXPECT_EQ(r.storage->paragraphCount(), hidden ? 1u : 2u);
        if (hidden) {
            // The real break waits in the paragraph backup, from which it is written again.
            KRWPAttributeTable* backup = r.table(kParagraphBackupTable);
            ASSERT_TRUE(backup);
            ASSERT_GT(backup->Count(), 0u);
            EXPECT_EQ(backup->BackupBreakAtIndex(backup->CharacterIndexToEffectiveIndex(2)), 0x000Au);
        }
    }

    // A change of paragraph attributes read over part of a paragraph covers all of it.
    StorageReading r("<kr:text-changes><kr:changes kra:ID=\"p-1\" kr:kind=\"format\" kr:table=\"para\"/>"
                     "<kr:changes kra:ID=\"s-1\" kr:kind=\"format\" kr:table=\"char\"/></kr:text-changes>"
                     "<kr:text-body><kr:p>a<kr:changes-ref kra:IDREF=\"p-1\">b</kr:changes-ref>c<kr:br/></kr:p>"
                     "<kr:p>d<kr:changes-ref kra:IDREF=\"s-1\">e</kr:changes-ref>f</kr:p></kr:text-body>");
    ASSERT_EQ(r.text(), QStringLiteral("abc\ndef"));
    Range range;
    ASSERT_TRUE(changeAt(r.storage.get(), 1, &range));
    EXPECT_EQ(range, (Range{0, 4}));
    ASSERT_TRUE(changeAt(r.storage.get(), 5, &range));
    EXPECT_EQ(range, (Range{5, 1})) << "a change of character attributes keeps its run";
}

/// Writes the storage's ranges as the "text-storage" element of a document and answers the
/// document's text.
QByteArray writeStorage(KRWPStorage& storage, const std::vector<Range>& ranges)
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr element = xmlNewChild(root, KeyrackNamespace, BAD_CAST "text-storage", nullptr);
    KRWPStorageArchiver writer(storage, *archiver, element);
    EXPECT_TRUE(ranges.empty() ? writer.writeAll() : writer.writeRanges(ranges));
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, false);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

/// Reads the "text-storage" element of a written document into a new storage of the kind.
Ref<KRWPStorage> readStorage(const QByteArray& document, KRSStylesheet* sheet, int kind, QString* log)
{
    RepairsLogged repairsLogged;
    testsupport::CapturedLog captured;
    xmlDocPtr doc = xmlReadMemory(document.constData(), int(document.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_TRUE(doc) << document.constData();
    if (!doc)
        return nullptr;
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet, kind);
    {
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        xmlNodePtr element = FirstElementNamed(xmlDocGetRootElement(doc), KeyrackNamespace, "text-storage");
        EXPECT_TRUE(element);
        Ref<KRWPStorageUnarchiver> reader =
            KRWPStorageUnarchiver::create(*unarchiver, unarchiver->documentVersion(), storage.get());
        reader->readBodyFromElement(element);
    }
    xmlFreeDoc(doc);
    *log = captured.messages().join(QLatin1Char('\n'));
    return storage;
}

TEST(KRWPStorageUnarchiverTest, AHiddenDeletionOverABreakReadsBackHiddenAndWritesAgainTheSame)
{
    ensureTextArchiving();
    testsupport::AssertionsAsInProgram inProgram;
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    Ref<KRWPChangeDeletion> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, nullptr, 0, false);
    deletion->setHidden(true);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {1, 3});
    storage->replaceBreaksInRange({1, 3});
    ASSERT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("ab\x000F""cd"));

    const QByteArray written = writeStorage(*storage, {});
    ASSERT_TRUE(written.contains("<kr:br/>")) << written.constData();
    QString log;
    Ref<KRWPStorage> read = readStorage(written, sheet.get(), KRWPStorageKindTextBox, &log);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stringWithoutNullTerminator(), storage->stringWithoutNullTerminator()) << log.toStdString();
    EXPECT_EQ(read->paragraphCount(), 1u);
    EXPECT_EQ(writeStorage(*read, {}), written);
}

TEST(KRWPStorageUnarchiverTest, WhatTheWriterWritesReadsBackAndWritesAgainTheSame)
{
    ensureTextArchiving();
    registerReaderTestField();
    testsupport::AssertionsAsInProgram inProgram;
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPCharacterStyle::registerClass();
    Ref<KRWPCharacterStyle> bold =
        KRSStyle::createAs<KRWPCharacterStyle>(QStringLiteral("bold"), QStringLiteral("cs-bold"), QString(), nullptr);
    sheet->addStyle(bold.get());
    struct Case {
        const char* name;
        int kind;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"a text box written whole", KRWPStorageKindTextBox, {}},
        {"a body with sections written whole", KRWPStorageKindBody, {}},
        {"a text box written in two ranges that split the field", KRWPStorageKindTextBox, {{0, 7}, {7, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), c.kind, QStringLiteral("ab\ncd\nefgh"));
        storage->setParagraphLevelAtParIndex(1, 1);
        storage->setParagraphLevelAtParIndex(2, 2);
        storage->addObject(bold.get(), 1, {1, 3});
        Ref<ReaderTestField> field = ReaderTestField::make();
        storage->addSmartField(field.get(), {6, 3});

        const QByteArray first = writeStorage(*storage, c.ranges);
        QString log;
        Ref<KRWPStorage> read = readStorage(first, sheet.get(), c.kind, &log);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->stringWithoutNullTerminator(), storage->stringWithoutNullTerminator()) << first.constData();
        EXPECT_EQ(read->paragraphCount(), 3u);
        EXPECT_EQ(read->paragraphLevelAtParIndex(1), 1u);
        EXPECT_EQ(read->paragraphLevelAtParIndex(2), 2u);
        Range range;
        EXPECT_EQ(read->characterStyleAtCharIndex(2, &range), bold.get());
        EXPECT_EQ(range, (Range{1, 3}));
        KRWPSmartField* readField = read->smartFieldAtCharIndex(7, 3, &range);
        ASSERT_TRUE(readField) << first.constData();
        EXPECT_EQ(range, (Range{6, 3})) << first.constData();
        EXPECT_EQ(read->sectionCount(), storage->sectionCount());
        EXPECT_FALSE(log.contains(QStringLiteral("INVALID XML"))) << log.toStdString() << first.constData();
        EXPECT_FALSE(log.contains(QStringLiteral("Assertion failure"))) << log.toStdString();
        if (c.ranges.empty()) {
            EXPECT_EQ(writeStorage(*read, c.ranges), first);
        }
    }
}

TEST(KRWPStorageUnarchiverTest, LocalizableFieldsTakeTheArchivesLocalizedText)
{
    const QHash<QString, QString> texts{{QStringLiteral("field.Hello"), QStringLiteral("Bonjour")},
                                        {QStringLiteral("field.Same"), QStringLiteral("Same")},
                                        {QStringLiteral("field.Hello there"), QStringLiteral("Hi")},
                                        {QStringLiteral("field.a\nb"), QStringLiteral("x\ny\nz")}};
    struct Case {
        const char* name;
        QByteArray field;
        QString text;
        Range fieldRange;
        bool layoutChanged;
    };
    const Case cases[] = {
        {"a translated text", "Hello", QStringLiteral("<Bonjour>"), {1, 7}, true},
        {"the same text", "Same", QStringLiteral("<Same>"), {1, 4}, false},
        {"a missing entry", "Unknown", QStringLiteral("<Unknown>"), {1, 7}, false},
        {"a text with one break more", "a<kr:br/>b", QStringLiteral("<x\ny>"), {1, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageReading r("<kr:text-body><kr:p>&lt;<kr:reader-test-field kra:ID=\"f-1\" kr:loc=\"1\">" + c.field
                             + "</kr:reader-test-field>&gt;</kr:p></kr:text-body>",
                         false);
        r.unarchiver->setLocalizer(ReaderTestLocalizer::make(texts));
        r.read();
        EXPECT_EQ(r.text(), c.text);
        Range range;
        EXPECT_TRUE(r.storage->smartFieldAtCharIndex(1, 3, &range));
        EXPECT_EQ(range, c.fieldRange);
        EXPECT_EQ(r.unarchiver->boolValueOfMetadataForKey(QStringLiteral("KRWPLocalizationChangedLayout")),
                  c.layoutChanged);
    }
    StorageReading missing("<kr:text-body><kr:p><kr:reader-test-field kra:ID=\"f-1\" kr:loc=\"1\">Unknown"
                           "</kr:reader-test-field></kr:p></kr:text-body>",
                           false);
    missing.unarchiver->setLocalizer(ReaderTestLocalizer::make(texts));
    missing.read();
    ASSERT_TRUE(missing.unarchiver->errors());
    EXPECT_EQ(missing.unarchiver->errors()->count(), 1u) << "one report for the field whose entry is missing";

    StorageReading breaks("<kr:text-body><kr:p><kr:reader-test-field kra:ID=\"f-1\" kr:loc=\"1\">a<kr:br/>b"
                          "</kr:reader-test-field></kr:p></kr:text-body>",
                          false);
    breaks.unarchiver->setLocalizer(ReaderTestLocalizer::make(texts));
    breaks.read();
    EXPECT_TRUE(breaks.log().contains(QStringLiteral("Localized field text contains a different number of paragraph breaks")));
}

TEST(KRWPStorageUnarchiverTest, ASelectionEndInsideAShortenedFieldMovesToItsNewEnd)
{
    StorageReading r("<kr:text-body><kr:p>a<kr:selection-start/><kr:reader-test-field kra:ID=\"f-1\" kr:loc=\"1\">"
                     "Hello th<kr:selection-end/>ere</kr:reader-test-field>b</kr:p></kr:text-body>",
                     false);
    r.unarchiver->setLocalizer(ReaderTestLocalizer::make({{QStringLiteral("field.Hello there"), QStringLiteral("Hi")}}));
    r.read();
    EXPECT_EQ(r.text(), QStringLiteral("aHib"));
    EXPECT_EQ(r.reader->selectionRanges(), (std::vector<Range>{{1, 2}}));
}

TEST(KRWPStorageUnarchiverTest, AFootnoteStorageIsReadOnlyWhenItIsOfTheFootnoteKind)
{
    StorageReading body("<kr:footnotes><kr:text-storage kr:kind=\"footnote\" kra:ID=\"fn-1\"><kr:text-body>"
                        "<kr:p>note</kr:p></kr:text-body></kr:text-storage></kr:footnotes>"
                        "<kr:text-body><kr:section kr:style=\"section-style-default\"><kr:layout><kr:p>a</kr:p>"
                        "</kr:layout></kr:section></kr:text-body>",
                        true, KRWPStorageKindBody);
    EXPECT_EQ(body.text(), QStringLiteral("a"));
    ASSERT_TRUE(body.storage->footnoteStorage());
    EXPECT_EQ(body.storage->footnoteStorage()->stringWithoutNullTerminator(), QStringLiteral("note"));
    EXPECT_EQ(body.unarchiver->objectForID("fn-1", nullptr, false).get(), body.storage->footnoteStorage());

    StorageReading wrongKind("<kr:footnotes><kr:text-storage kr:kind=\"textbox\"><kr:text-body><kr:p>note</kr:p>"
                             "</kr:text-body></kr:text-storage></kr:footnotes><kr:text-body><kr:p>a</kr:p>"
                             "</kr:text-body>");
    EXPECT_TRUE(wrongKind.log().contains(QStringLiteral("Footnote storage kind is 3, not kFootnote")));
    EXPECT_FALSE(wrongKind.storage->footnoteStorage()) << "a text box has none and gets none";
}

TEST(KRWPStorageUnarchiverTest, TextBoxGroupsWhosePartnerLiesElsewhereWaitForTheOtherStorages)
{
    const QByteArray content = kChangeList
        + "<kr:text-body><kr:p>a<kr:reader-test-change-ref kra:IDREF=\"c-2\">b</kr:reader-test-change-ref>"
          "</kr:p></kr:text-body>";
    for (const int kind : {int(KRWPStorageKindTextBox), int(KRWPStorageKindNote)}) {
        SCOPED_TRACE(kind);
        StorageReading r(content, true, kind);
        const auto& delayed = KRWPStorageUnarchiver::delayedAssociations(*r.unarchiver);
        const auto& changes = r.reader->changeObjects();
        if (kind == KRWPStorageKindTextBox) {
            ASSERT_EQ(delayed.size(), 2u) << "both groups miss a partner here";
            EXPECT_EQ(delayed[0][0].get(), changes[1].get());
            KRWPStorageUnarchiver::discardDelayedAssociations(delayed);
        } else {
            EXPECT_TRUE(delayed.empty());
            EXPECT_TRUE(r.log().contains(QStringLiteral("Dissociating non-abutting changes {")));
        }
        EXPECT_EQ(changes[1]->associationID(), 0u);
    }
}

TEST(KRWPStorageUnarchiverTest, AParagraphWithNoStyleAtAllFailsTheReadAndRestoresTheArchive)
{
    // Plain text over a stylesheet without text styles has no paragraph style to fall back on.
    StorageReading r("<kr:text-body><kr:p kr:style=\"nope\">x</kr:p></kr:text-body>", false,
                     KRWPStorageKindUnclassified);
    KRAXMLNSStackFrame* top = gKRAXMLNS_STACK_TOP;
    try {
        r.read();
        ADD_FAILURE() << "the read went through";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("Invalid file"));
        EXPECT_EQ(exception.reason(), QStringLiteral("Unable to find paragraph style nope"));
    }
    EXPECT_EQ(gKRAXMLNS_STACK_TOP, top);
    EXPECT_FALSE(r.unarchiver->metadataForKey(kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver));
}

} // namespace
