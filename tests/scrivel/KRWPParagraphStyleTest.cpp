#include "KRWPParagraphStyle.h"

#include "KRWPLineSpacing.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRURulerUnits.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "FixtureFonts.h"
#include "TestSupport.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "RunLoop.h"
#include "Set.h"
#include "String.h"
#include "UserDefaults.h"
#include "Value.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// The document's text services: the document-wide properties are whatever a test puts in.
class ParagraphTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override { return properties->objectForKey(key).get(); }
    Ref<MutableDictionary> properties = MutableDictionary::make();
};

// A document that hosts the stylesheet, with host defaults a test puts in, and keeps its text
// services in an object of their own.
class ParagraphTestDocument : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
    TV_OBJECT(ParagraphTestDocument)
public:
    static Ref<ParagraphTestDocument> make() { return Ref<ParagraphTestDocument>::adopt(new ParagraphTestDocument); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<ParagraphTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<ParagraphTestServices*>(&services); }
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override
    {
        return hostDefaults->objectForKey(key);
    }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    ParagraphTestServices services;
    Ref<MutableDictionary>& properties = services.properties;
    Ref<MutableDictionary> hostDefaults = MutableDictionary::make();

protected:
    ParagraphTestDocument() = default;
    ~ParagraphTestDocument() override = default;
};

TV_DEFINE_CLASS(ParagraphTestDocument, Object)

Ref<MutableDictionary> paragraphTestMap(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
{
    Ref<MutableDictionary> map = MutableDictionary::make();
    for (const auto& [key, value] : entries)
        map->setObject(value, key);
    return map;
}

Ref<Object> paragraphTestMarker()
{
    return Ref<Object>::retain(KRSStyle::nullValue());
}

int paragraphTestInt(const Ref<Object>& value)
{
    const auto* number = dynamic_cast<const Number*>(value.get());
    return number ? number->intValue() : -1000;
}

class KRWPParagraphStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPParagraphStyle::registerClass();
        KRWPListStyle::registerClass();
        sheet = KRSStylesheet::make(document.get());
        document->properties->setObject(Number::fromBool(true), kKRWPHasBodyProperty());
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRWPListStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }
    void TearDown() override
    {
        // Usage notifications still queued belong to this test.
        RunLoop::current().runUntilDate(QDeadlineTimer(0));
        sheet = nullptr;
    }

    KRWPParagraphStyle* add(const QString& identifier, std::initializer_list<std::pair<QString, Ref<Object>>> entries,
                            const QString& parent = {})
    {
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), identifier, identifier,
                                                        parent, paragraphTestMap(entries).get(), false);
        return objectCast<KRWPParagraphStyle>(style).get();
    }
    // An outline heading of the level: parentless, type 2.
    KRWPParagraphStyle* heading(int level)
    {
        return add(QStringLiteral("Heading %1").arg(level + 1),
                   {{KRWPOutlineLevelProperty(), Number::fromInt(level)},
                    {KRWPOutlineStyleTypeProperty(), Number::fromInt(2)}});
    }
    KRSStyle* defaultParagraph() const
    {
        return sheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
    }

    Ref<ParagraphTestDocument> document = ParagraphTestDocument::make();
    Ref<KRSStylesheet> sheet;
};

// The user's decimal separator, set for a test and put back afterwards.
class ParagraphTestDecimalSeparator {
public:
    explicit ParagraphTestDecimalSeparator(const QString& separator)
        : previous(UserDefaults::standard().objectForKey(key))
    {
        UserDefaults::standard().setObject(str(separator), key);
    }
    ~ParagraphTestDecimalSeparator()
    {
        if (previous)
            UserDefaults::standard().setObject(previous, key);
        else
            UserDefaults::standard().removeObjectForKey(key);
    }

private:
    const QString key = QStringLiteral("NSDecimalSeparator");
    Ref<Object> previous;
};

} // namespace

