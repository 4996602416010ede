#include "KRYChange.h"

#include "KRYChangeAuthorProtocol.h"
#include "KRYChangeTrackingSessionManager.h"
#include "KRYSession.h"
#include "KRYTrackable.h"
#include "TestSupport.h"

#include "Array.h"
#include "AttributedString.h"
#include "CalendarDate.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Font.h"
#include "MutableArray.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

class Author : public KRYChangeAuthorProtocol {
public:
    static Ref<Author> make(const QString& name, const QString& colors = QString())
    {
        return Ref<Author>::adopt(new Author(name, colors));
    }
    QString name() const override { return mName; }
    Ref<Object> colorSet() const override { return mColors.isNull() ? nullptr : str(mColors); }
    bool isEqualToAuthor(const KRYChangeAuthorProtocol* other) const override
    {
        return other && other->name() == mName;
    }
    QString description() const override { return mName; }

private:
    Author(const QString& name, const QString& colors) : mName(name), mColors(colors) {}
    QString mName;
    QString mColors;

protected:
    ~Author() override = default;
};

/// A change kind with a hierarchy, a page and bounds, as the text library's changes have.
class Change : public KRYChange {
public:
    static Ref<Change> make(Ref<KRYSession> session, double seconds = 0)
    {
        return Ref<Change>::adopt(new Change(std::move(session), CalendarDate::make(seconds)));
    }
    QString changeDescriptionWithKind(std::int32_t) const override { return QStringLiteral("Inserted"); }
    QString changeTextWithCharLimit(std::uint32_t) const override { return QStringLiteral("new words"); }
    bool isUmbrellaChange() const override { return umbrella; }
    std::uint32_t pageIndex() const override { return page; }
    Rect containerBounds() const override { return container; }
    Rect boundsOnPage() const override { return onPage; }
    Rect hierarchicalBoundsOnPage() const override { return hierarchical; }
    KRYChange* parentChange() const override { return parent; }
    void setParentChange(KRYChange* change) override { parent = change; }
    Ref<Array> childChanges() const override { return children; }

    /// Makes the change an umbrella over the children (an empty list: an umbrella without any).
    void adopt(std::initializer_list<Change*> list)
    {
        children = MutableArray::make();
        for (Change* child : list) {
            children->addObject(Ref<Object>::retain(child));
            child->parent = this;
        }
    }

    bool umbrella = false;
    std::uint32_t page = 0;
    Rect container = Rect::zero();
    Rect onPage = Rect::zero();
    Rect hierarchical = Rect::zero();
    KRYChange* parent = nullptr;
    Ref<MutableArray> children;

private:
    Change(Ref<KRYSession> session, Ref<CalendarDate> date) : KRYChange(std::move(session), std::move(date)) {}

protected:
    ~Change() override = default;
};

class Manager : public KRYChangeTrackingSessionManager {
public:
    Ref<KRYSession> changeTrackingSessionMatchingSession(const KRYSession* session) override
    {
        return own && own->matchesSession(session) ? own : nullptr;
    }
    Ref<KRYSession> own;
};

Ref<KRYSession> session(std::uint32_t number, const Ref<Author>& author, double seconds = 0)
{
    return KRYSession::create(number, author, CalendarDate::make(seconds));
}

} // namespace

TEST(KRYChangeTest, NotificationNamesAndKeys)
{
    EXPECT_EQ(KRYTrackingStartNotification, QStringLiteral("KRYTrStart"));
    EXPECT_EQ(KRYTrackingStopNotification, QStringLiteral("KRYTrStop"));
    EXPECT_EQ(KRYTrackingSuspendNotification, QStringLiteral("KRYTrSuspend"));
    EXPECT_EQ(KRYTrackingResumeNotification, QStringLiteral("KRYTrResume"));
    EXPECT_EQ(KRYTrackingChangeAddedNotification, QStringLiteral("KRYTrChgAdded"));
    EXPECT_EQ(KRYTrackingChangeRemovedNotification, QStringLiteral("KRYTrChgRemoved"));
    EXPECT_EQ(KRYTrackingChangeUpdatedNotification, QStringLiteral("KRYTrChgUpdated"));
    EXPECT_EQ(KRYTrackingChangesMovedNotification, QStringLiteral("KRYTrChgsMoved"));
    EXPECT_EQ(KRYTrackingNotificationUserInfoChange, QStringLiteral("KRYTrUIChange"));
    EXPECT_EQ(KRYTrackingNotificationUserInfoChangeArray, QStringLiteral("KRYTrUIChangeArray"));
    EXPECT_EQ(KRYTrackingNotificationUserInfoStorage, QStringLiteral("KRYTrUIStorage"));
}

