#include "KRSStylesheet.h"

#include "KRSStyle.h"
#include "ModisteTestSupport.h"

#include "KRUCountedPointerSet.h"
#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "String.h"
#include "TestSupport.h"
#include "WeakRef.h"

#include <gtest/gtest.h>

using namespace modistetest;
using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

class KRSStylesheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureSetUp();
        root = KRSStylesheet::make(host.get());
        base = root->createStyleOfClass(TestStyle::staticClass(), QStringLiteral("Base"), QStringLiteral("base"),
                                        QString(), map({{"color", "red"}}).get(), false);
        endEvent();
        host->manager->removeAllActions();
    }
    void TearDown() override { endEvent(); }

    static void endEvent() { UndoManager::endTopLevelGroupings(); }

    Ref<KRSStyle> styleIn(KRSStylesheet& sheet, const char* identifier, const char* parentIdentifier,
                          Ref<Dictionary> values = nullptr)
    {
        return sheet.createStyleOfClass(
            TestStyle::staticClass(), QString(), identifier ? QString::fromUtf8(identifier) : QString(),
            parentIdentifier ? QString::fromUtf8(parentIdentifier) : QString(), values.get(), false);
    }

    Ref<TestHost> host = TestHost::make();
    Ref<KRSStylesheet> root;
    Ref<KRSStyle> base;
};

} // namespace

TEST_F(KRSStylesheetTest, ReplacingAnIdentifiedStyleMovesItsChildrenAndUndoPutsItBack)
{
    Ref<KRSStyle> child = styleIn(*root, "child", "base");
    endEvent();
    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("sheet"), &journal);
    root->addObserver(recorder.get());

    Ref<KRSStyle> replacement = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QStringLiteral("base"),
                                                        QString(), map({{"color", "blue"}}).get(), false);
    root->addStyle(replacement.get());
    endEvent();
    EXPECT_EQ(child->parent(), replacement.get());
    EXPECT_EQ(text(*child, QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_EQ(base->stylesheet(), nullptr);
    EXPECT_EQ(journal, QStringList{QStringLiteral("sheet:added base")});

    host->manager->undo();
    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("base")), base.get());
    EXPECT_EQ(child->parent(), base.get());
    EXPECT_EQ(text(*child, QStringLiteral("color")), QStringLiteral("red"));
    root->removeObserver(recorder.get());
}

TEST_F(KRSStylesheetTest, ShadowingIdentifierInChildStylesheetAndRemovingItAgain)
{
    Ref<KRSStylesheet> middle = KRSStylesheet::make(host.get());
    middle->setParent(root.get());
    Ref<KRSStylesheet> leaf = KRSStylesheet::make(host.get());
    leaf->setParent(middle.get());
    Ref<KRSStyle> user = styleIn(*leaf, nullptr, "base");
    Ref<KRSStyle> rootUser = styleIn(*root, "rootUser", "base");
    ASSERT_EQ(user->parent(), base.get());

    Ref<KRSStyle> shadow = styleIn(*middle, "base", nullptr, map({{"color", "green"}}));
    EXPECT_EQ(user->parent(), shadow.get());
    EXPECT_EQ(text(*user, QStringLiteral("color")), QStringLiteral("green"));
    EXPECT_EQ(rootUser->parent(), base.get()); // above the shadow nothing changes

    middle->removeStyle(shadow.get());
    EXPECT_EQ(user->parent(), base.get());
    EXPECT_EQ(text(*user, QStringLiteral("color")), QStringLiteral("red"));
}

TEST_F(KRSStylesheetTest, OrphanFindsItsParentWhenTheIdentifierAppearsAboveIt)
{
    Ref<KRSStylesheet> leaf = KRSStylesheet::make(host.get());
    leaf->setParent(root.get());
    Ref<KRSStyle> orphan = styleIn(*leaf, nullptr, "later");
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(leaf->orphanStyles()->count(), 1u);
    Ref<KRSStyle> later = styleIn(*root, "later", nullptr, map({{"size", "7"}}));
    EXPECT_EQ(orphan->parent(), later.get());
    EXPECT_EQ(text(*orphan, QStringLiteral("size")), QStringLiteral("7"));
}

