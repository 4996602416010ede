#include "DraggingSource.h"
#include "View.h"

#include "Array.h"
#include "Pasteboard.h"
#include "String.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records what reaches the destination side and accepts drops of file names.
class DropRecordingView : public View {
    TV_OBJECT(DropRecordingView)
public:
    using View::View;
    unsigned draggingEntered(const DraggingInfo& info) override
    {
        ++entered;
        lastMask = info.sourceOperationMask;
        lastLocation = info.location;
        return DragOperation::Copy;
    }
    bool performDragOperation(const DraggingInfo& info) override
    {
        Ref<Array> list = objectCast<Array>(info.pasteboard->propertyListForType(PasteboardType::Filenames));
        for (std::size_t i = 0; list && i < list->count(); ++i)
            paths.append(list->objectAtIndexAs<String>(i)->string());
        return true;
    }
    void concludeDragOperation(const DraggingInfo&) override { ++concluded; }

    int entered = 0;
    int concluded = 0;
    unsigned lastMask = 0;
    Point lastLocation;
    QStringList paths;

protected:
    ~DropRecordingView() override = default;
};
TV_DEFINE_CLASS(DropRecordingView, View)

} // namespace

TEST(ViewDragDestinationTest, QtDropsReachTheRegisteredTypesOnTheDragPasteboard)
{
    Ref<DropRecordingView> view = makeRef<DropRecordingView>(Rect::makeXYWH(0, 0, 100, 50));
    QWidget* widget = view->widget();
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->acceptDrops());

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/song.wav"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &refused);
    EXPECT_EQ(view->entered, 0); // nothing registered yet

    view->registerForDraggedTypes({PasteboardType::Filenames});
    EXPECT_TRUE(widget->acceptDrops());
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_EQ(view->entered, 1);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(view->lastMask, DragOperation::Copy | DragOperation::Link);
    // The widget's top-left area is the top of this unflipped view.
    EXPECT_EQ(view->lastLocation, (Point{10, 40}));

    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_EQ(view->paths, QStringList{QStringLiteral("/tmp/song.wav")});
    EXPECT_EQ(view->concluded, 1);

    view->unregisterDraggedTypes();
    EXPECT_FALSE(widget->acceptDrops());
}
