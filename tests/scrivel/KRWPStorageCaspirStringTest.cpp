#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributedStringAttributeDelegate.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCharacterStyle.h"
#include "KRWPGlyphSelector.h"
#include "KRWPHyperlinkField.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"

#include "KRUTextServices.h"

#include "KRSStylesheet.h"

#include "Image.h"
#include "TextAttachment.h"

#include "Array.h"
#include "AttributedString.h"
#include "Dictionary.h"
#include "FileWrapper.h"
#include "Font.h"
#include "GlyphInfo.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "ParagraphStyle.h"
#include "String.h"
#include "TextBlock.h"
#include "TextList.h"
#include "URL.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

using Entries = std::initializer_list<std::pair<QString, Ref<Object>>>;

Ref<Dictionary> mapOf(Entries entries)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const auto& [key, value] : entries)
        map->setObject(value, key);
    return map;
}

Ref<Object> num(float value)
{
    return Number::fromFloat(value);
}

Ref<KRWPTabs> tabsOf(std::initializer_list<std::pair<float, std::int32_t>> stops)
{
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    for (const auto& [position, alignment] : stops)
        tabs->insertTab(KRWPTab::make(position, alignment).get());
    return tabs;
}

Ref<KRWPListLabelTypeInfo> textLabel(const QString& format, std::int32_t listType)
{
    return KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                       KRWPTextLabelFormat::make(format, listType, 1).get());
}

ParagraphStyle* platformStyleAt(const AttributedString& string, std::uint32_t index)
{
    return objectCast<ParagraphStyle>(string.attributeAtIndex(AttributeName::ParagraphStyle, index).get());
}

class KRWPStorageCaspirStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPListStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPParagraphStyle::registerClass();
        sheet = makeStylesheet();
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    }

    KRSStyle* paragraphStyle(Entries entries)
    {
        const QString identifier = QStringLiteral("paragraph-test-%1").arg(++count);
        return sheet
            ->createStyleOfClass(KRWPParagraphStyle::staticClass(), identifier, identifier, QString(),
                                 mapOf(entries).get(), false)
            .get();
    }

    /// A list style whose levels have the label types, label indents and text indents given.
    KRSStyle* listStyle(const std::vector<Ref<Object>>& labelTypes, float labelIndent, float textIndent)
    {
        std::vector<Ref<Object>> types, labels, texts;
        for (unsigned level = 0; level < KRWPListStyle::kLevelCount; ++level) {
            types.push_back(level < labelTypes.size() && labelTypes[level]
                                ? labelTypes[level]
                                : KRWPListStyle::normalEntryForLevel(KRWPListLabelTypesProperty(), level));
            labels.push_back(num(labelIndent));
            texts.push_back(num(textIndent));
        }
        const QString identifier = QStringLiteral("list-test-%1").arg(++count);
        return sheet
            ->createStyleOfClass(KRWPListStyle::staticClass(), identifier, identifier, QString(),
                                 mapOf({{KRWPListLabelTypesProperty(), Array::make(types)},
                                        {KRWPListLabelIndentsProperty(), Array::make(labels)},
                                        {KRWPListTextIndentsProperty(), Array::make(texts)}})
                                     .get(),
                                 false)
            .get();
    }

    /// A text box with the text whose paragraphs take the styles in order.
    Ref<KRWPStorage> storage(const QString& text, const std::vector<KRSStyle*>& styles = {})
    {
        Ref<KRWPStorage> result = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        KRWPAttributeTable* paragraphs = result->attributeTable(kParagraphTable);
        for (std::size_t i = 0; i < styles.size() && i < paragraphs->Count(); ++i)
            if (styles[i])
                paragraphs->ReplaceObjectAtIndex(std::uint32_t(i), styles[i]);
        return result;
    }

    static void deleteTracked(KRWPStorage& storage, Range range)
    {
        Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, &storage, 0, false);
        storage.addObjectByClass(deletion.get(), kCTDeletionsTableClass, range);
    }

    float floatValueAt(const KRWPStorage& storage, std::uint32_t parIndex, const QString& key) const
    {
        const Ref<Number> value = objectCast<Number>(storage.paragraphStyleAtParIndex(parIndex)->valueForProperty(key));
        return value ? value->floatValue() : -1;
    }

    Ref<KRSStylesheet> sheet;
    int count = 0;
};

/// Text services that make image attachments and pictures, logging what they were asked.
class PictureServices : public KRUTextServices {
public:
    Ref<Object> attachmentForImageData(const QByteArray& data, const QString& fileName, Object*) override
    {
        asked << fileName + QStringLiteral(":") + QString::fromLatin1(data);
        return TestAttachment::make();
    }
    QByteArray convertAttachment(Object*, const QString& type) override
    {
        asked << type;
        return QByteArrayLiteral("picture");
    }
    QStringList asked;
};

} // namespace

// Export.

TEST_F(KRWPStorageCaspirStringTest, EmptyStorageExportsAnEmptyString)
{
    EXPECT_EQ(storage(QString())->caspirAttributedString()->length(), 0u);
}

