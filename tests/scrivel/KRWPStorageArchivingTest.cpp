#include "KRWPStorage.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRACommon.h"
#include "KRALocalizer.h"
#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRVPBOisKRWPStorage.h"
#include "KRAXMLAttributes.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include "FixtureFonts.h"
#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

using scriveltest::makeStylesheet;

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

/// A "text-storage" element with the shared namespace declared and the attributes given.
DocPtr parseStorageElement(const char* attributes)
{
    const QByteArray text = QByteArray("<kr:text-storage xmlns:kr=\"") + KeyrackNamespaceURI + "\" " + attributes
                            + "/>";
    return DocPtr(xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0));
}

/// An empty element to write into, the shared namespace declared on it.
struct WrittenElement {
    WrittenElement()
    {
        doc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        node = xmlNewDocNode(doc.get(), nullptr, reinterpret_cast<const xmlChar*>("text-storage"), nullptr);
        xmlDocSetRootElement(doc.get(), node);
        xmlNewNs(node, reinterpret_cast<const xmlChar*>(KeyrackNamespaceURI), reinterpret_cast<const xmlChar*>("kr"));
    }
    QString attribute(const char* name) const
    {
        xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name),
                                      reinterpret_cast<const xmlChar*>(KeyrackNamespaceURI));
        if (!value)
            return QString();
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return text;
    }
    DocPtr doc;
    xmlNodePtr node = nullptr;
};

/// Template text: "TEXT_" keys with their local texts; other keys answer themselves.
class TableLocalizer : public Object, public KRALocalizer {
public:
    QString localizedStringForKey(const QString& key, const QString& prefix) override
    {
        const QString full = prefix + key;
        if (full == QLatin1String("TEXT_Hello"))
            return QStringLiteral("Bonjour");
        if (full == QLatin1String("TEXT_world"))
            return QString(QLatin1String(""));
        if (full == QLatin1String("TEXT_Red"))
            return QStringLiteral("Rouge");
        return key;
    }
};

/// A graphical attachment of the element kind given (0 for none of its own), counting the
/// downgrade messages it hears.
class KindlessAttachment : public KRWPAttachment {
public:
    explicit KindlessAttachment(unsigned kind) : mKind(kind) {}
    unsigned elementKind() const override { return mKind; }
    bool isPartitioned() const override { return mKind == 0x4; }
    void downgradePreprocessForArchiver(KRAXMLArchiver&, KRAVersion) override { ++downgrades; }
    int downgrades = 0;

protected:
    ~KindlessAttachment() override = default;

private:
    unsigned mKind;
};

class KRWPStorageArchivingTest : public ::testing::Test {
protected:
    void SetUp() override { scriveltest::ensureTextArchiving(); }
};

TEST_F(KRWPStorageArchivingTest, RefusedKindsAreWrittenInTheFormOfTheVersion)
{
    ScopedLogLevel warnings(10);
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindCell);
    storage->setShouldDisallowElementKinds(0x7F);

    struct Case {
        KRAVersion version;
        const char* excl;
        const char* leftOver; // the bits logged as not written, or null
        bool legacy;
        bool charts;
    } cases[] = {
        {92008020800ULL, "Gx", nullptr, false, false},
        {72006111000ULL, "mstcax", "0040", false, false},
        {72006110999ULL, nullptr, "0061", true, true},
        {62005082800ULL, nullptr, "0061", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        testsupport::CapturedLog log;
        WrittenElement element;
        storage->encodeArchivedStorageAttributes(element.node, c.version);
        EXPECT_EQ(element.attribute("kind"), QStringLiteral("cell"));
        EXPECT_EQ(element.attribute("excl"), c.excl ? QString::fromLatin1(c.excl) : QString());
        const QString yes = QStringLiteral("true");
        EXPECT_EQ(element.attribute("exclude-shapes") == yes, c.legacy);
        EXPECT_EQ(element.attribute("exclude-tables") == yes, c.legacy);
        EXPECT_EQ(element.attribute("exclude-attachments") == yes, c.legacy);
        EXPECT_EQ(element.attribute("exclude-charts") == yes, c.charts);
        EXPECT_TRUE(element.attribute("exclude-links").isNull());
        const QString messages = log.messages().join(QLatin1Char('\n'));
        if (c.leftOver) {
            EXPECT_TRUE(messages.contains(
                QStringLiteral("-[KRWPStorage encodeRanges::::] didn't archive all flags in mDisallowElementKinds: ")
                + QString::fromLatin1(c.leftOver)))
                << messages.toStdString();
        } else {
            EXPECT_FALSE(messages.contains(QStringLiteral("didn't archive all flags"))) << messages.toStdString();
        }
    }
}

