#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPFrame.h"
#include "KRWPLineFragment.h"
#include "KRWPPageMasterOwner.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUMutablePointerSet.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"
#include "KRYTrackable.h"

#include "ScrivelLayoutFixture.h"
#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include "AffineTransform.h"
#include "Array.h"
#include "Dictionary.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

/// Services that name their document, the sender of what layout posts.
struct GeometryTestServices : KRUTextServices {
    Object* document() const override { return owner; }
    Object* valueForProperty(const QString& key) const override
    {
        const auto found = properties.find(key);
        return found == properties.end() ? nullptr : found->second.get();
    }
    Object* owner = nullptr;
    std::map<QString, Ref<Object>> properties;
};

class GeometryTestDocument : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
    TV_OBJECT(GeometryTestDocument)
public:
    static Ref<GeometryTestDocument> make()
    {
        auto document = Ref<GeometryTestDocument>::adopt(new GeometryTestDocument);
        document->services.owner = document.get();
        return document;
    }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<GeometryTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<GeometryTestServices*>(&services); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    GeometryTestServices services;

protected:
    GeometryTestDocument() = default;
    ~GeometryTestDocument() override = default;
};

TV_DEFINE_CLASS(GeometryTestDocument, Object)

/// A field that keeps every value layout gives it, as comments and bookmarks do.
class PlacedField : public KRWPSmartField {
    TV_OBJECT(PlacedField)
public:
    static Ref<PlacedField> make(std::uint32_t table = 3)
    {
        auto field = Ref<PlacedField>::adopt(new PlacedField);
        field->m_table = table;
        return field;
    }
    std::uint32_t attributeTableType() const override { return m_table; }

    bool respondsToSetLocalBounds() const override { return true; }
    bool setLocalBounds(const Rect& bounds) override { return keep(local, bounds); }
    bool respondsToSetPageOffset() const override { return true; }
    bool setPageOffset(Point value) override { return keep(offset, value); }
    bool respondsToSetContainerBounds() const override { return true; }
    bool setContainerBounds(const Rect& bounds) override { return keep(container, bounds); }
    bool respondsToSetPageIndex() const override { return true; }
    bool setPageIndex(std::uint32_t index, KRWPLayoutManager*) override { return keep(page, index); }
    bool respondsToSetFieldRange() const override { return true; }
    bool setFieldRange(Range range) override { return keep(fieldRange, range); }

    std::optional<Rect> local;
    std::optional<Point> offset;
    std::optional<Rect> container;
    std::optional<std::uint32_t> page;
    std::optional<Range> fieldRange;

protected:
    PlacedField() = default;
    ~PlacedField() override = default;

private:
    std::uint32_t m_table = 3;

    template <typename T> static bool keep(std::optional<T>& slot, const T& value)
    {
        if (slot && *slot == value)
            return false;
        slot = value;
        return true;
    }
};

TV_DEFINE_CLASS(PlacedField, KRWPSmartField)

/// A graphic drawn at a fixed place in every container.
class PlacedGraphic : public KRWPAttachment {
    TV_OBJECT(PlacedGraphic)
public:
    static Ref<PlacedGraphic> make(unsigned kind = 0, bool anchored = false)
    {
        auto graphic = Ref<PlacedGraphic>::adopt(new PlacedGraphic);
        graphic->m_kind = kind;
        graphic->m_anchored = anchored;
        return graphic;
    }
    unsigned elementKind() const override { return m_kind; }
    bool isAnchored() const override { return m_anchored; }
    Rect frameInContainer(KRWPContainer*) const override { return Rect::makeXYWH(40, 4, 20, 10); }

protected:
    PlacedGraphic() = default;
    ~PlacedGraphic() override = default;

private:
    unsigned m_kind = 0;
    bool m_anchored = false;
};

TV_DEFINE_CLASS(PlacedGraphic, KRWPAttachment)

/// The owner of a frame placed on a page master.
class MasterOwner : public Object, public KRWPPageMasterOwner {
    TV_OBJECT(MasterOwner)
public:
    static Ref<MasterOwner> make() { return Ref<MasterOwner>::adopt(new MasterOwner); }
    std::uint32_t firstPageIndexOnPageMaster() const override { return 9; }

protected:
    MasterOwner() = default;
    ~MasterOwner() override = default;
};

