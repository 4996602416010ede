// The small interface additions: validated-item stand-ins, hyperlink regions, drop information,
// enclosing views, table rows, small menu titles, safe string values, the current 2-D context,
// bitmap images and the drag flag.

#include "KRUBitmapImageRepAdditions.h"
#include "KRUControlAdditions.h"
#include "KRUDropInfo.h"
#include "KRUGraphicsContextAdditions.h"
#include "KRUHyperlinkRegion.h"
#include "KRUMenuItemAdditions.h"
#include "KRUMockValidatedUserInterfaceItem.h"
#include "KRUTableViewAdditions.h"

#include "Exception.h"
#include "KRUViewAdditions.h"

#include "BitmapImageRep.h"
#include "GraphicsContext.h"
#include "MenuItem.h"
#include "ScrollView.h"
#include "TableView.h"
#include "TextField.h"
#include "View.h"

#include "AttributedString.h"
#include "BezierPath.h"
#include "Font.h"
#include "IndexSet.h"
#include "MutableDictionary.h"
#include "String.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class InterfaceAdditionsTestRows : public Object, public TableViewDataSource {
public:
    int numberOfRowsInTableView(TableView*) override { return 4; }

protected:
    ~InterfaceAdditionsTestRows() override = default;
};

} // namespace

TEST(KRUMockValidatedUserInterfaceItemTest, AnswersItsActionAndTag)
{
    Ref<KRUMockValidatedUserInterfaceItem> plain = KRUMockValidatedUserInterfaceItem::create(Selector("copy:"));
    EXPECT_EQ(plain->action(), Selector("copy:"));
    EXPECT_EQ(plain->tag(), 0);
    EXPECT_EQ(KRUMockValidatedUserInterfaceItem::create(Selector("paste:"), -7)->tag(), -7);
}

TEST(KRUHyperlinkRegionTest, KeepsItsOwnCopyOfTheOutline)
{
    Ref<KRUHyperlinkRegion> empty = KRUHyperlinkRegion::create();
    EXPECT_TRUE(empty->url().isEmpty());
    ASSERT_TRUE(empty->bezierPath());
    EXPECT_EQ(empty->bezierPath()->elementCount(), 0u);

    Ref<BezierPath> outline = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
    Ref<KRUHyperlinkRegion> region =
        KRUHyperlinkRegion::hyperlinkRegionWithURL(QUrl(QStringLiteral("https://example.com/a")), outline.get());
    const std::size_t elements = outline->elementCount();
    outline->lineToPoint(Point::make(50, 50));
    EXPECT_EQ(region->url(), QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(region->bezierPath()->elementCount(), elements);
    EXPECT_NE(region->bezierPath(), outline.get());
}

TEST(KRUDropInfoTest, UpdatingKeepsTheScratchData)
{
    EXPECT_EQ(KRUDropTargetableErrors, QStringLiteral("KRUDropTargetableErrors"));
    EXPECT_EQ(KRUDropTargetableErrorsPerformingDropNotification,
        QStringLiteral("KRUDropTargetableErrorsPerformingDropNotification"));
    Ref<View> canvas = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<String> firstInfo = str(QStringLiteral("first"));
    Ref<String> secondInfo = str(QStringLiteral("second"));
    Ref<KRUDropInfo> info = KRUDropInfo::create(firstInfo.get(), Point::make(3, 4), canvas.get());
    EXPECT_EQ(info->canvas(), canvas.get());
    EXPECT_EQ(info->draggingInfo(), firstInfo.get());
    info->draggingData()->setObject(str(QStringLiteral("kept")), QStringLiteral("note"));
    info->updateDraggingInfo(secondInfo.get(), Point::make(7, 8));
    EXPECT_EQ(info->draggingInfo(), secondInfo.get());
    EXPECT_EQ(info->draggingLocationInCanvas(), Point::make(7, 8));
    EXPECT_EQ(info->draggingData()->objectForKey(QStringLiteral("note"))->description(), QStringLiteral("kept"));
}

TEST(KRUViewAdditionsTest, SuperviewOfClassStartsAboveTheView)
{
    Ref<ScrollView> outer = ScrollView::create(Rect::makeXYWH(0, 0, 200, 200));
    Ref<View> middle = View::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<ScrollView> inner = ScrollView::create(Rect::makeXYWH(0, 0, 50, 50));
    outer->addSubview(middle.get());
    middle->addSubview(inner.get());
    EXPECT_EQ(superviewOfClass(*inner, ScrollView::staticClass()), outer.get());
    EXPECT_EQ(superviewOfClass(*inner, View::staticClass()), middle.get());
    EXPECT_EQ(superviewOfClass(*outer, View::staticClass()), nullptr);
}

TEST(KRUViewAdditionsTest, DragFlagIsSetWhileADragRuns)
{
    // The hook is made once per process; the question before it is asked in a fresh process of its
    // own (a forked one would inherit the hook of an earlier repetition).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::AssertionsAsInProgram inProgram;
            testsupport::CapturedLog log;
            const bool active = isDragActive();
            const bool reported = log.messages().join(QLatin1Char('\n')).contains(
                QStringLiteral("isDragActive called without being initialized. (hookUpDragReplacement)"));
            std::exit(!active && reported ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);

    hookUpDragReplacement();
    hookUpDragReplacement();
    bool activeDuring = false;
    int drags = 0;
    View::DragHandler previous = View::setDragHandler([&](const DragRequest&) {
        ++drags;
        activeDuring = isDragActive();
    });
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_FALSE(isDragActive());
    view->dragImage(nullptr, Point::make(1, 1), Size::make(0, 0), nullptr, nullptr, nullptr, false);
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(activeDuring);
    EXPECT_FALSE(isDragActive());

    // An exception from the drag passes on and the flag is cleared.
    View::setDragHandler([](const DragRequest&) { throw Exception(QStringLiteral("DragFailure"), QStringLiteral("gone")); });
    EXPECT_THROW(view->dragImage(nullptr, Point::make(1, 1), Size::make(0, 0), nullptr, nullptr, nullptr, false),
        Exception);
    EXPECT_FALSE(isDragActive());
    View::setDragHandler(std::move(previous));
}

TEST(KRUTableViewAdditionsTest, SelectsOneRow)
{
    Ref<TableView> table = TableView::create(Rect::makeXYWH(0, 0, 100, 100));
    Ref<InterfaceAdditionsTestRows> rows = makeRef<InterfaceAdditionsTestRows>();
    table->setDataSource(rows.get());
    table->setAllowsMultipleSelection(true);
    selectRowIndex(*table, 1, false);
    selectRowIndex(*table, 3, true);
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndexes({1, 3})));
    selectRowIndex(*table, 2, false);
    EXPECT_TRUE(table->selectedRowIndexes()->isEqualToIndexSet(*IndexSet::fromIndex(2)));
    selectRowIndex(*table, -1, false);
    EXPECT_EQ(table->numberOfSelectedRows(), 0);
}

