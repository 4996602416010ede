#include "RZNavigationBarStyle.h"

#include "RZNavigationBarItemStyle.h"
#include "RZNavigationBarSeparatorStyle.h"
#include "RZStylesheetAdditions.h"

#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"

#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUUndoManager.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

/// A stylesheet owner that may answer for one key.
class NavigationBarTestHost : public Object, public KRSStylesheetHost {
    TV_OBJECT(NavigationBarTestHost)
public:
    static Ref<NavigationBarTestHost> make() { return Ref<NavigationBarTestHost>::adopt(new NavigationBarTestHost); }
    UndoManager* undoManager() const override { return undo.get(); }
    Object* document() const override { return nullptr; }
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override
    {
        return key == answeredKey ? answer : nullptr;
    }
    Ref<KRUUndoManager> undo = KRUUndoManager::make();
    QString answeredKey;
    Ref<Object> answer;

protected:
    NavigationBarTestHost() = default;
    ~NavigationBarTestHost() override = default;
};

TV_DEFINE_CLASS(NavigationBarTestHost, Object)

/// A bar style whose references are all null, in a stylesheet holding the seven default styles.
struct BarFixture {
    Ref<NavigationBarTestHost> host = NavigationBarTestHost::make();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
    Ref<RZNavigationBarStyle> bar;
    std::vector<std::pair<QString, KRSStyle*>> defaults;

    BarFixture()
    {
        KRWPParagraphStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRDGraphicStyle::registerClass();
        RZNavigationBarItemStyle::registerClass();
        RZNavigationBarSeparatorStyle::registerClass();
        RZInstallStylesheetAdditions();
        bar = RZNavigationBarStyle::defaultStyle();
        sheet->addStyle(bar.get());
        add(RZNavigationBarGraphicStyleProperty, KRDGraphicStyle::staticClass(), "graphic-navigationbar-style-default");
        add(RZNavigationBarParagraphStyleProperty, KRWPParagraphStyle::staticClass(), "navbar-pargraph-style-default");
        add(RZNavigationBarLayoutStyleProperty, KRWPLayoutStyle::staticClass(), "navbar-layout-style-default");
        add(RZNavigationBarNormalAttributesProperty, RZNavigationBarItemStyle::staticClass(),
            "navbaritem-style-normal-default");
        add(RZNavigationBarSelectedAttributesProperty, RZNavigationBarItemStyle::staticClass(),
            "navbaritem-style-selected-default");
        add(RZNavigationBarRolloverAttributesProperty, RZNavigationBarItemStyle::staticClass(),
            "navbaritem-style-rollover-default");
        add(RZNavigationBarSeparatorAttributesProperty, RZNavigationBarSeparatorStyle::staticClass(),
            "navbarseparator-style-default");
    }
    ~BarFixture() { sheet->setHost(nullptr); }

    void add(const QString& key, const Class& cls, const char* identifier)
    {
        const Ref<KRSStyle> style =
            sheet->createStyleOfClass(cls, QString(), QString::fromLatin1(identifier), QString(), nullptr, false);
        defaults.emplace_back(key, style.get());
    }
};

} // namespace

TEST(RZNavigationBarStyleTest, NullReferencesResolveToTheStylesheetDefaults)
{
    BarFixture fixture;
    ASSERT_EQ(fixture.defaults.size(), 7u);
    for (const auto& [key, style] : fixture.defaults) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(style);
        EXPECT_EQ(fixture.bar->valueForProperty(key).get(), style);
    }
    // A key that is no reference has no fixed default.
    EXPECT_FALSE(fixture.bar->defaultValueForNilStyleProperty(QStringLiteral("navbar-minimum-width")));
}

TEST(RZNavigationBarStyleTest, TheStylesheetHostAnswersFirst)
{
    BarFixture fixture;
    const Ref<KRSStyle> hostLayout = KRSStyle::createOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                             QStringLiteral("host-layout"), QString(), nullptr, false);
    fixture.host->answeredKey = RZNavigationBarLayoutStyleProperty;
    fixture.host->answer = hostLayout;
    EXPECT_EQ(fixture.bar->valueForProperty(RZNavigationBarLayoutStyleProperty).get(), hostLayout.get());
    EXPECT_EQ(fixture.bar->valueForProperty(RZNavigationBarParagraphStyleProperty).get(), fixture.defaults[1].second);
}

