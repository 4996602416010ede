#include "KRDShapeInfo.h"

#include "TessaryArchiveTestSupport.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDDrawableAttachment.h"
#include "KRDDrawableStorage.h"
#include "KRDGraphicStyle.h"
#include "KRDShapeRep.h"

#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"

#include "KRYSession.h"

#include "CalendarDate.h"
#include "KRWPColumns.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "BezierPath.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <gtest/gtest.h>

namespace {

/// The storage of a test's shapes: an undo manager and a centre that keeps what it hears.
class ShapeTextTestStorage : public KRDDrawableStorage {
public:
    ShapeTextTestStorage() : undo(KRUUndoManager::make()), center(NotificationCenter::make())
    {
        token = center->addObserver(KRDTextNeedsDisplayNotification, nullptr,
            [this](Notification& notification) { displayed.push_back(Ref<Dictionary>::retain(notification.userInfo())); });
    }
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<KRUUndoManager> undo;
    Ref<NotificationCenter> center;
    NotificationToken token;
    std::vector<Ref<Dictionary>> displayed;
};

/// A shape whose horizontal growth must stay inside a limit, as the application frame's boxes do.
class ShapeTextLimitedShape : public KRDShapeInfo {
    TV_OBJECT(ShapeTextLimitedShape)
public:
    static Ref<ShapeTextLimitedShape> make(KRDPathSource* source, const KRDAffineGeometry* geometry, KRSStyle* style,
                                           Ref<KRWPFrame> frame)
    {
        Ref<ShapeTextLimitedShape> shape = Ref<ShapeTextLimitedShape>::adopt(new ShapeTextLimitedShape);
        if (!shape->initWithPathSource(source, geometry, style, std::move(frame)))
            return nullptr;
        return shape;
    }
    Rect horizontalAutoSizeLimitBounds() const override { return limit; }

    Rect limit;

protected:
    ShapeTextLimitedShape() = default;
    ~ShapeTextLimitedShape() override = default;
};

/// Brings a frame back to a size from inside an undo, as the layout does after a typing step
/// is undone.
class ShapeTextRetyping : public Object {
    TV_OBJECT(ShapeTextRetyping)
public:
    static Ref<ShapeTextRetyping> make(KRWPFrame* frame, Size size, int alignment)
    {
        Ref<ShapeTextRetyping> retyping = Ref<ShapeTextRetyping>::adopt(new ShapeTextRetyping);
        retyping->frame = frame;
        retyping->size = size;
        retyping->alignment = alignment;
        return retyping;
    }

    KRWPFrame* frame = nullptr;
    Size size;
    int alignment = 0;

protected:
    ShapeTextRetyping() = default;
    ~ShapeTextRetyping() override = default;
};

[[maybe_unused]] const bool gShapeTextRetypingInstalled = [] {
    ShapeTextRetyping::staticClass().addMethod(Selector("retype"), [](Object& self, const Arguments&) -> Ref<Object> {
        auto& retyping = static_cast<ShapeTextRetyping&>(self);
        retyping.frame->textDidNeedSize(retyping.size, retyping.alignment);
        return nullptr;
    });
    return true;
}();

KRSStylesheet* shapeTextStylesheet()
{
    static KRSStylesheet* const sheet = [] {
        tessarytest::ensureTessaryArchiving();
        Ref<KRSStylesheet> made = KRSStylesheet::make();
        KRWPLayoutStyle::ensureStylesInStylesheet(made.get(), true, false);
        return made.leak();
    }();
    return sheet;
}

/// A variation of the default layout style with one value.
Ref<KRSStyle> shapeTextLayoutVariation(const QString& key, Ref<Object> value)
{
    KRSStylesheet* sheet = shapeTextStylesheet();
    Ref<Dictionary> values = Dictionary::make({{str(key), std::move(value)}});
    return sheet->variationOfStyle(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()), values.get(), false);
}