TEST_F(KRSStylesheetTest, ReparentingReResolvesAllStylesBelowAndAnnounces)
{
    Ref<KRSStylesheet> other = KRSStylesheet::make(host.get());
    Ref<KRSStyle> otherBase = styleIn(*other, "base", nullptr, map({{"color", "black"}}));
    Ref<KRSStylesheet> leaf = KRSStylesheet::make(host.get());
    leaf->setParent(root.get());
    Ref<KRSStylesheet> deeper = KRSStylesheet::make(host.get());
    deeper->setParent(leaf.get());
    Ref<KRSStyle> user = styleIn(*deeper, nullptr, "base");
    ASSERT_EQ(user->parent(), base.get());

    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("deeper"), &journal);
    deeper->addObserver(recorder.get());
    leaf->setParent(other.get());
    deeper->removeObserver(recorder.get());
    EXPECT_EQ(user->parent(), otherBase.get());
    EXPECT_EQ(journal, QStringList{QStringLiteral("deeper:reparented")});
    EXPECT_THROW(root->setParent(root.get()), Exception);
    EXPECT_THROW(other->setParent(deeper.get()), Exception);
    EXPECT_EQ(other->parent(), nullptr);
}

TEST_F(KRSStylesheetTest, IdentifyingAndAnonymizingWithUndo)
{
    Ref<KRSStyle> loose = styleIn(*root, nullptr, "base", map({{"size", "3"}}));
    endEvent();
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    root->identifyStyle(loose.get(), QStringLiteral("base"));
    EXPECT_TRUE(loose->isAnonymous()); // the identifier is taken
    EXPECT_TRUE(
        log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("is already identified with identifier base.")));

    root->identifyStyle(loose.get(), QStringLiteral("small"));
    endEvent();
    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("small")), loose.get());
    EXPECT_FALSE(root->anonymousStyles()->containsObject(loose.get()));
    Ref<KRSStyle> user = styleIn(*root, nullptr, "small");
    EXPECT_EQ(user->parent(), loose.get());
    endEvent();

    root->anonymizeStyle(loose.get());
    endEvent();
    EXPECT_TRUE(loose->isAnonymous());
    EXPECT_EQ(user->parent(), nullptr);
    host->manager->undo();
    EXPECT_EQ(loose->identifier(), QStringLiteral("small"));
    EXPECT_EQ(user->parent(), loose.get());
}

TEST_F(KRSStylesheetTest, AnonymousLookupReusesOnlyMatchingStylesWithAParentIdentifier)
{
    Ref<KRSStyle> withoutParent = styleIn(*root, nullptr, nullptr);
    Ref<KRSStyle> found = root->anonymousStyleOfClass(TestStyle::staticClass(), QString(), nullptr, false);
    EXPECT_NE(found.get(), withoutParent.get());

    Ref<KRSStyle> first = root->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("base"),
                                                      Dictionary::make().get(), false);
    EXPECT_EQ(first->overridePropertyMap(), nullptr);
    EXPECT_EQ(root->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("base"), nullptr, false).get(),
              first.get());
    EXPECT_NE(root->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("base"), nullptr, true).get(),
              first.get());
    Ref<KRSStyle> sized = root->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("base"),
                                                      map({{"size", "4"}}).get(), false);
    EXPECT_EQ(
        root->anonymousStyleOfClass(TestStyle::staticClass(), QStringLiteral("base"), map({{"size", "4"}}).get(), false)
            .get(),
        sized.get());
    EXPECT_EQ(root->anonymousChildOfStyle(base.get(), map({{"size", "4"}}).get(), false), sized.get());
    EXPECT_EQ(root->anonymousChildOfStyle(base.get(), map({{"size", "5"}}).get(), false), nullptr);
}

