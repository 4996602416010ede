#include "KRWPCharacterStyle.h"

#include "ScrivelTestSupport.h"

#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUUndoManager.h"

#include "FixtureFonts.h"
#include "TestSupport.h"

#include "Color.h"
#include "Data.h"
#include "Font.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

Ref<KRWPCharacterStyle> characterTestStyle(const QString& name, const QString& identifier, const Dictionary* map,
                                           const QString& parent = {})
{
    KRWPCharacterStyle::registerClass();
    return KRSStyle::createAs<KRWPCharacterStyle>(name, identifier, parent, map);
}

Ref<MutableDictionary> characterTestMap(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const auto& [key, value] : entries)
        map->setObject(value, key);
    return map;
}

Ref<Object> characterTestNull()
{
    return Ref<Object>::retain(KRSStyle::nullValue());
}

// The assertion reports made while it lives, the program going on after each.
class CharacterTestReports {
public:
    int count(const QString& text) const
    {
        int found = 0;
        for (const QString& line : log.lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }

private:
    testsupport::AssertionsAsInProgram program;
    testsupport::CapturedLog log;
};

// A document that owns the undo manager of its stylesheet.
class CharacterTestHost : public Object, public KRSStylesheetHost {
    TV_OBJECT(CharacterTestHost)
public:
    static Ref<CharacterTestHost> make() { return Ref<CharacterTestHost>::adopt(new CharacterTestHost); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<CharacterTestHost*>(this); }
    Ref<KRUUndoManager> manager = KRUUndoManager::make();

protected:
    CharacterTestHost() = default;
    ~CharacterTestHost() override = default;
};

TV_DEFINE_CLASS(CharacterTestHost, Object)

} // namespace

TEST(KRWPCharacterStyleTest, TheDefaultStyleHoldsEveryDefaultButBordersAndHotKey)
{
    EXPECT_EQ(KRWPCharacterStyle::characterPropertyKeys().size(), 29);
    EXPECT_EQ(KRWPCharacterStyle::pseudoProperties()->count(), 2u);
    const Ref<MutableDictionary> defaults = KRWPCharacterStyle::defaultExplicitOverrides();
    EXPECT_EQ(defaults->count(), 27u);
    EXPECT_FALSE(defaults->objectForKey(KRWPTextBordersProperty()));
    EXPECT_FALSE(defaults->objectForKey(KRWPHotKeyProperty()));
    EXPECT_EQ(defaults->objectForKey(KRWPUnderlineColorProperty()).get(), KRSStyle::nullValue());
    const auto* size = dynamic_cast<const Number*>(defaults->objectForKey(KRWPFontSizeProperty()).get());
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->isFloatingPoint());
    EXPECT_EQ(size->floatValue(), 12.0f);
    EXPECT_EQ(dynamic_cast<const Number*>(defaults->objectForKey(KRWPLigaturesProperty()).get())->intValue(), 1);

    const Ref<KRWPCharacterStyle> standard = KRWPCharacterStyle::defaultStyle();
    EXPECT_EQ(standard->identifier(), QStringLiteral("character-style-default"));
    EXPECT_EQ(standard->name(), QStringLiteral("Normal"));
    EXPECT_FALSE(standard->parent());
    EXPECT_EQ(standard->overridePropertyMap()->count(), 27u);
    const Ref<KRWPCharacterStyle> none = KRWPCharacterStyle::nullStyle();
    EXPECT_EQ(none->identifier(), QStringLiteral("character-style-null"));
    EXPECT_FALSE(none->overridePropertyMap());
    EXPECT_EQ(standard->stylePropertiesChangedNotificationName(),
              QStringLiteral("KRWPTextStylePropertiesChangedNotification"));
}

