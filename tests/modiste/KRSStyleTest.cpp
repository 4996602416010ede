#include "KRSStyle.h"

#include "KRSStyleChangeInfo.h"
#include "KRSStylesheet.h"
#include "ModisteTestSupport.h"

#include "KRUCountedPointerSet.h"
#include "KRUMutablePointerSet.h"

#include "Dictionary.h"
#include "Exception.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modistetest;
using namespace Qt::StringLiterals;
using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

class KRSStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureSetUp();
        sheet = KRSStylesheet::make(host.get());
        body = sheet->createStyleOfClass(TestStyle::staticClass(), QStringLiteral("Body"), QStringLiteral("body"),
                                         QString(), map({{"color", "red"}, {"size", "12"}}).get(), false);
        heading
            = sheet->createStyleOfClass(TestStyle::staticClass(), QStringLiteral("Heading"), QStringLiteral("heading"),
                                        QStringLiteral("body"), map({{"size", "18"}}).get(), false);
        UndoManager::endTopLevelGroupings();
        host->manager->removeAllActions();
    }
    void TearDown() override { UndoManager::endTopLevelGroupings(); }

    /// Runs the change as one event, which makes one undo step.
    void inGroup(const std::function<void()>& change)
    {
        change();
        UndoManager::endTopLevelGroupings();
    }

    Ref<TestHost> host = TestHost::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRSStyle> body;
    Ref<KRSStyle> heading;
};

} // namespace

TEST_F(KRSStyleTest, ResolvesInheritedOverriddenAndExplicitNilValues)
{
    ASSERT_EQ(heading->parent(), body.get());
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red")); // inherited
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("18"));   // overridden
    EXPECT_FALSE(heading->overridesProperty(QStringLiteral("color")));
    EXPECT_TRUE(heading->definesProperty(QStringLiteral("color")));

    heading->setValue(nullptr, QStringLiteral("color"));
    EXPECT_TRUE(heading->overridesProperty(QStringLiteral("color")));
    EXPECT_EQ(heading->valueForProperty(QStringLiteral("color")), nullptr);
    EXPECT_EQ(heading->overrideValueForProperty(QStringLiteral("color")).get(), KRSStyle::nullValue());
    EXPECT_EQ(heading->p_valueForProperty(QStringLiteral("color")).get(), KRSStyle::nullValue());
    const Ref<MutableDictionary> resolved = heading->propertyMap();
    EXPECT_EQ(resolved->objectForKey(QStringLiteral("color")).get(), KRSStyle::nullValue());
    EXPECT_EQ(resolved->count(), 2u);

    heading->removeValueForProperty(QStringLiteral("color"));
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red"));
}

TEST_F(KRSStyleTest, EmptyOrNilMapGivesNoOverridesAndUnsupportedKeyGivesNoStyle)
{
    Ref<KRSStyle> plain = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QString(), QString(),
                                                  Dictionary::make().get(), false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->overridePropertyMap(), nullptr);
    EXPECT_EQ(plain->propertyMap(), nullptr);

    AssertionsAsInProgram inProgram;
    CapturedLog log;
    EXPECT_EQ(KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QString(), QString(),
                                      map({{"weight", "bold"}}).get(), false),
              nullptr);
    EXPECT_TRUE(log.messages()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("initWithName:identifier:parentIdentifier:overridePropertyMap:isLocked: "
                                             "Attempt to initialize a style with an "
                                             "override of an unsupported property.")));
}

TEST_F(KRSStyleTest, BaseClassRefusesEveryValueWithAnException)
{
    Ref<KRSStyle> plain = KRSStyle::create(QString(), QString(), QString(), nullptr, false);
    try {
        plain->setValue(str(QStringLiteral("x")), QStringLiteral("color"));
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(
            exception.reason(),
            QStringLiteral("[KRSStyle setValue:forProperty:] Attempted to set an invalid value x for property color."));
    }
    EXPECT_FALSE(plain->overridesAnyProperty());
}

