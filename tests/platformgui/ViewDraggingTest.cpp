#include "View.h"

#include "Event.h"
#include "Image.h"

#include "Number.h"
#include "Pasteboard.h"
#include "Value.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a drag handler in place for one test and records what it is handed.
class ViewDraggingRecorder {
public:
    ViewDraggingRecorder()
        : m_previous(View::setDragHandler([this](const DragRequest& request) { requests.push_back(request); }))
    {
    }
    ~ViewDraggingRecorder() { View::setDragHandler(std::move(m_previous)); }
    std::vector<DragRequest> requests;

private:
    View::DragHandler m_previous;
};

} // namespace

TEST(ViewTest, DragImageHandsItsRequestToTheDragHandler)
{
    ViewDraggingRecorder recorder;
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 50, 50));
    QImage bitmap(4, 4, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    Ref<Image> image = Image::make(bitmap);
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    Ref<Event> event = Event::makeMouseEvent(EventType::LeftMouseDown, Point::make(3, 4), 0, 0, 0, 0, 1, 1);
    view->dragImage(image.get(), Point::make(10, 20), Size::make(2, 3), event.get(), pasteboard.get(), view.get(), true);
    ASSERT_EQ(recorder.requests.size(), 1u);
    const DragRequest& request = recorder.requests.front();
    EXPECT_EQ(request.view, view.get());
    EXPECT_EQ(request.image, image.get());
    EXPECT_EQ(request.at, Point::make(10, 20));
    EXPECT_EQ(request.offset, Size::make(2, 3));
    EXPECT_EQ(request.event, event.get());
    EXPECT_EQ(request.pasteboard, pasteboard.get());
    EXPECT_EQ(request.source, view.get());
    EXPECT_TRUE(request.slideBack);
}

TEST(ViewTest, DragEntryPointCanBeWrappedThroughTheMethodTable)
{
    ViewDraggingRecorder recorder;
    const Selector drag("dragImage:at:offset:event:pasteboard:source:slideBack:");
    ASSERT_TRUE(View::staticClass().definesMethod(drag));
    int wrapped = 0;
    Class::Implementation original = View::staticClass().implementation(drag);
    View::staticClass().replaceMethod(drag, [&wrapped, original](Object& self, const Arguments& arguments) {
        ++wrapped;
        return original(self, arguments);
    });
    Ref<View> view = View::create(Rect::makeXYWH(0, 0, 10, 10));
    view->dragImage(nullptr, Point::make(1, 1), Size::make(0, 0), nullptr, nullptr, nullptr, false);
    View::staticClass().replaceMethod(drag, original);
    EXPECT_EQ(wrapped, 1);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_FALSE(recorder.requests.front().slideBack);
    EXPECT_EQ(recorder.requests.front().image, nullptr);
}
