#include "KRWPParagraphStyle.h"

#include "KRWPFontResolution.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "FixtureFonts.h"
#include "TestSupport.h"

#include "AttributedString.h"
#include "Data.h"
#include "Dictionary.h"
#include "Font.h"
#include "FourCharCode.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "TextLayoutParagraphAttributes.h"
#include "TextLayoutStyle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The text services of the document: whether ligatures are allowed and which program runs.
class TypesetterTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override
    {
        return key == kKRWPUseLigaturesProperty() ? ligatures.get() : nullptr;
    }
    std::uint32_t applicationKind() const override { return kind; }

    Ref<Number> ligatures = Number::fromBool(true);
    std::uint32_t kind = fourCharCode("QVRN");
};

// The document of the styles; it is its own text services' holder.
class TypesetterTestDocument : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
    TV_OBJECT(TypesetterTestDocument)
public:
    static Ref<TypesetterTestDocument> make() { return Ref<TypesetterTestDocument>::adopt(new TypesetterTestDocument); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<TypesetterTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<TypesetterTestServices*>(&services); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    TypesetterTestServices services;
    Ref<Number>& ligatures = services.ligatures;
    std::uint32_t& kind = services.kind;

protected:
    TypesetterTestDocument() = default;
    ~TypesetterTestDocument() override = default;
};

TV_DEFINE_CLASS(TypesetterTestDocument, Object)

QByteArray typesetterTestFeatures(std::initializer_list<std::uint16_t> typesThenSelectors)
{
    QByteArray bytes(qsizetype(typesThenSelectors.size() * 2), '\0');
    std::memcpy(bytes.data(), typesThenSelectors.begin(), typesThenSelectors.size() * 2);
    return bytes;
}

class KRWPParagraphStyleTypesetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::addFixtureFonts();
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPListStyle::registerClass();
        KRWPTypesetter::setUseTypeweftTypesetterForTesting(false);
        sheet = KRSStylesheet::make(document.get());
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        paragraph = paragraphStyle({{KRWPFontNameProperty(), str(QStringLiteral("TolvaneTestSans-Regular"))},
                                    {KRWPFontSizeProperty(), Number::fromFloat(12)},
                                    {KRWPLigaturesProperty(), Number::fromInt(1)}});
    }
    void TearDown() override { KRWPTypesetter::setUseTypeweftTypesetterForTesting(false); }

    KRWPParagraphStyle* paragraphStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        const QString identifier = QStringLiteral("paragraph-%1").arg(++made);
        return objectCast<KRWPParagraphStyle>(sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), identifier,
                                                                        identifier, QString(), map.get(), false))
            .get();
    }
    Ref<KRWPCharacterStyle> characterStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRWPCharacterStyle> style = KRSStyle::createAs<KRWPCharacterStyle>(QString(), QString(), QString(), map.get());
        style->setStylesheet(sheet.get());
        return style;
    }
    static Ref<TextLayoutStyle> asStyleRecord(const Ref<Object>& attributes)
    {
        return objectCast<TextLayoutStyle>(attributes);
    }

    Ref<TypesetterTestDocument> document = TypesetterTestDocument::make();
    Ref<KRSStylesheet> sheet;
    KRWPParagraphStyle* paragraph = nullptr;
    int made = 0;
};

} // namespace

TEST_F(KRWPParagraphStyleTypesetterTest, TheSamePairAndScaleShareAttributesUntilAPropertyChanges)
{
    const Ref<KRWPCharacterStyle> bold = characterStyle({{KRWPFontBoldProperty(), Number::fromBool(true)}});
    const Ref<Object> plain = paragraph->getTypesetterAttributes(nullptr, 100);
    const Ref<Object> boldRun = paragraph->getTypesetterAttributes(bold.get(), 100);
    const Ref<Object> small = paragraph->getTypesetterAttributes(nullptr, 50);
    ASSERT_TRUE(asStyleRecord(plain));
    EXPECT_EQ(paragraph->getTypesetterAttributes(nullptr, 100).get(), plain.get());
    EXPECT_EQ(paragraph->getTypesetterAttributes(bold.get(), 100).get(), boldRun.get());
    EXPECT_EQ(paragraph->getTypesetterAttributes(nullptr, 50).get(), small.get());
    EXPECT_NE(boldRun.get(), plain.get());
    EXPECT_NE(small.get(), plain.get());
    EXPECT_EQ(TextLayoutStyle::floatFromFixed(asStyleRecord(small)->size()), 6.0);
    EXPECT_EQ(paragraph->fastFindFontForCharacterStyle(nullptr, 50)->pointSize(), 6.0f);
    EXPECT_EQ(KRWPFastFindFontForStyle(nullptr, paragraph, 100).get(), asStyleRecord(plain)->referenceValue());

    // A change of the character style is the editing controller's to announce.
    paragraph->clearStyleCacheIfContains(characterStyle({}).get());
    EXPECT_TRUE(paragraph->hasCachedAttributes(nullptr, 50));
    paragraph->clearStyleCacheIfContains(bold.get());
    EXPECT_FALSE(paragraph->hasCachedAttributes(nullptr, 50));
    EXPECT_FALSE(paragraph->hasCachedAttributes(bold.get(), 100));

    const Ref<Object> before = paragraph->getTypesetterAttributes(nullptr, 100);
    paragraph->setValue(Number::fromFloat(20), KRWPFontSizeProperty());
    const Ref<Object> after = paragraph->getTypesetterAttributes(nullptr, 100);
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(TextLayoutStyle::floatFromFixed(asStyleRecord(after)->size()), 20.0);
    EXPECT_EQ(paragraph->font()->pointSize(), 20.0f);
}