TEST_F(KRSStyleTest, ChangeReachesChildrenDepthFirstThenObserversThenTheNotification)
{
    Ref<KRSStyle> sub = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("sub"),
                                                  QStringLiteral("heading"), nullptr, false);
    QStringList journal;
    Ref<Recorder> bodyObserver = Recorder::make(QStringLiteral("obs body"), &journal);
    Ref<Recorder> headingObserver = Recorder::make(QStringLiteral("obs heading"), &journal);
    Ref<Recorder> subObserver = Recorder::make(QStringLiteral("obs sub"), &journal);
    body->addObserver(bodyObserver.get());
    heading->addObserver(headingObserver.get());
    sub->addObserver(subObserver.get());
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, nullptr, [&journal](Notification& n) {
            auto* info
                = objectCast<KRSStyleChangeInfo>(n.userInfo()->objectForKey(KRSStyleNotificationChangeInfoKey).get());
            journal.append(QStringLiteral("note ") + static_cast<KRSStyle*>(n.sender())->identifier()
                           + (info && info->style() == n.sender() ? QString() : QStringLiteral(" (wrong record)")));
        });

    body->setValuesForProperties(*map({{"color", "blue"}, {"size", "10"}}));

    // heading overrides "size", so only "color" reaches it and its child.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("obs sub:changed color"), QStringLiteral("note sub"),
                                    QStringLiteral("obs heading:changed color"), QStringLiteral("note heading"),
                                    QStringLiteral("obs body:changed color,size"), QStringLiteral("note body")}));
    body->removeObserver(bodyObserver.get());
    heading->removeObserver(headingObserver.get());
    sub->removeObserver(subObserver.get());
}

TEST_F(KRSStyleTest, ChangeRecordsHoldTheOldValuesReadersSaw)
{
    // heading has its own "size" 18 and reads "color" red through body.
    QStringList records;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, heading.get(), [&records](Notification& n) {
            auto* info
                = objectCast<KRSStyleChangeInfo>(n.userInfo()->objectForKey(KRSStyleNotificationChangeInfoKey).get());
            ASSERT_TRUE(info);
            QStringList entries;
            for (const char* key : {"color", "size", "font"}) {
                const QString name = QString::fromUtf8(key);
                const Ref<Object> old = info->oldPropertyMap()->objectForKey(name);
                entries.append(name + (info->changedProperties()->containsObject(str(name).get()) ? u"*"_s : u""_s)
                               + u"="_s + (old ? old->description() : u"-"_s));
            }
            records.append(entries.join(u' '));
        });

    heading->setValuesForProperties(*map({{"color", "blue"}, {"size", "20"}}));
    heading->lockedStyleSetValuesForProperties(*map({{"color", "green"}, {"font", "Times"}}), KRSStyle::NotifyNormally);
    heading->removeValuesForProperties(*keys({"color", "font", "size"}));
    heading->removeValuesForProperties(*keys({"color"}));

    EXPECT_EQ(records, (QStringList{u"color*=red size*=18 font=-"_s, u"color*=blue size=- font*=-"_s,
                                    u"color*=green size*=20 font*=Times"_s}));
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("12"));
    EXPECT_FALSE(heading->overridesProperty(QStringLiteral("font")));
}