TEST(KRYChangeTest, SessionsNumberOrderAndMatch)
{
    const Ref<Author> ann = Author::make(QStringLiteral("Ann"));
    EXPECT_EQ(KRYSession::createWithPreviousSession(nullptr, ann, nullptr)->sessionValue(), 0u);
    const Ref<KRYSession> four = session(4, ann);
    EXPECT_EQ(KRYSession::createWithPreviousSession(four.get(), ann, nullptr)->sessionValue(), 5u);
    EXPECT_TRUE(KRYSession::create(0, ann, nullptr)->date());

    const Ref<KRYSession> two = session(2, ann);
    const Ref<KRYSession> three = session(3, ann);
    EXPECT_EQ(two->compare(three.get()), ComparisonResult::Ascending);
    EXPECT_EQ(three->compare(two.get()), ComparisonResult::Descending);
    EXPECT_EQ(two->compare(str("2").get()), ComparisonResult::Descending);
    EXPECT_EQ(two->compare(nullptr), ComparisonResult::Descending);
    EXPECT_EQ(two->compare(two.get()), ComparisonResult::Same);
    EXPECT_EQ(two->compare(session(2, Author::make(QStringLiteral("Bo"))).get()), ComparisonResult::Same);

    EXPECT_TRUE(two->isEqual(session(2, Author::make(QStringLiteral("Bo"))).get()));
    EXPECT_FALSE(two->isEqual(three.get()));
    EXPECT_FALSE(two->isEqual(str("2").get()));
    EXPECT_FALSE(two->isEqualToSession(nullptr));

    const Ref<KRYSession> base = session(7, ann, 100.0);
    EXPECT_TRUE(base->matchesSession(session(7, Author::make(QStringLiteral("Ann")), 100.9).get()));
    EXPECT_TRUE(base->matchesSession(session(7, ann, 99.0).get()));
    EXPECT_FALSE(base->matchesSession(session(7, ann, 101.5).get()));
    EXPECT_FALSE(base->matchesSession(session(8, ann, 100.0).get()));
    EXPECT_FALSE(base->matchesSession(session(7, Author::make(QStringLiteral("Bo")), 100.0).get()));
    EXPECT_FALSE(base->matchesSession(nullptr));

    const QString text = base->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<KRYSession 0x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("> #7 "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" (Ann)"))) << text.toStdString();
}

