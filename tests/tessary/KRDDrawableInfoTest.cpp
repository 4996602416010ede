#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDContainer.h"
#include "KRDDrawableStorage.h"
#include "KRDConnectionStorage.h"
#include "KRDDrawableStorageWithConnections.h"
#include "KRDGraphicStyle.h"
#include "KRDGroupInfo.h"
#include "KRDMediaInfo.h"
#include "KRDLayerInfo.h"
#include "KRDPageInfo.h"
#include "KRDPlaceholder.h"

#include "KRRFrame.h"
#include "KRRSmartStroke.h"
#include "KRRStroke.h"

#include "KRSAggregateStyle.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUUndoManager.h"

#include "Exception.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "EventDescriptor.h"
#include "Pasteboard.h"
#include "ScopedLogLevel.h"
#include "ScriptingEventManager.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A drawable that inspects the geometry keys and the link, styled by aggregate styles.
class DrawableInfoTestDrawable : public KRDDrawableInfo, public KRDContainer {
    TV_OBJECT(DrawableInfoTestDrawable)
public:
    static Ref<DrawableInfoTestDrawable> make(const KRDAffineGeometry* geometry, KRSStyle* style)
    {
        Ref<DrawableInfoTestDrawable> drawable = Ref<DrawableInfoTestDrawable>::adopt(new DrawableInfoTestDrawable);
        drawable->initWithGeometry(geometry, style);
        return drawable;
    }
    const Class& preferredStyleClass() const override { return KRSAggregateStyle::staticClass(); }
    Ref<Set> inspectableProperties() const override
    {
        Ref<MutableSet> keys = objectCast<MutableSet>(geometryProperties()->mutableCopy());
        keys->addObject(str(KRWPHyperlinkURLProperty()));
        return keys;
    }
    Ref<Set> mutableProperties() const override { return inspectableProperties(); }
    void processEditing() override { ++processed; }
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override { ++membersChanged; }

    int processed = 0;
    int membersChanged = 0;

protected:
    DrawableInfoTestDrawable() = default;
    ~DrawableInfoTestDrawable() override = default;
};

/// A drawable whose class forgot to name its style class.
class DrawableInfoTestAbstract : public KRDDrawableInfo {
    TV_OBJECT(DrawableInfoTestAbstract)
public:
    static Ref<DrawableInfoTestAbstract> make()
    {
        Ref<DrawableInfoTestAbstract> drawable = Ref<DrawableInfoTestAbstract>::adopt(new DrawableInfoTestAbstract);
        drawable->initWithGeometry(nullptr, nullptr);
        return drawable;
    }
    bool acceptsNilStyles() const override { return true; }

protected:
    DrawableInfoTestAbstract() = default;
    ~DrawableInfoTestAbstract() override = default;
};

/// The small storage the drawables of a test live in.
class DrawableInfoTestStorage : public KRDDrawableStorage {
public:
    DrawableInfoTestStorage() : undo(KRUUndoManager::make()), center(NotificationCenter::make())
    {
        token = center->addObserver(QString(), nullptr, [this](Notification& notification) {
            posted << notification.name();
            if (Dictionary* info = notification.userInfo()) {
                if (Ref<Set> keys = info->objectForKeyAs<Set>(KRDPropertiesChangedNotificationPropertiesKey)) {
                    QStringList names;
                    for (Object* key : *keys)
                        names << key->description();
                    names.sort();
                    changedKeys << names.join(',');
                }
            }
        });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }
    void drawableWillSetGeometry(KRDDrawableInfo&, const KRDAffineGeometry&, const Set*, Object*) override { ++willSetGeometry; }

    Ref<KRUUndoManager> undo;
    Ref<NotificationCenter> center;
    NotificationToken token;
    QStringList posted;
    QStringList changedKeys;
    int willSetGeometry = 0;
};

Ref<KRSStyle> drawableInfoTestStyle(const Class& cls = KRSAggregateStyle::staticClass())
{
    return KRSStyle::createOfClass(cls, QString(), QString(), QString(), nullptr, false);
}

QString drawableInfoTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

} // namespace

