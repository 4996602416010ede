#include "KRDGroupInfo.h"

#include "TessaryArchiveTestSupport.h"
#include "TessaryTestDrawable.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableStorage.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "KRSAggregateStyle.h"
#include "KRSStyle.h"
#include "KRUMutablePointerSet.h"
#include "KRUUndoManager.h"

#include "Exception.h"
#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "ScopedLogLevel.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A member that can grow with its text, as shapes do, and refuses to shrink below 20 wide.
class GroupTestMember : public TessaryTestDrawable {
    TV_OBJECT(GroupTestMember)
public:
    static Ref<GroupTestMember> make(Point position, Size size, float angle = 0)
    {
        Ref<GroupTestMember> member = Ref<GroupTestMember>::adopt(new GroupTestMember);
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(size, size, true, false, position, angle, false, false);
        member->initWithGeometry(geometry.get(), nullptr);
        return member;
    }
    bool canAutoSize() const override { return autoSizes; }
    void setCanAutoSize(bool canAutoSize) override { autoSizes = canAutoSize; }
    Size minimumSize() const override { return minimum; }
    Ref<Object> searchPosition() const override { return searchSpot; }

    bool autoSizes = false;
    Size minimum = Size::make(20, 1);
    Ref<Object> searchSpot;

protected:
    GroupTestMember() = default;
    ~GroupTestMember() override = default;
};

/// The storage of a test's drawables: an undo manager and a centre whose group notices it keeps.
class GroupTestStorage : public KRDDrawableStorage {
public:
    GroupTestStorage() : undo(KRUUndoManager::make()), center(NotificationCenter::make())
    {
        token = center->addObserver(KRDGroupDrawablesChangedNotification, nullptr, [this](Notification& notification) {
            Dictionary* info = notification.userInfo();
            const auto side = [info](const QString& key) {
                Ref<Set> set = info ? info->objectForKeyAs<Set>(key) : nullptr;
                return set ? QString::number(set->count()) : QStringLiteral("-");
            };
            notices << side(KRDGroupDrawablesAddedKey) + QLatin1Char('/') + side(KRDGroupDrawablesRemovedKey);
        });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<KRUUndoManager> undo;
    Ref<NotificationCenter> center;
    NotificationToken token;
    QStringList notices;
};

/// Two 50 × 50 members at (10, 10) and (110, 40), grouped in the storage.
struct GroupTestFixture {
    GroupTestFixture()
    {
        first = GroupTestMember::make(Point::make(10, 10), Size::make(50, 50));
        second = GroupTestMember::make(Point::make(110, 40), Size::make(50, 50));
        group = KRDGroupInfo::create();
        group->setStorage(&storage);
        group->setDrawables(Array::make({first, second}).get());
        storage.undo->removeAllActions();
    }

    GroupTestStorage storage;
    Ref<GroupTestMember> first;
    Ref<GroupTestMember> second;
    Ref<KRDGroupInfo> group;
};

QString groupTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

// The test members have no style, so the whole archive allows none.
QByteArray groupTestWrite(Object& object, KRAVersion version)
{
    return tessarytest::writeArchivedObject(object, "group", version, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
}

Ref<KRDGroupInfo> groupTestRead(const QByteArray& text)
{
    return objectCast<KRDGroupInfo>(tessarytest::readArchivedObject(text, KRDGroupInfo::staticClass(),
        [](KRAXMLUnarchiver& unarchiver) { unarchiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey); }));
}

} // namespace

TV_DEFINE_CLASS(GroupTestMember, TessaryTestDrawable)

TEST(KRDGroupInfoTest, GroupingPutsTheBoxAroundTheMembersWithoutMovingThem)
{
    GroupTestFixture f;
    EXPECT_EQ(f.group->position(), Point::make(10, 10));
    EXPECT_EQ(f.group->size(), Size::make(150, 80));
    EXPECT_EQ(f.group->naturalSize(), Size::make(150, 80));
    EXPECT_EQ(f.first->relativeGeometry()->position(), Point::make(0, 0));
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(100, 30));
    EXPECT_EQ(f.first->position(), Point::make(10, 10)) << "the page position is kept";
    EXPECT_EQ(f.second->position(), Point::make(110, 40));
    EXPECT_EQ(f.first->containingGroup(), f.group.get());
    EXPECT_EQ(f.first->storage(), &f.storage);
    EXPECT_EQ(f.storage.notices, QStringList{QStringLiteral("2/-")}) << "no old members: no removed set";

    EXPECT_EQ(groupTestReason([] {
        KRDGroupInfo::create(nullptr, KRSStyle::createOfClass(KRSAggregateStyle::staticClass(), QString(), QString(), QString(), nullptr, false).get());
    }),
        QStringLiteral("[KRDGroupInfo initWithGeometry:style:] -- group style must be nil."));
}