TEST_F(KRSStylesheetTest, VariationReusesAMatchingChildOfTheReachableBase)
{
    Ref<KRSStyle> variation = root->variationOfStyle(base.get(), map({{"size", "9"}}).get(), false);
    ASSERT_TRUE(variation);
    EXPECT_TRUE(variation->isAnonymous());
    EXPECT_EQ(variation->parent(), base.get());
    EXPECT_TRUE(variation->overridePropertyMap()->isEqual(map({{"size", "9"}}).get()));

    // The same request, and a request from a sibling variation, find the existing child.
    EXPECT_EQ(root->variationOfStyle(base.get(), map({{"size", "9"}}).get(), false).get(), variation.get());
    Ref<KRSStyle> other = root->variationOfStyle(base.get(), map({{"font", "Times"}}).get(), false);
    EXPECT_NE(other.get(), variation.get());
    EXPECT_EQ(root->variationOfStyle(other.get(), map({{"font", "red"}}).get(), false)->overridePropertyMap()->count(),
              1u);
    // Values the base has already give the base itself.
    EXPECT_EQ(root->variationOfStyle(base.get(), map({{"color", "red"}}).get(), false).get(), base.get());
    // Without reuse a new style is always made.
    Ref<KRSStyle> fresh
        = root->variationOfStyle(base.get(), QString(), map({{"size", "9"}}).get(), nullptr, false, false, true);
    EXPECT_NE(fresh.get(), variation.get());
}

TEST_F(KRSStylesheetTest, ChangeCommunicationOffAnnouncesNothingButRegistersUndo)
{
    int notifications = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylesheetStyleAddedNotification, root.get(), [&notifications](Notification&) { ++notifications; });
    root->setIsChangeCommunicationEnabled(false);
    Ref<KRSStyle> quiet = styleIn(*root, "quiet", "base");
    root->setIsChangeCommunicationEnabled(true);
    endEvent();
    EXPECT_EQ(notifications, 0);
    host->manager->undo();
    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("quiet")), nullptr);

    Ref<KRSStyle> loud = styleIn(*root, "loud", "base");
    EXPECT_EQ(notifications, 1);
}

TEST_F(KRSStylesheetTest, CleanupRemovesUnusedStylesTheHostAgreesToWhenTheOutermostGroupCloses)
{
    Ref<KRSStyle> used = styleIn(*root, "used", "base");
    Ref<KRSStyle> kept = styleIn(*root, "kept", "base");
    Ref<KRSStyle> unused = styleIn(*root, "unused", "base");
    used->incrementUsageCount();
    host->removable = [&](KRSStyle* style) { return style != kept.get(); };
    endEvent();
    root->enableUnusedStyleCleanup();

    // The event's automatic group is the outermost; a group inside it closing changes nothing.
    host->manager->beginUndoGrouping();
    host->manager->endUndoGrouping();
    EXPECT_TRUE(root->containsStyle(unused.get()));
    endEvent();
    EXPECT_FALSE(root->containsStyle(unused.get()));
    EXPECT_TRUE(root->containsStyle(used.get()));
    EXPECT_TRUE(root->containsStyle(kept.get()));
    EXPECT_TRUE(root->containsStyle(base.get())); // used through its child
    EXPECT_EQ(host->didRemoveCalls, 1);
    root->disableUnusedStyleCleanup();
    used->decrementUsageCount();
}

TEST_F(KRSStylesheetTest, CleanupDuringUndoRemovesNothing)
{
    Ref<KRSStyle> unused = styleIn(*root, "unused", "base");
    endEvent();
    CapturedLog log;
    // Undoing the addition removes "unused"; a cleanup pass run meanwhile must refuse to remove
    // the unused base.
    bool ranDuringUndo = false;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylesheetStyleRemovedNotification, root.get(), [&](Notification&) {
            if (!host->manager->isUndoing() || ranDuringUndo)
                return;
            ranDuringUndo = true;
            root->cleanupUnusedStyles();
        });
    host->manager->undo();
    EXPECT_TRUE(ranDuringUndo);
    EXPECT_TRUE(root->containsStyle(base.get()));
    EXPECT_TRUE(log.messages()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Error cleaning up unused styles for stylesheet")));
}

