#include "KRSArchiving.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStyle.h"
#include "KRSStyleError.h"
#include "KRSStylesheet.h"
#include "KRSXMLNodeHandle.h"
#include "ModisteTestSupport.h"

#include "KRACommon.h"
#include "KRAUIDManager.h"
#include "KRAError.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRVPasteboardAssistant.h"
#include "KRVPasteboardObject.h"

#include "KRUMutableRetainedPointerSet.h"
#include "KRUPair.h"
#include "KRUPointerKeyDictionary.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Pasteboard.h"
#include "String.h"
#include "TestSupport.h"
#include "UndoManager.h"
#include "WeakRef.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

using namespace modistetest;

namespace {

class KRSStyleArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureSetUp();
        root = KRSStylesheet::make(host.get());
        body = root->createStyleOfClass(TestStyle::staticClass(), QStringLiteral("Body"), QStringLiteral("body"),
                                        QString(), map({{"color", "red"}, {"size", "12"}}).get(), false);
        sheet = KRSStylesheet::make(host.get());
        sheet->setParent(root.get());
        list = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("bullets"),
                                         QStringLiteral("body"), map({{"font", "Symbol"}}).get(), true);
        paragraph = sheet->createStyleOfClass(TestAggregateStyle::staticClass(), QStringLiteral("Para"),
                                              QStringLiteral("para"), QStringLiteral("body"), nullptr, false);
        paragraph->setValue(list, QStringLiteral("list"));
        paragraph->setValue(nullptr, QStringLiteral("color")); // an explicit nil
        first = sheet->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("para"),
                                             map({{"size", "9"}}).get(), false);
        second = sheet->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("para"),
                                              map({{"size", "7"}}).get(), false);
        UndoManager::endTopLevelGroupings();
    }
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    static Ref<KRAXMLArchiver> newArchiver()
    {
        return KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType,
                                      0);
    }

    Ref<TestHost> host = TestHost::make();
    Ref<KRSStylesheet> root;
    Ref<KRSStylesheet> sheet;
    Ref<KRSStyle> body;
    Ref<KRSStyle> list;
    Ref<KRSStyle> paragraph;
    Ref<KRSStyle> first;
    Ref<KRSStyle> second;
};

/// An archiver that says it writes to the pasteboard.
class PasteboardArchiver : public KRAXMLArchiver {
public:
    static Ref<PasteboardArchiver> make() { return Ref<PasteboardArchiver>::adopt(new PasteboardArchiver); }
    bool isForPasteboard() const override { return true; }

private:
    PasteboardArchiver()
        : KRAXMLArchiver(QString(), KRACurrentArchivedVersions, KRASaveToType, 1, nullptr, false, nullptr)
    {
    }

protected:
    ~PasteboardArchiver() override = default;
};

int count(const QByteArray& text, const char* part)
{
    return int(text.count(part));
}

} // namespace

TEST_F(KRSStyleArchiveTest, StylesheetWithParentAnonymousStylesAndReferencesRoundTripsByteIdentically)
{
    DiffableOutput diffable;
    const QByteArray written = archive(sheet.get());
    EXPECT_EQ(count(written, "<kr:styles>"), 2); // this stylesheet's and its parent's
    EXPECT_EQ(count(written, "<kr:anon-styles"), 2);
    EXPECT_EQ(count(written, "<kr:parent "), 1);
    EXPECT_TRUE(written.contains("kr:ident=\"bullets\""));
    EXPECT_TRUE(written.contains("kr:locked=\"true\""));
    EXPECT_EQ(count(written, "kr:locked"), 1);
    EXPECT_TRUE(written.contains("<kr:null/>"));
    EXPECT_TRUE(written.contains("<kr:test-style-ref kra:IDREF=")); // the aggregate's list style

    Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(written, KRSStylesheet::staticClass()));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->parent());
    KRSStyle* readPara = read->styleWithIdentifier(QStringLiteral("para"));
    KRSStyle* readList = read->styleWithIdentifier(QStringLiteral("bullets"));
    ASSERT_TRUE(readPara && readList);
    EXPECT_EQ(readPara->parent(), read->parent()->styleWithIdentifier(QStringLiteral("body")));
    EXPECT_EQ(readPara->valueForProperty(QStringLiteral("list")).get(), readList);
    EXPECT_TRUE(readPara->overridesProperty(QStringLiteral("color")));
    EXPECT_EQ(readPara->valueForProperty(QStringLiteral("color")), nullptr);
    EXPECT_TRUE(readList->isLocked());
    EXPECT_FALSE(readPara->isLocked());
    EXPECT_EQ(readPara->name(), QStringLiteral("Para"));
    EXPECT_EQ(read->anonymousStyles()->count(), 2u);
    EXPECT_TRUE(read->isChangeCommunicationEnabled());

    EXPECT_EQ(archive(read.get()), written);
}