TEST(KRWPCharacterStyleTest, ResolutionOverAStyleArrayHonoursExplicitNils)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    KRWPParagraphStyle::registerClass();
    const Ref<Color> yellow = Color::calibratedRGB(1, 1, 0);
    Ref<KRWPParagraphStyle> paragraph = KRSStyle::createAs<KRWPParagraphStyle>(
        QStringLiteral("Body"), QStringLiteral("body"), QString(),
        characterTestMap({{KRWPTextBackgroundProperty(), yellow}, {KRWPFontSizeProperty(), Number::fromFloat(14)}}).get());
    Ref<KRWPCharacterStyle> base = characterTestStyle(
        QStringLiteral("Base"), QStringLiteral("base"), characterTestMap({{KRWPTextBackgroundProperty(), characterTestNull()}}).get());
    Ref<KRWPCharacterStyle> child = characterTestStyle(QStringLiteral("Child"), QStringLiteral("child"), nullptr,
                                                       QStringLiteral("base"));
    Ref<KRWPCharacterStyle> plain = characterTestStyle(QStringLiteral("Plain"), QStringLiteral("plain"), nullptr);
    for (KRSStyle* style : {static_cast<KRSStyle*>(paragraph.get()), static_cast<KRSStyle*>(base.get()),
                            static_cast<KRSStyle*>(child.get()), static_cast<KRSStyle*>(plain.get())})
        sheet->addStyle(style);

    const QString background = KRWPTextBackgroundProperty();
    {
        const KRSStyle* styles[] = {base.get(), paragraph.get()};
        EXPECT_EQ(KRWPResolvePropertyForStyles(styles, 2, background).get(), yellow.get());
        EXPECT_FALSE(KRWPResolvePropertyForStylesAndCheckNull(styles, 2, background, true));
        EXPECT_EQ(KRWPResolvePropertyForStyle(base.get(), paragraph.get(), background).get(), yellow.get());
        EXPECT_FALSE(KRWPResolvePropertyForStyle(base.get(), paragraph.get(), background, true));
    }
    {
        // The nil on the parent stops the check-null search as well.
        const KRSStyle* styles[] = {child.get(), paragraph.get()};
        EXPECT_FALSE(KRWPResolvePropertyForStylesAndCheckNull(styles, 2, background, true));
    }
    {
        // A style without overrides or parent answers nothing of its own.
        const KRSStyle* styles[] = {nullptr, plain.get(), nullptr, paragraph.get()};
        EXPECT_FALSE(plain->valueForProperty(KRWPFontSizeProperty()));
        const auto* size = dynamic_cast<const Number*>(KRWPResolvePropertyForStyles(styles, 4, KRWPFontSizeProperty()).get());
        ASSERT_TRUE(size);
        EXPECT_EQ(size->floatValue(), 14.0f);
        const KRSStyle* empty[] = {nullptr, nullptr};
        EXPECT_FALSE(KRWPResolvePropertyForStyles(empty, 2, KRWPFontSizeProperty()));
        EXPECT_FALSE(KRWPResolvePropertyForStyles(nullptr, 0, KRWPFontSizeProperty()));
    }
}

TEST(KRWPCharacterStyleTest, DisplayableStylesAreNamedIdentifiedAndNotHiddenWhenAsked)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Ref<KRWPCharacterStyle> anonymous = characterTestStyle(QStringLiteral("Name"), QString(), nullptr);
    const Ref<KRWPCharacterStyle> unnamed = characterTestStyle(QStringLiteral(""), QStringLiteral("unnamed"), nullptr);
    const Ref<KRWPCharacterStyle> hidden = characterTestStyle(
        QStringLiteral("Hidden"), QStringLiteral("hidden"), characterTestMap({{KRWPHiddenProperty(), Number::fromBool(true)}}).get());
    const Ref<KRWPCharacterStyle> hiddenChild = characterTestStyle(QStringLiteral("Below"), QStringLiteral("below"),
                                                                   nullptr, QStringLiteral("hidden"));
    sheet->addStyle(hidden.get());
    sheet->addStyle(hiddenChild.get());
    struct Case {
        const KRWPCharacterStyle* style;
        bool hiding;
        bool expected;
    };
    const Case cases[] = {
        {anonymous.get(), false, false}, {unnamed.get(), false, false}, {hidden.get(), false, true},
        {hidden.get(), true, false},     {hiddenChild.get(), true, false}, {hiddenChild.get(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style->identifier().toStdString() + (c.hiding ? " hiding" : ""));
        EXPECT_EQ(c.style->isDisplayable(c.hiding), c.expected);
    }
}

