#pragma once

#include "DraggingInfo.h"

#include <QString>

class Image;

/// The pasteboard types of drags and the clipboard that the interface reads, under the
/// toolkit's names; the PDF and TIFF types are the platform's own (`Pasteboard.h`).
namespace PasteboardType {
extern const QString Color;     // "NSColorPboardType"
extern const QString Filenames; // "NSFilenamesPboardType": a property-list array of paths
} // namespace PasteboardType

/// The side of a drag that started it. When the drag is over it hears where the image was let
/// go (screen coordinates) and what the destination did (`DragOperation::None` when nothing took
/// it).
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual unsigned draggingSourceOperationMaskForLocal(bool isLocal) { return DragOperation::Copy; }
    virtual void draggedImageEndedAt(Image* image, Point screenPoint, unsigned operation) {}
};
