#include "KRWPFrame.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPChange.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPFrameOwner.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPAttributeTableTypes.h"

#include "KRSStylesheet.h"

#include "BezierPath.h"
#include "Dictionary.h"
#include "String.h"

#include "KRYSession.h"

#include "CalendarDate.h"

#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace scriveltest;

namespace {

/// Logs the frame's calls and answers a fixed width limit when given one.
class FrameTestDelegate : public KRWPFrameDelegate {
public:
    Size frameWillResize(KRWPFrame&, Size size, int alignment) override
    {
        log << QStringLiteral("will %1x%2 a%3").arg(size.width).arg(size.height).arg(alignment);
        if (widthLimit > 0 && size.width > widthLimit)
            size.width = widthLimit;
        return size;
    }
    void frameDidResize(KRWPFrame&, Size size, int) override
    {
        log << QStringLiteral("did %1x%2").arg(size.width).arg(size.height);
    }
    void frameWillLayoutText(KRWPFrame& frame) override
    {
        log << QStringLiteral("willLayout");
        layingOut = frame.layoutManager()->doingLayout();
    }
    void frameDidLayoutText(KRWPFrame&) override { log << QStringLiteral("didLayout"); }
    void layoutStyleChangedForFrame(KRWPFrame&) override { log << QStringLiteral("layoutStyle"); }

    QStringList log;
    float widthLimit = 0;
    bool layingOut = true;
};

Ref<KRWPFrame> frameTestFrame(KRSStylesheet* sheet)
{
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet, true, false);
    return KRWPFrame::createWithStylesheet(sheet);
}

/// Knows the page of the frame it holds.
class PagedFrameOwner : public Object, public KRWPFrameOwner {
    TV_OBJECT(PagedFrameOwner)
public:
    static Ref<PagedFrameOwner> make() { return Ref<PagedFrameOwner>::adopt(new PagedFrameOwner); }
    std::optional<std::uint32_t> pageNumberForContainer(KRWPContainer*) override { return page; }
    BezierPath* interiorWrapPath() override { return outline.get(); }
    void layoutManagerChangedForFrame(KRWPFrame&) override { ++managerChanges; }
    std::optional<std::uint32_t> page;
    int managerChanges = 0;
    Ref<BezierPath> outline;

protected:
    PagedFrameOwner() = default;
    ~PagedFrameOwner() override = default;
};

} // namespace

TV_DEFINE_CLASS(PagedFrameOwner, Object)

TEST(KRWPFrameTest, ANewFrameOwnsAnEmptyTextWithItsControllerAndStartsWithLayoutOff)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    ASSERT_TRUE(frame->storage());
    EXPECT_EQ(frame->storage()->length(), 0u);
    EXPECT_EQ(frame->storage()->wpKind(), KRWPStorageKindTextBox);
    ASSERT_TRUE(frame->controller());
    EXPECT_EQ(frame->controller()->storage(), frame->storage());
    ASSERT_TRUE(frame->layoutManager());
    ASSERT_EQ(frame->layoutManager()->containers().size(), 1u);
    EXPECT_EQ(frame->layoutManager()->containers()[0].get(), frame->container());
    EXPECT_EQ(frame->getLayoutStyle(), sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    EXPECT_TRUE(frame->isLayoutDisabled());

    FrameTestDelegate delegate;
    frame->setDelegate(&delegate);
    EXPECT_FALSE(frame->layoutWithFlags(1)) << "no layout before text services enable it";
    frame->setDisableLayout(false);
    EXPECT_FALSE(frame->layoutWithFlags(0));
    EXPECT_FALSE(frame->layoutWithFlags(1)) << "an empty frame without a paragraph fill has nothing to lay out";
    EXPECT_TRUE(delegate.log.isEmpty());
    testsupport::pinTextLayoutFonts();
    KRWPParagraphStyle::registerClass();
    frame->setSize(Size::make(100, 50));
    frame->storage()->insertString(QStringLiteral("one\ntwo"), 0);
    frame->storage()->addObject(makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12),
                                kParagraphTable, {0, frame->storage()->totalLength()});
    EXPECT_TRUE(frame->layoutWithFlags(0));
    EXPECT_EQ(delegate.log.mid(0, 1), QStringList{QStringLiteral("willLayout")});
    EXPECT_EQ(delegate.log.last(), QStringLiteral("didLayout"));
    EXPECT_TRUE(delegate.layingOut) << "the pass is running while the delegate hears of it";
    EXPECT_FALSE(frame->layoutManager()->doingLayout());

    EXPECT_EQ(frame->paragraphCount(), 2u);
    EXPECT_EQ(frame->paragraphRangeAtParIndex(1).location, 4u);
    EXPECT_EQ(frame->rangeIncludingTextPastLastFrame().length, 7u) << "the only frame shows all the text";
}