TEST_F(KRWPStorageCaspirStringTest, ExportedParagraphAttributesFollowTheStyle)
{
    struct Case {
        const char* name;
        Entries style;
        Entries next;
        std::function<void(const ParagraphStyle&)> check;
    };
    const Case cases[] = {
        {"right indent 100", {{KRWPRightIndentProperty(), num(100)}}, {},
         [](const ParagraphStyle& p) { EXPECT_EQ(p.tailIndent(), 368.0f); }},
        {"right indent 0", {{KRWPRightIndentProperty(), num(0)}}, {},
         [](const ParagraphStyle& p) { EXPECT_EQ(p.tailIndent(), 0.0f); }},
        {"right indent 468", {{KRWPRightIndentProperty(), num(468)}}, {},
         [](const ParagraphStyle& p) { EXPECT_EQ(p.tailIndent(), 0.0f); }},
        {"relative line spacing", {{KRWPLineSpacingProperty(), KRWPLineSpacing::make(0, 1.5f)}}, {},
         [](const ParagraphStyle& p) { EXPECT_EQ(p.lineHeightMultiple(), 1.5f); }},
        {"absolute line spacing", {{KRWPLineSpacingProperty(), KRWPLineSpacing::make(2, 14)}}, {},
         [](const ParagraphStyle& p) {
             EXPECT_EQ(p.minimumLineHeight(), 14.0f);
             EXPECT_EQ(p.maximumLineHeight(), 14.0f);
         }},
        {"maximum line spacing", {{KRWPLineSpacingProperty(), KRWPLineSpacing::make(3, 20)}}, {},
         [](const ParagraphStyle& p) {
             EXPECT_EQ(p.minimumLineHeight(), 0.0f);
             EXPECT_EQ(p.maximumLineHeight(), 20.0f);
         }},
        {"next paragraph's space before wins", {{KRWPSpaceAfterProperty(), num(4)}},
         {{KRWPSpaceBeforeProperty(), num(9)}}, [](const ParagraphStyle& p) { EXPECT_EQ(p.paragraphSpacing(), 9.0f); }},
        {"own space after wins", {{KRWPSpaceAfterProperty(), num(12)}}, {{KRWPSpaceBeforeProperty(), num(9)}},
         [](const ParagraphStyle& p) {
             EXPECT_EQ(p.paragraphSpacing(), 12.0f);
             EXPECT_EQ(p.paragraphSpacingBefore(), 0.0f);
         }},
        {"centred, indents and tab interval",
         {{KRWPAlignmentProperty(), Number::fromInt(2)},
          {KRWPFirstLineIndentProperty(), num(5)},
          {KRWPLeftIndentProperty(), num(7)},
          {KRWPDefaultTabStopsProperty(), num(24)}},
         {},
         [](const ParagraphStyle& p) {
             EXPECT_EQ(p.alignment(), TextAlignment::Center);
             EXPECT_EQ(p.firstLineHeadIndent(), 5.0f);
             EXPECT_EQ(p.headIndent(), 7.0f);
             EXPECT_EQ(p.defaultTabInterval(), 24.0f);
         }},
        {"tab kinds", {{KRWPTabsProperty(), tabsOf({{10, KRWPTab::Left}, {20, KRWPTab::Center}, {30, KRWPTab::Right}, {40, KRWPTab::Decimal}})}},
         {},
         [](const ParagraphStyle& p) {
             ASSERT_EQ(p.tabStops().size(), 4u);
             EXPECT_EQ(p.tabStops()[0].tabStopType(), TextTabType::Left);
             EXPECT_EQ(p.tabStops()[1].alignment, TextAlignment::Center) << "centre is 2 on the platform";
             EXPECT_EQ(p.tabStops()[2].alignment, TextAlignment::Right) << "right is 1 on the platform";
             EXPECT_EQ(p.tabStops()[3].tabStopType(), TextTabType::Decimal);
             EXPECT_EQ(p.tabStops()[3].location, 40.0f);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRSStyle* style = paragraphStyle(test.style);
        KRSStyle* next = test.next.size() ? paragraphStyle(test.next) : nullptr;
        const Ref<Dictionary> attributes = KRWPStorage::pExportParagraphAttributes(style, next);
        ASSERT_TRUE(attributes);
        const Ref<ParagraphStyle> platform = attributes->objectForKeyAs<ParagraphStyle>(AttributeName::ParagraphStyle);
        ASSERT_TRUE(platform);
        test.check(*platform);
    }
}

TEST_F(KRWPStorageCaspirStringTest, LinksOfWebFileAndMailKindBecomeLinkAttributes)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("web mail page"));
    const struct {
        const char* url;
        Range range;
    } links[] = {{"http://example.com/", {0, 3}}, {"mailto:a@b.c", {4, 4}}, {"#mark", {9, 4}}};
    for (const auto& link : links) {
        Ref<KRWPHyperlinkField> field = KRWPHyperlinkField::createWithURL(QUrl(QString::fromLatin1(link.url)), QString(), nullptr);
        field->setParentStorage(text.get());
        text->addSmartField(field.get(), link.range);
    }
    const Ref<MutableAttributedString> exported = text->caspirAttributedStringWithDefaultAttributeDelegate();
    ASSERT_EQ(exported->string(), QStringLiteral("web mail page"));
    Range run;
    const Ref<URL> web = objectCast<URL>(exported->attributeAtIndex(AttributeName::Link, 0, &run));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), QUrl(QStringLiteral("http://example.com/")));
    EXPECT_EQ(run, (Range{0, 3}));
    EXPECT_TRUE(exported->attributeAtIndex(AttributeName::Link, 4));
    EXPECT_FALSE(exported->attributeAtIndex(AttributeName::Link, 3));
    EXPECT_FALSE(exported->attributeAtIndex(AttributeName::Link, 10)) << "a bookmark link has no platform form";
    EXPECT_FALSE(text->caspirAttributedString()->attributeAtIndex(AttributeName::Link, 0))
        << "without a delegate there are no links";
}