TEST_F(KRWPParagraphStyleTest, TheDefaultStyleHoldsEveryDefaultButTheSeparatorLine)
{
    const ParagraphTestDecimalSeparator separator(QStringLiteral(","));
    EXPECT_EQ(KRWPParagraphStyle::paragraphPropertyKeys().size(), 28);
    const Ref<KRWPParagraphStyle> standard = KRWPParagraphStyle::defaultStyle();
    EXPECT_EQ(standard->identifier(), QStringLiteral("paragraph-style-default"));
    EXPECT_EQ(standard->name(), QStringLiteral("Free Form"));
    EXPECT_TRUE(standard->parentIdentifier().isNull());
    EXPECT_EQ(standard->properties()->count(), 57u);
    const Ref<Dictionary> own = standard->overridePropertyMap();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->count(), 27u + 27u);
    EXPECT_FALSE(own->objectForKey(KRWPSeparatorLineProperty()));
    EXPECT_EQ(own->objectForKey(KRWPDecimalTabProperty())->description(), QStringLiteral(","));
    EXPECT_EQ(paragraphTestInt(own->objectForKey(KRWPWidowControlProperty())), 1);
    EXPECT_EQ(paragraphTestInt(own->objectForKey(KRWPOutlineLevelProperty())), -1);
    EXPECT_TRUE(dynamic_cast<const Number*>(own->objectForKey(KRWPHyphenateProperty()).get())->boolValue());
    const auto* spacing = dynamic_cast<const KRWPLineSpacing*>(own->objectForKey(KRWPLineSpacingProperty()).get());
    ASSERT_TRUE(spacing);
    EXPECT_EQ(spacing->mode(), KRWPLineSpacing::Relative);
    EXPECT_EQ(spacing->amount(), 1.0f);
    for (const QString& key : {KRWPListStyleProperty(), KRWPStrokeProperty(), KRWPFillProperty(),
                               KRWPFollowingParagraphStyleProperty(), KRWPTOCParagraphStyleProperty()})
        EXPECT_EQ(own->objectForKey(key).get(), KRSStyle::nullValue()) << key.toStdString();

    const Ref<KRWPParagraphStyle> none = KRWPParagraphStyle::nullStyle();
    EXPECT_EQ(none->identifier(), QStringLiteral("paragraph-style-null"));
    EXPECT_FALSE(none->overridePropertyMap());
    EXPECT_TRUE(none->canConstructStyleFromIdentifier(QStringLiteral("paragraph-style-null")));
    EXPECT_TRUE(none->canConstructStyleFromIdentifier(QStringLiteral("paragraph-style-default")));
    EXPECT_EQ(standard->referencedStyleProperties(),
              (QStringList{QStringLiteral("listStyle"), QStringLiteral("followingParagraphStyle"),
                           QStringLiteral("tocStyle")}));
    EXPECT_EQ(standard->weakReferencedStyleProperties(), QStringList{QStringLiteral("followingParagraphStyle")});

    // Built from its identifier, as a document that names it by identifier alone reads it.
    Ref<KRSStyle> rebuilt = KRSStyle::makeOfClass(KRWPParagraphStyle::staticClass());
    ASSERT_TRUE(rebuilt->initWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier()));
    EXPECT_TRUE(rebuilt->isEqual(standard.get()));
}

