#include "KRDDrawableAttachment.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableRep.h"
#include "KRDDrawableStorage.h"
#include "TessaryArchiveTestSupport.h"

#include "KRWPController.h"
#include "KRWPControllerDelegate.h"
#include "KRWPContainer.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPLayoutManager.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"

#include "Array.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Number.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "String.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <mutex>
#include <vector>

namespace {

/// What a drawable, its storage and its attachment heard, in order.
QStringList gAttachmentTestHeard;

/// A drawable that inspects the geometry keys and holds the text storages it is given.
class AttachmentTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(AttachmentTestDrawable)
public:
    static Ref<AttachmentTestDrawable> make(const Point& position = Point())
    {
        Ref<AttachmentTestDrawable> drawable = Ref<AttachmentTestDrawable>::adopt(new AttachmentTestDrawable);
        drawable->initWithGeometry(KRDAffineGeometry::create(Size::make(10, 10), Size::make(10, 10), true, false,
            position, 0, false, false).get(), nullptr);
        return drawable;
    }
    bool acceptsNilStyles() const override { return true; }
    Ref<Set> inspectableProperties() const override { return geometryProperties(); }
    Ref<Set> mutableProperties() const override { return geometryProperties(); }
    void addTextStoragesToArray(MutableArray& array) const override
    {
        for (const Ref<KRWPStorage>& storage : storages)
            array.addObject(storage);
    }

    std::vector<Ref<KRWPStorage>> storages;

protected:
    AttachmentTestDrawable() = default;
    ~AttachmentTestDrawable() override = default;
};

/// An attachment that tells when it hears of its drawable.
class AttachmentTestAttachment : public KRDDrawableAttachment {
    TV_OBJECT(AttachmentTestAttachment)
public:
    static Ref<AttachmentTestAttachment> make(KRDDrawableInfo* drawable)
    {
        Ref<AttachmentTestAttachment> attachment = Ref<AttachmentTestAttachment>::adopt(new AttachmentTestAttachment);
        attachment->setDrawable(drawable);
        return attachment;
    }
    void drawablePropertiesChanged(KRDDrawableInfo&, const Set&) override { gAttachmentTestHeard << QStringLiteral("attachment"); }

protected:
    AttachmentTestAttachment() = default;
    ~AttachmentTestAttachment() override = default;
};

/// A table anchored in text: an attachment that shows no drawable.
class AttachmentTestTable : public KRWPAttachment {
    TV_OBJECT(AttachmentTestTable)
public:
    static Ref<AttachmentTestTable> make() { return Ref<AttachmentTestTable>::adopt(new AttachmentTestTable); }
    bool isPartitioned() const override { return true; }

protected:
    AttachmentTestTable() = default;
    ~AttachmentTestTable() override = default;
};

class AttachmentTestStorage : public KRDDrawableStorage {
public:
    AttachmentTestStorage() : center(NotificationCenter::make())
    {
        token = center->addObserver(KRDPropertiesChangedNotification, nullptr,
            [](Notification&) { gAttachmentTestHeard << QStringLiteral("posted"); });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return nullptr; }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }
    void drawablePropertiesChanged(KRDDrawableInfo&, const Set&) override { gAttachmentTestHeard << QStringLiteral("storage"); }

    Ref<NotificationCenter> center;
    NotificationToken token;
};

Ref<KRWPStorage> attachmentTestText(const QString& text)
{
    tessarytest::ensureTessaryArchiving();
    static Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    return KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
}

QStringList attachmentTestNames(const Array& objects)
{
    QStringList names;
    for (const Ref<Object>& object : objects)
        names << object->className();
    return names;
}

/// The delegate of a text box whose lock the test sets.
class AttachmentTestTextBox : public Object, public KRWPControllerDelegate {
    TV_OBJECT(AttachmentTestTextBox)
public:
    static Ref<AttachmentTestTextBox> make() { return Ref<AttachmentTestTextBox>::adopt(new AttachmentTestTextBox); }
    bool controllerIsLocked(KRWPController*) const override { return locked; }

    bool locked = false;

protected:
    AttachmentTestTextBox() = default;
    ~AttachmentTestTextBox() override = default;
};

/// The view of a drawable in text.
class WrappedTestRep : public KRDDrawableRep {
    TV_OBJECT(WrappedTestRep)
public:
    static void registerFactory()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            staticClass().setFactory([] { return Ref<Object>(Ref<WrappedTestRep>::adopt(new WrappedTestRep)); });
        });
    }

protected:
    WrappedTestRep() = default;
    ~WrappedTestRep() override = default;
};