TV_DEFINE_CLASS(DrawableInfoTestDrawable, KRDDrawableInfo)
TV_DEFINE_CLASS(DrawableInfoTestAbstract, KRDDrawableInfo)

TEST(KRDDrawableInfoTest, CreationChecksTheStyleAndCopiesTheGeometry)
{
    EXPECT_EQ(drawableInfoTestReason([] { DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle(KRSStyle::staticClass()).get()); }),
        "[KRDDrawableInfo initWithGeometry:style:] -- style is not of the preferred class.");
    EXPECT_EQ(drawableInfoTestReason([] { DrawableInfoTestDrawable::make(nullptr, nullptr); }),
        "[KRDDrawableInfo initWithGeometry:style:] -- style is nil.");
    EXPECT_EQ(drawableInfoTestReason([] { DrawableInfoTestAbstract::make()->preferredStyleClass(); }),
        "Concrete subclass DrawableInfoTestAbstract must implement -preferredStyleClass.");

    const Ref<KRDAffineGeometry> given = KRDAffineGeometry::create(
        Size::make(50, 20), Size::make(100, 40), false, false, Point::make(3, 4), 90, false, false);
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(given.get(), drawableInfoTestStyle().get());
    given->setPosition(Point::make(500, 500));
    EXPECT_EQ(drawable->position(), Point::make(3, 4)) << "the info keeps its own copy";
    EXPECT_EQ(drawable->bounds().size, Size::make(40, 100));
    EXPECT_TRUE(drawable->isVisible());
    EXPECT_FALSE(drawable->isLocked());
    EXPECT_EQ(DrawableInfoTestAbstract::make()->size(), Size::make(100, 100));
}

TEST(KRDDrawableInfoTest, SettingTheGeometryRegistersUndoThenNotifies)
{
    DrawableInfoTestStorage storage;
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    drawable->setStorage(&storage);

    drawable->setRelativeGeometry(*drawable->relativeGeometry());
    EXPECT_TRUE(storage.posted.isEmpty()) << "an equal geometry changes nothing";
    EXPECT_FALSE(storage.undo->canUndo());
    EXPECT_EQ(storage.willSetGeometry, 0);

    const Ref<KRDAffineGeometry> unlocked = drawable->relativeGeometry();
    unlocked->setSizesLocked(false);
    drawable->setRelativeGeometry(*unlocked);
    EXPECT_FALSE(drawable->sizesLocked());
    EXPECT_TRUE(storage.posted.isEmpty()) << "the sizes lock has no property key";

    drawable->setPosition(Point::make(10, 20));
    EXPECT_EQ(storage.changedKeys, QStringList{QStringLiteral("positionX,positionY")});
    drawable->setValue(Number::fromFloat(30), KRDWidthProperty);
    EXPECT_EQ(drawable->size(), Size::make(30, 100));
    EXPECT_EQ(drawable->valueForProperty(KRDPositionYProperty)->description(), QStringLiteral("20"));

    storage.undo->undo();
    EXPECT_EQ(drawable->position(), Point::make(0, 0)) << "one user event, one undo step";
    EXPECT_EQ(drawable->size(), Size::make(100, 100));
    EXPECT_TRUE(drawable->sizesLocked()) << "the unlocking was part of the same step";
    storage.undo->redo();
    EXPECT_EQ(drawable->position(), Point::make(10, 20));
}

TEST(KRDDrawableInfoTest, PropertyValuesAreValidatedAndUnsupportedOnesRefused)
{
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    EXPECT_EQ(drawableInfoTestReason([&] { drawable->setValue(Number::fromFloat(0), KRDWidthProperty); }),
        "Attempt to set invalid value 0 for property width.");
    EXPECT_EQ(drawableInfoTestReason([&] { drawable->setValue(Number::fromFloat(1), KRDStrokeProperty); }),
        "Attempt to set value for immutable property stroke.");
    EXPECT_EQ(drawableInfoTestReason([&] { drawable->setValue(str(QStringLiteral("not a url at all %%")), KRWPHyperlinkURLProperty()); }),
        "Attempt to set invalid value not a url at all %% for property hyperlinkURL.");
    EXPECT_FALSE(drawable->valueForProperty(KRDStrokeProperty));
    drawable->setValue(Number::fromFloat(90), KRDAngleProperty);
    EXPECT_FLOAT_EQ(drawable->angleInDegrees(), 90);
    EXPECT_NEAR(drawable->bounds().origin.x, 0, 1e-3) << "a square turns about its centre in place";
    EXPECT_NEAR(drawable->bounds().origin.y, 0, 1e-3);
}