TEST(KRDGroupInfoTest, AMovedMemberMovesTheBoxAndTheOthersStayOnThePage)
{
    struct Case {
        const char* name;
        bool moveFirst;
        float dx;
        Point groupPosition;
        float groupWidth;
        float firstX;
        float secondX;
    };
    const Case cases[] = {
        {"second right by 20", false, 20, {10, 10}, 170, 0, 120},
        {"first left by 5", true, -5, {5, 10}, 155, 0, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupTestFixture f;
        GroupTestMember& moved = c.moveFirst ? *f.first : *f.second;
        moved.setPosition(Point::make(moved.position().x + c.dx, moved.position().y));
        EXPECT_EQ(f.group->position(), c.groupPosition);
        EXPECT_EQ(f.group->size().width, c.groupWidth);
        EXPECT_EQ(f.first->relativeGeometry()->position().x, c.firstX);
        EXPECT_EQ(f.second->relativeGeometry()->position().x, c.secondX);
        EXPECT_EQ(f.second->position().x, c.moveFirst ? 110 : 130) << "page positions follow only the move";

        f.storage.undo->undo();
        EXPECT_EQ(f.group->position(), Point::make(10, 10));
        EXPECT_EQ(f.group->size(), Size::make(150, 80));
        EXPECT_EQ(f.first->position(), Point::make(10, 10));
        EXPECT_EQ(f.second->position(), Point::make(110, 40));
    }
}

TEST(KRDGroupInfoTest, ResizingScalesTheMembersAndUndoRestoresEverythingInOneStep)
{
    GroupTestFixture f;
    f.second->autoSizes = true;
    f.group->setSize(Size::make(300, 80));
    EXPECT_EQ(f.group->size(), Size::make(300, 80));
    EXPECT_EQ(f.first->relativeGeometry()->position(), Point::make(0, 0));
    EXPECT_EQ(f.first->relativeGeometry()->size(), Size::make(100, 50));
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(200, 30));
    EXPECT_EQ(f.second->relativeGeometry()->size(), Size::make(100, 50));
    EXPECT_FALSE(f.second->autoSizes) << "a scaled member stops growing with its text";
    EXPECT_FALSE(f.group->needsGeometrySync());

    f.storage.undo->undo();
    EXPECT_FALSE(f.storage.undo->canUndo()) << "one step";
    EXPECT_EQ(f.group->size(), Size::make(150, 80));
    EXPECT_EQ(f.group->position(), Point::make(10, 10));
    EXPECT_EQ(f.first->relativeGeometry()->size(), Size::make(50, 50));
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(100, 30));
    EXPECT_FALSE(f.group->p_isSyncingDrawableGeometries()) << "the brackets are balanced after undo";
    EXPECT_EQ(f.group->editingCount(), 0u);

    f.storage.undo->redo();
    EXPECT_EQ(f.group->size(), Size::make(300, 80));
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(200, 30));
}