TEST_F(KRSStyleTest, LockedChildKeepsItsValueAndUndoRestoresAndNotifies)
{
    heading->p_setIsLocked(true);
    inGroup([&] { body->setValue(str(QStringLiteral("blue")), QStringLiteral("color")); });
    EXPECT_EQ(text(*body, QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_TRUE(heading->overridesProperty(QStringLiteral("color")));

    QStringList notified;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, nullptr,
        [&notified](Notification& n) { notified.append(static_cast<KRSStyle*>(n.sender())->identifier()); });
    host->manager->undo();
    EXPECT_EQ(text(*body, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_FALSE(heading->overridesProperty(QStringLiteral("color")));
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_TRUE(notified.contains(QStringLiteral("body")));

    // Redo pins the old value again, and this time the locked child announces it.
    notified.clear();
    host->manager->redo();
    EXPECT_EQ(text(*body, QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_TRUE(notified.contains(QStringLiteral("heading")));
}

TEST_F(KRSStyleTest, EqualValueStillRegistersUndoAndNotifiesButRemovingNothingDoesNeither)
{
    int notifications = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, body.get(), [&notifications](Notification&) { ++notifications; });
    inGroup([&] { body->setValue(str(QStringLiteral("red")), QStringLiteral("color")); });
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(host->manager->canUndo());

    host->manager->removeAllActions();
    inGroup([&] { body->removeValueForProperty(QStringLiteral("font")); });
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(host->manager->canUndo());
}

TEST_F(KRSStyleTest, UndoOfSetRemoveAndExplicitNilRestoresOwnEntries)
{
    inGroup([&] {
        heading->setValue(str(QStringLiteral("green")), QStringLiteral("color"));
        heading->setValue(nullptr, QStringLiteral("size"));
    });
    EXPECT_EQ(heading->valueForProperty(QStringLiteral("size")), nullptr);
    host->manager->undo();
    EXPECT_FALSE(heading->overridesProperty(QStringLiteral("color")));
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("18"));

    inGroup([&] { heading->removeValuesForProperties(*keys({"size", "font"})); });
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("12"));
    host->manager->undo();
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("18"));
}

TEST_F(KRSStyleTest, WithChangeCommunicationOffValuesChangeAndUndoIsRegisteredSilently)
{
    int notifications = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, nullptr, [&notifications](Notification&) { ++notifications; });
    sheet->setIsChangeCommunicationEnabled(false);
    inGroup([&] { body->setValue(str(QStringLiteral("blue")), QStringLiteral("color")); });
    sheet->setIsChangeCommunicationEnabled(true);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_TRUE(host->manager->canUndo());
}

TEST_F(KRSStyleTest, UsageCountsReachParentsAndDecrementingZeroChangesNothing)
{
    heading->incrementUsageCount();
    EXPECT_EQ(body->usageCount(), 1u);
    heading->incrementUsageCount();
    EXPECT_EQ(body->usageCount(), 1u);
    heading->decrementUsageCount();
    heading->decrementUsageCount();
    EXPECT_EQ(body->usageCount(), 0u);

    AssertionsAsInProgram inProgram;
    CapturedLog log;
    heading->decrementUsageCount();
    EXPECT_EQ(heading->usageCount(), 0u);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("whose usage count is 0.")));
    EXPECT_THROW(heading->decrementOrphanCount(), Exception);
    EXPECT_EQ(heading->orphanCount(), 0u);
}