TV_DEFINE_CLASS(MasterOwner, Object)

/// Three paragraphs in DejaVu Sans 12, each in its own container placed apart on the page.
class KRWPLayoutManagerFieldGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeLayoutStylesheet(document.get());
        fieldToken = NotificationCenter::defaultCenter().addObserver(
            kKRWPSmartFieldMovedNotification, nullptr, [this](Notification& note) {
                if (note.sender() == document.get())
                    fieldNotes.push_back(Ref<Dictionary>::retain(note.userInfo()));
            });
        changeToken = NotificationCenter::defaultCenter().addObserver(
            KRYTrackingChangesMovedNotification, nullptr, [this](Notification& note) {
                if (note.sender() == document.get())
                    changeNotes.push_back(Ref<Dictionary>::retain(note.userInfo()));
            });
    }

    void TearDown() override
    {
        if (manager)
            manager->cleanup();
        if (storage)
            storage->setController(nullptr);
    }

    void setUpText(const QString& text, int kind = KRWPStorageKindBody)
    {
        storage = KRWPStorage::create(sheet.get(), kind, text);
        controller = KRWPController::create(storage.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
        storage->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("geometry"),
                                                                              QStringLiteral("DejaVuSans"), 12),
                                          {0, storage->length() + 1});
    }

    /// Containers 100 × 20 at (10, 20), (10, 120) and (10, 220), on pages 4, 5 and 6.
    void layOutThreeParagraphs(const QString& text = QStringLiteral("Alpha one\nBeta two\nGamma three"))
    {
        setUpText(text);
        for (std::uint32_t i = 0; i < 3; ++i) {
            Ref<KRWPContainer> container =
                KRWPContainer::create(Rect::makeXYWH(10, 20 + 100 * float(i), 100, 20), manager.get(), i);
            container->setSectionIndex(0, 0, 0, 4 + i);
            manager->addContainer(container.get());
        }
        manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);
        ASSERT_EQ(manager->containerAtIndex(1)->range(), (Range{10, 9}));
        fieldNotes.clear();
        changeNotes.clear();
    }

    Ref<KRWPChange> addChange(std::int32_t kind, Range range)
    {
        Ref<KRWPChange> change = KRWPChange::create(nullptr, nullptr, kind, 0, storage.get(), 0);
        storage->addObjectByClass(change.get(), change->tableClass(), range);
        return change;
    }

    Ref<GeometryTestDocument> document = GeometryTestDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    NotificationToken fieldToken;
    NotificationToken changeToken;
    std::vector<Ref<Dictionary>> fieldNotes;
    std::vector<Ref<Dictionary>> changeNotes;
};