/// A drawable 80 × 40 whose text wrap the test sets.
class WrappedTestDrawable : public AttachmentTestDrawable {
    TV_OBJECT(WrappedTestDrawable)
public:
    static Ref<WrappedTestDrawable> make(Ref<KRWPExternalTextWrap> wrap)
    {
        Ref<WrappedTestDrawable> drawable = Ref<WrappedTestDrawable>::adopt(new WrappedTestDrawable);
        drawable->initWithGeometry(KRDAffineGeometry::create(Size::make(80, 40), Size::make(80, 40), true, false,
            Point(), 0, false, false).get(), nullptr);
        drawable->wrap = std::move(wrap);
        return drawable;
    }
    Ref<Object> valueForProperty(const QString& key) const override
    {
        return key == KRWPExternalTextWrapProperty() ? Ref<Object>(wrap) : AttachmentTestDrawable::valueForProperty(key);
    }
    const Class& preferredRepClass() const override
    {
        WrappedTestRep::registerFactory();
        return WrappedTestRep::staticClass();
    }

    Ref<KRWPExternalTextWrap> wrap;

protected:
    WrappedTestDrawable() = default;
    ~WrappedTestDrawable() override = default;
};

} // namespace

TV_DEFINE_CLASS(AttachmentTestTextBox, Object)
TV_DEFINE_CLASS(AttachmentTestDrawable, KRDDrawableInfo)
TV_DEFINE_CLASS(AttachmentTestAttachment, KRDDrawableAttachment)
TV_DEFINE_CLASS(AttachmentTestTable, KRWPAttachment)
TV_DEFINE_CLASS(WrappedTestDrawable, AttachmentTestDrawable)
TV_DEFINE_CLASS(WrappedTestRep, KRDDrawableRep)

TEST(KRDDrawableAttachmentTest, ADrawableInTextIsHeldByItsAttachmentAndPlacedByNoContainer)
{
    AttachmentTestStorage storage;
    const Ref<AttachmentTestDrawable> drawable = AttachmentTestDrawable::make(Point::make(5, 6));
    drawable->setStorage(&storage);
    gAttachmentTestHeard.clear();
    Ref<AttachmentTestAttachment> attachment = AttachmentTestAttachment::make(drawable.get());
    EXPECT_TRUE(gAttachmentTestHeard.isEmpty()) << "being placed in text is announced by the text, not the drawable";
    EXPECT_EQ(drawable->owningAttachment(), attachment.get());
    EXPECT_TRUE(drawable->isAttached());
    EXPECT_EQ(drawable->containingInfo(), nullptr);
    EXPECT_EQ(drawable->geometricContainer(), nullptr);
    EXPECT_EQ(drawable->position(), Point::make(5, 6));
    EXPECT_EQ(attachment->drawable(), drawable.get());

    // The attachment hears once, after the storage, never as a container in the group's place.
    drawable->setPosition(Point::make(7, 8));
    EXPECT_EQ(gAttachmentTestHeard, (QStringList{QStringLiteral("storage"), QStringLiteral("posted"), QStringLiteral("attachment")}));

    const Ref<AttachmentTestDrawable> replacement = AttachmentTestDrawable::make();
    attachment->setDrawable(replacement.get());
    EXPECT_FALSE(drawable->isAttached()) << "a drawable let go no longer points at the attachment";
    EXPECT_EQ(replacement->owningAttachment(), attachment.get());
    attachment = nullptr;
    EXPECT_EQ(replacement->owningAttachment(), nullptr) << "an attachment that goes leaves no link behind";
}

TEST(KRDDrawableAttachmentTest, ExtraInformationMovedToTheSharedNamespaceInTheSeventhGeneration)
{
    tessarytest::ensureTessaryArchiving();
    const struct {
        KRAVersion version;
        const char* prefix;
    } cases[] = {{62005052000ULL, "mw"}, {69999999999ULL, "mw"}, {KRA07MinimumDocumentVersion, "kr"}, {92008102400ULL, "kr"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.version);
        const xmlNsPtr ns = KRDDrawableAttachment::extraInfoNamespaceForVersion(row.version);
        ASSERT_NE(ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(ns->prefix), row.prefix);
    }
}