TEST(RZNavigationBarStyleTest, ReferencesWithoutDefaultsInTheStylesheetResolveToNothing)
{
    RZNavigationBarStyle::registerClass();
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<RZNavigationBarStyle> bar = RZNavigationBarStyle::defaultStyle();
    sheet->addStyle(bar.get());
    for (const QString& key : bar->referencedStyleProperties())
        EXPECT_FALSE(bar->valueForProperty(key)) << key.toStdString();
    EXPECT_EQ(bar->referencedStyleProperties().size(), 7);
}

TEST(RZNavigationBarStyleTest, Validation)
{
    BarFixture fixture;
    const Ref<KRSStyle> paragraph = KRSStyle::createOfClass(KRWPParagraphStyle::staticClass(), QString(),
                                                            QStringLiteral("p"), QString(), nullptr, false);
    const Ref<KRSStyle> item = RZNavigationBarItemStyle::defaultStyleWithIdentifier(QStringLiteral("item"));
    const Ref<KRSStyle> separator = RZNavigationBarSeparatorStyle::defaultStyle();
    const Ref<Object> padding = KRWPPadding::make(1, 2, 3, 4);
    struct Case {
        const char* name;
        Ref<Object> value;
        QString key;
        bool valid;
    };
    const Case cases[] = {
        {"orientation 0", Number::fromInt(0), RZNavigationBarOrientationProperty, true},
        {"orientation 1", Number::fromInt(1), RZNavigationBarOrientationProperty, true},
        {"orientation 2", Number::fromInt(2), RZNavigationBarOrientationProperty, false},
        {"orientation -1", Number::fromInt(-1), RZNavigationBarOrientationProperty, false},
        {"orientation as a string", String::make(QStringLiteral("1")), RZNavigationBarOrientationProperty,
         false},
        {"margins nil", Ref<Object>(), RZNavigationBarMarginsProperty, false},
        {"margins padding", padding, RZNavigationBarMarginsProperty, true},
        {"text margins number", Number::fromInt(4), RZNavigationBarTextMarginsProperty, false},
        {"graphic style nil", Ref<Object>(), RZNavigationBarGraphicStyleProperty, true},
        {"graphic style null", Ref<Object>::retain(KRSStyle::nullValue()), RZNavigationBarGraphicStyleProperty, true},
        {"graphic style a paragraph style", paragraph, RZNavigationBarGraphicStyleProperty, false},
        {"paragraph style", paragraph, RZNavigationBarParagraphStyleProperty, true},
        {"normal item", item, RZNavigationBarNormalAttributesProperty, true},
        {"rollover as a separator", separator, RZNavigationBarRolloverAttributesProperty, false},
        {"separator", separator, RZNavigationBarSeparatorAttributesProperty, true},
        {"minimum width", Number::fromFloat(80), RZNavigationBarMinimumWidthProperty, true},
        {"row spacing as a string", String::make(QStringLiteral("10")),
         RZNavigationBarHorizontalRowSpacingProperty, false},
        {"alignment", Number::fromUnsignedInt(4), RZNavigationBarHorizontalAlignmentProperty, true},
        {"an unknown key", Number::fromInt(0), QStringLiteral("navbar-colour"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixture.bar->validateValue(c.value.get(), c.key), c.valid);
    }
    // The item style takes anything.
    EXPECT_TRUE(item->validateValue(Number::fromInt(2).get(), QStringLiteral("navbar-colour")));
    EXPECT_TRUE(item->validateValue(nullptr, RZNavigationBarItemCharacterStyleProperty));
}

TEST(RZNavigationBarStyleTest, ClearingOverridesKeepsReferencesAndClearsTheReferencedStyles)
{
    BarFixture fixture;
    const Ref<RZNavigationBarItemStyle> item =
        RZNavigationBarItemStyle::defaultStyleWithIdentifier(QStringLiteral("bar-item"));
    fixture.sheet->addStyle(item.get());
    const Ref<KRSStyle> character = fixture.sheet->createStyleOfClass(
        KRWPCharacterStyle::staticClass(), QString(), QStringLiteral("bar-item-text"), QString(), nullptr, false);
    item->setValue(character, RZNavigationBarItemCharacterStyleProperty);
    fixture.bar->setValue(item, RZNavigationBarNormalAttributesProperty);

    fixture.bar->clearOverriddenPropertyValues();

    const Ref<Dictionary> barOwn = fixture.bar->overridePropertyMap();
    ASSERT_TRUE(barOwn);
    EXPECT_EQ(barOwn->count(), 7u);
    for (const QString& key : fixture.bar->referencedStyleProperties())
        EXPECT_TRUE(fixture.bar->overridesProperty(key)) << key.toStdString();
    EXPECT_FALSE(fixture.bar->overridesProperty(RZNavigationBarMinimumHeightProperty));
    EXPECT_EQ(fixture.bar->valueForProperty(RZNavigationBarNormalAttributesProperty).get(), item.get());

    // The item kept only its character style.
    const Ref<Dictionary> itemOwn = item->overridePropertyMap();
    ASSERT_TRUE(itemOwn);
    EXPECT_EQ(itemOwn->count(), 1u);
    EXPECT_EQ(item->valueForProperty(RZNavigationBarItemCharacterStyleProperty).get(), character.get());
}

TEST(RZNavigationBarStyleTest, ClassVocabulary)
{
    const Ref<RZNavigationBarStyle> bar = RZNavigationBarStyle::defaultStyle();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->identifier(), QStringLiteral("navbar-style-default"));
    EXPECT_EQ(bar->name(), QStringLiteral("Normal"));
    EXPECT_EQ(bar->stylePropertiesChangedNotificationName(),
              QStringLiteral("RZNavigationBarStylePropertiesChangedNotification"));
    EXPECT_EQ(objectCast<Number>(bar->valueForProperty(RZNavigationBarMinimumHeightProperty))->floatValue(), 200.0f);
    EXPECT_EQ(objectCast<Number>(bar->valueForProperty(RZNavigationBarHorizontalAlignmentProperty))->unsignedIntValue(),
              2u);
    const Ref<KRWPPadding> margins = objectCast<KRWPPadding>(bar->valueForProperty(RZNavigationBarMarginsProperty));
    ASSERT_TRUE(margins);
    EXPECT_EQ(margins->leftInset(), 4.0f);
    EXPECT_EQ(RZNavigationBarStyle::nullStyle()->identifier(), QStringLiteral("navbar-style-null"));

    const Ref<RZNavigationBarItemStyle> item = RZNavigationBarItemStyle::defaultStyle();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->identifier(), QStringLiteral("navbaritem-style-default"));
    EXPECT_EQ(RZNavigationBarItemStyle::nullStyle()->identifier(), QStringLiteral("navbar-style-null"));
    const Ref<RZNavigationBarItemStyle> named = RZNavigationBarItemStyle::defaultStyleWithIdentifier(QStringLiteral("x"));
    EXPECT_TRUE(named->name().isNull());
    EXPECT_EQ(named->overridePropertyMap()->count(), 4u);

    const Ref<RZNavigationBarSeparatorStyle> separator = RZNavigationBarSeparatorStyle::defaultStyle();
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->identifier(), QStringLiteral("navbarseparator-style-default"));
    EXPECT_EQ(RZNavigationBarSeparatorStyle::nullStyle()->identifier(), QStringLiteral("navbarseparator-style-null"));
    EXPECT_EQ(objectCast<Number>(separator->valueForProperty(RZNavigationBarSeparatorMinimumSizeProperty))->floatValue(),
              8.0f);
    EXPECT_EQ(separator->stylePropertiesChangedNotificationName(),
              QStringLiteral("RZNavigationBarStylePropertiesChangedNotification"));
}