TEST_F(KRWPParagraphStyleTypesetterTest, SwitchingTheTypesetterKindEmptiesTheCaches)
{
    const Ref<Object> old = paragraph->getTypesetterAttributes(nullptr, 80);
    ASSERT_TRUE(asStyleRecord(old));
    EXPECT_EQ(paragraph->flags() & KRWPParagraphStyle::kFlagTypeweftAttributes, 0u);

    KRWPTypesetter::setUseTypeweftTypesetterForTesting(true);
    const Ref<Object> newer = paragraph->getTypesetterAttributes(nullptr, 100);
    EXPECT_NE(paragraph->flags() & KRWPParagraphStyle::kFlagTypeweftAttributes, 0u);
    EXPECT_FALSE(paragraph->hasCachedAttributes(nullptr, 80));
    const auto* dictionary = dynamic_cast<const Dictionary*>(newer.get());
    ASSERT_TRUE(dictionary);
    const Ref<Font> font = objectCast<Font>(dictionary->objectForKey(AttributeName::Font));
    ASSERT_TRUE(font);
    EXPECT_EQ(dictionary->objectForKey(KRWPNSFontProperty()).get(), font.get());
    EXPECT_EQ(font->pointSize(), 12.0f);
    // Standard ligatures are the font's own: no ligature attribute, no kerning.
    EXPECT_FALSE(dictionary->objectForKey(AttributeName::Ligature));
    EXPECT_FALSE(dictionary->objectForKey(AttributeName::Kern));
    EXPECT_EQ(paragraph->font().get(), font.get());

    KRWPTypesetter::setUseTypeweftTypesetterForTesting(false);
    EXPECT_TRUE(asStyleRecord(paragraph->getTypesetterAttributes(nullptr, 100)));
    EXPECT_FALSE(paragraph->hasCachedAttributes(nullptr, 80));
}

TEST_F(KRWPParagraphStyleTypesetterTest, AScaleOutsideTheRangeIsReportedAndStillCached)
{
    const testsupport::AssertionsAsInProgram program;
    const testsupport::CapturedLog log;
    const Ref<Object> tiny = paragraph->getTypesetterAttributes(nullptr, 39);
    ASSERT_TRUE(asStyleRecord(tiny));
    EXPECT_TRUE(paragraph->hasCachedAttributes(nullptr, 39));
    EXPECT_EQ(paragraph->getTypesetterAttributes(nullptr, 39).get(), tiny.get());
    int reports = 0;
    for (const QString& line : log.lines())
        reports += line.contains(QStringLiteral("Bad scalePercent")) ? 1 : 0;
    EXPECT_EQ(reports, 2);
    paragraph->getTypesetterAttributes(nullptr, 40);
    paragraph->getTypesetterAttributes(nullptr, 100);
    int after = 0;
    for (const QString& line : log.lines())
        after += line.contains(QStringLiteral("Bad scalePercent")) ? 1 : 0;
    EXPECT_EQ(after, 2);
}