TEST(KRYChangeTest, BaseClassDefaults)
{
    const Ref<Author> ann = Author::make(QStringLiteral("Ann"), QStringLiteral("blue"));
    const Ref<KRYChange> change = KRYChange::create(session(1, ann), nullptr);
    EXPECT_TRUE(change->date());
    EXPECT_EQ(change->author(), ann.get());
    EXPECT_TRUE(change->colorSet()->isEqual(str("blue").get()));
    EXPECT_EQ(change->changeTextWithCharLimit(10), QStringLiteral("?"));
    EXPECT_TRUE(change->originalChangeTextWithCharLimit(10).isNull());
    EXPECT_FALSE(change->annotation());
    EXPECT_EQ(change->changeKind(), -1);
    EXPECT_EQ(change->pageIndex(), 2147483647u);
    EXPECT_FALSE(change->clearPageIndex());
    EXPECT_EQ(change->containerBounds(), Rect::zero());
    EXPECT_FALSE(change->parentChange());
    EXPECT_FALSE(change->childChanges());
    EXPECT_EQ(change->hierarchyLevel(), 0u);
    EXPECT_TRUE(change->levelDescription().isEmpty());
    EXPECT_FALSE(change->rootChange());
    EXPECT_FALSE(change->isLeafChange());
    EXPECT_FALSE(change->firstChildLeaf());
    EXPECT_FALSE(change->hasOnlyOneLeaf());

    EXPECT_TRUE(change->visibleUI());
    EXPECT_FALSE(change->setVisibleUI(true));
    EXPECT_TRUE(change->visibleUI());
    EXPECT_TRUE(change->setVisibleUI(false));
    EXPECT_FALSE(change->visibleUI());
    EXPECT_FALSE(change->setVisibleUI(false));

    // The description of the abstract kind is a programming error.
    EXPECT_THROW(change->changeDescription(), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(change->changeDescription(), QStringLiteral(""));
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Must be overridded")));
}

TEST(KRYChangeTest, DatesOrderAndTouch)
{
    const Ref<Author> ann = Author::make(QStringLiteral("Ann"));
    const Ref<Change> older = Change::make(session(0, ann), 10);
    const Ref<Change> newer = Change::make(session(0, ann), 20);
    EXPECT_EQ(older->dateCompare(*newer), ComparisonResult::Ascending);
    EXPECT_EQ(older->reverseDateCompare(*newer), ComparisonResult::Descending);
    EXPECT_TRUE(newer->isNewerThanChange(*older));
    EXPECT_FALSE(older->isNewerThanChange(*older));
    EXPECT_TRUE(newer->hasPriorityOverChange(*older));
    older->touch();
    EXPECT_TRUE(older->isNewerThanChange(*newer));
}

TEST(KRYChangeTest, SyncTakesTheManagersMatchingSession)
{
    const Ref<Author> ann = Author::make(QStringLiteral("Ann"));
    Manager manager;
    manager.own = session(3, ann, 50);
    const Ref<Change> pasted = Change::make(session(3, Author::make(QStringLiteral("Ann")), 50.5));
    EXPECT_TRUE(pasted->syncChangeTrackingSessionsWithSessionManager(manager));
    EXPECT_EQ(pasted->session(), manager.own.get());

    const Ref<Change> stranger = Change::make(session(4, ann, 50));
    KRYSession* before = stranger->session();
    EXPECT_FALSE(stranger->syncChangeTrackingSessionsWithSessionManager(manager));
    EXPECT_EQ(stranger->session(), before);
}

TEST(KRYChangeTest, HierarchyWalks)
{
    const Ref<KRYSession> s = session(0, Author::make(QStringLiteral("Ann")));
    const Ref<Change> root = Change::make(s);
    const Ref<Change> umbrella = Change::make(s);
    const Ref<Change> emptyUmbrella = Change::make(s);
    const Ref<Change> bareUmbrella = Change::make(s);
    const Ref<Change> leaf = Change::make(s);
    const Ref<Change> sibling = Change::make(s);
    bareUmbrella->umbrella = true; // an umbrella without a children array is skipped
    emptyUmbrella->adopt({});
    umbrella->adopt({leaf.get()});
    root->adopt({bareUmbrella.get(), emptyUmbrella.get(), umbrella.get(), sibling.get()});

    EXPECT_EQ(root->firstChildLeaf(), leaf.get());
    EXPECT_EQ(root->rootChange(), root.get());
    EXPECT_EQ(leaf->rootChange(), root.get());
    EXPECT_EQ(leaf->hierarchyLevel(), 2u);
    EXPECT_EQ(leaf->levelDescription(), QStringLiteral(" Level: 2"));
    EXPECT_TRUE(root->isAncestorOfChange(leaf.get()));
    EXPECT_TRUE(umbrella->isAncestorOfChange(leaf.get()));
    EXPECT_FALSE(leaf->isAncestorOfChange(leaf.get()));
    EXPECT_FALSE(sibling->isAncestorOfChange(leaf.get()));
    EXPECT_TRUE(leaf->isLeafChange());
    EXPECT_FALSE(umbrella->isLeafChange());
    EXPECT_FALSE(root->isLeafChange());

    EXPECT_TRUE(umbrella->hasOnlyOneLeaf());
    EXPECT_FALSE(root->hasOnlyOneLeaf());
    EXPECT_FALSE(emptyUmbrella->hasOnlyOneLeaf());
    const Ref<Change> chain = Change::make(s);
    chain->adopt({umbrella.get()});
    EXPECT_TRUE(chain->hasOnlyOneLeaf());
}

TEST(KRYChangeTest, MixedAuthorsCollectColorSets)
{
    const Ref<Author> ann = Author::make(QStringLiteral("Ann"), QStringLiteral("blue"));
    const Ref<Author> bo = Author::make(QStringLiteral("Bo"), QStringLiteral("green"));
    const Ref<Author> cy = Author::make(QStringLiteral("Cy"), QStringLiteral("red"));
    const Ref<Change> root = Change::make(session(0, ann));
    const Ref<Change> byAnn = Change::make(session(0, ann));
    const Ref<Change> byBo = Change::make(session(1, bo));
    const Ref<Change> byBoAgain = Change::make(session(1, bo));
    const Ref<Change> byCy = Change::make(session(2, cy));
    root->adopt({byAnn.get(), byBo.get(), byBoAgain.get(), byCy.get()});

    EXPECT_FALSE(byAnn->hasMixedAuthors(ann.get(), nullptr));
    EXPECT_TRUE(byBo->hasMixedAuthors(ann.get(), nullptr));
    EXPECT_TRUE(root->hasMixedAuthors(ann.get(), nullptr));

    const Ref<MutableArray> colors = MutableArray::make();
    EXPECT_TRUE(root->hasMixedAuthors(ann.get(), colors.get()));
    ASSERT_EQ(colors->count(), 3u);
    EXPECT_TRUE(colors->objectAtIndex(0)->isEqual(str("blue").get()));
    EXPECT_TRUE(colors->objectAtIndex(1)->isEqual(str("green").get()));
    EXPECT_TRUE(colors->objectAtIndex(2)->isEqual(str("red").get()));

    const Ref<Change> onlyAnn = Change::make(session(0, ann));
    onlyAnn->adopt({byAnn.get()});
    EXPECT_FALSE(onlyAnn->hasMixedAuthors(ann.get(), MutableArray::make().get()));
}

TEST(KRYChangeTest, BubbleOrder)
{
    const Ref<KRYSession> s = session(0, Author::make(QStringLiteral("Ann")));
    const Ref<Change> onPage1 = Change::make(s);
    const Ref<Change> onPage2 = Change::make(s);
    onPage1->page = 1;
    onPage2->page = 2;
    onPage1->container = Rect::makeXYWH(0, 500, 10, 10);
    EXPECT_EQ(onPage1->bubbleOrderCompare(*onPage2), -1);
    EXPECT_EQ(onPage2->bubbleOrderCompare(*onPage1), 1);
    EXPECT_EQ(onPage1->bubbleOrderCompare(*onPage1), 0);

    // A parent before its children.
    const Ref<Change> parent = Change::make(s, 50);
    const Ref<Change> child = Change::make(s, 10);
    parent->adopt({child.get()});
    child->container = Rect::makeXYWH(0, 0, 10, 10);
    parent->container = Rect::makeXYWH(0, 100, 10, 10);
    EXPECT_EQ(parent->bubbleOrderCompare(*child), -1);
    EXPECT_EQ(child->bubbleOrderCompare(*parent), 1);

    // Top-level changes of one page: containers top to bottom, then left to right, then page
    // bounds, then dates.
    struct Case {
        const char* name;
        Rect containerA, containerB, pageA, pageB;
        double dateA, dateB;
        int expected;
    } cases[] = {
        {"higher container first", Rect::makeXYWH(50, 10, 5, 5), Rect::makeXYWH(0, 20, 5, 5), {}, {}, 0, 0, -1},
        {"then left container", Rect::makeXYWH(30, 10, 5, 5), Rect::makeXYWH(20, 10, 5, 5), {}, {}, 0, 0, 1},
        {"then page y", {}, {}, Rect::makeXYWH(9, 1, 1, 1), Rect::makeXYWH(0, 2, 1, 1), 0, 0, -1},
        {"then page x", {}, {}, Rect::makeXYWH(3, 1, 1, 1), Rect::makeXYWH(2, 1, 1, 1), 0, 0, 1},
        {"then dates", {}, {}, {}, {}, 5, 6, -1},
        {"all equal", {}, {}, {}, {}, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<Change> a = Change::make(s, c.dateA);
        const Ref<Change> b = Change::make(s, c.dateB);
        a->container = c.containerA;
        b->container = c.containerB;
        a->onPage = c.pageA;
        b->onPage = c.pageB;
        EXPECT_EQ(a->bubbleOrderCompare(*b), c.expected);
        EXPECT_EQ(b->bubbleOrderCompare(*a), -c.expected);
    }
}

TEST(KRYChangeTest, BubbleOrderPutsALoneChangeInsideAHierarchysAreaFirst)
{
    const Ref<KRYSession> s = session(0, Author::make(QStringLiteral("Ann")));
    const Ref<Change> umbrella = Change::make(s);
    const Ref<Change> leaf = Change::make(s);
    umbrella->adopt({leaf.get()});
    umbrella->hierarchical = Rect::makeXYWH(0, 0, 100, 100);
    umbrella->container = Rect::makeXYWH(0, 0, 10, 10);
    const Ref<Change> lone = Change::make(s);
    lone->container = Rect::makeXYWH(0, 50, 10, 10);
    // A zero-sized anchor inside the hierarchy's area still counts.
    lone->onPage = Rect::makeXYWH(20, 20, 0, 0);
    EXPECT_EQ(umbrella->bubbleOrderCompare(*lone), 1);
    EXPECT_EQ(lone->bubbleOrderCompare(*umbrella), -1);

    lone->onPage = Rect::makeXYWH(200, 200, 0, 0);
    EXPECT_EQ(umbrella->bubbleOrderCompare(*lone), -1);
}

TEST(KRYChangeTest, ToolTipBoldsTheDescriptionAndItsColon)
{
    const Ref<Change> change = Change::make(session(0, Author::make(QStringLiteral("Ann"))), 1000);
    const Ref<AttributedString> tip = change->toolTipText();
    const QString text = tip->string();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Ann   "))) << text.toStdString();
    const qsizetype lineBreak = text.indexOf(u'\n');
    ASSERT_GT(lineBreak, 6);
    EXPECT_FALSE(text.mid(6, lineBreak - 6).isEmpty());
    EXPECT_EQ(text.mid(lineBreak + 1), QStringLiteral("Inserted: new words"));
    EXPECT_EQ(change->date()->timeZone(), QTimeZone::systemTimeZone());

    const Ref<Object> plain = Font::systemFont(13);
    const Ref<Object> bold = Font::boldSystemFont(13);
    const auto fontAt = [&](qsizetype index) { return tip->attributeAtIndex(AttributeName::Font, std::uint32_t(index)); };
    EXPECT_TRUE(fontAt(0)->isEqual(plain.get()));
    EXPECT_TRUE(fontAt(lineBreak)->isEqual(plain.get()));
    Range boldRun;
    EXPECT_TRUE(tip->attributeAtIndex(AttributeName::Font, std::uint32_t(lineBreak + 1), &boldRun)->isEqual(bold.get()));
    EXPECT_EQ(boldRun.location, std::uint32_t(lineBreak + 1));
    EXPECT_EQ(boldRun.length, 9u); // "Inserted:"
    EXPECT_TRUE(fontAt(lineBreak + 10)->isEqual(plain.get()));

    const Ref<Change> nameless = Change::make(session(0, Author::make(QString())), 1000);
    EXPECT_TRUE(nameless->toolTipText()->string().startsWith(QStringLiteral("   ")));
}

TEST(KRYChangeTest, DescriptionNamesClassSessionAndParent)
{
    const Ref<KRYSession> s = session(9, Author::make(QStringLiteral("Ann")));
    const Ref<Change> parent = Change::make(s);
    const Ref<Change> child = Change::make(s);
    parent->adopt({child.get()});
    const QString text = child->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("KRYChange 0x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[<KRYSession 0x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Level: 1 Parent: 0x"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Inserted"))) << text.toStdString();
}