TEST_F(KRSStyleTest, StyleWithItsOwnIdentifierAsParentInheritsFromTheParentStylesheet)
{
    Ref<KRSStylesheet> child = KRSStylesheet::make(host.get());
    child->setParent(sheet.get());
    Ref<KRSStyle> local = child->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("body"),
                                                    QStringLiteral("body"), map({{"size", "9"}}).get(), false);
    EXPECT_EQ(local->parent(), body.get());
    EXPECT_EQ(text(*local, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_EQ(text(*local, QStringLiteral("size")), QStringLiteral("9"));
}

TEST_F(KRSStyleTest, DowngradeCopyIsADetachedCopyOfTheSameClassWithItsOwnMap)
{
    heading->p_setIsLocked(true);
    Ref<KRSStyle> shadow = heading->downgradeCopy();
    ASSERT_TRUE(shadow);
    EXPECT_NE(shadow.get(), heading.get());
    EXPECT_EQ(&shadow->objectClass(), &heading->objectClass());
    EXPECT_EQ(shadow->name(), heading->name());
    EXPECT_EQ(shadow->identifier(), heading->identifier());
    EXPECT_EQ(shadow->parentIdentifier(), heading->parentIdentifier());
    EXPECT_TRUE(shadow->isLocked());
    EXPECT_FALSE(shadow->parent());
    EXPECT_TRUE(shadow->p_ownMap()->isEqual(heading->p_ownMap().get()));
    EXPECT_NE(shadow->p_ownMap().get(), heading->p_ownMap().get());
    shadow->p_setValue(str(QStringLiteral("30")), QStringLiteral("size"));
    EXPECT_EQ(text(*heading, QStringLiteral("size")), QStringLiteral("18"));
}

TEST_F(KRSStyleTest, EqualityComparesIdentityParentsAndOwnMapsAndEndsReferenceCycles)
{
    Ref<Object> same = heading->copy();
    EXPECT_FALSE(same->isEqual(heading.get())); // the copy has no parent
    auto* headingCopy = static_cast<KRSStyle*>(same.get());
    headingCopy->p_setParent(body.get());
    EXPECT_TRUE(headingCopy->isEqual(heading.get()));
    headingCopy->p_setName(QStringLiteral("Other"));
    EXPECT_FALSE(headingCopy->isEqual(heading.get()));
    EXPECT_TRUE(headingCopy->isEqual(heading.get(), false));

    // Two pairs of styles that reference each other compare without endless recursion.
    auto makePair = [] {
        Ref<KRSStyle> a = KRSStyle::createOfClass(TestAggregateStyle::staticClass(), QString(), QStringLiteral("a"),
                                                  QString(), nullptr, false);
        Ref<KRSStyle> b = KRSStyle::createOfClass(TestAggregateStyle::staticClass(), QString(), QStringLiteral("b"),
                                                  QString(), nullptr, false);
        a->p_setValue(b, QStringLiteral("next"));
        b->p_setValue(a, QStringLiteral("next"));
        return std::make_pair(a, b);
    };
    auto first = makePair();
    auto second = makePair();
    EXPECT_TRUE(first.first->isEqual(second.first.get()));
    second.second->p_setValue(str(QStringLiteral("blue")), QStringLiteral("color"));
    EXPECT_FALSE(first.first->isEqual(second.first.get()));
    // Break the cycles so the styles go.
    for (auto* pair : {&first, &second}) {
        pair->first->p_removeValueForProperty(QStringLiteral("next"));
        pair->second->p_removeValueForProperty(QStringLiteral("next"));
    }
}

TEST_F(KRSStyleTest, CompareByNamePutsUnnamedAndEmptyNamedFirst)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {{nullptr, nullptr, 0}, {"", nullptr, 0}, {nullptr, "B", -1}, {"", "B", -1},
                          {"B", nullptr, 1},     {"A", "B", -1},   {"B", "A", 1},      {"A", "A", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(c.a ? c.a : "nil", c.b ? c.b : "nil").toStdString());
        Ref<KRSStyle> a = KRSStyle::createOfClass(TestStyle::staticClass(), c.a ? QString::fromUtf8(c.a) : QString(),
                                                  QString(), QString(), nullptr, false);
        Ref<KRSStyle> b = KRSStyle::createOfClass(TestStyle::staticClass(), c.b ? QString::fromUtf8(c.b) : QString(),
                                                  QString(), QString(), nullptr, false);
        EXPECT_EQ(a->compareByName(b.get()), c.expected);
    }
}

TEST_F(KRSStyleTest, CompareCollapseAndVariationMaps)
{
    Ref<KRSStyle> loose
        = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QString(), QStringLiteral("body"),
                                  map({{"color", "red"}, {"font", "Times"}}).get(), false);
    sheet->addStyle(loose.get());
    EXPECT_EQ(loose->compareProperties(body.get())->count(), 1u); // font
    EXPECT_EQ(body->compareProperties(body.get()), nullptr);

    // "color" equals the base's value and is dropped; "size" is new.
    Ref<MutableDictionary> wanted
        = loose->overridePropertyMapWithPropertyMap(map({{"size", "14"}}).get(), nullptr, true);
    EXPECT_TRUE(wanted->isEqual(map({{"font", "Times"}, {"size", "14"}}).get()));

    loose->collapseOverriddenPropertyValues();
    EXPECT_TRUE(loose->overridePropertyMap()->isEqual(map({{"font", "Times"}}).get()));
}