TEST_F(KRSStylesheetTest, CopyHasItsOwnStylesAttachedToIt)
{
    Ref<KRSStyle> child = styleIn(*root, "child", "base", map({{"size", "2"}}));
    Ref<KRSStyle> anonymous = styleIn(*root, nullptr, "child", map({{"font", "Times"}}));
    Ref<KRSStylesheet> copy = objectCast<KRSStylesheet>(root->copy());
    ASSERT_TRUE(copy);
    KRSStyle* childCopy = copy->styleWithIdentifier(QStringLiteral("child"));
    ASSERT_TRUE(childCopy);
    EXPECT_NE(childCopy, child.get());
    EXPECT_EQ(childCopy->parent(), copy->styleWithIdentifier(QStringLiteral("base")));
    EXPECT_EQ(text(*childCopy, QStringLiteral("color")), QStringLiteral("red"));

    ASSERT_EQ(copy->anonymousStyles()->count(), 1u);
    auto* anonymousCopy = static_cast<KRSStyle*>(copy->anonymousStyles()->anyObject().get());
    EXPECT_NE(anonymousCopy, anonymous.get());
    EXPECT_EQ(anonymousCopy->stylesheet(), copy.get());
    EXPECT_EQ(anonymousCopy->parent(), childCopy);
    EXPECT_EQ(anonymous->stylesheet(), root.get());

    // Editing the copy leaves the source alone.
    anonymousCopy->setValue(str(QStringLiteral("Courier")), QStringLiteral("font"));
    EXPECT_EQ(text(*anonymous, QStringLiteral("font")), QStringLiteral("Times"));
    EXPECT_TRUE(copy->isEqual(copy.get()));
}

TEST_F(KRSStylesheetTest, AddingTwiceOrFromAnotherStylesheetIsRefused)
{
    Ref<KRSStylesheet> other = KRSStylesheet::make(host.get());
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    root->addStyle(base.get());
    other->addStyle(base.get());
    root->removeStyle(nullptr);
    EXPECT_EQ(base->stylesheet(), root.get());
    EXPECT_EQ(other->styles()->count(), 0u);
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Attempt to re-add style <TestStyle 0x")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Attempt to add a style <TestStyle 0x")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Attempt to remove nil style from stylesheet")));
}

TEST_F(KRSStylesheetTest, IdentifyingOrAnonymizingAStyleOfAnotherStylesheetChangesNeither)
{
    Ref<KRSStylesheet> other = KRSStylesheet::make(host.get());
    Ref<KRSStyle> mine = styleIn(*root, "shared", nullptr);
    Ref<KRSStyle> theirs = styleIn(*other, "shared", nullptr);
    Ref<KRSStyle> loose = styleIn(*other, nullptr, "shared");
    AssertionsAsInProgram inProgram;
    CapturedLog log;

    root->anonymizeStyle(theirs.get());
    root->identifyStyle(loose.get(), QStringLiteral("fresh"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("can't identify style <TestStyle 0x")));

    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("shared")), mine.get());
    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("fresh")), nullptr);
    EXPECT_EQ(root->anonymousStyles()->count(), 0u);
    EXPECT_EQ(other->styleWithIdentifier(QStringLiteral("shared")), theirs.get());
    EXPECT_TRUE(loose->isAnonymous());
    EXPECT_TRUE(other->anonymousStyles()->containsObject(loose.get()));
}

TEST_F(KRSStylesheetTest, ClosureOverParentsPutsEveryStylesheetAfterItsAncestors)
{
    Ref<KRSStylesheet> a = KRSStylesheet::make();
    a->setParent(root.get());
    Ref<KRSStylesheet> b = KRSStylesheet::make();
    b->setParent(a.get());
    Ref<KRSStylesheet> c = KRSStylesheet::make();
    c->setParent(root.get());
    const auto sorted = KRSStylesheet::sortedClosureOverParentsOfStylesheetsSet({b.get(), c.get()});
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].get(), root.get());
    EXPECT_EQ(sorted[1].get(), a.get());
    EXPECT_EQ(sorted[2].get(), b.get());
    EXPECT_EQ(sorted[3].get(), c.get());
}