TEST_F(KRWPStorageArchivingTest, OnlyTheIgnoreFlagAndKnownKindsAreWritten)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindBody);
    WrittenElement plain;
    storage->encodeArchivedStorageAttributes(plain.node, 92008020800ULL);
    EXPECT_EQ(plain.attribute("kind"), QStringLiteral("body"));
    EXPECT_TRUE(plain.attribute("excl").isNull());
    EXPECT_TRUE(plain.attribute("ifps").isNull());

    storage->addStorageStatusFlag(0x800);
    WrittenElement flagged;
    storage->encodeArchivedStorageAttributes(flagged.node, 92008020800ULL);
    EXPECT_EQ(flagged.attribute("ifps"), QStringLiteral("true"));
}

TEST_F(KRWPStorageArchivingTest, ElementAttributesRead)
{
    struct Case {
        const char* attributes;
        KRAVersion version;
        int kind;
        unsigned kinds;
        bool shallow;
        bool ifps;
    } cases[] = {
        {"", 92008020800ULL, KRWPStorageKindUnclassified, 0, false, false},
        {"kr:kind=\"bogus\"", 92008020800ULL, KRWPStorageKindUnclassified, 0, false, false},
        {"kr:kind=\"footnote\" kr:ifps=\"true\"", 92008020800ULL, KRWPStorageKindFootnote, 0, false, true},
        {"kr:kind=\"cell\" kr:excl=\"G\"", 92008020800ULL, KRWPStorageKindCell, 0x5F, false, false},
        {"kr:excl=\"Gx\" kr:shallow-copy=\"\"", 92008020800ULL, KRWPStorageKindUnclassified, 0x7F, true, false},
        // Before composite codes, refusing any of 0x5F refused 0x40 too.
        {"kr:excl=\"t\"", 72006111000ULL, KRWPStorageKindUnclassified, 0x44, false, false},
        {"kr:excl=\"t\"", 92008020800ULL, KRWPStorageKindUnclassified, 0x4, false, false},
        // The older flags; before charts had one, refusing shapes refused charts.
        {"kr:exclude-shapes=\"true\" kr:exclude-links=\"true\"", 72006110999ULL, KRWPStorageKindUnclassified,
         0x142, false, false},
        {"kr:exclude-shapes=\"true\"", 62005082800ULL, KRWPStorageKindUnclassified, 0x4A, false, false},
        {"kr:exclude-fields=\"false\"", 72006110999ULL, KRWPStorageKindUnclassified, 0, false, false},
        // Refused kinds count only in the shared namespace; the kind is read as leniently as
        // every enumerated attribute.
        {"excl=\"G\" kind=\"cell\"", 92008020800ULL, KRWPStorageKindCell, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        DocPtr doc = parseStorageElement(c.attributes);
        ASSERT_TRUE(doc);
        const KRWPStorage::ArchivedStorageAttributes read =
            KRWPStorage::readArchivedStorageAttributes(xmlDocGetRootElement(doc.get()), c.version);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.disallowedElementKinds, c.kinds);
        EXPECT_EQ(read.shallowCopy, c.shallow);
        EXPECT_EQ(read.ignoreFollowingParagraphStyle, c.ifps);
    }
}

