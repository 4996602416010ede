#pragma once

#include "Geometry.h"

#include <optional>

class KRWPContainer;
class KRWPFrame;

/// What a text frame asks and tells the object that places it (a shape, a cell). The frame keeps
/// no reference to its delegate. The optional questions answer nothing by default, and the frame
/// then uses its own answer.
class KRWPFrameDelegate {
public:
    virtual ~KRWPFrameDelegate() = default;

    /// The frame wants `size` (padding included) for text of the alignment (0 left, 1 right,
    /// 2 centre); the answer is the size it takes.
    virtual Size frameWillResize(KRWPFrame& frame, Size size, int alignment) { return size; }
    /// The frame took `size`.
    virtual void frameDidResize(KRWPFrame& frame, Size size, int alignment) {}
    virtual void frameNeedsDisplayInRect(KRWPFrame& frame, Rect rect, KRWPContainer* container) {}
    virtual void frameWillLayoutText(KRWPFrame& frame) {}
    virtual void frameDidLayoutText(KRWPFrame& frame) {}
    virtual void frameDidChangeLinks(KRWPFrame& frame) {}
    /// Whether the delegate answers `queueDeferredLayoutForFrame`.
    virtual bool respondsToQueueDeferredLayoutForFrame() const { return false; }
    /// Lays the chain headed by the frame out later, once.
    virtual void queueDeferredLayoutForFrame(KRWPFrame& frame) {}
    virtual bool frameSupportsMultipleColumns(KRWPFrame& frame) { return true; }
    virtual void frameDidActivate() {}
    virtual void frameDidDeactivate() {}

    // Asked only when answered.
    virtual std::optional<bool> frameIsEditable(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<float> angleOfFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> shouldSuppressHighlightInFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual void layoutStyleChangedForFrame(KRWPFrame& frame) {}
    virtual void frameRepDidBeginEditingOnFrame(KRWPFrame& frame) {}
    virtual void frameRepDidEndEditingOnFrame(KRWPFrame& frame) {}
};