TEST_F(KRWPLayoutManagerFieldGeometryTest, AFieldLearnsWhereItsTextLiesAndListenersHearOnceWhatMoved)
{
    layOutThreeParagraphs();
    Ref<PlacedField> field = PlacedField::make();
    storage->addSmartField(field.get(), {10, 4});
    KRWPContainer* second = manager->containerAtIndex(1);
    const Rect text = second->rectForRange({10, 4}, true);
    ASSERT_GT(text.width(), 0);

    manager->updateSmartFieldsAndChangesForContainer(second, Range::NotFound, 0);
    ASSERT_TRUE(field->local && field->offset && field->container && field->page && field->fieldRange);
    EXPECT_EQ(*field->local, offsetRect(text, -10, -120));
    EXPECT_EQ(*field->offset, (Point{10, 120}));
    EXPECT_EQ(*field->container, second->frameBounds());
    EXPECT_EQ(*field->page, 5u);
    EXPECT_EQ(*field->fieldRange, (Range{10, 4}));
    ASSERT_EQ(fieldNotes.size(), 1u);
    const Ref<Object> movedFields = fieldNotes[0]->objectForKey(PlacedField::staticClass().name());
    const auto* moved = dynamic_cast<const Set*>(movedFields.get());
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->containsObject(field.get()));

    // Laid out again where it was, nothing moved and nobody is told.
    manager->updateSmartFieldsAndChangesForContainer(second, 5, 0);
    EXPECT_EQ(fieldNotes.size(), 1u);

    // A field that starts before the range belongs to an earlier container's pass.
    Ref<PlacedField> earlier = PlacedField::make();
    storage->addSmartField(earlier.get(), {8, 4});
    manager->updateSmartFieldsAndChangesForRange({10, 9}, 5, 0);
    EXPECT_FALSE(earlier->local);
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, LocalBoundsOnlyAndBackgroundLayoutLeaveThePlaceAlone)
{
    layOutThreeParagraphs();
    Ref<PlacedField> field = PlacedField::make();
    storage->addSmartField(field.get(), {19, 5});
    Ref<KRWPChange> change = addChange(5, {19, 5});
    KRWPContainer* third = manager->containerAtIndex(2);

    manager->updateSmartFieldsAndChangesForContainer(third, 6, KRWPLayoutManager::SmartFieldsLocalBoundsOnly);
    EXPECT_TRUE(field->local);
    EXPECT_FALSE(field->page);
    EXPECT_FALSE(change->localBounds().isEmpty());
    EXPECT_EQ(change->pageIndex(), std::uint32_t(Range::NotFound));
    EXPECT_EQ(change->containerBounds(), Rect::zero());
    EXPECT_TRUE(changeNotes.empty());

    // Background layout has not reached the field yet: it keeps what it had.
    Ref<PlacedField> ahead = PlacedField::make();
    storage->addSmartField(ahead.get(), {25, 5});
    manager->setHasBackgroundLayoutTask(true);
    manager->layoutState()->mCharIndex = 25;
    EXPECT_FALSE(manager->updateSmartField(ahead.get(), {25, 5}, 6, false));
    EXPECT_FALSE(ahead->local || ahead->page || ahead->fieldRange);
    manager->layoutState()->mCharIndex = 26;
    EXPECT_TRUE(manager->updateSmartField(ahead.get(), {25, 5}, 6, false));
    manager->setHasBackgroundLayoutTask(false);
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, ATrackedChangeGetsItsPageBoundsAndContainerOnce)
{
    layOutThreeParagraphs();
    Ref<KRWPChange> inserted = addChange(5, {19, 5});
    Ref<KRWPChange> before = addChange(6, {17, 4});
    KRWPContainer* third = manager->containerAtIndex(2);
    const Rect text = third->rectForRange({19, 5}, true);

    manager->updateChangesForRange({19, 11}, Range::NotFound, 0);
    EXPECT_EQ(inserted->pageIndex(), 6u);
    EXPECT_EQ(inserted->localBounds(), offsetRect(text, -10, -220));
    EXPECT_EQ(inserted->containerBounds(), third->frameBounds());
    EXPECT_EQ(inserted->lengthDuringLayout(), 5u);
    EXPECT_EQ(before->pageIndex(), std::uint32_t(Range::NotFound));
    ASSERT_EQ(changeNotes.size(), 1u);
    const Ref<Object> movedChanges = changeNotes[0]->objectForKey(KRYTrackingNotificationUserInfoChangeArray);
    const auto* moved = dynamic_cast<const Array*>(movedChanges.get());
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->count(), 1u);
    EXPECT_EQ(moved->objectAtIndex(0), inserted.get());

    manager->updateChangesForRange({19, 11}, 6, 0);
    EXPECT_EQ(changeNotes.size(), 1u);
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, AnAttachmentIsFoundWhereItIsDrawn)
{
    struct Case {
        const char* name;
        unsigned elementKind;
        Rect expected;
    };
    const Case cases[] = {
        {"a deleted graphic at its centre", 0, Rect::makeXYWH(50, 9, 0, 0)},
        {"an element marked on its top edge", 0x04, Rect::makeXYWH(40, 9, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpText(QStringLiteral("ab\ncd"));
        storage->insertAttachmentOrFootnote(PlacedGraphic::make(c.elementKind).get(), 1);
        Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 40), manager.get(), 0);
        manager->addContainer(container.get());
        manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);
        Ref<KRWPChange> deletion = addChange(6, {1, 1});
        KRWPContainer* found = container.get();
        EXPECT_EQ(manager->findLocalBoundsForRange({1, 1}, &found), c.expected);
        EXPECT_EQ(found, container.get());
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, AHiddenDeletionOfAGraphicIsFoundInTheText)
{
    setUpText(QStringLiteral("ab\ncd"));
    storage->insertAttachmentOrFootnote(PlacedGraphic::make().get(), 1);
    Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 40), manager.get(), 0);
    manager->addContainer(container.get());
    manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);
    Ref<KRWPChange> deletion = addChange(6, {1, 1});
    deletion->setHidden(true);
    KRWPContainer* found = container.get();
    EXPECT_EQ(manager->findLocalBoundsForRange({1, 1}, &found, deletion.get()),
              container->rectForRange({1, 0}, true));
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, AnAnchoredGraphicNoContainerPlacesSitsAtTheFootOfTheLast)
{
    layOutThreeParagraphs(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    storage->insertAttachmentOrFootnote(PlacedGraphic::make(0, true).get(), 3);
    manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);
    for (const Ref<KRWPContainer>& container : manager->containers())
        container->setAnchoredRange({container->startCharIndex(), 0});
    KRWPContainer* found = manager->firstContainer();
    EXPECT_EQ(manager->findLocalBoundsForRange({3, 1}, &found), Rect::makeXYWH(50, 20, 0, 0));
    EXPECT_EQ(found, manager->lastContainer());

    // An anchored graphic's change is on the page of the container that places it.
    manager->firstContainer()->setAnchoredRange({0, 0});
    manager->containerAtIndex(1)->setAnchoredRange({0, 11});
    Ref<KRWPChange> deletion = addChange(6, {3, 1});
    manager->updateChangesForRange({0, 11}, 4, 0);
    EXPECT_EQ(deletion->pageIndex(), 5u);
    EXPECT_EQ(deletion->localBounds(), Rect::makeXYWH(40, -11, 0, 0));
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, TextPastAContainersEndIsAtItsBottomCentre)
{
    layOutThreeParagraphs();
    KRWPContainer* first = manager->firstContainer();
    EXPECT_EQ(manager->findLocalBoundsForRange({12, 2}, &first), Rect::makeXYWH(60, 40, 0, 0));
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, ASearchResultAnOutlineCutOffSitsAtTheEndOfTheLineBefore)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"));
    Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(10, 20, 200, 100), manager.get(), 0);
    manager->addContainer(container.get());
    manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);
    ASSERT_EQ(container->countLines(), 3u);
    // The outline shows the first paragraph and the last; the middle one is cut away.
    auto& lines = container->lineFragmentArray();
    const Rect firstLine = lines[0]->boundsRect();
    lines.erase(lines.begin() + 1);
    controller->setOutlinerOn(true);

    Ref<PlacedField> result = PlacedField::make(7);
    storage->addSmartField(result.get(), {12, 2});
    manager->updateSmartFieldsAndChangesForRange({0, storage->length()}, 0, 0);
    ASSERT_TRUE(result->local);
    EXPECT_EQ(*result->local, Rect::makeXYWH(firstLine.maxX() - 10, firstLine.minY() - 20, 0, firstLine.height()));
    controller->setOutlinerOn(false);
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, OutlineLineTruncationShowsOnlyTheChangesOnKeptLines)
{
    layOutThreeParagraphs();
    Ref<KRWPChange> kept = addChange(5, {0, 3});
    Ref<KRWPChange> cut = addChange(6, {6, 3});
    kept->setVisibleUI(false);
    KRWPLineFragment* line = manager->firstContainer()->lineFragmentAtIndex(0);
    line->setFlags(line->flags() | KRWPLineFragment::TruncatedOutline);
    line->setTruncatedRange({5, 5});
    manager->setLayoutConfigFlags(KRWPLayoutManager::OutlineMode);
    document->services.properties[kKRWPNLinesOutlinerProperty()] = Number::fromInt(1);

    manager->updateSmartFieldsAndChangesForRange({0, 10}, 4, 0);
    EXPECT_TRUE(kept->visibleUI());
    EXPECT_FALSE(cut->visibleUI());

    // Without truncation the refresh flag shows them all again.
    manager->setLayoutConfigFlags(0);
    manager->updateSmartFieldsAndChangesForRange({0, 10}, 4, KRWPLayoutManager::RefreshChangeVisibility);
    EXPECT_TRUE(cut->visibleUI());
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, ATextBoxRunPlacesFieldsEvenPastItsLastContainer)
{
    setUpText(QStringLiteral("Alpha one\nBeta two\nGamma three"), KRWPStorageKindTextBox);
    Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(10, 20, 100, 20), manager.get(), 0);
    manager->addContainer(container.get());
    Ref<PlacedField> shown = PlacedField::make();
    Ref<PlacedField> overflow = PlacedField::make();
    storage->addSmartField(shown.get(), {0, 5});
    storage->addSmartField(overflow.get(), {19, 5});

    manager->layoutAll(0);
    ASSERT_EQ(container->range(), (Range{0, 10}));
    ASSERT_TRUE(shown->local && overflow->local);
    EXPECT_EQ(*shown->local, offsetRect(container->rectForRange({0, 5}, true), -10, -20));
    // Text that did not fit is shown at the foot of the box.
    EXPECT_EQ(*overflow->local, Rect::makeXYWH(50, 20, 0, 0));
    EXPECT_EQ(fieldNotes.size(), 1u);
}

