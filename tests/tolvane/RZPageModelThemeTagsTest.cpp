#include "RZPageModel.h"

#include "RZArchivingTestSetup.h"
#include "RZDrawableInfoAdditions.h"
#include "RZDrawableStorage.h"
#include "RZNodeTestSupport.h"
#include "RZPageLayoutTestSupport.h"
#include "RZStorageTestDrawable.h"
#include "RZStylesheetAdditions.h"
#include "RZThemeTagInfo.h"
#include "RZThemeTagStorage.h"

#include "KRDDrawableAttachment.h"
#include "KRDShapeInfo.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUUndoManager.h"

#include "Array.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace themetagtest {

const QString kSetName = QStringLiteral("Test Theme/About Me");
const QString kTitleKey = QStringLiteral("generic-title-attributes");

/// A page of a document with undo, on a tag set of three tags that exists while it lives; it
/// counts the page's binding notifications.
class TaggedPage {
public:
    TaggedPage()
    {
        archivetest::ensureSiteArchiving();
        const Ref<Array> tags = Array::make({RZThemeTagInfo::initWithName(QStringLiteral("picture-1")),
                                             RZThemeTagInfo::initWithName(QStringLiteral("picture-2")),
                                             RZThemeTagInfo::initWithName(kTitleKey)});
        RZThemeTagStorage::instance().setThemeTags(tags.get(), kSetName);
        model = nodetest::TestDocumentModel::make();
        page = RZPageModel::createWithName(QStringLiteral("About Me"));
        model->append(page);
        page->setThemeTagSetName(kSetName);
        changes = NotificationCenter::defaultCenter().addObserver(
            RZPageModelThemeTaggedDrawablesChangedNotification, page.get(), [this](Notification&) { ++posted; });
        model->undo().removeAllActions();
    }
    ~TaggedPage()
    {
        model->undo().removeAllActions();
        RZThemeTagStorage::instance().setThemeTags(nullptr, kSetName);
    }

    /// The binding as one undo step.
    void bind(KRDDrawableInfo* drawable, const QString& tag)
    {
        model->undo().beginUndoGrouping();
        page->setDrawableForThemeTag(drawable, tag);
        model->undo().endUndoGrouping();
    }

    Ref<nodetest::TestDocumentModel> model;
    Ref<RZPageModel> page;
    NotificationToken changes;
    int posted = 0;
};

} // namespace themetagtest

using namespace themetagtest;

TEST(RZPageModelThemeTagsTest, BindingIsUndoneAndRedone)
{
    TaggedPage fixture;
    const Ref<RZStorageTestDrawable> picture = RZStorageTestDrawable::make();
    const QString tag = QStringLiteral("picture-2");

    fixture.bind(picture.get(), tag);
    EXPECT_EQ(fixture.posted, 1);
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), picture.get());
    EXPECT_EQ(fixture.page->themeTagForDrawable(picture.get()), tag);

    fixture.model->undo().undo();
    EXPECT_EQ(fixture.posted, 2);
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), nullptr);
    EXPECT_TRUE(fixture.page->themeTagForDrawable(picture.get()).isNull());

    fixture.model->undo().redo();
    EXPECT_EQ(fixture.posted, 3);
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), picture.get());

    // Binding another drawable and undoing gives the tag its previous drawable back.
    const Ref<RZStorageTestDrawable> other = RZStorageTestDrawable::make();
    fixture.bind(other.get(), tag);
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), other.get());
    EXPECT_TRUE(fixture.page->themeTagForDrawable(picture.get()).isNull());
    fixture.model->undo().undo();
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), picture.get());
    EXPECT_EQ(fixture.page->themeTagForDrawable(picture.get()), tag);
}

TEST(RZPageModelThemeTagsTest, BindingNothing)
{
    TaggedPage fixture;
    const QString tag = QStringLiteral("picture-1");

    // Nothing to nothing: no change, no notification, no undo step (outside a group, so that a
    // step would show).
    fixture.page->setDrawableForThemeTag(nullptr, tag);
    EXPECT_EQ(fixture.posted, 0);
    EXPECT_FALSE(fixture.model->undo().canUndo());

    const Ref<RZStorageTestDrawable> picture = RZStorageTestDrawable::make();
    fixture.bind(picture.get(), tag);
    fixture.bind(nullptr, tag);
    EXPECT_EQ(fixture.posted, 2);
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), nullptr);
    EXPECT_TRUE(fixture.page->themeTaggedNotOrdinaryTaggedDrawables()->isEmpty());

    fixture.model->undo().undo();
    EXPECT_EQ(fixture.page->drawableForThemeTag(tag), picture.get());
}