TEST(KRDDrawableInfoTest, LinkFlagsAndNameUndoAndPost)
{
    DrawableInfoTestStorage storage;
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    drawable->setStorage(&storage);
    storage.undo->disableUndoRegistration();
    drawable->setURL(QUrl(QStringLiteral("https://example.org/a")));
    drawable->setOpenInNewWindow(true);
    storage.undo->enableUndoRegistration();

    drawable->setURL(QUrl());
    EXPECT_TRUE(drawable->url().isEmpty());
    EXPECT_FALSE(drawable->openInNewWindow());
    storage.undo->undo();
    EXPECT_EQ(drawable->url(), QUrl(QStringLiteral("https://example.org/a")));
    EXPECT_TRUE(drawable->openInNewWindow()) << "one undo restores both";

    storage.posted.clear();
    drawable->setIsRedlined(false);
    EXPECT_TRUE(storage.posted.isEmpty());
    drawable->setIsRedlined(true);
    EXPECT_EQ(storage.posted, (QStringList{KRDIsRedlinedChangedNotification, KRDIsLockedChangedNotification}));
    EXPECT_FALSE(drawable->isUserModifiable());

    drawable->setName(QStringLiteral("Logo"));
    drawable->setIsLocked(true);
    EXPECT_TRUE(drawable->style()->isLocked()) << "the lock goes to the style too";
    storage.undo->undo();
    EXPECT_TRUE(drawable->name().isEmpty());
    EXPECT_FALSE(drawable->isLocked());

    const Ref<DrawableInfoTestDrawable> outside = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    outside->setName(QStringLiteral("alone"));
    EXPECT_EQ(outside->name(), QStringLiteral("alone")) << "without a storage nothing is posted, the change holds";
}

TEST(KRDDrawableInfoTest, AMemberOfAGeometricContainerIsPlacedInsideIt)
{
    DrawableInfoTestStorage storage;
    const Ref<DrawableInfoTestDrawable> group = DrawableInfoTestDrawable::make(
        KRDAffineGeometry::create(Size::make(200, 100), Size::make(200, 100), true, false, Point::make(50, 60), 0, false, false).get(),
        drawableInfoTestStyle().get());
    const Ref<DrawableInfoTestDrawable> member = DrawableInfoTestDrawable::make(
        KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), true, false, Point::make(5, 5), 0, false, false).get(),
        drawableInfoTestStyle().get());
    member->setStorage(&storage);
    member->setDrawableContainer(group.get());
    EXPECT_EQ(member->position(), Point::make(55, 65));
    EXPECT_EQ(member->relativeGeometry()->position(), Point::make(5, 5));
    EXPECT_EQ(storage.changedKeys.size(), 1) << "joining the group moved the member";
    EXPECT_EQ(group->membersChanged, 1);

    group->setPosition(Point::make(0, 0));
    storage.changedKeys.clear();
    member->geometricContainerPropertiesChanged(*Set::make({str(KRDPositionXProperty), str(KRDAspectRatioLockedProperty)}));
    EXPECT_EQ(member->position(), Point::make(5, 5));
    EXPECT_EQ(storage.changedKeys, QStringList{QStringLiteral("positionX")});

    member->setGeometry(*KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), true, false, Point::make(40, 40), 0, false, false));
    EXPECT_EQ(member->relativeGeometry()->position(), Point::make(40, 40));
}

TEST(KRDDrawableInfoTest, EndEditingWithoutBeginReportsAndStillProcesses)
{
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    drawable->beginEditing();
    drawable->beginEditing();
    drawable->endEditing();
    EXPECT_EQ(drawable->processed, 0);
    drawable->endEditing();
    EXPECT_EQ(drawable->processed, 1);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    drawable->endEditing();
    EXPECT_EQ(drawable->editingCount(), 0u) << "the count does not wrap around";
    EXPECT_FALSE(drawable->isEditing());
    EXPECT_EQ(drawable->processed, 2);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Attempted to endEditing w/o a balancing beginEditing.")));
}