TEST(KRDDrawableAttachmentTest, DrawablesAndTablesAreFoundInsideTextStorages)
{
    const Ref<AttachmentTestDrawable> first = AttachmentTestDrawable::make();
    const Ref<AttachmentTestDrawable> second = AttachmentTestDrawable::make();
    const Ref<AttachmentTestTable> table = AttachmentTestTable::make();
    const Ref<KRWPAttachment> plain = KRWPAttachment::make();
    const Ref<KRDDrawableAttachment> firstAttachment = KRDDrawableAttachment::create(first.get());
    const Ref<KRDDrawableAttachment> empty = KRDDrawableAttachment::create();
    const Ref<KRDDrawableAttachment> secondAttachment = KRDDrawableAttachment::create(second.get());

    const Ref<KRWPStorage> text = attachmentTestText(QStringLiteral("ab"));
    text->insertAttachmentOrFootnote(firstAttachment.get(), 0);
    text->insertAttachmentOrFootnote(plain.get(), 2);
    text->insertAttachmentOrFootnote(table.get(), 4);
    text->insertAttachmentOrFootnote(empty.get(), 5);
    const Ref<KRWPStorage> caption = attachmentTestText(QStringLiteral("c"));
    caption->insertAttachmentOrFootnote(secondAttachment.get(), 1);
    ASSERT_EQ(text->attachmentCount(), 4u);

    const Ref<Array> storages = Array::make({text, caption});
    EXPECT_EQ(attachmentTestNames(*KRDDrawableInfo::drawablesWithinTextStorages(*storages, &AttachmentTestTable::staticClass())),
        (QStringList{QStringLiteral("AttachmentTestDrawable"), QStringLiteral("AttachmentTestTable"),
            QStringLiteral("AttachmentTestDrawable")}));
    const Ref<MutableArray> withoutTables = KRDDrawableInfo::drawablesWithinTextStorages(*storages, nullptr);
    ASSERT_EQ(withoutTables->count(), 2u);
    EXPECT_EQ(withoutTables->objectAtIndex(0).get(), first.get());
    EXPECT_EQ(withoutTables->objectAtIndex(1).get(), second.get());

    // Two drawables sharing a text count its drawables once.
    const Ref<AttachmentTestDrawable> holder = AttachmentTestDrawable::make();
    holder->storages = {text, caption};
    const Ref<AttachmentTestDrawable> sharer = AttachmentTestDrawable::make();
    sharer->storages = {text};
    const Ref<MutableArray> within = KRDDrawableInfo::drawablesWithinDrawables(
        *Array::make({holder, sharer, str(QStringLiteral("not a drawable"))}), &AttachmentTestTable::staticClass());
    EXPECT_EQ(within->count(), 3u);
    EXPECT_EQ(KRDDrawableInfo::drawablesWithinDrawables(*Array::make({}), nullptr)->count(), 0u);

    const Ref<MutableArray> collected = MutableArray::make();
    const Ref<MutableSet> seen = MutableSet::make();
    seen->addObject(caption);
    KRDDrawableInfo::addTextStoragesForDrawable(*holder, *collected, seen.get());
    ASSERT_EQ(collected->count(), 1u) << "a storage already in the exclusion set is passed over";
    EXPECT_EQ(collected->objectAtIndex(0).get(), text.get());
    EXPECT_TRUE(seen->containsObject(text.get()));
}

TEST(KRDDrawableAttachmentTest, ADrawableInLockedTextIsLockedAndTurnsAboutItsPosition)
{
    const Ref<AttachmentTestDrawable> drawable = AttachmentTestDrawable::make(Point::make(5, 6));
    drawable->setRelativeGeometry(*KRDAffineGeometry::create(Size::make(20, 10), Size::make(20, 10), true, false,
        Point::make(5, 6), 0, false, false));
    const Ref<KRDDrawableAttachment> attachment = KRDDrawableAttachment::create(drawable.get());
    const Ref<KRWPStorage> text = attachmentTestText(QStringLiteral("ab"));
    const Ref<KRWPController> controller = KRWPController::create(text.get());
    const Ref<AttachmentTestTextBox> box = AttachmentTestTextBox::make();
    controller->setDelegate(box.get());
    text->insertAttachmentOrFootnote(attachment.get(), 1);
    ASSERT_EQ(attachment->parentStorage(), text.get());

    EXPECT_FALSE(drawable->isLocked());
    box->locked = true;
    EXPECT_TRUE(drawable->isLocked()) << "locked text locks what it holds";
    EXPECT_FALSE(drawable->isUserModifiable());
    box->locked = false;
    EXPECT_TRUE(drawable->isUserModifiable());

    drawable->setValue(Number::fromFloat(90), KRDAngleProperty);
    EXPECT_FLOAT_EQ(drawable->angleInDegrees(), 90);
    EXPECT_EQ(drawable->position(), Point::make(5, 6)) << "in text the drawable keeps its place on the line";

    const Ref<AttachmentTestDrawable> loose = AttachmentTestDrawable::make();
    loose->setRelativeGeometry(*KRDAffineGeometry::create(Size::make(20, 10), Size::make(20, 10), true, false,
        Point::make(5, 6), 0, false, false));
    loose->setValue(Number::fromFloat(90), KRDAngleProperty);
    EXPECT_EQ(loose->bounds(), Rect::makeXYWH(10, 1, 10, 20)) << "outside text it turns about its centre";
}