TEST_F(KRSStyleArchiveTest, AnonymousStylesKeepTheOrderTheyWereReadIn)
{
    DiffableOutput diffable;
    const QByteArray written = archive(sheet.get());
    Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(written, KRSStylesheet::staticClass()));
    ASSERT_TRUE(read);
    // A style added later comes after the known ones of its parent identifier.
    Ref<KRSStyle> later = read->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("para"),
                                                      map({{"size", "1"}}).get(), false);
    const QByteArray again = archive(read.get());
    const qsizetype nine = again.indexOf("kra:string=\"9\"");
    const qsizetype seven = again.indexOf("kra:string=\"7\"");
    const qsizetype one = again.indexOf("kra:string=\"1\"");
    ASSERT_GE(nine, 0);
    ASSERT_GE(seven, 0);
    ASSERT_GE(one, 0);
    EXPECT_LT(nine, seven);
    EXPECT_LT(seven, one);
}

TEST_F(KRSStyleArchiveTest, EmptyStylesheetWritesEmptyCollectionsAndNoParent)
{
    Ref<KRSStylesheet> empty = KRSStylesheet::make();
    const QByteArray written = archive(empty.get());
    EXPECT_TRUE(written.contains("<kr:styles/>"));
    EXPECT_TRUE(written.contains("<kr:anon-styles/>"));
    EXPECT_FALSE(written.contains("kr:parent"));
}

TEST_F(KRSStyleArchiveTest, DefaultedPropertyIsWrittenEmptyAndUnknownKeysDropOut)
{
    TestStyle::defaultedKeys() = {QStringLiteral("font")};
    QByteArray written = archive(sheet.get());
    TestStyle::defaultedKeys().clear();
    EXPECT_TRUE(written.contains("<kr:font/>"));
    // A key of another format version: not accepted by the class, so it disappears.
    written.replace("<kr:size>", "<kr:weight>").replace("</kr:size>", "</kr:weight>");
    TestStyle::defaultedKeys() = {QStringLiteral("font")};
    Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(written, KRSStylesheet::staticClass()));
    TestStyle::defaultedKeys().clear();
    ASSERT_TRUE(read);
    KRSStyle* readList = read->styleWithIdentifier(QStringLiteral("bullets"));
    ASSERT_TRUE(readList);
    EXPECT_EQ(text(*readList, QStringLiteral("font")), QStringLiteral("default"));
    for (const Ref<KRSStyle>& style : read->anonymousStyleList())
        EXPECT_FALSE(style->overridesProperty(QStringLiteral("weight")));
}

TEST_F(KRSStyleArchiveTest, ErrorsWhileAStyleIsReadCarryTheStyle)
{
    Ref<KRSStyle> warned = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("warned"),
                                                     QString(), nullptr, false);
    warned->setValue(TestValue::make(QStringLiteral("warn")), QStringLiteral("color"));
    const QByteArray written = archive(sheet.get());
    xmlDocPtr doc = xmlReadMemory(written.constData(), int(written.size()), nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_TRUE(doc);
    {
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        Ref<Object> read = unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xmlDocGetRootElement(doc));
        ASSERT_TRUE(read);
        Ref<Array> errors = unarchiver->errors();
        ASSERT_EQ(errors->count(), 1u);
        auto* error = objectCast<KRSStyleError>(errors->objectAtIndex(0).get());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->style()->identifier(), QStringLiteral("warned"));
        EXPECT_EQ(error->name(), QStringLiteral("Warned"));
        // Wrapping a style error again keeps one level.
        Ref<KRSStyleError> again = KRSStyleError::make(error, body.get());
        EXPECT_EQ(again->rootError().get(), error->rootError().get());
        EXPECT_EQ(again->style(), body.get());
    }
    xmlFreeDoc(doc);
}