TEST_F(KRWPStorageCaspirStringTest, DeletedParagraphBreakJoinsTwoParagraphsUnderOneMarker)
{
    KRSStyle* list = listStyle({textLabel(QStringLiteral("%L."), KRWPTextLabelFormat::Decimal)}, 10, 20);
    KRSStyle* item = paragraphStyle({{KRWPListStyleProperty(), Ref<Object>::retain(list)}});
    Ref<KRWPStorage> text = storage(QStringLiteral("ab\u2029cd\u2029ef"), {item, item, item});
    deleteTracked(*text, Range{2, 1});
    const Ref<MutableAttributedString> exported = text->caspirAttributedString();
    EXPECT_EQ(exported->string(), QStringLiteral("\t1.\tabcd\r\t2.\tef"));
    const ParagraphStyle* first = platformStyleAt(*exported, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(platformStyleAt(*exported, 7), first) << "the joined paragraph has one paragraph style";
    ASSERT_EQ(first->textLists().size(), 1u);
    EXPECT_EQ(first->textLists()[0]->markerFormat(), QStringLiteral("{decimal}."));
    EXPECT_EQ(platformStyleAt(*exported, 10)->textLists()[0], first->textLists()[0])
        << "paragraphs of one list share its text list";
}

TEST_F(KRWPStorageCaspirStringTest, ListParagraphsGetMarkerTabsAndIndents)
{
    struct Case {
        const char* name;
        float labelIndent;
        float firstLineIndent;
        float markerTab;
    };
    const Case cases[] = {
        {"label indent 0 counts as 1 point", 0, 4, 5},
        {"label indent 10", 10, 0, 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRSStyle* list = listStyle({textLabel(QStringLiteral("\u2022"), KRWPTextLabelFormat::Bullet)}, test.labelIndent, 18);
        KRSStyle* item = paragraphStyle({{KRWPListStyleProperty(), Ref<Object>::retain(list)},
                                         {KRWPFirstLineIndentProperty(), num(test.firstLineIndent)},
                                         {KRWPLeftIndentProperty(), num(3)},
                                         {KRWPTabsProperty(), tabsOf({{2, KRWPTab::Left}, {100, KRWPTab::Right}})}});
        const Ref<MutableAttributedString> exported = storage(QStringLiteral("Item"), {item})->caspirAttributedString();
        EXPECT_EQ(exported->string(), QStringLiteral("\t\u2022\tItem"));
        const ParagraphStyle* platform = platformStyleAt(*exported, 5);
        ASSERT_TRUE(platform);
        EXPECT_EQ(platform->headIndent(), 3 + 18 + test.labelIndent);
        ASSERT_EQ(platform->tabStops().size(), 3u) << "the stop at 2 lies before the text tab and goes";
        EXPECT_EQ(platform->tabStops()[0].location, test.markerTab);
        EXPECT_EQ(platform->tabStops()[1].location, test.markerTab + 18);
        EXPECT_EQ(platform->tabStops()[2].location, 100.0f);
        EXPECT_EQ(platformStyleAt(*exported, 0), platform) << "the marker has the paragraph's style";
    }
}

TEST_F(KRWPStorageCaspirStringTest, ALevelWithoutALabelTakesTheListOfTheLevelBefore)
{
    const Ref<KRWPListLabelTypeInfo> none = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr);
    KRSStyle* list = listStyle({none, none, textLabel(QStringLiteral("%L)"), KRWPTextLabelFormat::LowerAlpha)}, 0, 18);
    KRSStyle* item = paragraphStyle({{KRWPListStyleProperty(), Ref<Object>::retain(list)}});
    Ref<KRWPStorage> text = storage(QStringLiteral("Deep"), {item});
    text->setParagraphLevelAtParIndex(2, 0);
    const Ref<MutableAttributedString> exported = text->caspirAttributedString();
    const ParagraphStyle* platform = platformStyleAt(*exported, exported->length() - 1);
    ASSERT_TRUE(platform);
    ASSERT_EQ(platform->textLists().size(), 3u);
    EXPECT_EQ(platform->textLists()[0]->markerFormat(), QStringLiteral("{disc}"));
    EXPECT_EQ(platform->textLists()[1]->markerFormat(), QStringLiteral("{disc}"));
    EXPECT_EQ(platform->textLists()[2]->markerFormat(), QStringLiteral("{lower-alpha})"));
    EXPECT_EQ(exported->string(), QStringLiteral("\ta)\tDeep"));
}

TEST_F(KRWPStorageCaspirStringTest, TextListsOfLabelTypes)
{
    struct Case {
        const char* name;
        Ref<KRWPListLabelTypeInfo> info;
        const char16_t* marker; // null: no list
        unsigned options;
    };
    const Case cases[] = {
        {"picture", KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Image, nullptr, nullptr), u"{disc}", 0},
        {"bullet text", textLabel(QStringLiteral("\u25E6"), KRWPTextLabelFormat::Bullet), u"\u25E6", 0},
        {"decimal", textLabel(QStringLiteral("%L."), KRWPTextLabelFormat::Decimal), u"{decimal}.", 0},
        {"ordinal words are decimal", textLabel(QStringLiteral("%L"), KRWPTextLabelFormat::Ordinal), u"{decimal}", 0},
        {"hierarchical roman", textLabel(QStringLiteral("%P%L)"), KRWPTextLabelFormat::UpperRoman), u"{upper-roman})",
         TextList::PrependEnclosingMarker},
        {"illegal pair skipped", textLabel(QStringLiteral("(%X%L"), KRWPTextLabelFormat::Hiragana), u"({hiragana}", 0},
        {"lone percent at the end", textLabel(QStringLiteral("%L%"), KRWPTextLabelFormat::Decimal), u"{decimal}", 0},
        {"no label", KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr), nullptr, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<TextList> list = KRWPStorage::pNSTextListFromWPLabelTypeInfo(test.info.get());
        if (!test.marker) {
            EXPECT_FALSE(list);
            continue;
        }
        ASSERT_TRUE(list);
        EXPECT_EQ(list->markerFormat(), QString::fromUtf16(test.marker));
        EXPECT_EQ(list->listOptions(), test.options);
    }
}