TEST_F(KRWPParagraphStyleTypesetterTest, TrackingSpreadsTheGlyphsAndTurnsLigaturesOff)
{
    // A face with ligatures of its own.
    KRWPParagraphStyle* tracked = paragraphStyle({{KRWPFontNameProperty(), str(QStringLiteral("DejaVuSans"))},
                                                  {KRWPFontSizeProperty(), Number::fromFloat(12)},
                                                  {KRWPLigaturesProperty(), Number::fromInt(2)},
                                                  {KRWPTrackingProperty(), Number::fromFloat(0.1f)}});
    const Ref<TextLayoutStyle> record = asStyleRecord(tracked->getTypesetterAttributes(nullptr, 100));
    ASSERT_TRUE(record);
    EXPECT_NEAR(TextLayoutStyle::floatFromFixed(record->afterGlyphAdvance()), 1.2, 1e-4);
    ASSERT_FALSE(record->featureSettings().empty());
    for (const Font::FeatureSetting& setting : record->featureSettings()) {
        EXPECT_EQ(setting.type, 1);
        EXPECT_EQ(setting.selector % 2, 1) << "selector " << setting.selector;
    }
    // Without tracking, the same style turns all ligatures on.
    KRWPParagraphStyle* loose = paragraphStyle({{KRWPFontNameProperty(), str(QStringLiteral("DejaVuSans"))},
                                                {KRWPFontSizeProperty(), Number::fromFloat(12)},
                                                {KRWPLigaturesProperty(), Number::fromInt(2)}});
    const Ref<TextLayoutStyle> untracked = asStyleRecord(loose->getTypesetterAttributes(nullptr, 100));
    EXPECT_EQ(untracked->afterGlyphAdvance(), 0);
    ASSERT_FALSE(untracked->featureSettings().empty());
    for (const Font::FeatureSetting& setting : untracked->featureSettings())
        EXPECT_EQ(setting.selector % 2, 0) << "selector " << setting.selector;

    KRWPTypesetter::setUseTypeweftTypesetterForTesting(true);
    const auto* dictionary = dynamic_cast<const Dictionary*>(tracked->getTypesetterAttributes(nullptr, 100).get());
    ASSERT_TRUE(dictionary);
    const auto* kern = dynamic_cast<const Number*>(dictionary->objectForKey(AttributeName::Kern).get());
    ASSERT_TRUE(kern);
    EXPECT_NEAR(kern->floatValue(), 1.2f, 1e-5f);
    const auto* ligature = dynamic_cast<const Number*>(dictionary->objectForKey(AttributeName::Ligature).get());
    ASSERT_TRUE(ligature);
    EXPECT_EQ(ligature->intValue(), 0);
}

TEST_F(KRWPParagraphStyleTypesetterTest, LigatureFeaturesAreTurnedOffInACopyWhenTheDocumentForbidsThem)
{
    document->ligatures = Number::fromBool(false);
    // Two settings: ligatures on (type 1, selector 2) and another feature (type 3, selector 4).
    const QByteArray stored = typesetterTestFeatures({1, 3, 2, 4});
    const Ref<KRWPCharacterStyle> featured = characterStyle({{KRWPKEMBFontFeaturesProperty(), Data::make(stored)}});
    const Ref<TextLayoutStyle> record = asStyleRecord(paragraph->getTypesetterAttributes(featured.get(), 100));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->featureSettings().size(), 2u);
    EXPECT_EQ(record->featureSettings()[0], (Font::FeatureSetting{1, 3}));
    EXPECT_EQ(record->featureSettings()[1], (Font::FeatureSetting{3, 4}));
    EXPECT_EQ(dynamic_cast<const Data*>(featured->valueForProperty(KRWPKEMBFontFeaturesProperty()).get())->bytes(),
              stored);

    // Allowed, the setting is applied as stored.
    document->ligatures = Number::fromBool(true);
    const Ref<KRWPCharacterStyle> again = characterStyle({{KRWPKEMBFontFeaturesProperty(), Data::make(stored)}});
    const Ref<TextLayoutStyle> allowed = asStyleRecord(paragraph->getTypesetterAttributes(again.get(), 100));
    EXPECT_EQ(allowed->featureSettings()[0], (Font::FeatureSetting{1, 2}));
}