TEST(KRDDrawableInfoTest, RevertingRemovesTheShearAndBringsTheDrawableOntoItsPage)
{
    DrawableInfoTestStorage storage;
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(800, 600));
    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make();
    page->addLayer(*layer);
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(
        KRDAffineGeometry::create(Size::make(100, 100), Size::make(100, 100), true, false, Point::make(2000, 2000), 0, false, false, 20, 0).get(),
        drawableInfoTestStyle().get());
    drawable->setStorage(&storage);
    layer->addDrawable(*drawable);
    EXPECT_TRUE(drawable->canMutateViaAction(KRDRevertToNaturalSize));
    drawable->mutateViaAction(KRDRevertToNaturalSize, nullptr);
    EXPECT_EQ(drawable->relativeGeometry()->shearXAngle(), 0);
    EXPECT_EQ(drawable->bounds(), Rect::makeXYWH(350, 250, 100, 100));
    EXPECT_FALSE(drawable->canMutateViaAction(KRDRevertToNaturalSize));
    storage.undo->undo();
    EXPECT_EQ(drawable->relativeGeometry()->shearXAngle(), 20) << "one undo step";
    EXPECT_EQ(drawable->position(), Point::make(2000, 2000));
}

TEST(KRDDrawableInfoTest, GeometryRecordRoundTripsAndShortRecordsAreRefused)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(30, 20), Size::make(60, 40), false, true, Point::make(7, -8), 45, true, false, 5, 6);
    const QByteArray record = KRDGeometryRecordFromGeometry(*geometry);
    ASSERT_EQ(record.size(), 44);
    EXPECT_EQ(record.mid(18, 2), QByteArray(2, '\0'));
    EXPECT_EQ(record.mid(34, 2), QByteArray(2, '\0'));
    EXPECT_TRUE(KRDGeometryFromRecord(record, geometry.get())->isEqual(geometry.get()));
    EXPECT_FALSE(KRDGeometryFromRecord(record.left(43), geometry.get()));

    Ref<Pasteboard> general = Pasteboard::generalPasteboard();
    general->declareTypes({kJXCopyPasteGeometryPasteboardType}, nullptr);
    general->setData(record.left(20), kJXCopyPasteGeometryPasteboardType);
    EXPECT_FALSE(KRDCopyGeometryFromPasteboardTo(nullptr)) << "a short record is never read past its end";

    // Pasting into a drawable with unlocked sizes keeps its natural size: the content scales.
    const Ref<DrawableInfoTestDrawable> source = DrawableInfoTestDrawable::make(geometry.get(), drawableInfoTestStyle().get());
    source->copyGeometryToPasteboard();
    EXPECT_TRUE(KRDIsThereGeometryOnPasteboard());
    const Ref<DrawableInfoTestDrawable> target = DrawableInfoTestDrawable::make(
        KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), false, false, Point(), 0, false, false).get(),
        drawableInfoTestStyle().get());
    target->pasteGeometryFromPasteboard();
    EXPECT_EQ(target->naturalSize(), Size::make(10, 10));
    EXPECT_EQ(target->size(), Size::make(60, 40));
    EXPECT_FLOAT_EQ(target->angleInDegrees(), 45);
}

TEST(KRDDrawableInfoTest, AStyleIsCountedAndObservedOnlyWhileTheDrawableIsInADocument)
{
    DrawableInfoTestStorage storage;
    const Ref<KRSStyle> first = drawableInfoTestStyle();
    const Ref<KRSStyle> second = drawableInfoTestStyle();
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, first.get());
    drawable->setStorage(&storage);

    drawable->setStyle(second.get());
    EXPECT_EQ(second->usageCount(), 0u) << "outside a document nothing is counted";
    drawable->setStyle(first.get());

    drawable->willBeAddedToDocument(nullptr, nullptr);
    EXPECT_EQ(first->usageCount(), 1u);
    storage.undo->removeAllActions();
    drawable->setStyle(second.get());
    EXPECT_EQ(first->usageCount(), 0u);
    EXPECT_EQ(second->usageCount(), 1u);
    storage.undo->undo();
    EXPECT_EQ(drawable->style(), first.get());
    EXPECT_EQ(first->usageCount(), 1u);
    EXPECT_EQ(second->usageCount(), 0u);

    drawable->wasRemovedFromDocument(nullptr);
    EXPECT_EQ(first->usageCount(), 0u);
}