TEST_F(KRWPParagraphStyleTest, NilValuesResolveToTheHostThenTheDefaultListStyleAndTheDecimalSeparator)
{
    const ParagraphTestDecimalSeparator separator(QStringLiteral(","));
    KRWPParagraphStyle* plain = add(QStringLiteral("plain"), {});
    KRSStyle* defaultList = sheet->styleWithIdentifier(KRWPListStyle::defaultStyleIdentifier());
    ASSERT_TRUE(defaultList);
    EXPECT_EQ(plain->valueForProperty(KRWPListStyleProperty()).get(), defaultList);
    EXPECT_EQ(plain->valueForProperty(KRWPDecimalTabProperty())->description(), QStringLiteral(","));
    // The default style's explicit nil for the list style resolves the same way.
    EXPECT_EQ(defaultParagraph()->valueForProperty(KRWPListStyleProperty()).get(), defaultList);
    EXPECT_FALSE(plain->valueForProperty(KRWPSpaceBeforeProperty()));

    Ref<KRSStyle> hostList = KRSStyle::createAs<KRWPListStyle>(QStringLiteral("Host"), QString(), QString(), nullptr);
    document->hostDefaults->setObject(hostList, KRWPListStyleProperty());
    document->hostDefaults->setObject(str(QStringLiteral("'")), KRWPDecimalTabProperty());
    document->hostDefaults->setObject(Number::fromFloat(6), KRWPSpaceBeforeProperty());
    EXPECT_EQ(plain->valueForProperty(KRWPListStyleProperty()).get(), hostList.get());
    EXPECT_EQ(plain->valueForProperty(KRWPDecimalTabProperty())->description(), QStringLiteral("'"));
    EXPECT_EQ(paragraphTestInt(plain->valueForProperty(KRWPSpaceBeforeProperty())), 6);

    // Without a stylesheet there is no default list style to find.
    const Ref<KRWPParagraphStyle> loose = KRWPParagraphStyle::nullStyle();
    EXPECT_FALSE(loose->valueForProperty(KRWPListStyleProperty()));
    EXPECT_EQ(loose->valueForProperty(KRWPDecimalTabProperty())->description(), QStringLiteral(","));
}

TEST_F(KRWPParagraphStyleTest, OutlineTypeIsOnlyAParentlessStylesOwn)
{
    KRWPParagraphStyle* top = heading(0);
    KRWPParagraphStyle* child = add(QStringLiteral("child"), {{KRWPOutlineStyleTypeProperty(), Number::fromInt(2)}},
                                    top->identifier());
    KRWPParagraphStyle* plain = add(QStringLiteral("plain"), {});
    EXPECT_EQ(top->outlineStyleType(), 2);
    EXPECT_EQ(child->outlineStyleType(), 0);
    EXPECT_EQ(child->outlineLevel(), 0);
    EXPECT_EQ(plain->outlineLevel(), -1);
    EXPECT_EQ(plain->outlineStyleType(), 0);
}

TEST_F(KRWPParagraphStyleTest, TabsAreAddedInOrderAndRemovedWithinTheTolerance)
{
    KRWPParagraphStyle* style = add(QStringLiteral("tabbed"), {});
    auto positions = [](const KRSStyle* of) {
        QList<float> found;
        const Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(of->valueForProperty(KRWPTabsProperty()));
        for (std::size_t i = 0; tabs && i < tabs->count(); ++i)
            found << tabs->tabAtIndex(i)->position();
        return found;
    };
    const Ref<KRWPTab> centered = KRWPTab::make(10, KRWPTab::Center);
    EXPECT_FALSE(style->addTab(KRWPTab::make(10, KRWPTab::Left).get(), true));
    EXPECT_FALSE(style->addTab(KRWPTab::make(40, KRWPTab::Left).get(), true));
    EXPECT_FALSE(style->addTab(centered.get(), true));
    EXPECT_EQ(positions(style), (QList<float>{10, 10, 40}));
    // A tab at a position already taken goes after the tab there.
    const Ref<KRWPTabs> tabs = objectCast<KRWPTabs>(style->valueForProperty(KRWPTabsProperty()));
    EXPECT_EQ(tabs->tabAtIndex(1)->alignment(), KRWPTab::Center);
    // The default style's list is not changed by the copies.
    EXPECT_TRUE(positions(defaultParagraph()).isEmpty());

    // Not mutating: a variation carries the change and the style stays as it is.
    const Ref<KRSStyle> variation = style->removeTabAtLocation(40.00005f, false);
    ASSERT_TRUE(variation);
    EXPECT_NE(variation.get(), style);
    EXPECT_EQ(positions(variation.get()), (QList<float>{10, 10}));
    EXPECT_EQ(positions(style), (QList<float>{10, 10, 40}));

    EXPECT_EQ(style->removeTabAtLocation(10.00005f, true).get(), style);
    EXPECT_EQ(positions(style), (QList<float>{10, 40}));
    EXPECT_EQ(objectCast<KRWPTabs>(style->valueForProperty(KRWPTabsProperty()))->tabAtIndex(0)->alignment(),
              KRWPTab::Center);
    EXPECT_FALSE(style->removeTabAtLocation(25, true));
    EXPECT_FALSE(style->removeTabAtLocation(10.0002f, false));
    EXPECT_EQ(positions(style), (QList<float>{10, 40}));

    // The mutating changes are undoable (here all in the one group of this event).
    document->manager->undo();
    EXPECT_TRUE(positions(style).isEmpty());
}