TEST(KRWPCharacterStyleTest, OverrideDescriptionsNameEachOverride)
{
    testsupport::addFixtureFonts();
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Ref<KRWPCharacterStyle> named = characterTestStyle(
        QStringLiteral("Emphasis"), QStringLiteral("em"), characterTestMap({{KRWPFontBoldProperty(), Number::fromBool(true)}}).get());
    EXPECT_EQ(named->overrideDescription(), QStringLiteral("Emphasis"));
    EXPECT_TRUE(characterTestStyle(QString(), QString(), nullptr)->overrideDescription().isNull());

    struct Case {
        const char* key;
        Ref<Object> value;
        const char* expected;
    };
    const Case cases[] = {
        {"bold", Number::fromBool(true), "Bold"},
        {"italic", Number::fromBool(false), "Not Italic"},
        {"underline", Number::fromInt(2), "Double Underline"},
        {"strikethru", Number::fromInt(3), "Triple Strikethrough"},
        {"capitalization", Number::fromInt(2), "Small Caps"},
        {"superscript", Number::fromInt(2), "Subscript"},
        {"ligatures", Number::fromInt(0), "No Ligatures"},
        {"fontSize", Number::fromFloat(14), "14 point"},
        {"kerning", Number::fromFloat(1.5f), "1.5 point Kerning"},
        {"tracking", Number::fromFloat(0.1f), "10% Spacing"},
        {"outline", Number::fromFloat(0), "No Outline"},
        {"underlineColor", characterTestNull(), "Removed Underline Color"},
        {"textBackground", Color::calibratedRGB(1, 0, 0), "Red Background"},
        {"language", str(QStringLiteral("de")), "German"},
        {"language", str(QStringLiteral("qqx")), "Language"},
        {"fontName", str(QStringLiteral("TolvaneTestSans-Regular")), "Tolvane Test Sans"},
        {"fontName", str(QStringLiteral("NoSuchFace")), "NoSuchFace"},
        {"kembFontFeatures", Data::make(QByteArray(4, '\1')), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Ref<KRWPCharacterStyle> style =
            characterTestStyle(QString(), QString(), characterTestMap({{QString::fromLatin1(c.key), c.value}}).get());
        EXPECT_EQ(style->overrideDescription(), QString::fromUtf8(c.expected));
    }

    // Entries are joined by the separator; one that repeats the parent's size is left out with
    // its separator.
    const Ref<KRWPCharacterStyle> parent = characterTestStyle(
        QStringLiteral("Body"), QStringLiteral("body"), characterTestMap({{KRWPFontSizeProperty(), Number::fromFloat(12)}}).get());
    sheet->addStyle(parent.get());
    const Ref<KRWPCharacterStyle> variation = characterTestStyle(
        QString(), QString(),
        characterTestMap({{KRWPFontSizeProperty(), Number::fromFloat(12)}, {KRWPFontBoldProperty(), Number::fromBool(true)}}).get(),
        QStringLiteral("body"));
    sheet->addStyle(variation.get());
    EXPECT_EQ(variation->overrideDescription(), QStringLiteral("Bold"));
    const Ref<KRWPCharacterStyle> two = characterTestStyle(
        QString(), QString(),
        characterTestMap({{KRWPFontItalicProperty(), Number::fromBool(true)}, {KRWPFontBoldProperty(), Number::fromBool(true)}}).get());
    const QString both = two->overrideDescription();
    EXPECT_TRUE(both == QStringLiteral("Italic, Bold") || both == QStringLiteral("Bold, Italic")) << both.toStdString();
}

TEST(KRWPCharacterStyleTest, UnknownEnumerationValuesAreReportedAndDescribeNothing)
{
    CharacterTestReports reports;
    const Ref<KRWPCharacterStyle> style =
        characterTestStyle(QString(), QString(), characterTestMap({{KRWPUnderlineProperty(), Number::fromInt(7)}}).get());
    EXPECT_EQ(style->overrideDescription(), QString());
    EXPECT_EQ(reports.count(QStringLiteral("overrideDescription: unknown KRWPUnderlineProperty.")), 1);
}

TEST(KRWPCharacterStyleTest, DefaultValuesAreKnownPerKeyAndCompareAfterInheritance)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const Ref<KRWPCharacterStyle> twelve = characterTestStyle(
        QString(), QStringLiteral("twelve"), characterTestMap({{KRWPFontSizeProperty(), Number::fromFloat(12)},
                                                                {KRWPUnderlineColorProperty(), characterTestNull()}}).get());
    EXPECT_TRUE(twelve->hasDefaultValueForProp(KRWPFontSizeProperty()));
    // An explicit nil resolves to nothing and never counts as the default.
    EXPECT_FALSE(twelve->hasDefaultValueForProp(KRWPUnderlineColorProperty()));
    EXPECT_FALSE(twelve->hasDefaultValueForProp(KRWPFontBoldProperty()));
    EXPECT_FALSE(twelve->defaultValueForProp(KRWPHotKeyProperty()));
    EXPECT_TRUE(twelve->canConstructStyleFromIdentifier(QStringLiteral("character-style-default")));
    EXPECT_TRUE(twelve->canConstructStyleFromIdentifier(QStringLiteral("character-style-null")));
    EXPECT_FALSE(twelve->canConstructStyleFromIdentifier(QStringLiteral("paragraph-style-default")));
    KRWPParagraphStyle::registerClass();
    const Ref<KRWPParagraphStyle> paragraph =
        KRSStyle::createAs<KRWPParagraphStyle>(QString(), QStringLiteral("p"), QString(), nullptr);
    EXPECT_FALSE(paragraph->canConstructStyleFromIdentifier(QStringLiteral("character-style-default")));
}