namespace {

/// A group as the drawables meet it: a drawable that holds members.
class DrawableInfoTestGroup : public KRDGroupInfo {
    TV_OBJECT(DrawableInfoTestGroup)
public:
    static Ref<DrawableInfoTestGroup> make()
    {
        Ref<DrawableInfoTestGroup> group = Ref<DrawableInfoTestGroup>::adopt(new DrawableInfoTestGroup);
        group->initWithGeometry(nullptr, nullptr);
        return group;
    }
    bool acceptsNilStyles() const override { return true; }

protected:
    DrawableInfoTestGroup() = default;
    ~DrawableInfoTestGroup() override = default;
};

/// A picture that, like every container, hears of its parts' changes.
class DrawableInfoTestMedia : public KRDMediaInfo, public KRDContainer {
    TV_OBJECT(DrawableInfoTestMedia)
public:
    static Ref<DrawableInfoTestMedia> make()
    {
        Ref<DrawableInfoTestMedia> media = Ref<DrawableInfoTestMedia>::adopt(new DrawableInfoTestMedia);
        media->initWithGeometry(KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), true, false,
            Point::make(500, 500), 0, false, false, 0, 0).get(), nullptr);
        return media;
    }
    bool acceptsNilStyles() const override { return true; }
    void drawablePropertiesChanged(KRDDrawableInfo&, const Set&) override {}

protected:
    DrawableInfoTestMedia() = default;
    ~DrawableInfoTestMedia() override = default;
};

/// A drawable made by the plain initialiser, as scripting makes them.
class DrawableInfoTestScripted : public KRDDrawableInfo {
    TV_OBJECT(DrawableInfoTestScripted)
public:
    static Ref<DrawableInfoTestScripted> make()
    {
        Ref<DrawableInfoTestScripted> drawable = Ref<DrawableInfoTestScripted>::adopt(new DrawableInfoTestScripted);
        drawable->init();
        return drawable;
    }
    bool acceptsNilStyles() const override { return true; }

protected:
    DrawableInfoTestScripted() = default;
    ~DrawableInfoTestScripted() override = default;
};

class DrawableInfoTestConnections : public KRDConnectionStorage {
    TV_OBJECT(DrawableInfoTestConnections)
public:
    static Ref<DrawableInfoTestConnections> make() { return Ref<DrawableInfoTestConnections>::adopt(new DrawableInfoTestConnections); }
    bool isDrawableConnected(const KRDDrawableInfo* drawable) const override { return drawable == connected; }
    const KRDDrawableInfo* connected = nullptr;

protected:
    DrawableInfoTestConnections() = default;
    ~DrawableInfoTestConnections() override = default;
};

class DrawableInfoTestConnectedStorage : public KRDDrawableStorageWithConnections {
public:
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return nullptr; }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return nullptr; }
    KRDConnectionStorage* connectionStorage() const override { return connections.get(); }
    Ref<DrawableInfoTestConnections> connections = DrawableInfoTestConnections::make();
};

} // namespace

TV_DEFINE_CLASS(DrawableInfoTestGroup, KRDGroupInfo)
TV_DEFINE_CLASS(DrawableInfoTestMedia, KRDMediaInfo)
TV_DEFINE_CLASS(DrawableInfoTestScripted, KRDDrawableInfo)
TV_DEFINE_CLASS(DrawableInfoTestConnections, KRDConnectionStorage)