TEST(KRDDrawableAttachmentTest, LayoutSeesAFloatingDrawableThroughItsTextWrap)
{
    struct Case {
        const char* name;
        bool inlineWrap;
        float margin;
        Size maximum;
        Size expected;
    };
    // The drawable is 80 × 40.
    const std::vector<Case> cases = {
        {"inline, fits", false, 5, Size{100, 100}, Size{80, 40}},
        {"inline, halved to fit", false, 5, Size{40, 100}, Size{40, 20}},
        {"floating, loses twice its gutter", true, 5, Size{50, 100}, Size{40, 20}},
        {"floating, a gutter wider than the room leaves 1", true, 30, Size{50, 100}, Size{1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<WrappedTestDrawable> drawable =
            WrappedTestDrawable::make(KRWPExternalTextWrap::make(0, false, c.inlineWrap, 1, 0, 0, c.margin, 0));
        Ref<KRDDrawableAttachment> attachment = KRDDrawableAttachment::create(drawable.get());
        KRWPDrawableAttachment* inText = attachment.get();
        EXPECT_EQ(attachment->isAnchored(), c.inlineWrap);
        EXPECT_EQ(attachment->textWrap(), drawable->wrap.get());
        EXPECT_EQ(attachment->wrapGutter(), c.inlineWrap ? c.margin : 0);
        inText->scaleToAlmostMaximumSize(c.maximum, nullptr, nullptr);
        EXPECT_EQ(inText->attachmentSize(), c.expected);
    }
    const Ref<AttachmentTestDrawable> plain = AttachmentTestDrawable::make();
    EXPECT_FALSE(KRDDrawableAttachment::create(plain.get())->isAnchored()) << "no text wrap, no floating";
}

TEST(KRDDrawableAttachmentTest, EachLayoutManagerPlacesTheDrawableOnItsOwn)
{
    Ref<KRWPStorage> text = attachmentTestText(QStringLiteral("x"));
    Ref<KRWPController> controller = KRWPController::create(text.get());
    Ref<KRWPLayoutManager> screen = KRWPLayoutManager::create(controller.get());
    Ref<KRWPLayoutManager> print = KRWPLayoutManager::create(controller.get());
    Ref<KRWPContainer> onScreen = KRWPContainer::create(Rect::makeXYWH(0, 0, 100, 100), screen.get(), 0);
    Ref<KRWPContainer> onPaper = KRWPContainer::create(Rect::makeXYWH(0, 0, 100, 100), print.get(), 0);
    const Ref<WrappedTestDrawable> drawable =
        WrappedTestDrawable::make(KRWPExternalTextWrap::make(0, false, true, 1, 0, 0, 4, 0));
    Ref<KRDDrawableAttachment> attachment = KRDDrawableAttachment::create(drawable.get());

    EXPECT_EQ(attachment->frameInContainer(onScreen.get()), Rect::zero()) << "not placed yet";
    EXPECT_EQ(attachment->erasableBoundsInContainer(onScreen.get(), 0), Rect::zero());
    attachment->setPosition(Point::make(10, 20), onScreen.get(), 0);
    EXPECT_EQ(attachment->frameInContainer(onScreen.get()), Rect::makeXYWH(10, 20, 80, 40));
    EXPECT_EQ(attachment->erasableBoundsInContainer(onScreen.get(), 0), Rect::makeXYWH(-2, 8, 104, 64))
        << "room for the handles";
    EXPECT_EQ(attachment->frameInContainer(onPaper.get()), Rect::zero()) << "the other manager has not placed it";
    attachment->setPosition(Point::make(1, 2), onPaper.get(), 0);
    EXPECT_EQ(attachment->frameInContainer(onScreen.get()).origin, Point::make(10, 20));
    EXPECT_EQ(attachment->frameInContainer(onPaper.get()).origin, Point::make(1, 2));
    EXPECT_THROW(attachment->setPosition(Point::make(1, 2), nullptr, 0), Exception) << "reported without a container";

    // Text wraps around the drawable's one view, in whichever container.
    Object* rep = attachment->drawableRepForContainer(onScreen.get());
    ASSERT_TRUE(dynamic_cast<WrappedTestRep*>(rep));
    EXPECT_EQ(attachment->drawableRepForContainer(onPaper.get()), rep);
    screen->cleanup();
    print->cleanup();
    text->setController(nullptr);
}
