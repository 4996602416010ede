#include "KRCImageView.h"

#include "DraggingSource.h"
#include "GraphicsContext.h"
#include "Image.h"

#include "Array.h"
#include "Pasteboard.h"
#include "String.h"

#include <QImage>

TV_DEFINE_CLASS(KRCImageView, ImageView)

namespace {

// The picture a drop carries: its TIFF data, else the first file name that reads as an image.
Ref<Image> krcImageViewDroppedImage(const DraggingInfo& info)
{
    Pasteboard* pasteboard = info.pasteboard.get();
    if (!pasteboard)
        return nullptr;
    if (!pasteboard->availableTypeFromArray({PasteboardType::TIFF}).isNull()) {
        const QImage pixels = QImage::fromData(pasteboard->dataForType(PasteboardType::TIFF));
        if (!pixels.isNull())
            return Image::make(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    for (const QString& path : KRCDraggedFilenames(info))
        if (Ref<Image> image = Image::fromFile(path))
            return image;
    return nullptr;
}

} // namespace

QStringList KRCDraggedFilenames(const DraggingInfo& info)
{
    QStringList paths;
    Pasteboard* pasteboard = info.pasteboard.get();
    if (!pasteboard || pasteboard->availableTypeFromArray({PasteboardType::Filenames}).isNull())
        return paths;
    Ref<Array> list = objectCast<Array>(pasteboard->propertyListForType(PasteboardType::Filenames));
    if (!list)
        return paths;
    for (std::size_t i = 0; i < list->count(); ++i)
        if (Ref<String> path = list->objectAtIndexAs<String>(i))
            paths.append(path->string());
    return paths;
}

Ref<KRCImageView> KRCImageView::create(const Rect& frame)
{
    return makeRef<KRCImageView>(frame);
}

void KRCImageView::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context) {
        ImageView::drawRect(dirtyRect);
        return;
    }
    const InterpolationQuality before = context->interpolationQuality();
    context->setInterpolationQuality(InterpolationQuality::High);
    ImageView::drawRect(dirtyRect);
    context->setInterpolationQuality(before);
}

unsigned KRCImageView::draggingEntered(const DraggingInfo& info)
{
    if (!isEditable() || !isEnabled())
        return DragOperation::None;
    Pasteboard* pasteboard = info.pasteboard.get();
    if (!pasteboard || pasteboard->availableTypeFromArray({PasteboardType::TIFF, PasteboardType::Filenames}).isNull())
        return DragOperation::None;
    return DragOperation::Copy;
}

bool KRCImageView::performDragOperation(const DraggingInfo& info)
{
    return draggingEntered(info) != DragOperation::None && krcImageViewDroppedImage(info);
}

void KRCImageView::concludeDragOperation(const DraggingInfo& info)
{
    const QStringList paths = KRCDraggedFilenames(info);
    if (!paths.isEmpty())
        m_filename = paths.first();
    Ref<KRCImageView> keep = Ref<KRCImageView>::retain(this);
    // Taking the picture would send the action itself; it is sent once, below.
    Ref<Object> target = Ref<Object>::retain(this->target());
    setTarget(nullptr);
    if (Ref<Image> image = krcImageViewDroppedImage(info))
        setImage(image.get());
    setTarget(target.get());
    sendAction(action(), target.get());
}
