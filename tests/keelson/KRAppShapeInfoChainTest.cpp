#include "KRAppShapeInfo.h"

#include "KRAppDeferredShapeLayoutManager.h"
#include "KRAppTextBoxChainArchive.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDDrawableStorage.h"
#include "KRDGraphicStyle.h"
#include "KRDLayerInfo.h"
#include "KRDPageInfo.h"

#include "KRSStylesheet.h"

#include "KRWPFrame.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPStorage.h"

#include "KRUMutableRetainedPointerSet.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "BezierPath.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"
#include "NotificationCenter.h"
#include "RunLoop.h"

#include "TestSupport.h"
#include "TextLayoutFonts.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <cmath>
#include <limits>
#include <vector>

namespace {

/// The page contents a test's shapes are on.
class ChainTestStorage : public KRDDrawableStorage {
public:
    Object* document() const override { return nullptr; }
    UndoManager* undoManager() const override { return undo.get(); }
    KRSStylesheet* stylesheet() const override { return nullptr; }
    NotificationCenter* notificationCenter() const override { return center.get(); }

    Ref<KRUUndoManager> undo = KRUUndoManager::make();
    Ref<NotificationCenter> center = NotificationCenter::make();
};

class KRAppShapeInfoChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPLayoutStyle::registerClass();
        sheet = KRSStylesheet::make();
        sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QStringLiteral("Layout"),
                                  KRWPLayoutStyle::defaultStyleIdentifier(), QString(), nullptr, false);
    }
    void TearDown() override
    {
        // The shared queue outlives the test; it keeps none of its shapes.
        KRAppDeferredShapeLayoutManager::instance().layoutShapes(nullptr);
    }

    Ref<KRAppShapeInfo> makeShape(const QString& text = QString())
    {
        const Ref<KRSStyle> style
            = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
        const Rect bounds = Rect::makeXYWH(0, 0, 100, 100);
        const Ref<KRAppShapeInfo> shape = KRAppShapeInfo::shapeInfoWithPathSource(
            KRDBezierPathSource::pathSourceWithBezierPath(BezierPath::bezierPathWithRect(bounds)).get(),
            KRDAffineGeometry::create(bounds.size, bounds.size, true, false, Point::zero(), 0, false, false).get(),
            style.get());
        EXPECT_TRUE(shape && shape->textStorage());
        if (shape && shape->textStorage() && !text.isEmpty())
            shape->textStorage()->insertString(text, 0);
        return shape;
    }

    /// Three shapes of one chain and one alone.
    std::vector<Ref<KRAppShapeInfo>> makeChainAndLoner()
    {
        std::vector<Ref<KRAppShapeInfo>> shapes{makeShape(QStringLiteral("ab")), makeShape(), makeShape(), makeShape()};
        shapes[0]->linkToShape(shapes[1].get(), false, false, true);
        shapes[1]->linkToShape(shapes[2].get(), false, false, true);
        return shapes;
    }

    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST_F(KRAppShapeInfoChainTest, ShapesFollowTheirFramesLinks)
{
    const std::vector<Ref<KRAppShapeInfo>> shapes = makeChainAndLoner();
    EXPECT_EQ(shapes[0]->nextLinkedShape(), shapes[1].get());
    EXPECT_EQ(shapes[2]->previousLinkedShape(), shapes[1].get());
    EXPECT_EQ(shapes[2]->headLinkedShape(), shapes[0].get());
    EXPECT_EQ(shapes[3]->headLinkedShape(), shapes[3].get());
    EXPECT_TRUE(shapes[2]->isInSameChainAsShape(shapes[0].get()));
    EXPECT_FALSE(shapes[3]->isInSameChainAsShape(shapes[0].get()));
    EXPECT_EQ(shapes[2]->textStorage(), shapes[0]->textStorage());

    EXPECT_THROW(shapes[3]->linkToShape(nullptr, false, false), Exception);
    EXPECT_THROW(shapes[3]->unlinkFrameBefore(true, false), Exception) << "no shape before it";

    // Cutting with the text chopped splits it where the earlier box's text ends.
    const Ref<KRAppShapeInfo> first = makeShape(QStringLiteral("ab"));
    const Ref<KRAppShapeInfo> second = makeShape(QStringLiteral("cd"));
    first->linkToShape(second.get(), false, true, true);
    ASSERT_EQ(first->textStorage()->stringWithoutNullTerminator(), QStringLiteral("ab\ncd"));
    first->privateUnlinkShape(second.get(), false, 3);
    EXPECT_EQ(first->nextLinkedShape(), nullptr);
    EXPECT_EQ(first->textStorage()->stringWithoutNullTerminator(), QStringLiteral("ab\n"));
    EXPECT_EQ(second->textStorage()->stringWithoutNullTerminator(), QStringLiteral("cd"));
}