TEST_F(KRSStyleArchiveTest, DowngradeWritesTheShadowAndLeavesTheLiveStylesheetAlone)
{
    Ref<KRAXMLArchiver> archiver = newArchiver();
    auto* shadow = objectCast<KRSDowngradeStylesheet>(sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->originalStylesheet(), sheet.get());
    EXPECT_EQ(sheet->overrideDowngradeStylesheetWithArchiver(*archiver), shadow);
    ASSERT_TRUE(shadow->parent());
    EXPECT_EQ(objectCast<KRSDowngradeStylesheet>(shadow->parent())->originalStylesheet(), root.get());

    // A downgrader changes a shadow and swaps another style for an older-format one.
    KRSStyle* paraShadow = shadow->replacementForStyle(paragraph.get());
    ASSERT_TRUE(paraShadow);
    EXPECT_NE(paraShadow, paragraph.get());
    EXPECT_EQ(paraShadow->valueForProperty(QStringLiteral("list")).get(), shadow->replacementForStyle(list.get()));
    paraShadow->setValue(str(QStringLiteral("shadowed")), QStringLiteral("font"));
    Ref<KRSStyle> older = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QString(),
                                                  QStringLiteral("para"), map({{"font", "Older"}}).get(), false);
    shadow->replaceStyle(second.get(), older.get());

    const QByteArray live = archive(sheet.get());
    const QByteArray written = archive(sheet.get(), archiver.get());
    EXPECT_TRUE(written.contains("kra:string=\"shadowed\""));
    EXPECT_TRUE(written.contains("kra:string=\"Older\""));
    EXPECT_FALSE(written.contains("kra:string=\"7\""));
    EXPECT_FALSE(live.contains("shadowed"));
    EXPECT_TRUE(live.contains("kra:string=\"7\""));

    EXPECT_EQ(text(*paragraph, QStringLiteral("font")), QStringLiteral("Helvetica"));
    EXPECT_EQ(sheet->styleWithIdentifier(QStringLiteral("bullets")), list.get());
    EXPECT_EQ(list->stylesheet(), sheet.get());
    EXPECT_EQ(text(*list, QStringLiteral("font")), QStringLiteral("Symbol"));
    EXPECT_EQ(paragraph->valueForProperty(QStringLiteral("list")).get(), list.get());
    EXPECT_EQ(sheet->parent(), root.get());
    EXPECT_EQ(shadow->host(), nullptr);
}

TEST_F(KRSStyleArchiveTest, ShadowingFromAMiddleStylesheetGivesOneShadowTree)
{
    Ref<KRSStylesheet> leaf = KRSStylesheet::make(host.get());
    leaf->setParent(sheet.get());
    Ref<KRSStyle> caption = leaf->createStyleOfClass(TestAggregateStyle::staticClass(), QString(),
                                                     QStringLiteral("caption"), QStringLiteral("para"), nullptr, false);
    caption->setValue(list, QStringLiteral("list"));

    // Shadowing starts below the root: the shadows of the whole tree must still be one tree, so
    // that what the leaf's shadows inherit and reference is what gets written.
    Ref<KRAXMLArchiver> archiver = newArchiver();
    auto* shadow = objectCast<KRSDowngradeStylesheet>(sheet->overrideDowngradeStylesheetWithArchiver(*archiver));
    ASSERT_TRUE(shadow);
    auto* leafShadow = objectCast<KRSDowngradeStylesheet>(archiver->encoderForObject(leaf.get()));
    ASSERT_TRUE(leafShadow);
    EXPECT_EQ(leafShadow->parent(), shadow);
    EXPECT_EQ(archiver->encoderForObject(sheet.get()), shadow);
    KRSStyle* captionShadow = leafShadow->replacementForStyle(caption.get());
    ASSERT_TRUE(captionShadow);
    EXPECT_EQ(captionShadow->parent(), shadow->replacementForStyle(paragraph.get()));
    EXPECT_EQ(captionShadow->valueForProperty(QStringLiteral("list")).get(), shadow->replacementForStyle(list.get()));
    EXPECT_EQ(shadow->replacementForStyle(paragraph.get())->stylesheet(), shadow);
    caption->setValue(nullptr, QStringLiteral("list"));

    // A downgrader holds the shadow as a stylesheet; removing a live style through it removes
    // that style's shadow.
    KRSStylesheet* asStylesheet = leaf->overrideDowngradeStylesheetWithArchiver(*archiver);
    asStylesheet->removeStyle(caption.get());
    EXPECT_FALSE(leafShadow->hasReplacementForStyle(caption.get()));
    EXPECT_EQ(leafShadow->styleWithIdentifier(QStringLiteral("caption")), nullptr);
    EXPECT_EQ(leaf->styleWithIdentifier(QStringLiteral("caption")), caption.get());
}

