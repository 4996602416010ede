#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Ref.h"
#include "WeakRef.h"

#include <QString>

class Image;
class Pasteboard;

/// What a drag may do with its data; the source offers a mask, the destination answers one.
namespace DragOperation {
constexpr unsigned None = 0;
constexpr unsigned Copy = 1;
constexpr unsigned Link = 2;
constexpr unsigned Generic = 4;
constexpr unsigned Private = 8;
constexpr unsigned Move = 16;
constexpr unsigned Delete = 32;
constexpr unsigned Every = 0xFFFFFFFFu;
} // namespace DragOperation

/// The pasteboard types that drags and the system clipboard share under the toolkit's names.
namespace PasteboardType {
extern const QString Color;     // "NSColorPboardType"
extern const QString Filenames; // "NSFilenamesPboardType": a property-list array of paths
extern const QString TIFF;      // "NSTIFFPboardType"
} // namespace PasteboardType

/// The side of a drag that started it. The drag tells it, when the drag is over, where the image
/// was let go (screen coordinates) and what the destination did (`DragOperation::None` when
/// nothing took it).
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual unsigned draggingSourceOperationMaskForLocal(bool isLocal) { return DragOperation::Copy; }
    virtual void draggedImageEndedAt(Image* image, Point screenPoint, unsigned operation) {}
};

/// What a destination view learns of a drag passing over it: the drag pasteboard, the
/// operations the source allows, where the mouse is (window coordinates) and the source itself
/// (not retained, null for a drag from another program).
class DraggingInfo : public Object {
    TV_OBJECT(DraggingInfo)
public:
    static Ref<DraggingInfo> create(Pasteboard* pasteboard, unsigned sourceOperationMask, Point locationInWindow,
        Object* source = nullptr);
    DraggingInfo(Pasteboard* pasteboard, unsigned sourceOperationMask, Point locationInWindow, Object* source);

    Pasteboard* draggingPasteboard() const noexcept { return m_pasteboard.get(); }
    unsigned draggingSourceOperationMask() const noexcept { return m_sourceOperationMask; }
    Point draggingLocation() const noexcept { return m_location; }
    Object* draggingSource() const;

protected:
    ~DraggingInfo() override = default;

private:
    Ref<Pasteboard> m_pasteboard;
    unsigned m_sourceOperationMask;
    Point m_location;
    WeakRef<Object> m_source;
};