TEST(RZPageModelThemeTagsTest, TagsTheSetDoesNotKnowLeaveTheBindingsAlone)
{
    TaggedPage fixture;
    const Ref<RZStorageTestDrawable> picture = RZStorageTestDrawable::make();
    const testsupport::AssertionsAsInProgram asInProgram;
    const testsupport::CapturedLog log;
    fixture.page->setDrawableForThemeTag(picture.get(), QStringLiteral("no-such-tag"));
    fixture.page->setDrawableForThemeTag(picture.get(), QString());
    const QString messages = log.messages().join('\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Couldn't find a RZThemeTagInfo for tag name: no-such-tag")));
    EXPECT_TRUE(messages.contains(QStringLiteral("tagName is required")));
    EXPECT_EQ(fixture.posted, 0);
    EXPECT_TRUE(fixture.page->themeTagForDrawable(picture.get()).isNull());
    EXPECT_FALSE(fixture.model->undo().canUndo());
}

TEST(RZPageModelThemeTagsTest, TaggedDrawablesAnswerToTheirKeys)
{
    TaggedPage fixture;
    const Ref<RZStorageTestDrawable> title = RZStorageTestDrawable::make();
    pagelayouttest::bindTaggedDrawable(*fixture.page, kTitleKey, *title);

    // The set knows the title's key as a tag, but nothing is bound to it.
    EXPECT_EQ(fixture.page->drawableForThemeTag(kTitleKey), title.get());
    EXPECT_EQ(fixture.page->themeTagForDrawable(title.get()), kTitleKey);
    EXPECT_TRUE(fixture.page->themeTagForDrawable(nullptr).isNull());
    EXPECT_EQ(fixture.page->drawableForThemeTag(QStringLiteral("not-a-key")), nullptr);

    // A drawable bound to the tag wins over the key.
    const Ref<RZStorageTestDrawable> other = RZStorageTestDrawable::make();
    fixture.bind(other.get(), kTitleKey);
    EXPECT_EQ(fixture.page->drawableForThemeTag(kTitleKey), other.get());

    // Another set forgets every binding; the keys still answer.
    fixture.page->setThemeTagSetName(QStringLiteral("Another Set"));
    EXPECT_EQ(fixture.page->themeTagSetName(), QStringLiteral("Another Set"));
    EXPECT_EQ(fixture.page->drawableForThemeTag(kTitleKey), title.get());
    EXPECT_TRUE(fixture.page->themeTagForDrawable(other.get()).isNull());
    EXPECT_TRUE(fixture.page->themeTaggedNotOrdinaryTaggedDrawables()->isEmpty());
}

TEST(RZPageModelThemeTagsTest, ADrawableMovedToAnotherTag)
{
    TaggedPage fixture;
    const Ref<RZStorageTestDrawable> picture = RZStorageTestDrawable::make();
    fixture.bind(picture.get(), QStringLiteral("picture-1"));
    fixture.bind(picture.get(), QStringLiteral("picture-2"));
    EXPECT_EQ(fixture.page->themeTagForDrawable(picture.get()), QStringLiteral("picture-2"));
    // The first tag still names it; the drawable is listed once.
    EXPECT_EQ(fixture.page->drawableForThemeTag(QStringLiteral("picture-1")), picture.get());
    const Ref<MutableArray> bound = fixture.page->themeTaggedNotOrdinaryTaggedDrawables();
    ASSERT_EQ(bound->count(), 1u);
    EXPECT_EQ(bound->objectAtIndex(0).get(), picture.get());

    const Ref<RZStorageTestDrawable> title = RZStorageTestDrawable::make();
    pagelayouttest::bindTaggedDrawable(*fixture.page, kTitleKey, *title);
    const Ref<MutableArray> all = fixture.page->themeTaggedDrawables();
    ASSERT_EQ(all->count(), 2u);
    EXPECT_EQ(all->objectAtIndex(0).get(), picture.get());
    EXPECT_EQ(all->objectAtIndex(1).get(), title.get());
}

TEST(RZPageModelThemeTagsTest, UntaggedDrawablesIncludeThoseInText)
{
    TaggedPage fixture;
    RZDrawableStorage& storage = *fixture.page->drawableStorage();
    fixture.model->undo().disableUndoRegistration();
    KRSStylesheet* sheet = fixture.page->stylesheet();
    createAllDefaultGraphicStyles(*sheet, false);
    // Text is made with the stylesheet's default layout and paragraph styles.
    KRWPLayoutStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet, true, false);
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet, true, false);
    fixture.model->undo().enableUndoRegistration();

    const Ref<KRDShapeInfo> box = objectCast<KRDShapeInfo>(storage.textBoxDrawable(4));
    ASSERT_TRUE(box && box->textStorage());
    const Ref<KRDDrawableInfo> inlinePicture = storage.rectangleDrawable();
    ASSERT_TRUE(inlinePicture && inlinePicture->style());
    box->textStorage()->insertAttachmentOrFootnote(KRDDrawableAttachment::create(inlinePicture.get()).get(), 0);
    const Ref<RZStorageTestDrawable> title = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> themed = RZStorageTestDrawable::make();
    pagelayouttest::bindTaggedDrawable(*fixture.page, kTitleKey, *title);
    fixture.bind(themed.get(), QStringLiteral("picture-1"));
    for (KRDDrawableInfo* drawable : {static_cast<KRDDrawableInfo*>(box.get()), static_cast<KRDDrawableInfo*>(title.get()),
                                      static_cast<KRDDrawableInfo*>(themed.get())})
        storage.addDrawable(drawable, 1, nullptr);

    const Ref<MutableArray> untagged = fixture.page->untaggedDrawables();
    ASSERT_EQ(untagged->count(), 2u);
    EXPECT_EQ(untagged->objectAtIndex(0).get(), box.get());
    EXPECT_EQ(untagged->objectAtIndex(1).get(), inlinePicture.get());

    // A tagged drawable's inline drawables count with it: hidden outside the storage, their
    // styles must not look unused.
    const unsigned before = inlinePicture->style()->usageCount();
    retainTaggedDrawable(*box);
    EXPECT_EQ(inlinePicture->style()->usageCount(), before + 1);
    releaseTaggedDrawable(*box);
    EXPECT_EQ(inlinePicture->style()->usageCount(), before);
    const Ref<MutableArray> inlines = allInlineDrawables(*box);
    ASSERT_TRUE(inlines);
    EXPECT_EQ(inlines->count(), 1u);
    EXPECT_EQ(allInlineDrawables(*title), nullptr);
}

