#pragma once

#include "Geometry.h"

#include <cstdint>
#include <optional>

class BezierPath;
class KRWPContainer;
class KRWPFrame;
class Object;

/// What a text frame asks the model object that holds it (a shape, a note, a cell). An owner
/// that is not one of these is asked nothing; the optional questions answer `std::nullopt` (or
/// none) by default, meaning the owner does not answer them, and the frame then uses its own
/// default.
class KRWPFrameOwner {
public:
    virtual ~KRWPFrameOwner() = default;

    /// The drawable the owner stands for, when it is not one itself.
    virtual Object* owningDrawableInfo() { return nullptr; }
    /// Whether the owner answers `topmostContainingInfo`.
    virtual bool respondsToTopmostContainingInfo() const { return false; }
    virtual Object* topmostContainingInfo() { return nullptr; }
    /// The outline the text follows, in the owner's coordinates; none for the frame rectangle.
    virtual BezierPath* interiorWrapPath() { return nullptr; }
    virtual std::optional<Size> maxSizeScaleFactorForAttachments() { return std::nullopt; }
    virtual std::optional<std::uint32_t> pageNumberForContainer(KRWPContainer* container) { return std::nullopt; }
    virtual std::optional<std::uint32_t> totalPagesForContainer(KRWPContainer* container) { return std::nullopt; }
    virtual std::optional<std::uint32_t> physicalPageNumber() { return std::nullopt; }
    /// The frame's chain now runs through another layout manager.
    virtual void layoutManagerChangedForFrame(KRWPFrame& frame) {}
};