TEST_F(KRAppShapeInfoChainTest, UndoingALinkSplitsTheTextWhereTheFirstShapesTextEnded)
{
    ChainTestStorage page;
    const Ref<KRAppShapeInfo> first = makeShape(QStringLiteral("ab"));
    const Ref<KRAppShapeInfo> second = makeShape(QStringLiteral("cde"));
    first->setStorage(&page);
    second->setStorage(&page);
    const auto textOf = [](const KRAppShapeInfo& shape) { return shape.textStorage()->stringWithoutNullTerminator(); };

    // The second shape goes before the first, texts combined: the second's text comes first.
    page.undo->beginUndoGrouping();
    first->linkToShape(second.get(), true, true, true);
    page.undo->endUndoGrouping();
    ASSERT_EQ(first->previousLinkedShape(), second.get());
    ASSERT_EQ(textOf(*first), QStringLiteral("cdeab"));

    page.undo->undo();
    EXPECT_EQ(first->previousLinkedShape(), nullptr);
    EXPECT_EQ(second->nextLinkedShape(), nullptr);
    EXPECT_EQ(textOf(*second), QStringLiteral("cde"));
    EXPECT_EQ(textOf(*first), QStringLiteral("ab"));

    page.undo->redo();
    EXPECT_EQ(first->previousLinkedShape(), second.get());
    EXPECT_EQ(textOf(*first), QStringLiteral("cdeab"));
    first->setStorage(nullptr);
    second->setStorage(nullptr);
}

TEST_F(KRAppShapeInfoChainTest, TheLayoutQueueHoldsEachShapeUntilItsPassAndCancelsWholeChains)
{
    KRAppDeferredShapeLayoutManager& manager = KRAppDeferredShapeLayoutManager::instance();
    manager.layoutShapes(nullptr);
    const std::vector<Ref<KRAppShapeInfo>> shapes = makeChainAndLoner();
    for (const Ref<KRAppShapeInfo>& shape : shapes)
        manager.queueLayoutOfShape(*shape);
    EXPECT_EQ(manager.queuedCount(), 4u);

    // Cancelling any shape of a chain takes the whole chain off, head included.
    shapes[1]->cancelQueuedLayout();
    EXPECT_FALSE(manager.isQueued(*shapes[0]));
    EXPECT_FALSE(manager.isQueued(*shapes[1]));
    EXPECT_FALSE(manager.isQueued(*shapes[2]));
    EXPECT_TRUE(manager.isQueued(*shapes[3]));

    // The pass runs from the run loop and empties the queue; the next shape schedules anew.
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(manager.queuedCount(), 0u);
    manager.queueLayoutOfShape(*shapes[2]);
    EXPECT_EQ(manager.queuedCount(), 1u);
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    EXPECT_EQ(manager.queuedCount(), 0u);
}