TEST_F(KRSStylesheetTest, AddingWithReferencedStylesAddsTheReferencedOnesFirstAndValidates)
{
    Ref<KRSStyle> list = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QStringLiteral("list"),
                                                 QStringLiteral("base"), nullptr, false);
    Ref<KRSStyle> paragraph = KRSStyle::createOfClass(TestAggregateStyle::staticClass(), QString(),
                                                      QStringLiteral("para"), QStringLiteral("base"), nullptr, false);
    paragraph->setValue(list, QStringLiteral("list"));
    paragraph->setValue(base, QStringLiteral("next")); // already held: dropped from the work list
    QStringList journal;
    Ref<Recorder> recorder = Recorder::make(QStringLiteral("sheet"), &journal);
    root->addObserver(recorder.get());
    root->addStyleAndReferencedStyles(paragraph.get());
    root->removeObserver(recorder.get());
    EXPECT_EQ(journal, (QStringList{QStringLiteral("sheet:added list"), QStringLiteral("sheet:added para")}));
    EXPECT_EQ(list->observers()->countForObject(paragraph.get()), 1u);

    AssertionsAsInProgram inProgram;
    CapturedLog log;
    root->validate();
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();

    root->removeStyleAndReferencedStyles(paragraph.get());
    EXPECT_FALSE(root->containsStyle(list.get()));
    EXPECT_FALSE(root->containsStyle(paragraph.get()));
    EXPECT_FALSE(root->containsStyle(base.get())); // referenced through "next"
    paragraph->setValue(nullptr, QStringLiteral("next"));
}

TEST_F(KRSStylesheetTest, AddingOrRemovingWithReferencedStylesReportsStylesOutsideTheStylesheet)
{
    Ref<KRSStylesheet> other = KRSStylesheet::make(host.get());
    Ref<KRSStyle> list = other->createStyleOfClass(TestStyle::staticClass(), QString(), QStringLiteral("list"),
                                                   QString(), nullptr, false);
    Ref<KRSStyle> paragraph = KRSStyle::createOfClass(TestAggregateStyle::staticClass(), QString(),
                                                      QStringLiteral("para"), QStringLiteral("base"), nullptr, false);
    paragraph->setValue(list, QStringLiteral("list"));
    {
        AssertionsAsInProgram inProgram;
        CapturedLog log;
        root->addStyleAndReferencedStyles(paragraph.get());
        const QString messages = log.messages().join(QLatin1Char('\n'));
        EXPECT_EQ(messages.count(QStringLiteral("Attempt to add a style <")), 2) << messages.toStdString();
    }
    EXPECT_TRUE(root->containsStyle(paragraph.get()));
    EXPECT_FALSE(root->containsStyle(list.get()));
    EXPECT_TRUE(other->containsStyle(list.get()));

    Ref<KRSStyle> loose = KRSStyle::createOfClass(TestStyle::staticClass(), QString(), QStringLiteral("loose"),
                                                  QString(), nullptr, false);
    {
        AssertionsAsInProgram inProgram;
        CapturedLog log;
        root->removeStyleAndReferencedStyles(loose.get());
        const QString messages = log.messages().join(QLatin1Char('\n'));
        EXPECT_TRUE(messages.contains(QStringLiteral("Attempt to remove a style <"))) << messages.toStdString();
    }
    EXPECT_FALSE(loose->stylesheet());
    paragraph->setValue(nullptr, QStringLiteral("list"));
}

TEST_F(KRSStylesheetTest, ValidateReportsAStyleFiledUnderTheWrongCollection)
{
    Ref<KRSStyle> loose = styleIn(*root, nullptr, "base");
    loose->p_setIdentifier(QStringLiteral("sneaky")); // identified behind the stylesheet's back
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    root->validate();
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("identified as \"sneaky\" -- Identified style in mAnonymousStyles!")));
    EXPECT_TRUE(messages.contains(QStringLiteral("-- Identified style missing from mIdentifiedStyles.")));
    loose->p_setIdentifier(QString());
}

TEST_F(KRSStylesheetTest, IdentifyingAnAnonymousParentKeepsTheChosenChildren)
{
    Ref<KRSStyle> named = styleIn(*root, "named", "base");
    Ref<KRSStyle> kept = styleIn(*root, nullptr, "named");
    Ref<KRSStyle> left = styleIn(*root, nullptr, "named");
    endEvent();
    root->identifyStyle(named.get(), QStringLiteral("renamed"), Set::make({kept}).get());
    EXPECT_EQ(kept->parentIdentifier(), QStringLiteral("renamed"));
    EXPECT_EQ(kept->parent(), named.get());
    EXPECT_EQ(left->parent(), nullptr); // it still asks for "named"
    EXPECT_EQ(root->styleWithIdentifier(QStringLiteral("named")), nullptr);

    // A style that is not a child cannot be kept: it goes on naming its own parent.
    Ref<KRSStyle> other = styleIn(*root, "other", nullptr);
    Ref<KRSStyle> stranger = styleIn(*root, nullptr, "other");
    Ref<KRSStyle> keptAgain = styleIn(*root, nullptr, "renamed");
    AssertionsAsInProgram inProgram;
    CapturedLog log;
    root->identifyStyle(named.get(), QStringLiteral("again"), Set::make({stranger, keptAgain}).get());
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Children to keep are not a subset")));
    EXPECT_EQ(stranger->parentIdentifier(), QStringLiteral("other"));
    EXPECT_EQ(stranger->parent(), other.get());
    EXPECT_EQ(keptAgain->parentIdentifier(), QStringLiteral("again"));
    EXPECT_EQ(keptAgain->parent(), named.get());
    EXPECT_EQ(kept->parent(), nullptr); // not kept this time: it asks for "renamed"
}