TEST(KRDDrawableInfoTest, ConnectionsGroupsAndMediaDecideWhatADrawableMayDo)
{
    DrawableInfoTestConnectedStorage storage;
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    EXPECT_FALSE(drawable->isConnected()) << "no storage, no connections";
    drawable->setStorage(&storage);
    EXPECT_TRUE(drawable->canBeGrouped());
    storage.connections->connected = drawable.get();
    EXPECT_TRUE(drawable->isConnected());
    EXPECT_FALSE(drawable->canBeGrouped()) << "a connected drawable stays out of groups";

    EXPECT_TRUE(drawable->canSetIsLocked());
    const Ref<DrawableInfoTestGroup> group = DrawableInfoTestGroup::make();
    drawable->setDrawableContainer(group.get(), false);
    EXPECT_FALSE(drawable->canSetIsLocked()) << "members are locked with their group";
    EXPECT_FALSE(drawable->canBeConnected());

    // A picture's parts are placed by the picture itself, not through the geometry chain.
    const Ref<DrawableInfoTestMedia> media = DrawableInfoTestMedia::make();
    const Ref<DrawableInfoTestDrawable> part = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    part->setDrawableContainer(media.get());
    EXPECT_EQ(part->geometricContainer(), nullptr);
    EXPECT_EQ(part->position(), Point::make(0, 0));
    EXPECT_TRUE(part->containingInfo() == media.get());
}

TEST(KRDDrawableInfoTest, ThePlainInitialiserLeavesAScriptedDrawableEmpty)
{
    const Ref<DrawableInfoTestScripted> plain = DrawableInfoTestScripted::make();
    ASSERT_TRUE(plain->relativeGeometry());
    EXPECT_EQ(plain->size(), Size::make(100, 100));
    EXPECT_TRUE(plain->isVisible());

    constexpr DescriptorType eventClass = fourCharCode("KRDt");
    constexpr DescriptorType eventID = fourCharCode("make");
    Ref<DrawableInfoTestScripted> scripted;
    ScriptingEventManager& manager = ScriptingEventManager::shared();
    manager.setEventHandler(eventClass, eventID, [&](const EventDescriptor&, EventDescriptor&) {
        scripted = DrawableInfoTestScripted::make();
        return 0;
    });
    Ref<EventDescriptor> reply = ScriptingEventManager::makeReply();
    EXPECT_EQ(manager.dispatchEvent(*EventDescriptor::appleEvent(eventClass, eventID, nullptr, 0, 0), *reply), 0);
    manager.removeEventHandler(eventClass, eventID);
    EXPECT_EQ(manager.currentEvent(), nullptr) << "the command is over";
    ASSERT_TRUE(scripted);
    EXPECT_FALSE(scripted->relativeGeometry()) << "the command fills the drawable in";
    EXPECT_FALSE(scripted->style());
    EXPECT_FALSE(scripted->isVisible());
}

TEST(KRDDrawableInfoTest, TheBaseBuildsInOnePiece)
{
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    EXPECT_EQ(drawable->numberOfAnimationChunksWithChunkingStyle(0), 1u);
    ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    EXPECT_EQ(drawable->numberOfAnimationChunksWithChunkingStyle(2), 1u);
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("If your info supports alternate chunkingStyles, you must subclass numberOfAnimationChunksWithChunkingStyle:")));
    const Ref<Set> filters = drawable->krxFilters();
    EXPECT_EQ(filters->count(), 2u);
    EXPECT_TRUE(filters->containsObject(str(QStringLiteral("krx:notmovie")).get()));
}

TEST(KRDDrawableInfoTest, AdoptingAStylesheetTakesTheMappedStyleAndReportsWhatIsMissing)
{
    DrawableInfoTestStorage storage;
    const Ref<KRSStyle> old = drawableInfoTestStyle();
    const Ref<KRSStyle> adopted = drawableInfoTestStyle();
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, old.get());
    drawable->setStorage(&storage);

    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        drawable->adoptStylesheet(nullptr, nullptr);
        const Ref<KRSStyle> stranger = drawableInfoTestStyle();
        const Ref<KRUPointerKeyDictionary> unrelated = KRUPointerKeyDictionary::make();
        unrelated->setObject(adopted, stranger);
        drawable->adoptStylesheet(nullptr, unrelated.get());
        const QString reported = log.messages().join('\n');
        EXPECT_TRUE(reported.contains(QStringLiteral("-[KRDDrawableInfo adoptStylesheet:styleMap:] requires a valid styleMap")));
        EXPECT_TRUE(reported.contains(
            QStringLiteral("-[KRDDrawableInfo adoptStylesheet:styleMap:] requires a mapping for its current style.")));
        EXPECT_EQ(drawable->style(), old.get()) << "nothing changes without a mapping";
        EXPECT_FALSE(storage.undo->canUndo());
    }

    const Ref<KRUPointerKeyDictionary> map = KRUPointerKeyDictionary::make();
    map->setObject(adopted, old);
    drawable->adoptStylesheet(nullptr, map.get());
    EXPECT_EQ(drawable->style(), adopted.get());
    storage.undo->undo();
    EXPECT_EQ(drawable->style(), old.get()) << "adopting is an undoable change of style";

    const Ref<DrawableInfoTestAbstract> unstyled = DrawableInfoTestAbstract::make();
    unstyled->adoptStylesheet(nullptr, map.get());
    EXPECT_EQ(unstyled->style(), nullptr) << "a drawable without a style has nothing to map";
}