/// A frame with its own text over the default layout style, or a layout style of its own.
Ref<KRWPFrame> shapeTextFrame(KRWPLayoutStyle* layout = nullptr)
{
    KRSStylesheet* sheet = shapeTextStylesheet();
    if (!layout)
        layout = dynamic_cast<KRWPLayoutStyle*>(sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()));
    return KRWPFrame::create(layout, nullptr, KRWPStorageKindTextBox);
}

Ref<KRSStyle> shapeTextStyle(float strokeWidth, bool emptyPattern = false)
{
    Ref<KRSStyle> style = KRSStyle::createOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
    if (strokeWidth > 0) {
        Ref<KRRStroke> stroke = KRRStroke::make();
        stroke->setWidth(strokeWidth);
        if (emptyPattern)
            stroke->setPattern(KRRStrokePattern::emptyPattern().get());
        style->setValue(stroke, KRDStrokeProperty);
    }
    return style;
}

Ref<KRDShapeInfo> shapeTextShape(Size size, float strokeWidth, bool oval = false, Point position = Point(),
                                 Ref<KRWPFrame> frame = nullptr)
{
    const Rect natural = Rect::make(Point(), size);
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(
        oval ? BezierPath::bezierPathWithOvalInRect(natural) : BezierPath::bezierPathWithRect(natural));
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(size, size, true, false, position, 0, false, false);
    return KRDShapeInfo::shapeInfoWithPathSource(source.get(), geometry.get(), shapeTextStyle(strokeWidth).get(),
        frame ? frame : shapeTextFrame());
}

} // namespace

TV_DEFINE_CLASS(ShapeTextLimitedShape, KRDShapeInfo)
TV_DEFINE_CLASS(ShapeTextRetyping, Object)

TEST(KRDShapeInfoTextTest, TheTextFrameSitsInsideTheStrokeOfARectangle)
{
    struct Case {
        const char* name;
        Size size;
        float stroke;
        bool oval;
        bool emptyPattern;
        Size frameSize;
        Point offset;
    };
    const Case cases[] = {
        {"stroke 3", {100, 50}, 3, false, false, {96, 46}, {2, 2}},
        {"stroke 4", {100, 50}, 4, false, false, {96, 46}, {2, 2}},
        {"no stroke", {100, 50}, 0, false, false, {100, 50}, {0, 0}},
        {"empty dash pattern", {100, 50}, 3, false, true, {100, 50}, {0, 0}},
        {"stroke wider than the shape", {2, 2}, 9, false, false, {0, 0}, {5, 5}},
        {"oval: the whole size, the wrap path keeps the text in", {100, 50}, 3, true, false, {100, 50}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect natural = Rect::make(Point(), c.size);
        Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(
            c.oval ? BezierPath::bezierPathWithOvalInRect(natural) : BezierPath::bezierPathWithRect(natural));
        Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(c.size, c.size, true, false, Point(), 0, false, false);
        Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithPathSource(source.get(), geometry.get(),
            shapeTextStyle(c.stroke, c.emptyPattern).get(), shapeTextFrame());
        ASSERT_TRUE(shape);
        KRWPFrame* frame = shape->textFrame();
        EXPECT_EQ(frame->size(), c.frameSize);
        if (c.oval) {
            EXPECT_TRUE(frame->transform().isIdentity()) << "only rectangles move their frame";
            EXPECT_TRUE(shape->interiorWrapPath());
        } else {
            EXPECT_EQ(Point::make(frame->transform().tX, frame->transform().tY), c.offset);
            EXPECT_FALSE(shape->interiorWrapPath());
        }
        EXPECT_EQ(frame->delegate(), static_cast<KRWPFrameDelegate*>(shape.get()));
        EXPECT_EQ(frame->owner(), shape.get());
        EXPECT_FALSE(frame->drawsEditingFrame());
        EXPECT_TRUE(frame->isLayoutDisabled()) << "no layout before text services come";
    }
}

TEST(KRDShapeInfoTextTest, AnOvalsWrapPathIsInsetByHalfTheStrokeAndTheTopPadding)
{
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 4, true);
    ASSERT_TRUE(shape->interiorWrapPath());
    const Rect inset = shape->interiorWrapPath()->bounds();
    EXPECT_NEAR(inset.origin.x, 2, 0.1);
    EXPECT_NEAR(inset.size.width, 96, 0.1);
    EXPECT_NEAR(inset.size.height, 46, 0.1);
    EXPECT_TRUE(shape->interiorWrapPolygon());

    // A wider stroke rebuilds the path on demand.
    KRSStyle* style = shape->style();
    Ref<KRRStroke> wider = KRRStroke::make();
    wider->setWidth(10);
    style->setValue(wider, KRDStrokeProperty);
    shape->invalidateInteriorWrapPath();
    EXPECT_NEAR(shape->interiorWrapPath()->bounds().size.width, 90, 0.5);
}