TEST_F(KRWPStorageCaspirStringTest, AttachmentsBecomeTheirTextTheirPictureOrNothing)
{
    class Textual : public KRWPAttachment {
    public:
        int attachmentType() const override { return 1; }
        QString stringEquivalent() const override { return QStringLiteral("12"); }
    };
    Ref<KRWPStorage> text = storage(QStringLiteral("a\uFFFCb\uFFFCc"));
    Ref<KRWPAttachment> number = Ref<KRWPAttachment>::adopt(new Textual);
    Ref<TestAttachment> picture = TestAttachment::make();
    text->insertObject(number.get(), kAttachmentTable, Range{1, 1}, nullptr);
    text->insertObject(picture.get(), kAttachmentTable, Range{3, 1}, nullptr);
    ASSERT_EQ(text->attachmentCount(), 2u);
    picture->log.clear();

    EXPECT_EQ(text->caspirAttributedString()->string(), QStringLiteral("a12bc")) << "no delegate: the picture goes";
    EXPECT_EQ(text->caspirAttributedSubstringFromRange(text->range())->string(), QStringLiteral("a b c"));
    EXPECT_EQ(text->caspirAttributedSubstringWithStrippedAttachmentsFromRange(text->range())->string(),
              QStringLiteral("a b c"));
    EXPECT_EQ(text->caspirAttributedSubstringWithAttachmentsRemovedFromRange(text->range())->string(),
              QStringLiteral("abc"));
    EXPECT_TRUE(picture->log.isEmpty()) << "the copies do not tell the attachments";

    PictureServices services;
    Ref<TestController> controller = TestController::make();
    controller->setServices(&services);
    text->setController(controller.get());
    const Ref<MutableAttributedString> withPicture = text->caspirAttributedStringWithDefaultAttributeDelegate();
    EXPECT_EQ(text->caspirAttributedSubstringFromRange(Range{2, 3})->string(), QStringLiteral("b c"));
    EXPECT_EQ(controller->storage(), text.get()) << "exporting a copy leaves the controller with its storage";
    EXPECT_EQ(controller->killed, 0);
    text->setController(nullptr);
    ASSERT_EQ(withPicture->string(), QStringLiteral("a12b\uFFFCc"));
    const Ref<TextAttachment> platform =
        objectCast<TextAttachment>(withPicture->attributeAtIndex(AttributeName::Attachment, 4));
    ASSERT_TRUE(platform && platform->fileWrapper());
    EXPECT_EQ(platform->fileWrapper()->preferredFilename(), QStringLiteral("pastedGraphic.pdf"));
    EXPECT_EQ(platform->fileWrapper()->regularFileContents(), QByteArrayLiteral("picture"));
    EXPECT_EQ(services.asked, QStringList{QStringLiteral("Apple PDF pasteboard type")});
}

TEST_F(KRWPStorageCaspirStringTest, AccessibilityStringCarriesAlignmentAndLinks)
{
    KRSStyle* centred = paragraphStyle({{KRWPAlignmentProperty(), Number::fromInt(2)}});
    Ref<KRWPStorage> text = storage(QStringLiteral("see this"), {centred});
    Ref<KRWPHyperlinkField> field = KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://a.b/")), QString(), nullptr);
    field->setParentStorage(text.get());
    text->addSmartField(field.get(), Range{4, 4});
    const Ref<AttributedString> ax = text->accessibilityAttributedStringForRange(text->range());
    ASSERT_EQ(ax->string(), QStringLiteral("see this"));
    const Ref<Dictionary> paragraph = objectCast<Dictionary>(ax->attributeAtIndex(QStringLiteral("AXParagraphStyle"), 0));
    ASSERT_TRUE(paragraph);
    const Ref<Number> alignment = paragraph->objectForKeyAs<Number>(QStringLiteral("AXTextAlignment"));
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->intValue(), 2);
    EXPECT_TRUE(ax->attributeAtIndex(QStringLiteral("AXLink"), 5));
    EXPECT_FALSE(ax->attributeAtIndex(QStringLiteral("AXLink"), 1));
    EXPECT_FALSE(ax->attributeAtIndex(AttributeName::ParagraphStyle, 0)) << "only the accessibility names";
}