TEST(KRWPFrameTest, TheFrameFollowsItsTextOnlyWhereItsAutoSizeFlagsAllow)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    struct Case {
        const char* name;
        std::uint32_t flags;
        Size text;
        Size expected;
    };
    const Case cases[] = {
        {"off", 0, {150, 80}, {100, 50}},
        {"vertical grows and shrinks", 3, {150, 80}, {100, 80}},
        {"vertical shrinks", 3, {150, 20}, {100, 20}},
        {"vertical grows only", 1, {150, 20}, {100, 50}},
        {"horizontal", 12, {150, 80}, {150, 50}},
        {"both, down to the minimum", 15, {10, 10}, {36, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
        frame->setSize(Size::make(100, 50));
        frame->setMinimumSize(Size::make(36, 0));
        frame->setAutoSizeFlags(c.flags);
        FrameTestDelegate delegate;
        frame->setDelegate(&delegate);
        EXPECT_EQ(frame->textDidNeedSize(c.text, 1), !(c.expected == Size::make(100, 50)));
        EXPECT_EQ(frame->size(), c.expected);
        EXPECT_EQ(frame->boundingTextSize(1), c.text);
        if (!(c.expected == Size::make(100, 50)))
            EXPECT_EQ(delegate.log.size(), 2) << delegate.log.join('|').toStdString();
    }

    // The delegate's answer is the size the frame takes.
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    frame->setSize(Size::make(100, 50));
    frame->setAutoSizeFlags(12);
    FrameTestDelegate delegate;
    delegate.widthLimit = 120;
    frame->setDelegate(&delegate);
    EXPECT_TRUE(frame->textDidNeedSize(Size::make(200, 50), 1));
    EXPECT_EQ(frame->size(), Size::make(120, 50));
    EXPECT_EQ(delegate.log, (QStringList{QStringLiteral("will 200x50 a1"), QStringLiteral("did 120x50")}));
    delegate.log.clear();
    EXPECT_FALSE(frame->textDidNeedSize(Size::make(200, 50), 1)) << "refused again: nothing changes";
    EXPECT_EQ(delegate.log, QStringList{QStringLiteral("will 200x50 a1")});

}

TEST(KRWPFrameTest, PageMarksGoOnlyToTheChangesInTheRange)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    KRWPStorage* storage = frame->storage();
    storage->insertString(QStringLiteral("abcdefgh"), 0);
    Ref<KRWPChange> first = KRWPChange::create(nullptr, nullptr, 5, 0, storage, 0);
    Ref<KRWPChange> second = KRWPChange::create(nullptr, nullptr, 5, 0, storage, 0);
    storage->addObjectByClass(first.get(), kCTInsertionsTableClass, {0, 2});
    storage->addObjectByClass(second.get(), kCTInsertionsTableClass, {6, 2});
    // The frame's manager has no controller, so no document to tell: the changes are placed
    // directly.
    frame->layoutManager()->updateChangesForRange({0, 4}, 3, 0);
    EXPECT_EQ(first->pageIndex(), 3u);
    EXPECT_EQ(second->pageIndex(), std::uint32_t(Range::NotFound));
}

TEST(KRWPFrameTest, AFrameWritesItsLayoutStyleAndTextIntoItsOwnersElement)
{
    scriveltest::ensureTextArchiving();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    frame->storage()->insertString(QStringLiteral("one\ntwo"), 0);

    scriveltest::ValueDocument document;
    const QByteArray written = document.write(frame.get());
    EXPECT_TRUE(written.contains("kr:layoutstyle=\"" + KRWPLayoutStyle::defaultStyleIdentifier().toUtf8() + "\""))
        << written.constData();
    EXPECT_TRUE(written.contains("<kr:text-storage"));

    Ref<KRWPFrame> read = objectCast<KRWPFrame>(document.read(written, KRWPFrame::staticClass()));
    ASSERT_TRUE(read) << written.constData();
    ASSERT_TRUE(read->storage());
    EXPECT_EQ(read->storage()->stringWithoutNullTerminator(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(read->controller());
    EXPECT_EQ(read->layoutManager()->containers().size(), 1u);
    ASSERT_TRUE(read->layoutStyle());
    EXPECT_EQ(read->layoutStyle()->identifier(), KRWPLayoutStyle::defaultStyleIdentifier());

    // A style the stylesheet does not know is replaced by its default, with two log lines.
    QByteArray unknown = written;
    unknown.replace("kr:layoutstyle=\"" + KRWPLayoutStyle::defaultStyleIdentifier().toUtf8() + "\"",
                    "kr:layoutstyle=\"no-such-style\"");
    scriveltest::ValueDocument other;
    testsupport::CapturedLog log;
    Ref<KRWPFrame> defaulted = objectCast<KRWPFrame>(other.read(unknown, KRWPFrame::staticClass()));
    ASSERT_TRUE(defaulted);
    EXPECT_TRUE(defaulted->layoutStyle());
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Unable to find layout style \"no-such-style\"")))
        << log.messages().join('\n').toStdString();

}