TEST_F(KRSStyleArchiveTest, PasteboardCopyWritesOnlyTheUsedStyleWithWhatItDependsOn)
{
    Ref<KRSStyle> unrelated
        = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("unrelated"), QString(),
                                    map({{"color", "tan"}}).get(), false);
    Ref<PasteboardArchiver> archiver = PasteboardArchiver::make();
    archiver->setMetadata(KRUPointerKeyDictionary::make(), kKRSStyleDelayedStyleSaveNodeDict);
    archiver->setMetadata(KRUMutableRetainedPointerSet::make(), kKRSStyleDelayedStyleSavedSet);
    xmlNodePtr rootNode = archiver->createRootNodeNamed("document", KeyrackNamespace);
    archiver->encodeObjectAsChildOf(sheet.get(), rootNode, KeyrackNamespace);

    // The copied content uses the anonymous style only.
    first->preencodeHookWithXMLArchiver(*archiver);
    first->preencodeHookWithXMLArchiver(*archiver); // written once
    const QByteArray written = archive(nullptr, archiver.get());
    EXPECT_EQ(count(written, "kr:ident=\"para\""), 1);
    EXPECT_EQ(count(written, "kr:ident=\"bullets\""), 1);
    EXPECT_EQ(count(written, "kr:ident=\"body\""), 1);
    EXPECT_EQ(count(written, "kra:string=\"9\""), 1);
    EXPECT_FALSE(written.contains("unrelated"));
    EXPECT_FALSE(written.contains("kra:string=\"7\""));
    // Dependencies come first: the parent's element before the style's.
    EXPECT_LT(written.indexOf("kr:ident=\"para\""), written.indexOf("kra:string=\"9\""));
}

TEST_F(KRSStyleArchiveTest, BuiltInStyleIsWrittenByIdentifierAndRebuiltFromIt)
{
    ASSERT_TRUE(KRSUseStyleIdentifierShortcuts());
    Ref<KRSStyle> builtIn = root->createStyleOfClass(TestBuiltInStyle::staticClass(), QStringLiteral("Mine"),
                                                     QStringLiteral("builtin-title"), QStringLiteral("body"),
                                                     map({{"size", "30"}}).get(), false);
    const QByteArray written = archive(root.get());
    const qsizetype start = written.indexOf("<kr:test-builtin-style");
    ASSERT_GE(start, 0);
    const QByteArray element = written.mid(start, written.indexOf('\n', start) - start);
    EXPECT_TRUE(element.contains("kr:ident=\"builtin-title\"/>")) << element.constData();
    EXPECT_FALSE(element.contains("kr:name"));

    Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(written, KRSStylesheet::staticClass()));
    ASSERT_TRUE(read);
    KRSStyle* rebuilt = read->styleWithIdentifier(QStringLiteral("builtin-title"));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->name(), QStringLiteral("Built In"));
    EXPECT_EQ(text(*rebuilt, QStringLiteral("color")), QStringLiteral("builtin"));
}

TEST_F(KRSStyleArchiveTest, HostDecidesAboutUnusedStyles)
{
    host->archiveUnused = false;
    list->incrementUsageCount(); // used, and through it "body" in the parent stylesheet
    const QByteArray written = archive(sheet.get());
    list->decrementUsageCount();
    EXPECT_TRUE(written.contains("kr:ident=\"bullets\""));
    EXPECT_TRUE(written.contains("kr:ident=\"body\""));
    EXPECT_FALSE(written.contains("kr:ident=\"para\""));
    EXPECT_FALSE(written.contains("kra:string=\"9\""));
}