// Import.

TEST_F(KRWPStorageCaspirStringTest, ImportedParagraphPropertiesFollowThePlatformStyle)
{
    struct Case {
        const char* name;
        std::function<void(MutableParagraphStyle&)> set;
        std::function<void(const Dictionary&)> check;
    };
    const auto floatOf = [](const Dictionary& map, const QString& key) {
        const Ref<Number> value = map.objectForKeyAs<Number>(key);
        return value ? value->floatValue() : -1.0f;
    };
    const auto spacingOf = [](const Dictionary& map) { return map.objectForKeyAs<KRWPLineSpacing>(KRWPLineSpacingProperty()); };
    const Case cases[] = {
        {"tail indent 400", [](MutableParagraphStyle& p) { p.setTailIndent(400); },
         [&](const Dictionary& m) { EXPECT_EQ(floatOf(m, KRWPRightIndentProperty()), 68.0f); }},
        {"tail indent 500", [](MutableParagraphStyle& p) { p.setTailIndent(500); },
         [&](const Dictionary& m) { EXPECT_EQ(floatOf(m, KRWPRightIndentProperty()), 0.0f); }},
        {"tail indent 0", [](MutableParagraphStyle& p) { p.setTailIndent(0); },
         [&](const Dictionary& m) { EXPECT_EQ(floatOf(m, KRWPRightIndentProperty()), 0.0f); }},
        {"tail indent -20 from the trailing margin", [](MutableParagraphStyle& p) { p.setTailIndent(-20); },
         [&](const Dictionary& m) { EXPECT_EQ(floatOf(m, KRWPRightIndentProperty()), 20.0f); }},
        {"line height multiple", [](MutableParagraphStyle& p) { p.setLineHeightMultiple(1.5f); },
         [&](const Dictionary& m) {
             EXPECT_EQ(spacingOf(m)->mode(), 0);
             EXPECT_EQ(spacingOf(m)->amount(), 1.5f);
         }},
        {"equal minimum and maximum", [](MutableParagraphStyle& p) { p.setMinimumLineHeight(14), p.setMaximumLineHeight(14); },
         [&](const Dictionary& m) { EXPECT_EQ(spacingOf(m)->mode(), 2); }},
        {"minimum alone", [](MutableParagraphStyle& p) { p.setMinimumLineHeight(14); },
         [&](const Dictionary& m) {
             EXPECT_EQ(spacingOf(m)->mode(), 1);
             EXPECT_EQ(spacingOf(m)->amount(), 14.0f);
         }},
        {"no line height", [](MutableParagraphStyle&) {},
         [&](const Dictionary& m) { EXPECT_TRUE(spacingOf(m)->isEqual(KRWPLineSpacing::lineSpacing().get())); }},
        {"natural is left", [](MutableParagraphStyle& p) { p.setAlignment(TextAlignment::Natural); },
         [&](const Dictionary& m) { EXPECT_EQ(m.objectForKeyAs<Number>(KRWPAlignmentProperty())->intValue(), 0); }},
        {"spacing and indents",
         [](MutableParagraphStyle& p) {
             p.setParagraphSpacingBefore(3), p.setParagraphSpacing(6), p.setHeadIndent(9), p.setFirstLineHeadIndent(12);
         },
         [&](const Dictionary& m) {
             EXPECT_EQ(floatOf(m, KRWPSpaceBeforeProperty()), 3.0f);
             EXPECT_EQ(floatOf(m, KRWPSpaceAfterProperty()), 6.0f);
             EXPECT_EQ(floatOf(m, KRWPLeftIndentProperty()), 9.0f);
             EXPECT_EQ(floatOf(m, KRWPFirstLineIndentProperty()), 12.0f);
             EXPECT_FALSE(m.objectForKey(KRWPTabsProperty())) << "no stops, no tabs";
         }},
        {"tab kinds",
         [](MutableParagraphStyle& p) {
             p.setTabStops({TextTab::withType(TextTabType::Center, 10), TextTab::withType(TextTabType::Decimal, 20)});
         },
         [&](const Dictionary& m) {
             const Ref<KRWPTabs> tabs = m.objectForKeyAs<KRWPTabs>(KRWPTabsProperty());
             ASSERT_TRUE(tabs && tabs->count() == 2);
             EXPECT_EQ(tabs->tabAtIndex(0)->alignment(), KRWPTab::Center);
             EXPECT_EQ(tabs->tabAtIndex(1)->alignment(), KRWPTab::Decimal);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<MutableParagraphStyle> platform = MutableParagraphStyle::make();
        test.set(*platform);
        const Ref<MutableDictionary> map =
            KRWPStorage::pImportParagraphAttributes(*Dictionary::make({{AttributeName::ParagraphStyle, platform}}));
        ASSERT_TRUE(map);
        test.check(*map);
    }
    EXPECT_FALSE(KRWPStorage::pImportParagraphAttributes(*Dictionary::make()));
}

TEST_F(KRWPStorageCaspirStringTest, LabelTypesOfMarkerFormats)
{
    struct Case {
        const char16_t* marker;
        unsigned options;
        const char16_t* format; // null: malformed
        std::int32_t listType;
    };
    const Case cases[] = {
        {u"{decimal}.", 0, u"%L.", KRWPTextLabelFormat::Decimal},
        {u"{lower-latin})", 0, u"%L)", KRWPTextLabelFormat::LowerAlpha},
        {u"{square}", 0, u"\u25A0", KRWPTextLabelFormat::Bullet},
        {u"({upper-roman})", TextList::PrependEnclosingMarker, u"(%P%L)", KRWPTextLabelFormat::UpperRoman},
        {u"{unheard-of}", 0, u"%L", KRWPTextLabelFormat::Decimal},
        {u"plain", 0, u"plain", KRWPTextLabelFormat::Bullet},
        {u"{decimal", 0, nullptr, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(QString::fromUtf16(test.marker).toStdString());
        const Ref<KRWPListLabelTypeInfo> info =
            KRWPStorage::pLabelInfoForTextList(*TextList::make(QString::fromUtf16(test.marker), test.options));
        if (!test.format) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info && info->textLabel());
        EXPECT_EQ(info->labelType(), KRWPListLabelTypeInfo::Text);
        EXPECT_EQ(info->textLabel()->formatString(), QString::fromUtf16(test.format));
        EXPECT_EQ(info->textLabel()->listType(), test.listType);
        EXPECT_EQ(info->textLabel()->firstTopicNumber(), 1);
    }
}

TEST_F(KRWPStorageCaspirStringTest, EmptyOrMissingStringReplacesWithNothing)
{
    Ref<KRWPStorage> text = storage(QStringLiteral("abcdef"));
    std::uint32_t deleted = 99;
    Range inserted;
    EXPECT_FALSE(text->replaceCharactersInRange(Range{1, 2}, static_cast<const AttributedString*>(nullptr), &deleted,
                                                &inserted));
    EXPECT_EQ(deleted, 0u);
    EXPECT_EQ(inserted, (Range{1, 0}));
    EXPECT_EQ(text->stringWithoutNullTerminator(), QStringLiteral("abcdef"));
    text->replaceCharactersInRange(Range{1, 2}, AttributedString::make().get(), &deleted, &inserted);
    EXPECT_EQ(text->stringWithoutNullTerminator(), QStringLiteral("adef"));
    EXPECT_EQ(deleted, 2u);
    EXPECT_EQ(inserted, (Range{1, 0}));
}

TEST_F(KRWPStorageCaspirStringTest, WholeParagraphsTakeTheirMostFrequentAttributesAndPartsKeepTheirStyle)
{
    KRSStyle* body = paragraphStyle({});
    Ref<KRWPStorage> text = storage(QStringLiteral("keep"), {body});
    const auto styled = [](float indent) {
        Ref<MutableParagraphStyle> p = MutableParagraphStyle::make();
        p->setHeadIndent(indent);
        return Dictionary::make({{AttributeName::ParagraphStyle, p}});
    };
    // "xx" (indent 5) and "y" with the break (indent 9) tie in length: the first one met wins.
    Ref<MutableAttributedString> incoming = MutableAttributedString::make(QStringLiteral("xx"), styled(5));
    incoming->appendAttributedString(*AttributedString::make(QStringLiteral("y\nzz"), styled(9)));
    text->replaceCharactersInRange(Range{0, 4}, incoming.get(), nullptr, nullptr);
    ASSERT_EQ(text->paragraphCount(), 2u);
    EXPECT_EQ(floatValueAt(*text, 0, KRWPLeftIndentProperty()), 5.0f);
    EXPECT_EQ(floatValueAt(*text, 1, KRWPLeftIndentProperty()), 9.0f);

    Ref<KRWPStorage> partly = storage(QStringLiteral("keep"), {body});
    partly->replaceCharactersInRange(Range{2, 0}, AttributedString::make(QStringLiteral("in"), styled(30)).get(),
                                     nullptr, nullptr);
    EXPECT_EQ(partly->stringWithoutNullTerminator(), QStringLiteral("keinep"));
    EXPECT_EQ(partly->paragraphStyleAtParIndex(0), body) << "a paragraph covered in part keeps its style";
}

TEST_F(KRWPStorageCaspirStringTest, ListParagraphsBecomeListStylesWithLevelsAndRestarts)
{
    const auto listParagraph = [](const char16_t* marker, std::vector<TextTab> stops = {}) {
        Ref<MutableParagraphStyle> p = MutableParagraphStyle::make();
        p->setTextLists({TextList::make(QString::fromUtf16(marker))});
        p->setTabStops(std::move(stops));
        p->setHeadIndent(40);
        return Dictionary::make({{AttributeName::ParagraphStyle, p}});
    };
    Ref<MutableAttributedString> incoming = MutableAttributedString::make();
    const std::vector<TextTab> stops = {TextTab::withType(TextTabType::Left, 8), TextTab::withType(TextTabType::Left, 30)};
    incoming->appendAttributedString(*AttributedString::make(QStringLiteral("\t1.\tOne\n"), listParagraph(u"{decimal}.", stops)));
    incoming->appendAttributedString(*AttributedString::make(QStringLiteral("\t2.\tTwo\n"), listParagraph(u"{decimal}.", stops)));
    incoming->appendAttributedString(*AttributedString::make(QStringLiteral("Plain\n")));
    incoming->appendAttributedString(*AttributedString::make(QStringLiteral("\ta)\tThree\n"), listParagraph(u"{lower-latin})")));
    const QString longMarker = QStringLiteral("\t") + QString(20, u'm') + QStringLiteral("\tFour");
    incoming->appendAttributedString(*AttributedString::make(longMarker, listParagraph(u"{square}")));

    Ref<KRWPStorage> text = storage(QString());
    const std::uint32_t lost = text->insertAttributedString(incoming.get(), 0);
    ASSERT_EQ(text->paragraphCount(), 5u);
    EXPECT_EQ(lost, 4u + 4u + 4u) << "three markers taken out";
    EXPECT_TRUE(text->stringWithoutNullTerminator().startsWith(QStringLiteral("One")));
    EXPECT_TRUE(text->stringWithoutNullTerminator().endsWith(longMarker)) << "a marker ending 21 past the tab stays text";

    const struct {
        std::uint32_t paragraph;
        bool restarts;
        const char16_t* format;
        std::int32_t listType;
        float labelIndent;
        float textIndent;
    } expected[] = {
        {0, false, u"%L.", KRWPTextLabelFormat::Decimal, 8, 22},
        {1, false, u"%L.", KRWPTextLabelFormat::Decimal, 8, 22},
        // No tab stops and no tab interval: the paragraph's default tab stops place the label.
        {3, true, u"%L)", KRWPTextLabelFormat::LowerAlpha, 36, 36},
    };
    for (const auto& each : expected) {
        SCOPED_TRACE(each.paragraph);
        EXPECT_EQ((text->paragraphFlagsAtParIndex(each.paragraph) & 1u) != 0, each.restarts);
        EXPECT_EQ(text->paragraphLevelAtParIndex(each.paragraph), 0u);
        KRSStyle* style = text->paragraphStyleAtParIndex(each.paragraph);
        const Ref<KRWPListStyle> list = objectCast<KRWPListStyle>(style->valueForProperty(KRWPListStyleProperty()));
        ASSERT_TRUE(list);
        const Ref<KRWPListLabelTypeInfo> info =
            objectCast<KRWPListLabelTypeInfo>(list->entryForLevel(KRWPListLabelTypesProperty(), 0));
        ASSERT_TRUE(info && info->textLabel());
        EXPECT_EQ(info->textLabel()->formatString(), QString::fromUtf16(each.format));
        EXPECT_EQ(info->textLabel()->listType(), each.listType);
        EXPECT_EQ(list->labelIndentForLevel(0), each.labelIndent);
        EXPECT_EQ(list->textIndentFromLabelForLevel(0), each.textIndent);
    }
    EXPECT_EQ(floatValueAt(*text, 0, KRWPLeftIndentProperty()), 10.0f) << "head indent 40 beyond the text tab at 30";
    EXPECT_FALSE(KRWPStorage::isParagraphInAList(text->paragraphStyleAtParIndex(2), 0));
}

TEST_F(KRWPStorageCaspirStringTest, LinksBecomeHyperlinkFieldsWhenTheirSchemeIsValid)
{
    Ref<MutableAttributedString> incoming = MutableAttributedString::make(QStringLiteral("go there or here now"));
    incoming->addAttribute(AttributeName::Link, URL::make(QUrl(QStringLiteral("https://a.b/"))), Range{3, 5});
    incoming->addAttribute(AttributeName::Link, str(QStringLiteral("mailto:x@y.z")), Range{12, 4});
    incoming->addAttribute(AttributeName::Link, str(QStringLiteral("gopher://old")), Range{17, 3});
    Ref<KRWPStorage> text = storage(QString());
    text->insertAttributedString(incoming.get(), 0);
    Range range;
    auto* web = dynamic_cast<KRWPHyperlinkField*>(text->smartFieldAtCharIndex(4, kSmartFieldTable, &range));
    ASSERT_TRUE(web);
    EXPECT_EQ(range, (Range{3, 5}));
    EXPECT_EQ(web->URL(), QUrl(QStringLiteral("https://a.b/")));
    EXPECT_EQ(web->parentStorage(), text.get());
    auto* mail = dynamic_cast<KRWPHyperlinkField*>(text->smartFieldAtCharIndex(12, kSmartFieldTable, &range));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), 2);
    EXPECT_FALSE(dynamic_cast<KRWPHyperlinkField*>(text->smartFieldAtCharIndex(18, kSmartFieldTable, &range)))
        << "an unknown scheme makes no link";
}