TEST(KRDShapeInfoTextTest, ResizingTheShapeResizesItsFrameAndUndoesInOneStep)
{
    ShapeTextTestStorage storage;
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 3);
    shape->setStorage(&storage);
    shape->setSize(Size::make(200, 80));
    EXPECT_EQ(shape->textFrame()->size(), Size::make(196, 76));
    storage.undo->undo();
    EXPECT_FALSE(storage.undo->canUndo());
    EXPECT_EQ(shape->size(), Size::make(100, 50));
    EXPECT_EQ(shape->textFrame()->size(), Size::make(96, 46));
}

TEST(KRDShapeInfoTextTest, AnimationChunksCountParagraphsWithMoreThanABreak)
{
    struct Case {
        const char* name;
        QString text;
        std::int32_t style;
        std::uint32_t chunks;
    };
    const Case cases[] = {
        {"three paragraphs, the last only a break", QStringLiteral("one\ntwo\n\n"), 1, 2},
        {"empty text", QString(), 1, 1},
        {"all at once", QStringLiteral("one\ntwo\nthree"), 0, 1},
        {"empty paragraphs between", QStringLiteral("one\n\n\ntwo"), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0);
        if (!c.text.isEmpty())
            shape->textStorage()->insertString(c.text, 0);
        EXPECT_EQ(shape->numberOfAnimationChunksWithChunkingStyle(c.style), c.chunks);
    }
}

TEST(KRDShapeInfoTextTest, RightAlignedTextGrowingToTheLimitTakesTheWidthUpToItAndStops)
{
    ShapeTextTestStorage storage;
    const Rect natural = Rect::make(Point(), Size::make(100, 50));
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(natural));
    Ref<ShapeTextLimitedShape> shape = ShapeTextLimitedShape::make(source.get(),
        KRDAffineGeometry::create(natural.size, natural.size, true, false, Point::make(100, 0), 0, false, false).get(),
        shapeTextStyle(0).get(), shapeTextFrame());
    ASSERT_TRUE(shape);
    shape->setStorage(&storage);
    shape->limit = Rect::makeXYWH(50, -100, 300, 400);
    shape->setCanAutoSizeHorizontally(true);
    storage.undo->removeAllActions();
    KRWPFrame* frame = shape->textFrame();
    EXPECT_EQ(frame->autoSizeFlags(), 12u);

    // Growing to 130 stays inside the limit: the box grows to the left.
    EXPECT_TRUE(frame->textDidNeedSize(Size::make(130, 50), 1));
    EXPECT_EQ(shape->position(), Point::make(70, 0));
    EXPECT_EQ(shape->size(), Size::make(130, 50));
    EXPECT_TRUE(shape->canAutoSizeHorizontally());

    // 180 would reach x 20: the box stops at the limit's left edge, 150 wide.
    EXPECT_TRUE(frame->textDidNeedSize(Size::make(180, 50), 1));
    EXPECT_EQ(shape->position(), Point::make(50, 0));
    EXPECT_EQ(shape->size(), Size::make(150, 50));
    EXPECT_EQ(frame->size(), Size::make(150, 50));
    EXPECT_FALSE(shape->canAutoSizeHorizontally());
    EXPECT_EQ(frame->autoSizeFlags(), 0u) << "the frame grows sideways no more";

    storage.undo->undo();
    EXPECT_TRUE(shape->canAutoSizeHorizontally()) << "switching growth off is undoable";
    EXPECT_EQ(frame->autoSizeFlags(), 12u);
}