TEST_F(KRWPParagraphStyleTest, AnUnusedHeadingIsListedOnlyBesideAUsedNeighbour)
{
    KRWPParagraphStyle* levels[9];
    for (int level = 0; level < 9; ++level)
        levels[level] = heading(level);
    KRWPParagraphStyle* third = levels[3 - 1];
    // Level 2 (the third heading) against the heading just above it and every one below it.
    struct Case {
        int usedLevel;
        bool displayable;
    };
    const Case cases[] = {{-1, false}, {1, true}, {0, false}, {3, true}, {8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedLevel);
        if (c.usedLevel >= 0)
            levels[c.usedLevel]->incrementUsageCount();
        EXPECT_EQ(third->isDisplayable(true), c.displayable);
        EXPECT_TRUE(third->isDisplayable(false));
        if (c.usedLevel >= 0)
            levels[c.usedLevel]->decrementUsageCount();
    }
    // The top two levels, a used heading, and any heading of a document without a body are listed.
    EXPECT_TRUE(levels[0]->isDisplayable(true));
    EXPECT_TRUE(levels[1]->isDisplayable(true));
    third->incrementUsageCount();
    EXPECT_TRUE(third->isDisplayable(true));
    third->decrementUsageCount();
    document->properties->setObject(Number::fromBool(false), kKRWPHasBodyProperty());
    const Ref<KRWPParagraphStyle> elsewhere = KRSStyle::createAs<KRWPParagraphStyle>(
        QStringLiteral("Elsewhere"), QStringLiteral("elsewhere"), QString(),
        paragraphTestMap({{KRWPOutlineLevelProperty(), Number::fromInt(4)},
                          {KRWPOutlineStyleTypeProperty(), Number::fromInt(2)}})
            .get());
    sheet->addStyle(elsewhere.get());
    EXPECT_TRUE(elsewhere->isDisplayable(true));
}

TEST_F(KRWPParagraphStyleTest, AFollowingReferenceDoesNotMakeItsTargetUsedButATableOfContentsReferenceDoes)
{
    KRWPParagraphStyle* second = heading(1);
    KRWPParagraphStyle* third = heading(2);
    KRWPParagraphStyle* body = add(QStringLiteral("body"), {});
    body->incrementUsageCount();

    body->setValue(Ref<Object>::retain(second), KRWPFollowingParagraphStyleProperty());
    EXPECT_EQ(second->usageCount(), 1u);
    EXPECT_FALSE(third->isDisplayable(true));

    body->setValue(Ref<Object>::retain(second), KRWPTOCParagraphStyleProperty());
    EXPECT_TRUE(third->isDisplayable(true));

    // A child in use makes its parent used.
    body->removeValueForProperty(KRWPTOCParagraphStyleProperty());
    KRWPParagraphStyle* variant = add(QStringLiteral("variant"), {}, second->identifier());
    EXPECT_FALSE(third->isDisplayable(true));
    variant->incrementUsageCount();
    EXPECT_TRUE(third->isDisplayable(true));
}