TEST(KRWPFrameTest, EveryInitializerButTheBareOneGrowsAndShrinksItsHeight)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> made = frameTestFrame(sheet.get());
    struct Case {
        const char* name;
        Ref<KRWPFrame> frame;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"bare", KRWPFrame::make(), 0},
        {"with a stylesheet", KRWPFrame::createWithStylesheet(sheet.get()), 3},
        {"with a cell's stylesheet", KRWPFrame::createWithStylesheet(sheet.get(), KRWPStorageKindCell), 3},
        {"with a storage", KRWPFrame::createWithStorage(made->storage()), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.frame);
        EXPECT_EQ(c.frame->autoSizeFlags(), c.flags);
        ASSERT_TRUE(c.frame->container());
        EXPECT_EQ(c.frame->container()->autoSizeFlags(), c.flags);
        EXPECT_EQ(c.frame->container()->delegate(), c.frame.get());
        EXPECT_EQ(c.frame->cellID(), (KRWPFrame::CellID{0xFFFF, 0xFFFF}));
        EXPECT_TRUE(c.frame->editable());
        EXPECT_TRUE(c.frame->interactive());
    }
    EXPECT_EQ(made->storage()->frameCount(), 2u) << "two frames show the storage";

    testsupport::CapturedLog log;
    EXPECT_FALSE(KRWPFrame::createWithStylesheet(nullptr));
    Ref<KRSStylesheet> other = makeStylesheet();
    KRWPLayoutStyle::ensureStylesInStylesheet(other.get(), true, false);
    auto* otherLayout = objectCast<KRWPLayoutStyle>(other->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    KRSStyle* paragraph = made->storage()->paragraphStyleAtCharIndex(0);
    ASSERT_TRUE(otherLayout && paragraph);
    EXPECT_FALSE(KRWPFrame::create(otherLayout, paragraph, KRWPStorageKindTextBox)) << "styles of two stylesheets";
    const QString logged = log.messages().join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("KRWPFrame init with nil stylesheet"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("KRWPFrame init with bad stylesheet"))) << logged.toStdString();
}

TEST(KRWPFrameTest, TheStorageCountsTheFramesThatShowIt)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> first = frameTestFrame(sheet.get());
    const Ref<KRWPStorage> text = Ref<KRWPStorage>::retain(first->storage());
    EXPECT_EQ(text->frameCount(), 1u);
    {
        Ref<KRWPFrame> second = KRWPFrame::createWithStorage(text.get(), first->layoutManager());
        EXPECT_EQ(text->frameCount(), 2u);
        EXPECT_EQ(second->previousLink(), first.get()) << "made on the manager, it follows the last frame";
        EXPECT_EQ(first->nextLink(), second.get());
        EXPECT_EQ(second->container()->containerIndex(), 1u);
        EXPECT_FALSE(first->isOverfull()) << "a frame with a frame after it is never overfull";
        first->unlinkBefore(false);
    }
    EXPECT_EQ(text->frameCount(), 1u);

    Ref<KRWPFrame> replaced = frameTestFrame(sheet.get());
    Ref<KRWPStorage> elsewhere = Ref<KRWPStorage>::retain(replaced->storage());
    replaced->setStorage(text.get());
    EXPECT_EQ(replaced->storage(), text.get());
    EXPECT_EQ(text->frameCount(), 2u);
    EXPECT_EQ(elsewhere->frameCount(), 0u);
}