TEST_F(KRWPStorageArchivingTest, AnUnknownKindCodeIsLoggedAndIgnored)
{
    testsupport::CapturedLog log;
    DocPtr doc = parseStorageElement("kr:excl=\"sZt\"");
    ASSERT_TRUE(doc);
    const KRWPStorage::ArchivedStorageAttributes read =
        KRWPStorage::readArchivedStorageAttributes(xmlDocGetRootElement(doc.get()), 92008020800ULL);
    EXPECT_EQ(read.disallowedElementKinds, 0x6u);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Unrecognized element kind character: 'Z'")));
}

TEST_F(KRWPStorageArchivingTest, WrittenAttributesReadBackOntoAStorage)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> source = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    source->setShouldDisallowElementKinds(0x2 | 0x400 | 0x20000);
    source->addStorageStatusFlag(0x800);
    WrittenElement element;
    source->encodeArchivedStorageAttributes(element.node, 92008020800ULL);

    const KRWPStorage::ArchivedStorageAttributes read =
        KRWPStorage::readArchivedStorageAttributes(element.node, 92008020800ULL);
    EXPECT_EQ(read.kind, KRWPStorageKindTextBox);
    Ref<KRWPStorage> target = KRWPStorage::create(sheet.get(), read.kind);
    target->applyArchivedStorageAttributes(read);
    EXPECT_EQ(target->shouldDisallowElementKinds(), source->shouldDisallowElementKinds());
    EXPECT_TRUE(target->storageStatusFlags() & 0x800);
    EXPECT_FALSE(target->doesSkipObjectNotifications());
}

TEST_F(KRWPStorageArchivingTest, AReadBodyMissingItsSectionLayoutOrParagraphStyleIsRepaired)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    // A body read from a file that brought no section, layout or paragraph style.
    Ref<KRWPStorage> body = KRWPStorage::createForReading(sheet.get(), KRWPStorageKindBody);
    body->insertString(QStringLiteral("abc"), 0);
    ASSERT_FALSE(body->attributeTable(kSectionTable) && body->attributeTable(kSectionTable)->Count());
    const QString expectedName = body->uniqueNameForSection();

    testsupport::CapturedLog log;
    ASSERT_TRUE(body->repairUnarchivedStructure());
    auto* section = dynamic_cast<KRWPSection*>(body->attributeTable(kSectionTable)->ObjectAtIndex(0));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->name(), expectedName);
    EXPECT_TRUE(section->sectionStyle());
    Ref<KRWPStorage> fresh = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abc"));
    EXPECT_EQ(body->attributeTable(kSectionTable)->IndexToCharacterRange(0),
              fresh->attributeTable(kSectionTable)->IndexToCharacterRange(0));
    EXPECT_EQ(body->attributeTable(kSectionTable)->Count(), 1u);
    auto* layout = dynamic_cast<KRWPLayoutStyle*>(body->attributeTable(kLayoutStyleTable)->ObjectAtIndex(0));
    ASSERT_TRUE(layout);
    auto* paragraph = dynamic_cast<KRWPParagraphStyle*>(body->attributeTable(kParagraphTable)->ObjectAtIndex(0));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph, layout->valueForProperty(KRWPLayoutParagraphStyleProperty()).get())
        << "the layout's own paragraph style comes first";
    const QString messages = log.messages().join(QLatin1Char('\n'));
    for (const char* line : {"FILE ERROR: Unarchived storage is missing a section",
                             "FILE ERROR: Unarchived storage is missing a layout style",
                             "FILE ERROR: Unarchived storage is missing a paragraph style"})
        EXPECT_TRUE(messages.contains(QLatin1String(line))) << line;
}

