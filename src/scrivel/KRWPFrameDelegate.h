#pragma once

#include "Array.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <optional>

class Event;
class KRWPContainer;
class KRWPFrame;

/// What a text frame asks and tells the object that draws and edits it (a shape, a cell, a view).
/// The frame keeps no reference to its delegate.
///
/// The first group is sent unasked. The optional questions answer `std::nullopt` by default,
/// meaning the delegate does not answer them; the frame then uses its own default. Optional
/// notices do nothing by default.
class KRWPFrameDelegate {
public:
    virtual ~KRWPFrameDelegate() = default;

    /// The frame wants `size` (padding included) for text of the alignment (0 left, 1 right,
    /// 2 centre); the answer is the size it takes.
    virtual Size frameWillResize(KRWPFrame& frame, Size size, int alignment) { return size; }
    /// The frame took `size`.
    virtual void frameDidResize(KRWPFrame& frame, Size size, int alignment) {}
    /// Part of the frame (container coordinates, or frame coordinates without a container) must
    /// be drawn again.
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
    /// The delegate's own locked state (`isLocked`), when it has one.
    virtual std::optional<bool> delegateIsLocked() { return std::nullopt; }
    virtual std::optional<std::uint32_t> interactionFlagsForFrame(KRWPFrame& frame) { return std::nullopt; }
    /// Activation with the frame; by default the plain notice.
    virtual void frameDidActivateFrame(KRWPFrame& frame) { frameDidActivate(); }
    virtual void frameDidDeactivateFrame(KRWPFrame& frame) { frameDidDeactivate(); }
    virtual std::optional<float> angleOfFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> shouldSuppressHighlightInFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual void layoutStyleChangedForFrame(KRWPFrame& frame) {}
    virtual void frameRepDidBeginEditingOnFrame(KRWPFrame& frame) {}
    virtual void frameRepDidEndEditingOnFrame(KRWPFrame& frame) {}

    // Editing and keys.
    virtual void frameDidBeginEditing(KRWPFrame& frame) {}
    virtual void frameDidEndEditingForRange(KRWPFrame& frame, Range range, std::int32_t delta) {}
    virtual std::optional<bool> keyDownNeedsSpecialHandling(Event* event) { return std::nullopt; }
    /// Whether the delegate answers `performKeyDownSpecialHandling`.
    virtual bool respondsToPerformKeyDownSpecialHandling() const { return false; }
    virtual void performKeyDownSpecialHandling(Event* event) {}
    virtual std::optional<bool> shouldProcessKeyEventsIndividually() { return std::nullopt; }
    virtual void frameDidKeyDown(KRWPFrame& frame, Event* event) {}
    virtual std::optional<bool> didHandleMouseDown(Event* event) { return std::nullopt; }
    virtual void didAutoComplete() {}
    /// The completions offered for the partial word; none by default.
    virtual Ref<Array> completionsForString(const QString& string, KRWPFrame& frame, Point point) { return {}; }
    virtual std::optional<bool> keyboardNavigationWillExitContainer(KRWPContainer* container, int direction,
                                                                    Event* event)
    {
        return std::nullopt;
    }

    // Lists and paragraphs.
    virtual std::optional<bool> avoidResettingListLevelOnParagraphChangeInFrame(KRWPFrame& frame)
    {
        return std::nullopt;
    }
    virtual void didChangeParagraphStyleForAllText() {}
    /// The lowest list level that shows a ruler marker; 0x7FFFFFFF for none.
    virtual std::optional<std::uint32_t> minimumListLevelRulerMarkerForFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> canAutoChangeInFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<unsigned> disallowedElementKindsForFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> allowAutoListEndForFrame(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> shouldAllowMoreNestedTextForFrame(KRWPFrame& frame) { return std::nullopt; }
    /// The character style hyperlinks take; none by default.
    virtual Object* hyperlinkCharacterStyle(Object* argument) { return nullptr; }

    // Undo.
    virtual std::optional<bool> frameNeedsLayoutForUndo(KRWPFrame& frame) { return std::nullopt; }
    virtual void frameWillUndoRedo(KRWPFrame& frame) {}
    virtual void frameDidUndoRedo(KRWPFrame& frame) {}

    // Drags and drops; the drop info is the controller's dragging info.
    virtual void frameWillAcceptDrop(KRWPFrame& frame, Object* dropInfo) {}
    virtual void frameDidAcceptDrop(KRWPFrame& frame, Object* dropInfo) {}
    virtual void frameDidRemoveTextForDragWithDropInfo(KRWPFrame& frame, Object* dropInfo) {}
    virtual void draggingEnteredFrame(KRWPFrame& frame, Object* dropInfo) {}
    virtual void draggingExitedFrame(KRWPFrame& frame) {}
    virtual void dragCompletedInFrame(KRWPFrame& frame) {}
    virtual void updateAfterDrop(Object* dropInfo, KRWPFrame& frame, bool wasMoveFromInline) {}

    // Search and selection.
    virtual void frameDidSearchEngineReplace(KRWPFrame& frame) {}
    virtual std::optional<bool> frameShouldAllowSearchEngineReplace(KRWPFrame& frame) { return std::nullopt; }
    virtual std::optional<bool> canExtendSelectionForMouseDragInFrame(KRWPFrame& frame, Event* event)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> canExtendSelectionForMouseUpInFrame(KRWPFrame& frame, Event* event)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldConstrainInputMarkInFrame(KRWPFrame& frame) { return std::nullopt; }
};