TEST(KRWPFrameTest, AnEmptyFrameIsLaidOutForAParagraphFillOrWhenForced)
{
    testsupport::pinTextLayoutFonts();
    Ref<KRSStylesheet> sheet = makeLayoutStylesheet(nullptr);
    auto* layout = objectCast<KRWPLayoutStyle>(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    KRWPParagraphStyle* plain = makeFontParagraphStyle(sheet.get(), QStringLiteral("plain"), QStringLiteral("DejaVuSans"), 12);
    KRWPParagraphStyle* filled = makeFontParagraphStyle(sheet.get(), QStringLiteral("filled"), QStringLiteral("DejaVuSans"),
                                                        12, {{KRWPFillProperty(), str(QStringLiteral("fill"))}});
    const struct {
        KRWPParagraphStyle* style;
        bool laidOut;
    } cases[] = {{plain, false}, {filled, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.laidOut);
        Ref<KRWPFrame> frame = KRWPFrame::create(layout, c.style, KRWPStorageKindTextBox);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->storage()->paragraphStyleAtCharIndex(0), c.style);
        frame->setSize(Size::make(100, 40));
        frame->setDisableLayout(false);
        EXPECT_EQ(frame->layoutWithFlags(0), c.laidOut);
        EXPECT_EQ(frame->hasBeenLaidOut(), c.laidOut);
        frame->forceFirstLayoutIfNecessary();
        EXPECT_TRUE(frame->hasBeenLaidOut());
        EXPECT_EQ(frame->range(), (Range{0, 0}));
    }
}

TEST(KRWPFrameTest, TheLayoutStyleIsNeverNoneAndCountsItsUse)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    KRWPLayoutStyle* style = frame->layoutStyle();
    ASSERT_TRUE(style);
    const unsigned uses = style->usageCount();
    FrameTestDelegate delegate;
    frame->setDelegate(&delegate);
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        frame->setLayoutStyle(nullptr);
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Cannot set layoutStyle to nil")));
        frame->adoptStylesheet(sheet.get(), nullptr);
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("requires a valid styleMap")));
    }
    EXPECT_EQ(frame->layoutStyle(), style);
    EXPECT_TRUE(delegate.log.isEmpty());
    Ref<KRSStyle> made = sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                   QStringLiteral("layout-other"), QString(), nullptr, false);
    auto* other = objectCast<KRWPLayoutStyle>(made.get());
    ASSERT_TRUE(other);
    const unsigned otherUses = other->usageCount();
    frame->setLayoutStyle(other);
    EXPECT_EQ(style->usageCount(), uses - 1);
    EXPECT_EQ(other->usageCount(), otherUses + 1);
    EXPECT_EQ(delegate.log, QStringList{QStringLiteral("layoutStyle")});
    frame->setDelegate(nullptr);
}

TEST(KRWPFrameTest, ATextBoxIsOnThePageItsOwnerNames)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    EXPECT_EQ(frame->container()->findPageIndex(), 0x7FFFFFFFu) << "no owner, no page";
    Ref<PagedFrameOwner> owner = PagedFrameOwner::make();
    frame->setOwner(owner.get());
    EXPECT_EQ(frame->container()->findPageIndex(), 0x7FFFFFFFu) << "an owner that cannot say";
    owner->page = 0x7FFFFFFF;
    EXPECT_EQ(frame->container()->findPageIndex(), 0x7FFFFFFFu) << "nor can an owner answering not found";
    owner->page = 3;
    EXPECT_EQ(frame->container()->findPageIndex(), 2u);
    EXPECT_EQ(frame->drawableOwner(), owner.get());
    EXPECT_EQ(frame->topmostDrawableOwner(), owner.get());
    frame->setOwner(nullptr);
}

