#pragma once

#include "Geometry.h"
#include "Pasteboard.h"

/// What a drag offers and a destination accepts; the numbers are the system's.
namespace DragOperation {
inline constexpr unsigned None = 0;
inline constexpr unsigned Copy = 1;
inline constexpr unsigned Link = 2;
inline constexpr unsigned Generic = 4;
inline constexpr unsigned Private = 8;
inline constexpr unsigned Move = 16;
inline constexpr unsigned Delete = 32;
inline constexpr unsigned Every = 0xFFFFFFFFu;
} // namespace DragOperation

/// A drag as a destination sees it: the pasteboard that carries its data, where the mouse is
/// (in the destination window's base coordinates), the operations the source allows and the
/// source itself (not retained; null for a drag from another program).
struct DraggingInfo {
    Ref<Pasteboard> pasteboard;
    Point location;
    unsigned sourceOperationMask = DragOperation::Every;
    Object* source = nullptr;
};