TEST(KRWPCharacterStyleTest, FontFeatureByteOrderIsGuessedFromZeroBytes)
{
    const QByteArray host("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
    const QByteArray big("\x00\x01\x00\x02\x00\x03\x00\x04", 8);
    EXPECT_EQ(KRWPCharacterStyle::pGuessByteOrderOfFontFeatures(host), 1);
    EXPECT_EQ(KRWPCharacterStyle::pGuessByteOrderOfFontFeatures(big), 2);
    EXPECT_EQ(KRWPCharacterStyle::swappedFontFeatures(host), big);
    CharacterTestReports reports;
    KRWPCharacterStyle::pGuessByteOrderOfFontFeatures(QByteArray("\x00\x01\x00", 3));
    EXPECT_EQ(reports.count(QStringLiteral("font features data is expected to be a multiple of 4 bytes")), 1);
}

TEST(KRWPCharacterStyleTest, SettingAFontIsOneUndoableStep)
{
    scriveltest::makeStylesheet();
    Ref<CharacterTestHost> host = CharacterTestHost::make();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
    const Ref<KRWPCharacterStyle> style = characterTestStyle(
        QStringLiteral("Body"), QStringLiteral("body"),
        characterTestMap({{KRWPFontNameProperty(), str(QStringLiteral("Helvetica"))},
                          {KRWPFontSizeProperty(), Number::fromFloat(12)}}).get());
    sheet->addStyle(style.get());
    UndoManager::endTopLevelGroupings();
    style->setFont(*Font::make(QStringLiteral("Times-Roman"), 14));
    UndoManager::endTopLevelGroupings();
    // One undo restores the name and the size together.
    EXPECT_EQ(style->valueForProperty(KRWPFontNameProperty())->description(), QStringLiteral("Times-Roman"));
    host->manager->undo();
    EXPECT_EQ(style->valueForProperty(KRWPFontNameProperty())->description(), QStringLiteral("Helvetica"));
    const auto* size = dynamic_cast<const Number*>(style->valueForProperty(KRWPFontSizeProperty()).get());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->floatValue(), 12.0f);
    // The same single step redone gives both again.
    host->manager->redo();
    EXPECT_EQ(style->valueForProperty(KRWPFontNameProperty())->description(), QStringLiteral("Times-Roman"));
    EXPECT_EQ(dynamic_cast<const Number*>(style->valueForProperty(KRWPFontSizeProperty()).get())->floatValue(), 14.0f);
    UndoManager::endTopLevelGroupings();
}