TEST_F(KRWPStorageCaspirStringTest, PlatformAttachmentsBecomeImageAttachmentsInOrder)
{
    Ref<MutableAttributedString> incoming = MutableAttributedString::make(QStringLiteral("a\uFFFC\uFFFC\uFFFCb"));
    for (std::uint32_t i = 1; i <= 2; ++i) {
        Ref<FileWrapper> file = FileWrapper::createRegularFile(QByteArray::number(i));
        file->setPreferredFilename(QStringLiteral("p%1.png").arg(i));
        incoming->addAttribute(AttributeName::Attachment, TextAttachment::makeWithFileWrapper(file), Range{i, 1});
    }
    incoming->addAttribute(AttributeName::Attachment, TextAttachment::make(nullptr), Range{3, 1});
    Ref<KRWPStorage> text = storage(QString());
    text->insertAttributedString(incoming.get(), 0);
    PictureServices services;
    const Ref<KRWPBaseSelection> removed =
        text->convertNSAttachmentsFromAttributedString(incoming.get(), sheet.get(), &services, true, 0);
    EXPECT_EQ(services.asked, (QStringList{QStringLiteral("p1.png:1"), QStringLiteral("p2.png:2")}));
    EXPECT_TRUE(dynamic_cast<TestAttachment*>(text->attachmentAtCharIndex(1)));
    EXPECT_TRUE(dynamic_cast<TestAttachment*>(text->attachmentAtCharIndex(2)));
    EXPECT_EQ(text->stringWithoutNullTerminator(), QStringLiteral("a\uFFFC\uFFFCb")) << "the one without a file goes";
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->characterCount(), 1u);
}