TEST(RZPageModelThemeTagsTest, TheSetNameIsRequired)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    const testsupport::AssertionsAsInProgram asInProgram;
    {
        const testsupport::CapturedLog log;
        EXPECT_TRUE(page->themeTagSetName().isNull());
        EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Asked for themeTagSetName before it was set")));
    }
    const testsupport::CapturedLog log;
    EXPECT_TRUE(page->pThemeTagSetNameDuringUnarchiving(true).isNull());
    EXPECT_FALSE(log.messages().join('\n').contains(QStringLiteral("Asked for themeTagSetName")));
}

TEST(RZPageModelThemeTagsTest, StolenTagDrawablesAreReplacedAsAWhole)
{
    TaggedPage fixture;
    EXPECT_EQ(fixture.page->drawablesWhoseThemeTagsWereStolen(), nullptr);
    const Ref<MutableDictionary> stolen = MutableDictionary::make();
    stolen->setObject(RZStorageTestDrawable::make(), QStringLiteral("picture-1"));
    fixture.page->setDrawablesWhoseThemeTagsWereStolen(stolen);
    EXPECT_EQ(fixture.page->drawablesWhoseThemeTagsWereStolen(), stolen.get());
    fixture.page->setDrawablesWhoseThemeTagsWereStolen(nullptr);
    EXPECT_EQ(fixture.page->drawablesWhoseThemeTagsWereStolen(), nullptr);
}

TEST(RZPageModelThemeTagsTest, ADrawableLeavingTheStorageLosesItsTag)
{
    TaggedPage fixture;
    RZDrawableStorage& storage = *fixture.page->drawableStorage();
    const Ref<RZStorageTestDrawable> themed = RZStorageTestDrawable::make();
    const Ref<RZStorageTestDrawable> title = RZStorageTestDrawable::make();
    pagelayouttest::bindTaggedDrawable(*fixture.page, kTitleKey, *title);
    fixture.model->undo().beginUndoGrouping();
    storage.addDrawable(themed.get(), 1, nullptr);
    storage.addDrawable(title.get(), 1, nullptr);
    fixture.page->setDrawableForThemeTag(themed.get(), QStringLiteral("picture-1"));
    fixture.page->setDrawableForThemeTag(title.get(), kTitleKey);
    fixture.model->undo().endUndoGrouping();

    fixture.model->undo().beginUndoGrouping();
    storage.removeDrawable(themed.get());
    storage.removeDrawable(title.get());
    fixture.model->undo().endUndoGrouping();
    EXPECT_TRUE(fixture.page->themeTagForDrawable(themed.get()).isNull());
    EXPECT_EQ(fixture.page->drawableForThemeTag(QStringLiteral("picture-1")), nullptr);
    // A tagged drawable taken out is only hidden: it keeps its key and its tag.
    EXPECT_EQ(fixture.page->themeTagForDrawable(title.get()), kTitleKey);
    EXPECT_EQ(fixture.page->drawableForThemeTag(kTitleKey), title.get());

    // Taking the removal back gives the tag back.
    fixture.model->undo().undo();
    EXPECT_EQ(fixture.page->drawableForThemeTag(QStringLiteral("picture-1")), themed.get());
}