TEST_F(KRSStyleArchiveTest, DamagedStyleListsLeaveAConsistentStylesheet)
{
    const QByteArray written = archive(sheet.get());
    {
        // An identified style that lost its identifier is kept as an anonymous one.
        QByteArray damaged = written;
        damaged.replace("kr:ident=\"bullets\" ", "");
        Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(damaged, KRSStylesheet::staticClass()));
        ASSERT_TRUE(read);
        for (const Ref<KRSStyle>& style : read->identifiedStyleList())
            EXPECT_TRUE(style->isIdentified());
        EXPECT_EQ(read->anonymousStyles()->count(), 3u);
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        read->validate();
        EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("mIdentifiedStyles")));
    }
    {
        // A style of the anonymous list that carries an identifier is filed under it.
        QByteArray damaged = written;
        const int anonymousList = damaged.indexOf("<kr:anon-styles");
        ASSERT_GE(anonymousList, 0);
        const int firstStyle = damaged.indexOf("kr:parent-ident=\"para\"", anonymousList);
        ASSERT_GE(firstStyle, 0);
        damaged.insert(firstStyle, "kr:ident=\"caption\" ");
        Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(damaged, KRSStylesheet::staticClass()));
        ASSERT_TRUE(read);
        KRSStyle* caption = read->styleWithIdentifier(QStringLiteral("caption"));
        ASSERT_TRUE(caption);
        EXPECT_FALSE(read->anonymousStyles()->containsObject(caption));
        EXPECT_EQ(read->anonymousStyles()->count(), 1u);
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        read->validate();
        EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("mAnonymousStyles")));
    }
    {
        // One identifier twice: the later style takes the place, and the earlier one (still
        // referenced by the later) no longer points at the stylesheet.
        QByteArray damaged = written;
        damaged.replace("kr:ident=\"para\"", "kr:ident=\"bullets\"");
        Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(damaged, KRSStylesheet::staticClass()));
        ASSERT_TRUE(read);
        KRSStyle* winner = read->styleWithIdentifier(QStringLiteral("bullets"));
        ASSERT_TRUE(winner);
        auto* loser = objectCast<KRSStyle>(winner->valueForProperty(QStringLiteral("list")).get());
        ASSERT_TRUE(loser);
        EXPECT_NE(loser, winner);
        EXPECT_EQ(loser->stylesheet(), nullptr);
    }
}