TEST_F(KRSStylesheetTest, AdditionsAndRemovalsReachTheObserversOfDescendantsFirst)
{
    Ref<KRSStylesheet> leaf = KRSStylesheet::make(host.get());
    leaf->setParent(root.get());
    QStringList journal;
    Ref<Recorder> atRoot = Recorder::make(QStringLiteral("root"), &journal);
    Ref<Recorder> atLeaf = Recorder::make(QStringLiteral("leaf"), &journal);
    root->addObserver(atRoot.get());
    leaf->addObserver(atLeaf.get());
    KRSStyle* removedStyle = nullptr;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        KRSStylesheetStyleRemovedNotification, root.get(), [&removedStyle](Notification& n) {
            removedStyle = objectCast<KRSStyle>(n.userInfo()->objectForKey(KRSStylesheetNotificationStyleKey).get());
        });
    Ref<KRSStyle> added = styleIn(*root, "added", nullptr);
    root->removeStyle(added.get());
    root->removeObserver(atRoot.get());
    leaf->removeObserver(atLeaf.get());
    EXPECT_EQ(journal, (QStringList{QStringLiteral("leaf:added added"), QStringLiteral("root:added added"),
                                    QStringLiteral("leaf:removed added"), QStringLiteral("root:removed added")}));
    EXPECT_EQ(removedStyle, added.get());
}

TEST_F(KRSStylesheetTest, StylesHoldingEachOtherGoWithTheirSheetUnlessHeldElsewhere)
{
    for (const bool keepOne : {false, true}) {
        SCOPED_TRACE(keepOne ? "one of a ring held elsewhere" : "only the sheet holds them");
        Ref<KRSStylesheet> sheet = KRSStylesheet::make(host.get());
        // A style that follows itself, and two aggregates in a ring that passes through a list,
        // as an archive can make them.
        Ref<KRSStyle> self = styleIn(*sheet, "self", nullptr);
        self->p_setValue(self, QStringLiteral("next"));
        const auto aggregate = [&](const char* identifier) {
            return sheet->createStyleOfClass(TestAggregateStyle::staticClass(), QString(), QString::fromUtf8(identifier),
                                             QString(), nullptr, false);
        };
        Ref<KRSStyle> first = aggregate("first");
        Ref<KRSStyle> second = aggregate("second");
        first->p_setValue(second, QStringLiteral("next"));
        second->p_setValue(Array::make({Ref<Object>(first)}), QStringLiteral("font"));
        const WeakRef<KRSStyle> selfLeft(self), firstLeft(first), secondLeft(second);

        Ref<KRSStyle> kept = keepOne ? first : nullptr;
        self = nullptr;
        first = nullptr;
        second = nullptr;
        endEvent();
        host->manager->removeAllActions();
        sheet = nullptr;

        EXPECT_TRUE(selfLeft.expired());
        EXPECT_EQ(firstLeft.expired(), !keepOne);
        EXPECT_EQ(secondLeft.expired(), !keepOne);
        if (!kept)
            continue;
        // What someone still holds keeps its values, and so does what it reaches.
        EXPECT_EQ(kept->rawValueForProperty(QStringLiteral("next")).get(), secondLeft.lock().get());
        const auto list = objectCast<Array>(secondLeft.lock()->rawValueForProperty(QStringLiteral("font")));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 1u);
        EXPECT_EQ(list->objectAtIndex(0).get(), kept.get());
        // With no sheet left to break it, the ring is broken by hand.
        kept->p_releaseOwnValues();
    }
}