TEST_F(KRWPParagraphStyleTest, StylesThatNameEachOtherStillGetAnAnswer)
{
    KRWPParagraphStyle* second = heading(1);
    KRWPParagraphStyle* third = heading(2);
    KRWPParagraphStyle* contents = add(QStringLiteral("contents"), {});
    second->setValue(Ref<Object>::retain(contents), KRWPTOCParagraphStyleProperty());
    contents->setValue(Ref<Object>::retain(second), KRWPTOCParagraphStyleProperty());
    // Each counts the other: neither is used by a paragraph, yet each has a count.
    contents->incrementUsageCount();
    contents->decrementUsageCount();
    second->incrementUsageCount();
    EXPECT_TRUE(third->isDisplayable(true));
    // Each holds the other through the value: one lets go, so that both go with the stylesheet.
    contents->removeValueForProperty(KRWPTOCParagraphStyleProperty());
}

TEST_F(KRWPParagraphStyleTest, UsageChangesOfAHeadingArePostedOnceForABurst)
{
    QStringList heard;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRWPParagraphStyleUsageCountChangedNotification(), nullptr, [&](Notification& notification) {
            heard << static_cast<KRSStyle*>(notification.sender())->identifier();
        });
    KRWPParagraphStyle* top = heading(0);
    KRWPParagraphStyle* second = heading(1);
    KRWPParagraphStyle* plain = add(QStringLiteral("plain"), {});
    for (KRWPParagraphStyle* style : {top, second, plain}) {
        style->incrementUsageCount();
        style->incrementUsageCount();
        style->decrementUsageCount();
    }
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(heard, QStringList{second->identifier()});

    heard.clear();
    sheet->setIsChangeCommunicationEnabled(false);
    second->incrementUsageCount();
    sheet->setIsChangeCommunicationEnabled(true);
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(KRWPParagraphStyleTest, TheBodyAnswerIsKeptOnceGivenAndForgottenInAnotherStylesheet)
{
    KRWPParagraphStyle* style = add(QStringLiteral("style"), {});
    const Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    document->properties->removeObjectForKey(kKRWPHasBodyProperty());
    EXPECT_FALSE(style->p_HasBody());
    document->properties->setObject(Number::fromBool(true), kKRWPHasBodyProperty());
    EXPECT_TRUE(style->p_HasBody());
    document->properties->setObject(Number::fromBool(false), kKRWPHasBodyProperty());
    EXPECT_TRUE(style->p_HasBody());

    // Put in the context of another document's stylesheet, it asks that document.
    const Ref<ParagraphTestDocument> other = ParagraphTestDocument::make();
    const Ref<KRSStylesheet> otherSheet = KRSStylesheet::make(other.get());
    const Ref<KRWPParagraphStyle> loose = KRWPParagraphStyle::nullStyle();
    loose->setStylesheet(sheet.get());
    EXPECT_FALSE(loose->p_HasBody());
    other->properties->setObject(Number::fromBool(true), kKRWPHasBodyProperty());
    loose->setStylesheet(otherSheet.get());
    EXPECT_TRUE(loose->p_HasBody());
    loose->setStylesheet(nullptr);
}