TEST(KRDDrawableInfoTest, ChangingTheGroupWithUndoBringsTheOldGroupBack)
{
    // The member is placed in groups that do not list it, which the groups report and live with.
    testsupport::AssertionsAsInProgram asInProgram;
    DrawableInfoTestStorage storage;
    const Ref<DrawableInfoTestGroup> outer = DrawableInfoTestGroup::make();
    const Ref<DrawableInfoTestGroup> inner = DrawableInfoTestGroup::make();
    const Ref<DrawableInfoTestGroup> other = DrawableInfoTestGroup::make();
    const Ref<DrawableInfoTestDrawable> member = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    member->setStorage(&storage);
    EXPECT_EQ(member->topLevelGroup(), nullptr) << "a drawable in no group has no top-level group";
    inner->setContainingInfo(outer.get());
    member->setContainingInfo(inner.get());
    EXPECT_EQ(member->containingGroup(), inner.get());
    EXPECT_EQ(member->topLevelGroup(), outer.get());
    EXPECT_EQ(member->topmostContainingInfo(), outer.get());
    EXPECT_EQ(outer->topLevelGroup(), outer.get()) << "a group in no group is its own top-level group";
    EXPECT_EQ(inner->topLevelGroup(), outer.get());
    EXPECT_EQ(outer->topmostContainingInfo(), outer.get());

    member->setContainingInfoAndRegisterForUndo(inner.get());
    EXPECT_FALSE(storage.undo->canUndo()) << "the same group is no change";
    member->setContainingInfoAndRegisterForUndo(other.get());
    EXPECT_EQ(member->containingInfo(), other.get());
    storage.undo->undo();
    EXPECT_EQ(member->containingInfo(), inner.get());
    storage.undo->redo();
    EXPECT_EQ(member->containingInfo(), other.get());
    member->setContainingInfoAndRegisterForUndo(nullptr);
    storage.undo->undo();
    EXPECT_EQ(member->containingInfo(), other.get()) << "leaving every group undoes too";
}

TEST(KRDDrawableInfoTest, EachStrokeTypeTakesOnlyTheStrokesItCanDraw)
{
    const Ref<KRRStroke> plain = KRRStroke::make();
    const Ref<KRRSmartStroke> smart = KRRSmartStroke::make();
    const Ref<KRRFrame> frame = KRRFrame::frameFromBundle(nullptr, nullptr);
    const struct {
        int types;
        bool plain, smart, frame;
    } cases[] = {
        {-1, true, false, false},
        {0, true, false, false},
        {1, true, true, false},
        {2, true, true, true},
        {7, true, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.types);
        EXPECT_EQ(KRDSupportsStroke(plain.get(), row.types), row.plain);
        EXPECT_EQ(KRDSupportsStroke(smart.get(), row.types), row.smart);
        EXPECT_EQ(KRDSupportsStroke(frame.get(), row.types), row.frame);
    }
    EXPECT_TRUE(objectCast<KRRSmartStroke>(smart->copy().get())) << "a copy of a smart stroke is one";

    // The drawable refuses what its stroke types cannot draw before its style is asked.
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    EXPECT_FALSE(drawable->validateValue(smart.get(), KRDStrokeProperty));
    EXPECT_FALSE(drawable->validateValue(frame.get(), KRDStrokeProperty));
}