// Both ways.

TEST_F(KRWPStorageCaspirStringTest, TabsRightIndentAndLinkSurviveExportAndImport)
{
    KRSStyle* style = paragraphStyle({{KRWPTabsProperty(), tabsOf({{36, KRWPTab::Left}, {72, KRWPTab::Decimal}})},
                                      {KRWPRightIndentProperty(), num(100)}});
    Ref<KRWPStorage> source = storage(QStringLiteral("Total\t1.5 here"), {style});
    Ref<KRWPHyperlinkField> field = KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://x.y/")), QString(), nullptr);
    field->setParentStorage(source.get());
    source->addSmartField(field.get(), Range{10, 4});

    const Ref<MutableAttributedString> exported = source->caspirAttributedStringWithDefaultAttributeDelegate();
    Ref<KRWPStorage> copy = storage(QString());
    copy->insertAttributedString(exported.get(), 0);

    EXPECT_EQ(copy->stringWithoutNullTerminator(), source->stringWithoutNullTerminator());
    KRSStyle* imported = copy->paragraphStyleAtParIndex(0);
    const Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(imported->valueForProperty(KRWPTabsProperty()));
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isEqual(tabsOf({{36, KRWPTab::Left}, {72, KRWPTab::Decimal}}).get()));
    EXPECT_EQ(floatValueAt(*copy, 0, KRWPRightIndentProperty()), 100.0f);
    Range range;
    auto* link = dynamic_cast<KRWPHyperlinkField*>(copy->smartFieldAtCharIndex(11, kSmartFieldTable, &range));
    ASSERT_TRUE(link);
    EXPECT_EQ(range, (Range{10, 4}));
    EXPECT_EQ(link->URL(), QUrl(QStringLiteral("http://x.y/")));
}