TEST(KRUMenuItemAdditionsTest, SmallTitleIsInTheSystemFontOfSizeEleven)
{
    Ref<MenuItem> item = MenuItem::create(QStringLiteral("Plain"));
    setSmallTitle(*item, QStringLiteral("Small"));
    ASSERT_TRUE(item->attributedTitle());
    EXPECT_EQ(item->attributedTitle()->string(), QStringLiteral("Small"));
    Ref<Font> font = objectCast<Font>(item->attributedTitle()->attributeAtIndex(AttributeName::Font, 0));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->isEqual(Font::systemFont(11).get()));
}

TEST(KRUControlAdditionsTest, NullStringIsSetAsEmpty)
{
    Ref<TextField> field = TextField::create(Rect::makeXYWH(0, 0, 100, 20));
    setStringValueSafely(*field, QStringLiteral("text"));
    EXPECT_EQ(field->stringValue(), QStringLiteral("text"));
    setStringValueSafely(*field, QString());
    EXPECT_TRUE(field->stringValue().isEmpty());
    EXPECT_FALSE(field->stringValue().isNull());
}

TEST(KRUGraphicsContextAdditionsTest, TheCurrentContextIsItsOwn2DContext)
{
    EXPECT_EQ(currentCGContext(), GraphicsContext::current());
    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
    {
        CurrentGraphicsContextScope scope(context.get(), true);
        EXPECT_EQ(currentCGContext(), context.get());
    }
    EXPECT_EQ(currentCGContext(*context), context.get());
}

TEST(KRUBitmapImageRepAdditionsTest, ImageHasTheBitmapsPixels)
{
    QImage source(3, 2, QImage::Format_ARGB32_Premultiplied);
    source.fill(qRgba(10, 200, 30, 255));
    Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(source);
    ASSERT_TRUE(bitmap);
    const QImage image = kruCGImage(*bitmap);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(2, 1), qRgba(10, 200, 30, 255));
}