TEST(KRDShapeInfoTextTest, UndoingAGrowthShrinksAboutTheAnchorItUsed)
{
    ShapeTextTestStorage storage;
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0, false, Point::make(100, 0));
    shape->setStorage(&storage);
    shape->setCanAutoSizeHorizontally(true);
    storage.undo->removeAllActions();
    KRWPFrame* frame = shape->textFrame();

    EXPECT_TRUE(frame->textDidNeedSize(Size::make(160, 50), 1));
    EXPECT_EQ(shape->position(), Point::make(40, 0)) << "right-aligned text grows to the left";
    EXPECT_FALSE(storage.undo->canUndo()) << "the growth itself registers nothing";

    // The text's own undo brings the frame back, now with left-aligned text.
    Ref<ShapeTextRetyping> retyping = ShapeTextRetyping::make(frame, Size::make(100, 50), 0);
    storage.undo->prepareWithInvocationTarget(retyping.get()).perform(Selector("retype"), {});
    storage.undo->undo();
    EXPECT_EQ(shape->size(), Size::make(100, 50));
    EXPECT_EQ(shape->position(), Point::make(100, 0)) << "the right edge stayed where the growth kept it";
}

TEST(KRDShapeInfoTextTest, ABottomAlignedBoxInATurnedShapeGrowsAwayFromItsBottomEdge)
{
    Ref<KRSStyle> layout = shapeTextLayoutVariation(KRWPVerticalAlignmentProperty(), Number::fromInt(2));
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0, false, Point::make(0, 0),
        shapeTextFrame(dynamic_cast<KRWPLayoutStyle*>(layout.get())));
    ASSERT_EQ(shape->textVerticalAlignment(), 2);
    Ref<KRDAffineGeometry> turned = shape->relativeGeometry();
    turned->setAngleInDegrees(90);
    const Ref<KRDAffineGeometry> grown = shape->geometryFixingPointFromGeometry(*turned, Size::make(100, 80), 2, 2);
    // The bottom edge's midpoint stays where it was on the page.
    const AffineTransform before = turned->transform()->transformStruct();
    const AffineTransform after = grown->transform()->transformStruct();
    const Point fixedBefore = transformPoint(before, Point::make(50, 50));
    const Point fixedAfter = transformPoint(after, Point::make(50, 80));
    EXPECT_NEAR(fixedAfter.x, fixedBefore.x, 0.01);
    EXPECT_NEAR(fixedAfter.y, fixedBefore.y, 0.01);
    EXPECT_EQ(grown->size(), Size::make(100, 80));
}

TEST(KRDShapeInfoTextTest, TwoColumnsSwitchAutoSizeOffAndLayoutNeedsServices)
{
    ShapeTextTestStorage storage;
    Ref<KRSStyle> layout = shapeTextLayoutVariation(KRWPColumnsProperty(), KRWPColumns::columnsWithColumnCount(2, true));
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0, false, Point(),
        shapeTextFrame(dynamic_cast<KRWPLayoutStyle*>(layout.get())));
    shape->setStorage(&storage);
    shape->setCanAutoSize(true);
    storage.undo->removeAllActions();
    EXPECT_EQ(shape->textFrame()->autoSizeFlags(), 0u) << "a frame with columns does not size itself";
    shape->layoutTextForRewrap();
    EXPECT_TRUE(shape->canAutoSize()) << "no layout without text services";

    shape->textFrame()->setDisableLayout(false);
    shape->layoutTextForRewrap();
    EXPECT_TRUE(shape->canAutoSize()) << "an empty frame has nothing to lay out";
    // What the frame's layout manager tells it when a pass begins.
    shape->textFrame()->willLayoutText(shape->textFrame()->layoutManager());
    EXPECT_FALSE(shape->canAutoSize());
    EXPECT_EQ(shape->textFrame()->autoSizeFlags(), 0u);
    storage.undo->undo();
    EXPECT_TRUE(shape->canAutoSizeHorizontally());
    EXPECT_TRUE(shape->canAutoSizeVertically());
}