TEST_F(KRWPStorageArchivingTest, OnlyWhatIsMissingIsRepaired)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abc"));
    Object* section = body->attributeTable(kSectionTable)->ObjectAtIndex(0);
    Object* layout = body->attributeTable(kLayoutStyleTable)->ObjectAtIndex(0);
    {
        testsupport::CapturedLog log;
        EXPECT_TRUE(body->repairUnarchivedStructure());
        EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("FILE ERROR")));
        EXPECT_EQ(body->attributeTable(kSectionTable)->ObjectAtIndex(0), section);
        EXPECT_EQ(body->attributeTable(kLayoutStyleTable)->ObjectAtIndex(0), layout);
    }

    // Cells have no sections or layouts; their paragraph style falls back on the default.
    Ref<KRWPStorage> cell = KRWPStorage::create(sheet.get(), KRWPStorageKindCell, QStringLiteral("x"));
    Ref<Object> placeholder = String::make(QStringLiteral("not a style"));
    cell->attributeTable(kParagraphTable)->SetEffectiveObjectForRange(placeholder.get(), cell->totalRange());
    testsupport::CapturedLog log;
    EXPECT_TRUE(cell->repairUnarchivedStructure());
    auto* paragraph = dynamic_cast<KRSStyle*>(cell->attributeTable(kParagraphTable)->ObjectAtIndex(0));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->identifier(), KRWPParagraphStyle::defaultStyleIdentifier());
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("missing a paragraph style")));
    EXPECT_FALSE(messages.contains(QStringLiteral("missing a section")));
}

TEST_F(KRWPStorageArchivingTest, TemplateTextIsLocalizedRunByRun)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPCharacterStyle::registerClass();
    // "Hello" and "Red" are runs of their own: each is looked up apart.
    Ref<KRWPStorage> storage =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("HelloRed\nworld"));
    Ref<KRSStyle> emphasis = KRSStyle::createAs<KRWPCharacterStyle>(QString(), QString(), QString(), nullptr);
    storage->createAttributeTable(kCharacterTable)->AddObjectForRange(emphasis.get(), {5, 3});

    DocPtr doc = parseStorageElement("");
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc.get());
    unarchiver->setLocalizer(Ref<Object>::adopt(new TableLocalizer));
    EXPECT_FALSE(storage->localizeAutomaticallyLocalizableText(*unarchiver)) << "only when the unarchiver says so";
    EXPECT_EQ(storage->length(), 14u);

    unarchiver->setTextAutomaticallyLocalizable(true);
    EXPECT_TRUE(storage->localizeAutomaticallyLocalizableText(*unarchiver));
    // An empty answer keeps the text.
    EXPECT_EQ(storage->string().left(int(storage->length())), QStringLiteral("BonjourRouge\nworld"));
    Range run;
    EXPECT_EQ(storage->characterStyleAtCharIndex(7, &run), emphasis.get());
    EXPECT_EQ(run.location, 7u) << "the following run shifts by the longer text";
    Ref<Object> flag = unarchiver->metadataForKey(QStringLiteral("KRWPLocalizationChangedLayout"));
    ASSERT_TRUE(dynamic_cast<Number*>(flag.get()));
    EXPECT_TRUE(static_cast<Number*>(flag.get())->boolValue());
}

TEST_F(KRWPStorageArchivingTest, FontsOfOlderDocumentsKeepTheirWeight)
{
    testsupport::addFixtureFonts();
    KRWPCharacterStyle::registerClass();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    auto characterStyle = [&sheet](const char* fontName) {
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(String::make(QString::fromLatin1(fontName)), KRWPFontNameProperty());
        map->setObject(Number::fromBool(false), KRWPFontBoldProperty());
        const QString name = QString::fromLatin1(fontName);
        return sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), name, name, QString(), map.get(), false);
    };
    Ref<KRSStyle> boldFace = characterStyle("Roboto-Bold");
    Ref<KRSStyle> regularFace = characterStyle("Roboto-Regular");
    for (KRAVersion version : {72007061400ULL, 72007061399ULL}) {
        SCOPED_TRACE(version);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdef"));
        KRWPAttributeTable* characters = storage->createAttributeTable(kCharacterTable);
        characters->AddObjectForRange(boldFace.get(), {0, 3});
        characters->AddObjectForRange(regularFace.get(), {3, 3});
        storage->upgradeFontsForVersion(version);

        auto* first = dynamic_cast<KRSStyle*>(storage->characterStyleAtCharIndex(1));
        ASSERT_TRUE(first);
        EXPECT_EQ(storage->characterStyleAtCharIndex(4), regularFace.get()) << "a face that keeps its weight stays";
        if (version >= 72007061400ULL) {
            EXPECT_EQ(first, boldFace.get());
        } else {
            EXPECT_NE(first, boldFace.get());
            EXPECT_EQ(first->valueForProperty(KRWPFontNameProperty())->description(), QStringLiteral("Roboto-Regular"));
        }
    }
}