TEST_F(KRWPParagraphStyleTypesetterTest, TheNewerTypesettersParagraphAttributesCarryTabsIntervalAndAlignment)
{
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    for (auto [position, alignment] : {std::pair{10.0f, 0}, {20.0f, 1}, {30.0f, 2}, {40.0f, 3}, {50.0f, 7}})
        tabs->insertTab(KRWPTab::make(position, alignment).get());
    struct Case {
        Ref<Object> interval;
        int alignment;
        float expectedInterval;
        TextAlignment expectedAlignment;
    };
    const Case cases[] = {
        {Number::fromFloat(0), 2, 36, TextAlignment::Center},
        {nullptr, 3, 36, TextAlignment::Justified},
        {Number::fromFloat(18), 4, 18, TextAlignment::Natural},
    };
    KRWPTypesetter::setUseTypeweftTypesetterForTesting(true);
    for (const Case& c : cases) {
        KRWPParagraphStyle* style = paragraphStyle({{KRWPTabsProperty(), tabs},
                                                    {KRWPAlignmentProperty(), Number::fromInt(c.alignment)}});
        if (c.interval)
            style->setValue(c.interval, KRWPDefaultTabStopsProperty());
        const auto* dictionary = dynamic_cast<const Dictionary*>(style->getTypesetterAttributes(nullptr, 100).get());
        ASSERT_TRUE(dictionary);
        const auto* attributes =
            dynamic_cast<const TextLayoutParagraphAttributes*>(dictionary->objectForKey(AttributeName::ParagraphStyle).get());
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->defaultTabInterval(), c.expectedInterval);
        EXPECT_EQ(attributes->alignment(), c.expectedAlignment);
        using Kind = TextLayoutParagraphAttributes::TabKind;
        const std::vector<TextLayoutParagraphAttributes::TabStop> expected = {
            {10, Kind::Left}, {20, Kind::Center}, {30, Kind::Right}, {40, Kind::Decimal}, {50, Kind::Left}};
        EXPECT_EQ(attributes->tabStops(), expected);
    }
}

TEST_F(KRWPParagraphStyleTypesetterTest, TheFastPathsAreOpenOnlyToTheirOwnProgram)
{
    KRWPParagraphStyle* underlined = paragraphStyle({{KRWPUnderlineProperty(), Number::fromInt(1)}});
    EXPECT_FALSE(paragraph->canUseFastDraw());
    EXPECT_FALSE(paragraph->canUseFastMeasure());
    EXPECT_EQ(paragraph->flags() & (KRWPParagraphStyle::kFlagFastDrawComputed | KRWPParagraphStyle::kFlagFastMeasureComputed),
              KRWPParagraphStyle::kFlagFastDrawComputed | KRWPParagraphStyle::kFlagFastMeasureComputed);

    document->kind = KRWPParagraphStyle::fastPathApplicationKind();
    // The answers are kept until a property changes.
    EXPECT_FALSE(paragraph->canUseFastDraw());
    paragraph->setValue(Number::fromFloat(12), KRWPFontSizeProperty());
    EXPECT_EQ(paragraph->flags(), 0u);
    EXPECT_TRUE(paragraph->canUseFastDraw());
    EXPECT_TRUE(paragraph->canUseFastMeasure());
    EXPECT_FALSE(underlined->canUseFastDraw());
    EXPECT_TRUE(underlined->canUseFastMeasure());

    // A list style with a label on some level closes both.
    Ref<KRWPListStyle> labelled = KRSStyle::createAs<KRWPListStyle>(QString(), QString(), QString(), nullptr);
    labelled->setStylesheet(sheet.get());
    labelled->setEntryForLevel(KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr, nullptr),
                               KRWPListLabelTypesProperty(), 4);
    KRWPParagraphStyle* listed = paragraphStyle({{KRWPListStyleProperty(), labelled}});
    EXPECT_FALSE(listed->canUseFastDraw());
    EXPECT_FALSE(listed->canUseFastMeasure());
    labelled->setStylesheet(nullptr);
}

TEST_F(KRWPParagraphStyleTypesetterTest, AnEntryOfACharacterStyleThatWentIsNotHandedToTheNextOne)
{
    // A style made where one that went lay must not be given that one's attributes; the
    // allocator usually hands the same place out again at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        Ref<KRWPCharacterStyle> large = characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(30)}});
        const KRSStyle* where = large.get();
        ASSERT_EQ(TextLayoutStyle::floatFromFixed(
                      asStyleRecord(paragraph->getTypesetterAttributes(large.get(), 100))->size()),
                  30.0);
        large->setStylesheet(nullptr);
        large = nullptr;
        Ref<KRWPCharacterStyle> small = characterStyle({{KRWPFontSizeProperty(), Number::fromFloat(9)}});
        SCOPED_TRACE(small.get() == where ? "same place" : "another place");
        EXPECT_EQ(TextLayoutStyle::floatFromFixed(
                      asStyleRecord(paragraph->getTypesetterAttributes(small.get(), 100))->size()),
                  9.0);
        small->setStylesheet(nullptr);
    }
}