TEST(KRDShapeInfoTextTest, TheTextRefusesElementKindsByShapeAndPlace)
{
    struct Case {
        const char* name;
        bool oval;
        int parentKind; // -1: not in text
        unsigned expected;
    };
    // The storage refuses 16 | 1 | 128 beforehand; 16 and 128 are not the shape's to change.
    const Case cases[] = {
        {"rectangle", false, -1, 16 | 128},
        {"oval", true, -1, 16 | 128 | 4},
        {"in a body", false, KRWPStorageKindBody, 16 | 128},
        {"in a text box", false, KRWPStorageKindTextBox, 16 | 128 | 1 | 2 | 4 | 8 | 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0, c.oval);
        KRWPStorage* text = shape->textStorage();
        text->setShouldDisallowElementKinds(16 | 1 | 128);
        Ref<KRWPStorage> parent;
        Ref<KRDDrawableAttachment> attachment;
        if (c.parentKind >= 0) {
            parent = KRWPStorage::create(shapeTextStylesheet(), c.parentKind);
            attachment = KRDDrawableAttachment::create();
            attachment->setParentStorage(parent.get());
            shape->setOwningAttachment(attachment.get());
        }
        shape->updateElementKindsAllowedFlags();
        EXPECT_EQ(text->shouldDisallowElementKinds() & (1 | 2 | 4 | 8 | 16 | 64 | 128), c.expected);
        if (attachment)
            shape->setOwningAttachment(nullptr);
    }
}

TEST(KRDShapeInfoTextTest, ATextBoxGrowsWhileEditedButNeverBelowItsStartingHeight)
{
    ShapeTextTestStorage storage;
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 3);
    shape->setStorage(&storage);
    shape->setCanAutoSizeVerticallyWhileEditing(true);
    KRWPFrame* frame = shape->textFrame();
    EXPECT_EQ(frame->autoSizeFlags(), 1u);

    shape->frameRepDidBeginEditingOnFrame(*frame);
    EXPECT_TRUE(shape->isEditingText());
    EXPECT_EQ(shape->minimumTextBoxHeight(), 46u);
    EXPECT_EQ(frame->minimumSize(), Size::make(36, 46));
    EXPECT_EQ(frame->autoSizeFlags(), 3u);

    frame->textDidNeedSize(Size::make(96, 20), 0);
    EXPECT_EQ(frame->size(), Size::make(96, 46)) << "it shrinks no lower than where editing began";
    frame->textDidNeedSize(Size::make(96, 70), 0);
    EXPECT_EQ(shape->size(), Size::make(100, 74)) << "the shape takes the grown frame and its inset";

    shape->frameRepDidEndEditingOnFrame(*frame);
    EXPECT_FALSE(shape->isEditingText());
    EXPECT_EQ(frame->minimumSize(), Size::make(36, 70)) << "the text's height, above the starting one";
    EXPECT_EQ(frame->autoSizeFlags(), 1u);
}