TEST(KRDGroupInfoTest, AMemberThatRefusesItsScaledSizeResynchronisesTheBox)
{
    GroupTestFixture f;
    // Shrinking to a third would make the members 16.7 wide; they take their minimum of 20.
    f.first->minimum = Size::make(1, 1);
    f.second->minimum = Size::make(1, 1);
    EXPECT_TRUE(f.group->validateSize(Size::make(50, 80)));
    f.first->minimum = Size::make(20, 1);
    EXPECT_FALSE(f.group->validateSize(Size::make(50, 80))) << "a member refuses its scaled size";

    // A group that collapsed to zero width cannot be stretched open by scaling.
    Ref<KRDGroupInfo> flat = KRDGroupInfo::create();
    GroupTestStorage storage;
    flat->setStorage(&storage);
    Ref<GroupTestMember> line = GroupTestMember::make(Point::make(5, 5), Size::make(0, 40));
    line->minimum = Size::make(0, 0);
    flat->setDrawables(Array::make({line}).get());
    ASSERT_EQ(flat->size(), Size::make(0, 40));
    EXPECT_FALSE(flat->validateSize(Size::make(30, 40)));
    EXPECT_TRUE(flat->validateSize(Size::make(0, 80)));
    flat->setSize(Size::make(30, 80));
    EXPECT_EQ(line->relativeGeometry()->size(), Size::make(0, 80)) << "x scale stays 1";
    EXPECT_EQ(flat->size(), Size::make(0, 80)) << "re-synchronised from the member";
}

TEST(KRDGroupInfoTest, ReplacingMembersTellsWhatWasAddedAndRemoved)
{
    GroupTestFixture f;
    f.storage.notices.clear();
    f.group->setDrawables(Array::make({f.second, f.first}).get());
    EXPECT_EQ(f.storage.notices, QStringList{QStringLiteral("0/0")}) << "a new order adds and removes nothing";
    EXPECT_EQ(f.group->drawables()->objectAtIndex(0).get(), f.second.get());
    EXPECT_EQ(f.group->position(), Point::make(10, 10));

    f.group->setDrawables(Array::make().get());
    EXPECT_EQ(f.storage.notices.last(), QStringLiteral("-/2"));
    EXPECT_EQ(f.group->size(), Size::make(150, 80)) << "an emptied group keeps its last box";
    EXPECT_FALSE(f.first->containingGroup());
    EXPECT_EQ(f.first->position(), Point::make(10, 10)) << "a removed member keeps its place on the page";
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(110, 40));
    EXPECT_FALSE(f.first->storage());

    f.storage.undo->undo();
    EXPECT_EQ(f.group->drawablesCount(), 2u);
    EXPECT_EQ(f.first->containingGroup(), f.group.get());
    EXPECT_EQ(f.second->relativeGeometry()->position(), Point::make(100, 30));

    // A member of another group is reported and left out.
    Ref<KRDGroupInfo> other = KRDGroupInfo::create();
    {
        testsupport::AssertionsAsInProgram asInProgram;
        testsupport::CapturedLog log;
        other->setDrawables(Array::make({f.first, GroupTestMember::make(Point::make(0, 0), Size::make(10, 10))}).get());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Grouped object belongs to another compound info.")))
            << log.messages().join('\n').toStdString();
    }
    EXPECT_EQ(other->drawablesCount(), 1u);
    EXPECT_EQ(f.first->containingGroup(), f.group.get());
}