TEST_F(KRAppShapeInfoChainTest, ThePassLaysOutEachChainOnPagesOnce)
{
    KRAppDeferredShapeLayoutManager& manager = KRAppDeferredShapeLayoutManager::instance();
    manager.layoutShapes(nullptr);
    // Layout measures the text in a font the tests carry, through text services.
    testsupport::pinTextLayoutFonts();
    KRWPParagraphStyle::registerClass();
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    const Ref<MutableDictionary> font = MutableDictionary::make();
    font->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
    font->setObject(Number::fromFloat(12), KRWPFontSizeProperty());
    const Ref<KRSStyle> paragraph = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("body"),
                                                              QStringLiteral("body"), QString(), font.get(), false);
    KRUTextServices services;
    const auto prepare = [&](KRAppShapeInfo& shape) {
        shape.textFrame()->controller()->setServices(&services);
        shape.textFrame()->setDisableLayout(false);
        KRWPStorage* text = shape.textStorage();
        text->setVisibleParagraphStyle(objectCast<KRWPParagraphStyle>(paragraph).get(), {0, text->length() + 1});
    };
    const std::vector<Ref<KRAppShapeInfo>> shapes = makeChainAndLoner();
    ChainTestStorage page;
    for (const Ref<KRAppShapeInfo>& shape : shapes) {
        shape->setStorage(&page);
        prepare(*shape);
        manager.queueLayoutOfShape(*shape);
    }
    // A shape that left its page is not laid out.
    const Ref<KRAppShapeInfo> gone = makeShape();
    prepare(*gone);
    manager.queueLayoutOfShape(*gone);

    manager.layoutShapes(nullptr);
    EXPECT_EQ(manager.queuedCount(), 0u);
    for (const Ref<KRAppShapeInfo>& shape : shapes)
        EXPECT_TRUE(shape->textFrame()->hasBeenLaidOut());
    EXPECT_FALSE(gone->textFrame()->hasBeenLaidOut());
    for (const Ref<KRAppShapeInfo>& shape : shapes) {
        shape->setStorage(nullptr);
        shape->textFrame()->controller()->setServices(nullptr);
    }
    gone->textFrame()->controller()->setServices(nullptr);
}

TEST_F(KRAppShapeInfoChainTest, ScaleFactorsMustLieInTheUnitInterval)
{
    const Ref<KRAppShapeInfo> shape = makeShape();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Size factors;
        bool accepted;
    };
    const Case cases[] = {
        {"(1, 0.5)", Size::make(1.0f, 0.5f), true},
        {"height 0", Size::make(1.0f, 0.0f), false},
        {"height 1.5", Size::make(1.0f, 1.5f), false},
        {"width 0", Size::make(0.0f, 0.5f), false},
        {"width NaN", Size::make(nan, 0.5f), false},
        {"height NaN", Size::make(0.5f, nan), false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Size before = shape->maxSizeScaleFactorForAttachments();
        if (testCase.accepted) {
            shape->setMaxSizeScaleFactorForAttachments(testCase.factors);
            EXPECT_EQ(shape->maxSizeScaleFactorForAttachments(), testCase.factors);
        } else {
            EXPECT_THROW(shape->setMaxSizeScaleFactorForAttachments(testCase.factors), Exception);
            EXPECT_EQ(shape->maxSizeScaleFactorForAttachments(), before) << "nothing is stored";
        }
    }
}

TEST_F(KRAppShapeInfoChainTest, LinkingIsRefusedAndTheAutoSizeLimitIsThePage)
{
    const Ref<KRAppShapeInfo> shape = makeShape();
    shape->setCanAutoSizeVertically(true);
    EXPECT_THROW(shape->setIsLinkable(true), Exception);
    EXPECT_FALSE(shape->isLinkable());
    {
        testsupport::AssertionsAsInProgram asInProgram;
        shape->setIsLinkable(true);
    }
    EXPECT_FALSE(shape->isLinkable()) << "shapes here never link";
    EXPECT_TRUE(shape->textFrame()->isLinkable());
    EXPECT_FALSE(shape->canAutoSizeVertically()) << "a shape made linkable stops growing with its text";

    EXPECT_EQ(shape->horizontalAutoSizeLimitBounds(), Rect()) << "on no page";
    const Ref<KRDPageInfo> page = KRDPageInfo::make(Size::make(700, 900));
    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make();
    page->addLayer(*layer);
    layer->addDrawable(*shape);
    EXPECT_EQ(shape->horizontalAutoSizeLimitBounds(), Rect::makeXYWH(0, 0, 700, 900));
    layer->removeDrawable(*shape);

    // A chain is gathered only from linkable shapes: none here.
    const Ref<KRUMutableRetainedPointerSet> drawables = KRUMutableRetainedPointerSet::make({shape});
    EXPECT_EQ(KRAppTextBoxChainArchive::textBoxChainArchivesForDrawables(*drawables)->count(), 0u);
    EXPECT_THROW(KRAppTextBoxChainArchive::initWithHeadTextBox(shape.get(), *drawables), Exception)
        << "the head must be linkable";
    EXPECT_THROW(KRAppTextBoxChainArchive::initWithHeadTextBox(nullptr, *drawables), Exception);
}