TEST_F(KRWPParagraphStyleTest, OverridesAreDescribedInTheirOrder)
{
    const testsupport::AssertionsAsInProgram program;
    const testsupport::CapturedLog log;
    KRWPParagraphStyle* named = add(QStringLiteral("Quote"), {{KRWPAlignmentProperty(), Number::fromInt(2)}});
    EXPECT_EQ(named->overrideDescription(), QStringLiteral("Quote"));

    struct Case {
        std::vector<std::pair<QString, Ref<Object>>> overrides;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{{KRWPAlignmentProperty(), Number::fromInt(2)}, {KRWPKeepWithNextProperty(), Number::fromBool(true)}},
         QStringLiteral("Align Center, Keep With Next")},
        {{{KRWPLineSpacingProperty(), KRWPLineSpacing::make(KRWPLineSpacing::Relative, 1.5f)},
          {KRWPHyphenateProperty(), paragraphTestMarker()}},
         QStringLiteral("1.5x Line Spacing, Removed Hyphenate")},
        {{{KRWPTabsProperty(), KRWPTabs::tabs()},
          {KRWPStrokeProperty(), Color::calibratedWhite(0, 1)},
          {KRWPFontBoldProperty(), Number::fromBool(true)}},
         QStringLiteral("Tabs, Bold")},
        {{{KRWPWidowControlProperty(), Number::fromInt(0)},
          {KRWPListFirstTopicNumberProperty(), Number::fromUnsignedInt(3)},
          {KRWPFillProperty(), paragraphTestMarker()}},
         QStringLiteral("No Widow Control, First Topic 3, Removed Fill")},
    };
    for (const Case& c : cases) {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : c.overrides)
            map->setObject(value, key);
        const Ref<KRWPParagraphStyle> style =
            KRSStyle::createAs<KRWPParagraphStyle>(QString(), QString(), QString(), map.get());
        EXPECT_EQ(style->overrideDescription(), c.expected);
    }

    // An unknown alignment is reported and adds no words.
    const Ref<KRWPParagraphStyle> odd = KRSStyle::createAs<KRWPParagraphStyle>(
        QString(), QString(), QString(), paragraphTestMap({{KRWPAlignmentProperty(), Number::fromInt(9)}}).get());
    EXPECT_TRUE(odd->overrideDescription().isEmpty());
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("overrideDescription: unknown KRWPAlignmentProperty.")));

    // An unnamed style that follows itself describes itself once.
    Ref<KRWPParagraphStyle> looping = KRSStyle::createAs<KRWPParagraphStyle>(
        QString(), QString(), QString(), paragraphTestMap({{KRWPShowInTOCProperty(), Number::fromBool(true)}}).get());
    looping->p_setValue(looping, KRWPFollowingParagraphStyleProperty());
    EXPECT_EQ(looping->overrideDescription(), QStringLiteral("Show In TOC, Following Paragraph - "));
    looping->p_removeValueForProperty(KRWPFollowingParagraphStyleProperty());
}

TEST_F(KRWPParagraphStyleTest, CharacterValuesAndTheirDifferences)
{
    KRWPParagraphStyle* base = add(QStringLiteral("base"), {{KRWPFontSizeProperty(), Number::fromFloat(14)},
                                                           {KRWPAlignmentProperty(), Number::fromInt(1)}});
    KRWPParagraphStyle* child = add(QStringLiteral("child"), {{KRWPFontBoldProperty(), Number::fromBool(true)}},
                                    base->identifier());
    const Ref<Dictionary> characters = child->characterStyleProperties();
    ASSERT_TRUE(characters);
    EXPECT_EQ(characters->count(), 2u);
    EXPECT_FALSE(characters->objectForKey(KRWPAlignmentProperty()));
    EXPECT_FALSE(KRWPParagraphStyle::nullStyle()->characterStyleProperties());

    const Ref<Dictionary> differences = base->characterStyleOverrides(child);
    ASSERT_TRUE(differences);
    EXPECT_EQ(differences->count(), 1u);
    EXPECT_TRUE(differences->objectForKey(KRWPFontBoldProperty()));
    EXPECT_FALSE(base->characterStyleOverrides(KRWPParagraphStyle::nullStyle().get()));
}

TEST_F(KRWPParagraphStyleTest, RemovingAListStyleWarnsForALevelWithALabelOrIndent)
{
    KRWPParagraphStyle* style = add(QStringLiteral("listed"), {});
    // The default list style: no labels, text indents of level × 36.
    EXPECT_FALSE(style->shouldWarnForRemovedListStyleWithLevel(0));
    EXPECT_TRUE(style->shouldWarnForRemovedListStyleWithLevel(1));
    // Without a stylesheet there is no list style, so nothing to lose.
    EXPECT_FALSE(KRWPParagraphStyle::nullStyle()->shouldWarnForRemovedListStyleWithLevel(1));
}