/// Numbers the page of every container it shows; 0 when it cannot say.
struct PageNumberDelegate : KRWPContainerDelegate {
    std::uint32_t pageNumberForContainer(KRWPContainer*) override { return number; }
    std::uint32_t number = 0;
};

TEST_F(KRWPLayoutManagerFieldGeometryTest, AContainerFindsItsPageByTheKindOfItsText)
{
    struct Case {
        const char* name;
        int kind;
        std::uint32_t delegatePageNumber;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"body text keeps its own page", KRWPStorageKindBody, 8, 2},
        {"a text box asks its delegate, 1-based", KRWPStorageKindTextBox, 8, 7},
        {"a table cell asks its delegate, 1-based", KRWPStorageKindCell, 1, 0},
        {"a delegate that cannot say", KRWPStorageKindTextBox, 0, std::uint32_t(Range::NotFound)},
        {"a footnote without paged layout", KRWPStorageKindFootnote, 8, std::uint32_t(Range::NotFound)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpText(QStringLiteral("Text"), c.kind);
        PageNumberDelegate delegate;
        delegate.number = c.delegatePageNumber;
        Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(0, 0, 100, 20), manager.get(), 0);
        container->setSectionIndex(0, 0, 0, 2);
        container->setDelegate(&delegate);
        manager->addContainer(container.get());
        EXPECT_EQ(container->findPageIndex(), c.expected);
        manager->cleanup();
    }
}