TEST(KRWPFrameTest, LayoutGoesThroughTheControllerWhichDefersItToTheEndOfAnEdit)
{
    testsupport::pinTextLayoutFonts();
    Ref<KRSStylesheet> sheet = makeLayoutStylesheet(nullptr);
    auto* layout = objectCast<KRWPLayoutStyle>(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    Ref<KRWPFrame> frame = KRWPFrame::create(
        layout, makeFontParagraphStyle(sheet.get(), QStringLiteral("body"), QStringLiteral("DejaVuSans"), 12),
        KRWPStorageKindTextBox);
    ASSERT_TRUE(frame);
    frame->setSize(Size::make(200, 40));
    frame->storage()->insertString(QStringLiteral("deferred"), 0);
    Ref<KRWPFrame> sharing = KRWPFrame::createWithStorage(frame->storage(), frame->layoutManager());
    EXPECT_TRUE(sharing->isLayoutDisabled()) << "the frames of one text share the setting";
    frame->setDisableLayout(false);
    EXPECT_FALSE(sharing->isLayoutDisabled());

    KRWPController* editor = frame->controller();
    editor->beginEditing();
    EXPECT_TRUE(frame->layoutWithFlags(0));
    EXPECT_EQ(frame->container()->countLines(), 0u) << "inside an edit the range only joins the edit range";
    EXPECT_EQ(editor->editRange(), (Range{0, 8}));
    editor->endEditing();
    EXPECT_EQ(frame->container()->countLines(), 1u);
    EXPECT_EQ(frame->range(), (Range{0, 8}));
    EXPECT_EQ(sharing->range(), (Range{8, 0})) << "nothing is left for the second frame";
    sharing->unlinkBefore(true);
}

TEST(KRWPFrameTest, TheOwnersOutlineIsGivenInTheFramesCoordinates)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    Ref<PagedFrameOwner> owner = PagedFrameOwner::make();
    frame->setOwner(owner.get());
    EXPECT_FALSE(frame->interiorWrapPathForContainer(frame->container())) << "an owner without an outline";
    owner->outline = BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 20, 30, 40));
    frame->setTransform(AffineTransform::translation(10, 20));
    BezierPath* path = frame->interiorWrapPathForContainer(frame->container());
    ASSERT_TRUE(path);
    EXPECT_NE(path, owner->outline.get()) << "a copy, so the owner's outline stays as it is";
    EXPECT_EQ(path->bounds(), Rect::makeXYWH(0, 0, 30, 40));
    EXPECT_EQ(owner->outline->bounds(), Rect::makeXYWH(10, 20, 30, 40));
    frame->setOwner(nullptr);
}

TEST(KRWPFrameTest, FramesAreEqualWithOneStorageLinkableFlagEditableFlagAndLayoutStyle)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPFrame> frame = frameTestFrame(sheet.get());
    Ref<KRWPFrame> same = KRWPFrame::createWithStorage(frame->storage());
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->previousLink()) << "a manager of its own puts it in no chain";
    EXPECT_TRUE(frame->isEqual(same.get()));
    EXPECT_EQ(frame->hash(), same->hash());
    same->setEditable(false);
    EXPECT_FALSE(frame->isEqual(same.get()));
    EXPECT_TRUE(same->isEditable()) << "the stored flag is not the effective answer";
    EXPECT_FALSE(frame->isEqual(frameTestFrame(sheet.get()).get())) << "another storage";
}

TEST(KRWPFrameTest, ANewStorageTakesTheOldOnesPlaceInTheDocument)
{
    Ref<LayoutTestDocument<>> host = LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet = makeLayoutStylesheet(host.get());
    Ref<KRWPFrame> frame = KRWPFrame::createWithStylesheet(sheet.get());
    ASSERT_TRUE(frame);
    frame->willBeAddedToDocument(host.get(), nullptr);
    frame->wasAddedToDocument(host.get(), nullptr);
    const Ref<KRWPStorage> old = Ref<KRWPStorage>::retain(frame->storage());
    ASSERT_EQ(old->document(), host.get());

    const Ref<KRWPStorage> fresh = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("new"));
    Ref<PagedFrameOwner> owner = PagedFrameOwner::make();
    frame->setOwner(owner.get());
    frame->setStorage(fresh.get());
    EXPECT_EQ(owner->managerChanges, 1) << "the owner follows the new layout manager";
    frame->setStorage(fresh.get());
    EXPECT_EQ(owner->managerChanges, 1) << "the same storage keeps its layout manager";
    frame->setOwner(nullptr);
    EXPECT_EQ(frame->storage(), fresh.get());
    EXPECT_EQ(fresh->document(), host.get()) << "the frame's first storage joins its document";
    EXPECT_EQ(old->document(), nullptr) << "a storage no frame shows leaves it";
    EXPECT_EQ(fresh->frameCount(), 1u);
    EXPECT_EQ(old->frameCount(), 0u);
    ASSERT_TRUE(fresh->controller());
    EXPECT_EQ(fresh->controller()->delegate(), frame.get());
    EXPECT_EQ(frame->layoutManager()->storage(), fresh.get());
    EXPECT_EQ(frame->layoutManager()->containerAtIndex(0), frame->container());

    frame->willBeRemovedFromDocument(host.get());
    frame->wasRemovedFromDocument(host.get());
    EXPECT_EQ(fresh->document(), nullptr);
}
