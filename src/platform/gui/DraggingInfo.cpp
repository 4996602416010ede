#include "DraggingInfo.h"

#include "Pasteboard.h"

TV_DEFINE_CLASS(DraggingInfo, Object)

namespace PasteboardType {
const QString Color = QStringLiteral("NSColorPboardType");
const QString Filenames = QStringLiteral("NSFilenamesPboardType");
const QString TIFF = QStringLiteral("NSTIFFPboardType");
} // namespace PasteboardType

Ref<DraggingInfo> DraggingInfo::create(Pasteboard* pasteboard, unsigned sourceOperationMask, Point locationInWindow,
    Object* source)
{
    return makeRef<DraggingInfo>(pasteboard, sourceOperationMask, locationInWindow, source);
}

DraggingInfo::DraggingInfo(Pasteboard* pasteboard, unsigned sourceOperationMask, Point locationInWindow,
    Object* source)
    : m_pasteboard(Ref<Pasteboard>::retain(pasteboard))
    , m_sourceOperationMask(sourceOperationMask)
    , m_location(locationInWindow)
    , m_source(source)
{
}

Object* DraggingInfo::draggingSource() const
{
    return m_source.lock().get();
}