TEST(KRDShapeInfoTextTest, TextNeedingDisplayIsAnnouncedThroughTheStorage)
{
    ShapeTextTestStorage storage;
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0);
    KRWPFrame* frame = shape->textFrame();
    shape->frameNeedsDisplayInRect(*frame, Rect::makeXYWH(1, 2, 3, 4), frame->container());
    EXPECT_TRUE(storage.displayed.empty()) << "a shape outside a storage posts nothing";
    shape->setStorage(&storage);
    shape->frameNeedsDisplayInRect(*frame, Rect::makeXYWH(1, 2, 3, 4), frame->container());
    ASSERT_EQ(storage.displayed.size(), 1u);
    Dictionary& info = *storage.displayed[0];
    EXPECT_EQ(info.objectForKey(KRDTextNeedsDisplayTextFrameKey).get(), static_cast<Object*>(frame));
    EXPECT_EQ(info.objectForKey(KRDTextNeedsDisplayContainerKey).get(), static_cast<Object*>(frame->container()));
    Ref<Value> rect = objectCast<Value>(info.objectForKey(KRDTextNeedsDisplayRectKey));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->rectValue(), Rect::makeXYWH(1, 2, 3, 4));
}

TEST(KRDShapeInfoTextTest, ActivatingTheFrameStartsEditingInEveryViewOfTheShape)
{
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0);
    Ref<KRDShapeInfo> other = shapeTextShape(Size::make(100, 50), 0);
    Ref<KRDDrawableRep> first = KRDDrawableRep::repWithDrawableInfo(KRDShapeRep::staticClass(), *shape);
    Ref<KRDDrawableRep> second = KRDDrawableRep::repWithDrawableInfo(KRDShapeRep::staticClass(), *shape);
    Ref<KRDDrawableRep> elsewhere = KRDDrawableRep::repWithDrawableInfo(KRDShapeRep::staticClass(), *other);
    const auto editing = [](const Ref<KRDDrawableRep>& rep) { return static_cast<KRDShapeRep&>(*rep).isEditingTextFrame(); };

    shape->frameDidActivate();
    EXPECT_TRUE(editing(first));
    EXPECT_TRUE(editing(second));
    EXPECT_FALSE(editing(elsewhere)) << "only the views of this shape";
    shape->frameDidDeactivate();
    EXPECT_FALSE(editing(first));
    EXPECT_FALSE(editing(second));
}

TEST(KRDShapeInfoTextTest, EditingBracketsServicesAndChangesReachTheText)
{
    Ref<KRDShapeInfo> shape = shapeTextShape(Size::make(100, 50), 0);
    KRWPController* controller = shape->wpController();
    ASSERT_TRUE(controller);
    shape->beginEditing();
    shape->beginEditing();
    EXPECT_EQ(controller->editingDepth(), 1) << "only the outermost bracket opens a text edit";
    shape->endEditing();
    EXPECT_EQ(controller->editingDepth(), 1);
    shape->endEditing();
    EXPECT_EQ(controller->editingDepth(), 0);

    struct Services : KRUTextServices {
    } services;
    shape->setTextServices(&services);
    EXPECT_EQ(controller->services(), &services);
    EXPECT_FALSE(shape->textFrame()->isLayoutDisabled());
    shape->setTextServices(nullptr);
    EXPECT_TRUE(shape->textFrame()->isLayoutDisabled());

    KRWPStorage* text = shape->textStorage();
    text->insertString(QStringLiteral("abcdef"), 0);
    EXPECT_FALSE(shape->changeTrackingHasChanges());
    EXPECT_FALSE(shape->allChangesIncludingAttachments(false));
    text->addObjectByClass(KRWPChange::create(nullptr, nullptr, 5, 0, text, 0).get(), kCTInsertionsTableClass, {2, 2});
    EXPECT_TRUE(shape->changeTrackingHasChanges());
    Ref<MutableArray> changes = objectCast<MutableArray>(shape->allChangesIncludingAttachments(false));
    ASSERT_TRUE(changes) << "a mutable list of the changes";
    EXPECT_EQ(changes->count(), 1u);
    shape->rejectAllContainedChanges();
    EXPECT_EQ(text->stringWithoutNullTerminator(), QStringLiteral("abef"));
    EXPECT_FALSE(shape->changeTrackingHasChanges());
    shape->startTrackingChanges();
    EXPECT_TRUE(controller->isTrackingChanges());
    EXPECT_TRUE(shape->hasSearchPosition());
    EXPECT_TRUE(shape->searchPosition());
}