TEST(KRDGroupInfoTest, MinimumSizeCountsOnlyUprightAndQuarterTurnedMembers)
{
    struct Case {
        const char* name;
        float angle;
        Size expected;
    };
    // The group is as big as its one 40 × 20 member (or its 20 × 40 box when turned), whose
    // minimum is 10 × 4.
    const Case cases[] = {
        {"upright", 0, {10, 4}},
        {"half turn", 180, {10, 4}},
        {"quarter turn: the minimum height limits the width", 90, {4, 10}},
        {"45 degrees: nothing", 45, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<GroupTestMember> member = GroupTestMember::make(Point::make(0, 0), Size::make(40, 20), c.angle);
        member->minimum = Size::make(10, 4);
        Ref<KRDGroupInfo> group = KRDGroupInfo::create();
        group->setDrawables(Array::make({member}).get());
        const Size minimum = group->minimumSize();
        EXPECT_NEAR(minimum.width, c.expected.width, 0.001);
        EXPECT_NEAR(minimum.height, c.expected.height, 0.001);
    }
}

TEST(KRDGroupInfoTest, OpacityIsNotAPropertyAndTheBlendModeIsChecked)
{
    GroupTestFixture f;
    EXPECT_EQ(groupTestReason([&] { f.group->setValue(Number::fromFloat(0.5f), KRDOpacityProperty); }),
        QStringLiteral("Attempt to set value for immutable property opacity."));
    EXPECT_FALSE(f.group->valueForProperty(KRDOpacityProperty));
    {
        ScopedLogLevel quiet(0);
        EXPECT_EQ(groupTestReason([&] { f.group->setValue(Number::fromInt(28), KRDBlendModeProperty); }),
            QStringLiteral("Attempt to set invalid value 28 for property blendMode."));
    }
    f.group->setValue(Number::fromInt(27), KRDBlendModeProperty);
    EXPECT_EQ(f.group->p_blendMode(), 27);
    EXPECT_EQ(f.group->valueForProperty(KRDBlendModeProperty)->description(), QStringLiteral("27"));
    f.storage.undo->undo();
    EXPECT_EQ(f.group->p_blendMode(), 0);

    EXPECT_FALSE(f.group->canMutateProperty(KRDShearXAngleProperty));
    EXPECT_TRUE(f.group->canInspectProperty(KRDShearXAngleProperty));
    f.group->setIsLocked(true);
    EXPECT_TRUE(f.first->isLocked()) << "members lock with the group";
    EXPECT_FALSE(f.group->mutableProperties());
    f.storage.undo->undo();
    EXPECT_FALSE(f.group->isLocked());
    EXPECT_FALSE(f.first->isLocked());
}

TEST(KRDGroupInfoTest, EndingASyncThatWasNotBegunRaises)
{
    Ref<KRDGroupInfo> group = KRDGroupInfo::create();
    EXPECT_EQ(groupTestReason([&] { group->p_endSyncingDrawableGeometries(); }),
        QStringLiteral("Attempt to end syching drawable geometries w/o having begun."));
}

TEST(KRDGroupInfoTest, FlatteningReplacesOrKeepsNestedGroups)
{
    Ref<GroupTestMember> a = GroupTestMember::make(Point::make(0, 0), Size::make(10, 10));
    Ref<GroupTestMember> b = GroupTestMember::make(Point::make(20, 0), Size::make(10, 10));
    Ref<GroupTestMember> c = GroupTestMember::make(Point::make(40, 0), Size::make(10, 10));
    Ref<KRDGroupInfo> inner = KRDGroupInfo::create();
    inner->setDrawables(Array::make({b, c}).get());
    Ref<KRDGroupInfo> outer = KRDGroupInfo::create();
    outer->setDrawables(Array::make({a, inner}).get());

    const auto names = [&](const Array& array) {
        QStringList list;
        for (const Ref<Object>& object : array)
            list << (object.get() == a.get() ? "a" : object.get() == b.get() ? "b" : object.get() == c.get() ? "c"
                     : object.get() == inner.get() ? "inner" : "outer");
        return list.join(' ');
    };
    EXPECT_EQ(names(*outer->flatten()), QStringLiteral("a b c"));
    EXPECT_EQ(names(*outer->flattenReplacingGroups(false)), QStringLiteral("outer a inner b c"));
    EXPECT_EQ(names(*outer->allNestedDrawables()), QStringLiteral("a inner b c"));
    EXPECT_EQ(names(*KRDAbstractGroupInfo::flattenGroupInfosInObjects(*Array::make({c, outer}))), QStringLiteral("c a b c"));
    Ref<Array> plain = Array::make({a, b});
    EXPECT_EQ(KRDAbstractGroupInfo::flattenGroupInfosInObjects(*plain).get(), plain.get()) << "no group: the same array";
    EXPECT_TRUE(outer->containsObjectOfClass(GroupTestMember::staticClass()));
    EXPECT_EQ(c->topLevelGroup(), outer.get());
    EXPECT_EQ(inner->topLevelGroup(), outer.get());
    EXPECT_EQ(outer->topLevelGroup(), outer.get()) << "a group in no group is its own top-level group";
    EXPECT_EQ(a->topLevelGroup(), outer.get());
}

// The members are listed flat for the search, into a list made for the call: the positions must
// be read while that list still lives.
TEST(KRDGroupInfoTest, SearchPositionsComeFromTheMembersOfNestedGroupsInOrder)
{
    Ref<GroupTestMember> first = GroupTestMember::make(Point::make(10, 10), Size::make(50, 50));
    first->searchSpot = String::make(QStringLiteral("first"));
    Ref<GroupTestMember> silent = GroupTestMember::make(Point::make(110, 40), Size::make(50, 50));
    Ref<GroupTestMember> innerMember = GroupTestMember::make(Point::make(200, 10), Size::make(20, 20));
    innerMember->searchSpot = String::make(QStringLiteral("inner"));
    Ref<KRDGroupInfo> inner = KRDGroupInfo::create();
    inner->setDrawables(Array::make({innerMember}).get());
    Ref<KRDGroupInfo> outer = KRDGroupInfo::create();
    outer->setDrawables(Array::make({first, silent, inner}).get());

    const Ref<Array> positions = objectCast<Array>(outer->searchPositions());
    ASSERT_TRUE(positions);
    ASSERT_EQ(positions->count(), 2u);
    EXPECT_EQ(positions->objectAtIndex(0).get(), first->searchSpot.get());
    EXPECT_EQ(positions->objectAtIndex(1).get(), innerMember->searchSpot.get());
    EXPECT_TRUE(outer->hasSearchPosition());
    EXPECT_FALSE(KRDGroupInfo::create()->hasSearchPosition());
}

TEST(KRDGroupInfoTest, AGroupRoundTripsItsMembersBlendModeAndOpacity)
{
    tessarytest::ensureTessaryArchiving();
    TessaryTestDrawable::registerArchiving();
    Ref<TessaryTestDrawable> first = TessaryTestDrawable::make(
        KRDAffineGeometry::create(Size::make(50, 50), Size::make(50, 50), true, false, Point::make(10, 10), 0, false, false).get());
    Ref<TessaryTestDrawable> second = TessaryTestDrawable::make(
        KRDAffineGeometry::create(Size::make(50, 50), Size::make(50, 50), true, false, Point::make(110, 40), 0, false, false).get());
    Ref<KRDGroupInfo> group = KRDGroupInfo::create();
    group->setDrawables(Array::make({first, second}).get());
    group->p_setBlendMode(3);
    group->p_setOpacity(0.5f);
    const QByteArray text = groupTestWrite(*group, 92008102400ULL);
    EXPECT_TRUE(text.contains("kr:blend-mode=\"3\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("kr:opacity=\"0.5\""));

    Ref<KRDGroupInfo> read = groupTestRead(text);
    ASSERT_TRUE(read) << text.toStdString();
    ASSERT_EQ(read->drawablesCount(), 2u);
    EXPECT_EQ(read->p_blendMode(), 3);
    EXPECT_EQ(read->p_opacity(), 0.5f);
    auto* readSecond = objectCast<KRDDrawableInfo>(read->drawables()->objectAtIndex(1).get());
    EXPECT_EQ(readSecond->containingGroup(), read.get());
    EXPECT_EQ(readSecond->relativeGeometry()->position(), Point::make(100, 30));
    EXPECT_EQ(readSecond->position(), Point::make(110, 40));

    // Defaults are left out; documents before member containment kept page geometries.
    Ref<KRDGroupInfo> plain = KRDGroupInfo::create();
    plain->setDrawables(Array::make({TessaryTestDrawable::make(
        KRDAffineGeometry::create(Size::make(50, 50), Size::make(50, 50), true, false, Point::make(110, 40), 0, false, false).get())}).get());
    QByteArray old = groupTestWrite(*plain, 92008102400ULL);
    EXPECT_FALSE(old.contains("blend-mode"));
    EXPECT_FALSE(old.contains("opacity"));
    // The member was written relative to the group at (110, 40): as a page geometry it is moved.
    ASSERT_TRUE(old.contains("92008102400")) << old.toStdString();
    // Object identifiers are shared by the reads of the test process: the old document gets its own.
    QByteArray older = old;
    older.replace("92008102400", "62005051500").replace("kra:ID=\"", "kra:ID=\"older-");
    Ref<KRDGroupInfo> upgraded = groupTestRead(older);
    ASSERT_TRUE(upgraded);
    ASSERT_EQ(upgraded->drawablesCount(), 1u);
    EXPECT_EQ(objectCast<KRDDrawableInfo>(upgraded->drawables()->objectAtIndex(0).get())->relativeGeometry()->position(),
        Point::make(-110, -40));

    EXPECT_EQ(groupTestReason([&] { groupTestWrite(*plain, 59000000000ULL); }),
        QStringLiteral("Unexpected version"));
}