TEST_F(KRWPStorageArchivingTest, AStorageReadsBackWhatItWrote)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    storage->setShouldDisallowElementKinds(0x5F);
    storage->addStorageStatusFlag(0x800);

    scriveltest::ValueDocument document;
    const QByteArray written = document.write(storage.get());
    auto* read = dynamic_cast<KRWPStorage*>(document.read(written, KRWPStorage::staticClass()).get());
    ASSERT_TRUE(read) << written.constData();
    EXPECT_EQ(read->wpKind(), KRWPStorageKindTextBox);
    EXPECT_EQ(read->string(), storage->string());
    EXPECT_EQ(read->shouldDisallowElementKinds() & 0x5F, 0x5Fu);
    EXPECT_TRUE(read->storageStatusFlags() & 0x800);
    EXPECT_FALSE(read->storageStatusFlags() & 0x8) << "no longer reading";
    EXPECT_TRUE(read->stylesheet());
}

TEST_F(KRWPStorageArchivingTest, ABodyReadWithoutSectionsGetsOneAndAStorageWithoutStylesheetIsNone)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abc"));
    scriveltest::ValueDocument document;
    QByteArray written = document.write(storage.get());
    ASSERT_TRUE(written.contains("kr:kind=\"textbox\""));
    {
        // A body that came without sections or layouts.
        testsupport::CapturedLog log;
        QByteArray damaged = written;
        damaged.replace("kr:kind=\"textbox\"", "kr:kind=\"body\"");
        auto* body = dynamic_cast<KRWPStorage*>(document.read(damaged, KRWPStorage::staticClass()).get());
        ASSERT_TRUE(body);
        EXPECT_EQ(body->wpKind(), KRWPStorageKindBody);
        EXPECT_TRUE(dynamic_cast<KRWPSection*>(body->attributeTable(kSectionTable)->ObjectAtIndex(0)));
        EXPECT_TRUE(body->footnoteStorage());
        EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
            QStringLiteral("FILE ERROR: Unarchived storage is missing a section")));
    }
    {
        testsupport::CapturedLog log;
        ScopedLogLevel warnings(10);
        const int start = written.indexOf("<kr:stylesheet");
        const int end = written.indexOf("</kr:stylesheet>");
        ASSERT_TRUE(start > 0 && end > start);
        QByteArray withoutSheet = written;
        withoutSheet.remove(start, end + int(strlen("</kr:stylesheet>")) - start);
        EXPECT_FALSE(document.read(withoutSheet, KRWPStorage::staticClass()));
        const QString messages = log.messages().join(QLatin1Char('\n'));
        EXPECT_TRUE(messages.contains(QStringLiteral("Missing <stylesheet> element in text storage")));
        EXPECT_TRUE(messages.contains(QStringLiteral("Unable to unarchive stylesheet for text storage")));
    }
}