TEST_F(KRSStyleArchiveTest, PlainOrderAlsoReadsBackToTheSameText)
{
    const QByteArray written = archive(sheet.get());
    Ref<KRSStylesheet> read = objectCast<KRSStylesheet>(unarchive(written, KRSStylesheet::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(archive(read.get()), written);
}

TEST_F(KRSStyleArchiveTest, PasteboardPayloadCarriesItsStylesheetWithTheStylesItsContentUses)
{
    Ref<KRSStyle> unrelated = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("unrelated"),
                                                        QString(), map({{"color", "tan"}}).get(), false);
    // What the pasteboard controller puts on every copy: where each stylesheet's styles go, and
    // which styles are written already.
    Ref<MutableDictionary> metadata = MutableDictionary::make();
    metadata->setObject(KRUPointerKeyDictionary::make(), kKRSStyleDelayedStyleSaveNodeDict);
    metadata->setObject(KRUMutableRetainedPointerSet::make(), kKRSStyleDelayedStyleSavedSet);
    xmlNsPtr appNamespace = xmlNewNs(nullptr, BAD_CAST "urn:tolvane:archive:rz", BAD_CAST "rz");
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    Ref<KRVPasteboardAssistant> assistant = KRVPasteboardAssistant::pasteboardAssistantForPasteboard(pasteboard.get());
    Ref<KRVPasteboardObject> payload =
        KRVPasteboardObject::create(Array::make({sheet}), nullptr, nullptr, nullptr, Array::make({first}), nullptr,
                                    nullptr, false, nullptr, {}, QString());
    assistant->startCopyOperation();
    payload->archiveToPasteboardAssistant(assistant.get(), nullptr, metadata.get(), nullptr, appNamespace);
    assistant->finishCopyOperation();
    KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(pasteboard.get());
    xmlFreeNs(appNamespace);

    const QByteArray written = pasteboard->dataForType(kKRVNativePBObjectPBType);
    EXPECT_EQ(count(written, "kr:ident=\"para\""), 1) << written.constData();
    EXPECT_EQ(count(written, "kr:ident=\"body\""), 1);
    EXPECT_EQ(count(written, "kra:string=\"9\""), 1);
    EXPECT_FALSE(written.contains("unrelated"));
    EXPECT_FALSE(written.contains("kra:string=\"7\""));

    Ref<KRVPasteboardObject> pasted = KRVPasteboardObject::createFromPasteboard(pasteboard.get(), nullptr);
    ASSERT_TRUE(pasted);
    ASSERT_TRUE(pasted->stylesheets() && pasted->stylesheets()->count() == 1);
    auto* pastedSheet = objectCast<KRSStylesheet>(pasted->stylesheets()->objectAtIndex(0).get());
    ASSERT_TRUE(pastedSheet);
    EXPECT_TRUE(pastedSheet->styleWithIdentifier(QStringLiteral("para")));
    EXPECT_FALSE(pastedSheet->styleWithIdentifier(QStringLiteral("unrelated")));
    ASSERT_TRUE(pasted->styles() && pasted->styles()->count() == 1);
    auto* pastedStyle = objectCast<KRSStyle>(pasted->styles()->objectAtIndex(0).get());
    ASSERT_TRUE(pastedStyle);
    EXPECT_EQ(pastedStyle->stylesheet(), pastedSheet);
    EXPECT_EQ(pastedStyle->parent(), pastedSheet->styleWithIdentifier(QStringLiteral("para")));
    EXPECT_FALSE(pasted->crossAppPaste());
}

TEST_F(KRSStyleArchiveTest, StylesInAValueDroppedOnReadingGoWithTheirSheetUnlessHeldElsewhere)
{
    // A damaged file can give a style a key its class does not know; the key is dropped when the
    // sheet is read, and with it the only outside reference to the styles written inside it.
    struct Case {
        const char* description;
        const char* styles;
        std::vector<const char*> identifiers;
        const char* keyOfTheFirst; // what the first of them holds the ring by
    };
    const std::vector<Case> cases{
        {"an aggregate listing itself",
         "<kr:test-style kra:ID=\"S1\" kr:ident=\"s\"><kr:property-map><kr:bogus>"
         "<kr:test-aggregate-style kra:ID=\"A\" kr:ident=\"a\"><kr:property-map>"
         "<kr:list><kr:test-aggregate-style-ref kra:IDREF=\"A\"/></kr:list>"
         "</kr:property-map></kr:test-aggregate-style></kr:bogus></kr:property-map></kr:test-style>",
         {"A"},
         "list"},
        {"two aggregates holding each other, one through a list",
         "<kr:test-style kra:ID=\"S1\" kr:ident=\"s\"><kr:property-map><kr:bogus><kr:mutable-array kra:ID=\"L1\">"
         "<kr:test-aggregate-style kra:ID=\"A\" kr:ident=\"a\"><kr:property-map>"
         "<kr:next><kr:test-aggregate-style kra:ID=\"B\" kr:ident=\"b\"><kr:property-map>"
         "<kr:font><kr:mutable-array kra:ID=\"L2\"><kr:test-aggregate-style-ref kra:IDREF=\"A\"/></kr:mutable-array></kr:font>"
         "</kr:property-map></kr:test-aggregate-style></kr:next>"
         "</kr:property-map></kr:test-aggregate-style></kr:mutable-array></kr:bogus></kr:property-map></kr:test-style>",
         {"A", "B"},
         "next"},
    };
    for (const Case& c : cases) {
        for (const bool keepOne : {false, true}) {
            SCOPED_TRACE(std::string(c.description) + (keepOne ? ", one held elsewhere" : ""));
            const QByteArray text = QByteArray(
                                        "<?xml version=\"1.0\"?><kr:document xmlns:kra=\"urn:tolvane:archive:kra\" "
                                        "xmlns:kr=\"urn:tolvane:archive:kr\" kr:version=\"92008102400\" "
                                        "kra:ID=\"KRSStylesheet-0\"><kr:styles>")
                                    + c.styles + "</kr:styles><kr:anon-styles/></kr:document>";
            xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
            ASSERT_TRUE(doc);
            Ref<KRSStylesheet> read;
            std::vector<WeakRef<KRSStyle>> inside;
            Ref<KRSStyle> kept;
            {
                Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
                read = objectCast<KRSStylesheet>(
                    unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xmlDocGetRootElement(doc)));
                for (const char* identifier : c.identifiers) {
                    auto* style = objectCast<KRSStyle>(
                        KRAUIDManager::objectForNamespace(unarchiver->uidNamespace(), identifier));
                    ASSERT_TRUE(style) << identifier;
                    inside.emplace_back(style);
                }
                if (keepOne)
                    kept = inside.front().lock();
            }
            xmlFreeDoc(doc);
            ASSERT_TRUE(read);
            KRSStyle* holder = read->styleWithIdentifier(QStringLiteral("s"));
            ASSERT_TRUE(holder);
            EXPECT_FALSE(holder->rawValueForProperty(QStringLiteral("bogus")));
            UndoManager::endTopLevelGroupings();
            read = nullptr;

            for (const WeakRef<KRSStyle>& style : inside)
                EXPECT_EQ(style.expired(), !keepOne);
            if (!kept)
                continue;
            // What someone still holds keeps its values, and so does what it reaches.
            EXPECT_TRUE(kept->rawValueForProperty(QString::fromUtf8(c.keyOfTheFirst)));
            kept->p_releaseOwnValues();
            kept = nullptr;
            for (const WeakRef<KRSStyle>& style : inside)
                EXPECT_TRUE(style.expired());
        }
    }
}