TEST_F(KRWPStorageCaspirStringTest, GlyphVariantsTravelAsGlyphInfoOfTheirFont)
{
    Ref<KRWPStorage> source = storage(QStringLiteral("ab"));
    const Ref<Font> font = source->fontAtCharIndex(1, 100, nullptr);
    ASSERT_TRUE(font);
    source->addGlyphVariantData(KRWPGlyphSelector::create(KRWPTweaveGlyphSelector{0, 321}, font.get()).get(), Range{1, 1});
    const Ref<MutableAttributedString> exported = source->caspirAttributedString();
    EXPECT_FALSE(exported->attributeAtIndex(AttributeName::GlyphInfo, 0));
    const Ref<GlyphInfo> info = objectCast<GlyphInfo>(exported->attributeAtIndex(AttributeName::GlyphInfo, 1));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->glyph(), 321);
    EXPECT_EQ(info->baseString(), QStringLiteral("b"));

    Ref<KRWPStorage> copy = storage(QString());
    copy->insertAttributedString(exported.get(), 0);
    const auto* selector = dynamic_cast<KRWPGlyphSelector*>(copy->glyphVariantDataAtCharIndex(1, nullptr));
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->tweaveGlyphSelector().identifier, 321);
    EXPECT_EQ(selector->fontName(), font->fontName());
    EXPECT_FALSE(dynamic_cast<KRWPGlyphSelector*>(copy->glyphVariantDataAtCharIndex(0, nullptr)));

    const Ref<KRWPGlyphSelector> other = KRWPGlyphSelector::create(KRWPTweaveGlyphSelector{3, 7}, nullptr);
    EXPECT_FALSE(other->zenoGlyphInfoForFont(font.get(), QStringLiteral("b"))) << "a selector of another font";
}

TEST_F(KRWPStorageCaspirStringTest, RunsGetCharacterStyleVariationsOnlyWhereTheyDiffer)
{
    Ref<MutableAttributedString> incoming = MutableAttributedString::make(QStringLiteral("plain and underlined"));
    incoming->addAttribute(AttributeName::UnderlineStyle, Number::fromInt(1), Range{10, 10});
    Ref<KRWPStorage> text = storage(QStringLiteral("xy"));
    text->replaceCharactersInRange(Range{1, 0}, incoming.get(), nullptr, nullptr);
    const auto underlineAt = [&](std::uint32_t c) {
        const Ref<Number> value = objectCast<Number>(text->valueForCharacterProperty(KRWPUnderlineProperty(), c));
        return value ? value->intValue() : 0;
    };
    EXPECT_EQ(underlineAt(12), 1);
    EXPECT_EQ(underlineAt(20), 1);
    EXPECT_EQ(underlineAt(2), 0);
    Range run;
    EXPECT_TRUE(text->characterStyleAtCharIndex(12, &run));
    EXPECT_EQ(run, (Range{11, 10}));
    Object* plain = text->characterStyleAtCharIndex(2);
    EXPECT_TRUE(!plain || isNullObject(plain)) << "plain text needs no character style";
}