TEST_F(KRWPStorageArchivingTest, RefusedAttachmentsAreRemovedWithAnExportWarning)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    for (int kind : {KRWPStorageKindTextBox, KRWPStorageKindCell}) {
        SCOPED_TRACE(kind);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), kind, QStringLiteral("ab"));
        // A graphical attachment without a kind counts as a shape.
        auto shape = Ref<KindlessAttachment>::adopt(new KindlessAttachment(0));
        auto table = Ref<KindlessAttachment>::adopt(new KindlessAttachment(0x4));
        storage->insertAttachmentOrFootnote(shape.get(), 1);
        storage->insertAttachmentOrFootnote(table.get(), 3);
        ASSERT_EQ(storage->attachmentCount(), 2u);

        Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
        storage->downgradePreprocessForArchiver(*archiver, 72006111000ULL);
        EXPECT_EQ(shape->downgrades, 1);
        EXPECT_EQ(table->downgrades, 1);

        storage->setShouldDisallowElementKinds(0x2);
        storage->downgradeRemoveDisallowedAttachmentsWithArchiver(*archiver);
        ASSERT_EQ(storage->attachmentCount(), 1u) << "the shape goes, the table stays";
        EXPECT_EQ(storage->attachmentAtAttachmentIndex(0, nullptr), table.get());

        Ref<Array> errors = archiver->errors();
        ASSERT_TRUE(errors);
        ASSERT_EQ(errors->count(), 1u);
        auto* error = dynamic_cast<KRAError*>(errors->objectAtIndex(0).get());
        ASSERT_TRUE(error);
        const QString expected = kind == KRWPStorageKindCell
                                     ? QStringLiteral("Couldn\u2019t export inline objects in table cells because "
                                                      "they aren\u2019t supported.")
                                     : QStringLiteral("Couldn\u2019t export inline objects because they aren\u2019t "
                                                      "supported.");
        EXPECT_EQ(error->description(), expected);
    }
}

TEST_F(KRWPStorageArchivingTest, APasteboardWritesTheCopiedRangesOfAStorage)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("hello world"));
    auto* copied = dynamic_cast<KRVPBOisKRWPStorage*>(static_cast<Object*>(storage.get()));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->pasteboardTextLength(), 11u);

    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlNodePtr root = archiver->createRootNodeNamed("document", KeyrackNamespace);
    xmlNodePtr node = xmlNewChild(root, KeyrackNamespace, BAD_CAST "text-storage", nullptr);
    copied->encodeRanges(std::vector<Range>{Range{6, 5}}, *archiver, node);
    xmlChar* kind = xmlGetNsProp(node, BAD_CAST "kind", KeyrackNamespace->href);
    ASSERT_TRUE(kind);
    EXPECT_STREQ(reinterpret_cast<const char*>(kind), "textbox");
    xmlFree(kind);
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    EXPECT_TRUE(text.contains(QStringLiteral("world")));
    EXPECT_FALSE(text.contains(QStringLiteral("hello")));
}

TEST_F(KRWPStorageArchivingTest, OlderPlaceholdersReadAsTheirText)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab"));
    scriveltest::ValueDocument document;
    QByteArray written = document.write(storage.get());
    const int at = written.indexOf(">ab</kr:p>");
    ASSERT_GT(at, 0) << written.constData();
    QByteArray older = written;
    older.insert(at + 3, "<kr:num-compat>12</kr:num-compat>");
    auto* read = dynamic_cast<KRWPStorage*>(document.read(older, KRWPStorage::staticClass()).get());
    ASSERT_TRUE(read) << older.constData();
    EXPECT_EQ(read->string().left(int(read->length())), QStringLiteral("ab12"));
    EXPECT_EQ(read->attachmentCount(), 0u) << "no placeholder object stays";

    // An older table of contents reads as the paragraphs it held, without a field.
    QByteArray contents = written;
    contents.insert(at + int(strlen(">ab</kr:p>")), "<kr:toc-compat><kr:p>c<kr:br/></kr:p><kr:p>d</kr:p></kr:toc-compat>");
    read = dynamic_cast<KRWPStorage*>(document.read(contents, KRWPStorage::staticClass()).get());
    ASSERT_TRUE(read) << contents.constData();
    EXPECT_EQ(read->string().left(int(read->length())), QStringLiteral("ab\nc\nd"));
    EXPECT_EQ(read->paragraphCount(), 3u);
    KRWPAttributeTable* fields = read->attributeTable(kTOCTable);
    EXPECT_TRUE(!fields || !fields->ObjectAtCharacterIndex(3, nullptr));
}

} // namespace