TEST_F(KRWPLayoutManagerFieldGeometryTest, TextOnAPageMasterIsPlacedOnTheFirstPageShowingIt)
{
    setUpText(QStringLiteral("Header text"), KRWPStorageKindTextBox);
    Ref<KRWPFrame> frame = KRWPFrame::createWithStylesheet(sheet.get());
    Ref<MasterOwner> owner = MasterOwner::make();
    frame->setOwner(owner.get());
    frame->setTransform(AffineTransform::translation(30, 400));
    Ref<KRWPContainer> container = KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 40), manager.get(), 0);
    container->setWPFrame(frame.get());
    manager->addContainer(container.get());
    manager->layoutAll(KRWPLayoutManager::NoSmartFieldUpdate);

    EXPECT_EQ(manager->pFindPageIndexIfContainerInMaster(container.get()), 9u);
    EXPECT_EQ(manager->pFindPageIndexIfContainerInMaster(nullptr), std::uint32_t(Range::NotFound));
    Ref<KRWPChange> change = addChange(5, {0, 6});
    manager->updateChangesForRange({0, storage->length()}, Range::NotFound, 0);
    EXPECT_EQ(change->pageIndex(), 9u);
    EXPECT_EQ(change->containerBounds(), Rect::makeXYWH(30, 400, 200, 40));
    container->setWPFrame(nullptr);
}

} // namespace