TEST_F(KRSStyleTest, ShortDescriptionsFollowWhatTheStyleHas)
{
    EXPECT_TRUE(
        heading->shortDescription().endsWith(QStringLiteral("identified as \"heading\" and named \"Heading\"")));
    Ref<KRSStyle> anonymous = sheet->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("body"),
                                                           map({{"color", "tan"}}).get(), false);
    EXPECT_TRUE(anonymous->shortDescription().startsWith(QStringLiteral("Anonymous unnamed TestStyle 0x")));
    EXPECT_TRUE(anonymous->shortDescription().endsWith(QStringLiteral("identified as \"body\" and named \"Body\"")));
}

TEST_F(KRSStyleTest, ReplaceWithStyleMovesChildrenAndTellsObservers)
{
    Ref<KRSStyle> other = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("plain"),
                                                    QString(), map({{"color", "black"}}).get(), false);
    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("r"), &journal);
    body->addObserver(recorder.get());
    body->replaceWithStyle(other.get());
    body->removeObserver(recorder.get());
    EXPECT_EQ(heading->parentIdentifier(), QStringLiteral("plain"));
    EXPECT_EQ(heading->parent(), other.get());
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("black"));
    EXPECT_TRUE(journal.contains(QStringLiteral("r:replaced body by plain")));
}

TEST_F(KRSStyleTest, ValidateReportsNothingForAConsistentStyleAndSelfObservingIsRefused)
{
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    heading->validate();
    body->validate();
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();
    heading->addObserver(heading.get());
    EXPECT_EQ(heading->observers()->count(), 0u);
}

TEST_F(KRSStyleTest, ChangeRecordGivesOldValuesOfReallyChangedKeysAndAnUnchangedVariation)
{
    Ref<KRSStyleChangeInfo> seen;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylePropertiesChangedNotification, body.get(), [&seen](Notification& n) {
            seen = objectCast<KRSStyleChangeInfo>(n.userInfo()->objectForKey(KRSStyleNotificationChangeInfoKey));
        });
    body->setValuesForProperties(*map({{"color", "blue"}, {"size", "12"}}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->originalStyle(), body.get());
    // "size" kept its value, so only "color" counts as changed.
    Ref<Dictionary> unchanged = seen->unchangedPropertyMapForProperties(*keys({"color", "size", "font"}));
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->isEqual(map({{"color", "red"}}).get()));

    Ref<KRSStyle> variation = seen->unchangedVariation();
    ASSERT_TRUE(variation);
    EXPECT_EQ(variation->parent(), body.get());
    EXPECT_EQ(text(*variation, QStringLiteral("color")), QStringLiteral("red"));
    EXPECT_EQ(seen->unchangedVariation().get(), variation.get());
}

TEST_F(KRSStyleTest, AttachingAStyleAnnouncesTheInheritedKeys)
{
    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("new"), &journal);
    Ref<KRSStyle> late = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QStringLiteral("late"),
                                                 QStringLiteral("body"), map({{"size", "1"}}).get(), false);
    late->addObserver(recorder.get());
    sheet->addStyle(late.get());
    late->removeObserver(recorder.get());
    EXPECT_EQ(late->parent(), body.get());
    // Every inherited key is announced; the overridden "size" is not.
    EXPECT_EQ(journal, QStringList{QStringLiteral("new:changed color,font,list,next")});
}

TEST_F(KRSStyleTest, LosingTheParentAnnouncesTheKeysThatWereInherited)
{
    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("heading"), &journal);
    heading->addObserver(recorder.get());
    sheet->removeStyle(body.get());
    heading->removeObserver(recorder.get());
    EXPECT_EQ(heading->parent(), nullptr);
    EXPECT_EQ(text(*heading, QStringLiteral("color")), QStringLiteral("<nil>"));
    EXPECT_EQ(journal, QStringList{QStringLiteral("heading:changed color,font,list,next")});
}

TEST_F(KRSStyleTest, StylesNamingEachOtherAsParentsDoNotFormALoop)
{
    CapturedLog log;
    Ref<KRSStyle> a = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("a"),
                                                QStringLiteral("b"), nullptr, false);
    Ref<KRSStyle> b = sheet->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("b"),
                                                QStringLiteral("a"), nullptr, false);
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->valueForProperty(QStringLiteral("color")), nullptr); // ends
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("would inherit from its own descendant")));
}