namespace {

/// Template content standing in a page: it decides whether its members' overrides may go.
class DrawableInfoTestPlaceholder : public KRDDrawableInfo, public KRDPlaceholder {
    TV_OBJECT(DrawableInfoTestPlaceholder)
public:
    static Ref<DrawableInfoTestPlaceholder> make()
    {
        Ref<DrawableInfoTestPlaceholder> placeholder = Ref<DrawableInfoTestPlaceholder>::adopt(new DrawableInfoTestPlaceholder);
        placeholder->initWithGeometry(nullptr, nullptr);
        return placeholder;
    }
    bool acceptsNilStyles() const override { return true; }
    void drawablePropertiesChanged(KRDDrawableInfo&, const Set&) override {}
    bool canClearStyleOverridesForDrawable(const KRDDrawableInfo&) const override { return allows; }
    void clearStyleOverridesForDrawable(KRDDrawableInfo&) override { ++cleared; }

    bool allows = false;
    int cleared = 0;

protected:
    DrawableInfoTestPlaceholder() = default;
    ~DrawableInfoTestPlaceholder() override = default;
};

} // namespace

TV_DEFINE_CLASS(DrawableInfoTestPlaceholder, KRDDrawableInfo)

TEST(KRDDrawableInfoTest, StyleOverridesAreClearedByTheDrawableOrItsPlaceholder)
{
    const Ref<KRSStyle> overriding = KRSStyle::createOfClass(KRDGraphicStyle::staticClass(), QString(), QString(),
        QString(), Dictionary::make({{str(QStringLiteral("opacity")), Number::fromFloat(0.5f)}}).get(), false);
    ASSERT_TRUE(overriding->overridesAnyProperty());
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, overriding.get());
    const Ref<DrawableInfoTestPlaceholder> placeholder = DrawableInfoTestPlaceholder::make();
    drawable->setContainingInfo(placeholder.get());

    drawable->setIsLocked(true, false);
    EXPECT_FALSE(drawable->canClearStyleOverrides()) << "a locked drawable keeps its overrides";
    drawable->clearStyleOverrides();
    EXPECT_TRUE(overriding->overridesAnyProperty());
    EXPECT_EQ(placeholder->cleared, 0);

    placeholder->allows = true;
    EXPECT_TRUE(drawable->canClearStyleOverrides()) << "the placeholder may still clear them";
    drawable->collapseStyleOverrides();
    EXPECT_FALSE(overriding->overridesAnyProperty());
    EXPECT_EQ(placeholder->cleared, 1);

    const Ref<DrawableInfoTestDrawable> plain = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    EXPECT_FALSE(plain->canClearStyleOverrides()) << "nothing to clear and no placeholder";
}

TEST(KRDDrawableInfoTest, AnAnonymousStyleIsMadeOfThePreferredClassUnderItsParent)
{
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<DrawableInfoTestDrawable> drawable = DrawableInfoTestDrawable::make(nullptr, drawableInfoTestStyle().get());
    const Ref<KRSStyle> first = drawable->createAnonymousStyleWithParentIdentifier(QStringLiteral("graphic-shape-style-default"), sheet.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(&first->objectClass(), &KRSAggregateStyle::staticClass());
    EXPECT_EQ(first->parentIdentifier(), QStringLiteral("graphic-shape-style-default"));
    EXPECT_TRUE(first->identifier().isNull());
    EXPECT_TRUE(first->name().isNull());
    EXPECT_FALSE(first->isLocked());
    EXPECT_EQ(first->stylesheet(), sheet.get());
    const Ref<KRSStyle> second = drawable->createAnonymousStyleWithParentIdentifier(QStringLiteral("graphic-shape-style-default"), sheet.get());
    EXPECT_NE(second.get(), first.get()) << "each call makes a style of its own";
    EXPECT_FALSE(drawable->createAnonymousStyleWithParentIdentifier(QString(), nullptr));

    const Ref<MutableSet> used = MutableSet::make();
    drawable->addUsedStylesToSet(*used);
    EXPECT_EQ(used->count(), 1u);
    EXPECT_EQ(DrawableInfoTestDrawable::make(nullptr, first.get())->determineStylesheet(), sheet.get());
}
