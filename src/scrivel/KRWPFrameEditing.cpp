// What a text frame answers its editing controller: its effective editable state, the
// interaction flags, activation, and the questions it passes on to its delegate with a fixed
// answer when the delegate has none.

#include "KRWPFrame.h"

#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPFrameTextInputConsumer.h"
#include "KRWPLayoutStyle.h"
#include "KRWPTextStyleProperties.h"

#include "Array.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "UserDefaults.h"

#include <atomic>

namespace {

// -1 until the first question reads the default; a later change of the default takes effect at
// the next start of the program.
std::atomic<int> gHidesEmptyBullets{-1};

bool hidesEmptyBullets()
{
    int hides = gHidesEmptyBullets.load();
    if (hides < 0) {
        hides = UserDefaults::standard().boolForKey(QStringLiteral("kKRWPHideEmptyBullets")) ? 1 : 0;
        gHidesEmptyBullets.store(hides);
    }
    return hides == 1;
}

} // namespace

bool KRWPFrame::isEditable() const
{
    std::optional<bool> locked;
    if (m_delegate)
        locked = m_delegate->delegateIsLocked();
    bool editable = true;
    if (const std::optional<bool> answer = m_delegate ? m_delegate->frameIsEditable(*const_cast<KRWPFrame*>(this))
                                                      : std::nullopt)
        editable = *answer;
    else if (locked)
        editable = !*locked;
    // The override lock lets an unlocked delegate's text be edited all the same.
    if (!editable && m_overrideLock && !locked.value_or(false))
        editable = true;
    return editable;
}

std::uint32_t KRWPFrame::interactionFlags() const
{
    const bool hides = hidesEmptyBullets();
    std::optional<std::uint32_t> flags;
    if (m_delegate)
        flags = m_delegate->interactionFlagsForFrame(*const_cast<KRWPFrame*>(this));
    std::uint32_t result = flags ? *flags : (isEditable() ? 951u : 0u);
    if (hides)
        result |= 0x40;
    return result;
}

void KRWPFrame::forgetHideEmptyBulletsDefault()
{
    gHidesEmptyBullets.store(-1);
}

bool KRWPFrame::autoShrinksTextToFit() const
{
    if (!(interactionFlags() & 0x1000))
        return false;
    const KRWPLayoutStyle* style = pLayoutStyleInForce();
    const Ref<Number> shrinks
        = style ? objectCast<Number>(style->valueForProperty(KRWPShrinkTextToFitProperty())) : Ref<Number>();
    return shrinks && !shrinks->boolValue();
}

void KRWPFrame::beginEditing()
{
    forceFirstLayoutIfNecessary();
    if (m_delegate)
        m_delegate->frameDidActivateFrame(*this);
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("KRWPFrameWantsToBeginEditingNotification"),
                                                             this);
}

void KRWPFrame::endEditing()
{
    if (m_delegate)
        m_delegate->frameDidDeactivateFrame(*this);
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("KRWPFrameWantsToEndEditingNotification"),
                                                             this);
}

// The controller's operations through the frame.

KRWPSelection* KRWPFrame::selection() const
{
    const KRWPController* editor = controller();
    return editor ? editor->selection() : nullptr;
}

void KRWPFrame::selectRange(Range range)
{
    if (KRWPController* editor = controller())
        editor->selectRange(range);
}

std::uint32_t KRWPFrame::insertionCharIndex() const
{
    const KRWPController* editor = controller();
    return editor ? editor->insertionCharIndex() : 0;
}

void KRWPFrame::moveInsertionCharIndex(std::uint32_t index, std::uint32_t flags)
{
    if (KRWPController* editor = controller())
        editor->moveInsertionCharIndex(index, flags);
}

bool KRWPFrame::isActive() const
{
    const KRWPController* editor = controller();
    return editor && editor->isActive();
}

KRWPUndoController* KRWPFrame::undoController() const
{
    const KRWPController* editor = controller();
    return editor ? editor->undoController() : nullptr;
}

void KRWPFrame::setDisplaysInstructionalText(bool flag)
{
    if (KRWPController* editor = controller())
        editor->setDisplaysInstructionalText(flag);
}

// Answers to the controller.

bool KRWPFrame::supportsMultipleColumns()
{
    return m_delegate && m_delegate->frameSupportsMultipleColumns(*this);
}

void KRWPFrame::didBeginEditing()
{
    if (m_delegate)
        m_delegate->frameDidBeginEditing(*this);
}

void KRWPFrame::didEndEditingForRange(Range range, std::int32_t delta)
{
    if (m_delegate)
        m_delegate->frameDidEndEditingForRange(*this, range, delta);
}

bool KRWPFrame::doCommandBySelector(Selector command, Object* sender)
{
    return m_textInputConsumer && m_textInputConsumer->frameDoCommandBySelector(*this, command, sender);
}

bool KRWPFrame::keyDownNeedsSpecialHandling(Event* event)
{
    return m_delegate && m_delegate->keyDownNeedsSpecialHandling(event).value_or(false);
}

bool KRWPFrame::willDoKeyDownSpecialHandling() const
{
    return m_delegate && m_delegate->respondsToPerformKeyDownSpecialHandling();
}

void KRWPFrame::performKeyDownSpecialHandling(Event* event)
{
    if (m_delegate && m_delegate->respondsToPerformKeyDownSpecialHandling())
        m_delegate->performKeyDownSpecialHandling(event);
}

bool KRWPFrame::shouldProcessKeyEventsIndividually()
{
    return m_delegate && m_delegate->shouldProcessKeyEventsIndividually().value_or(false);
}

bool KRWPFrame::avoidResettingListLevelOnParagraphChange()
{
    return m_delegate && m_delegate->avoidResettingListLevelOnParagraphChangeInFrame(*this).value_or(false);
}

void KRWPFrame::didChangeParagraphStyleForAllText()
{
    if (m_delegate)
        m_delegate->didChangeParagraphStyleForAllText();
}

bool KRWPFrame::controllerIsLocked(KRWPController* controller) const
{
    return m_delegate && m_delegate->delegateIsLocked().value_or(false);
}

bool KRWPFrame::wantsListRulerMarkers()
{
    return minimumListLevelRulerMarker() != Range::NotFound;
}

std::uint32_t KRWPFrame::minimumListLevelRulerMarker()
{
    if (!m_delegate)
        return Range::NotFound;
    return m_delegate->minimumListLevelRulerMarkerForFrame(*this).value_or(Range::NotFound);
}

bool KRWPFrame::canAutoChange()
{
    return !m_delegate || m_delegate->canAutoChangeInFrame(*this).value_or(true);
}

bool KRWPFrame::keyboardNavigationWillExitContainer(KRWPContainer* container, int direction, Event* event)
{
    return m_delegate && m_delegate->keyboardNavigationWillExitContainer(container, direction, event).value_or(false);
}

bool KRWPFrame::keyboardNavigationWillExitContainer(KRWPController* controller, KRWPContainer* container,
                                                    int direction)
{
    return keyboardNavigationWillExitContainer(container, direction, nullptr);
}

// Further answers to the controller and the objects working with it.

unsigned KRWPFrame::disallowedElementKindsForController(KRWPController* controller) const
{
    return m_delegate ? m_delegate->disallowedElementKindsForFrame(*const_cast<KRWPFrame*>(this)).value_or(0) : 0;
}

bool KRWPFrame::allowAutoListEndForController(KRWPController* asking)
{
    // Another text's controller is not this frame's to decide for.
    if (asking != controller())
        return true;
    return !m_delegate || m_delegate->allowAutoListEndForFrame(*this).value_or(true);
}

bool KRWPFrame::shouldAllowMoreNestedTextForController(KRWPController* controller) const
{
    return m_delegate && m_delegate->shouldAllowMoreNestedTextForFrame(*const_cast<KRWPFrame*>(this)).value_or(false);
}

bool KRWPFrame::didHandleMouseDown(Event* event)
{
    return m_delegate && m_delegate->didHandleMouseDown(event).value_or(false);
}

void KRWPFrame::didKeyDown(Event* event)
{
    if (m_delegate)
        m_delegate->frameDidKeyDown(*this, event);
}

void KRWPFrame::didAutoComplete()
{
    if (m_delegate)
        m_delegate->didAutoComplete();
}

Ref<Array> KRWPFrame::completionsForString(const QString& string, Point point)
{
    return m_delegate ? m_delegate->completionsForString(string, *this, point) : Ref<Array>();
}

bool KRWPFrame::needsLayoutForUndo()
{
    return m_delegate && m_delegate->frameNeedsLayoutForUndo(*this).value_or(false);
}

void KRWPFrame::frameRepDidBeginEditingOnFrame()
{
    if (m_delegate)
        m_delegate->frameRepDidBeginEditingOnFrame(*this);
}

void KRWPFrame::frameRepDidEndEditingOnFrame()
{
    if (m_delegate)
        m_delegate->frameRepDidEndEditingOnFrame(*this);
}

void KRWPFrame::willAcceptDropWithDropInfo(Object* dropInfo)
{
    if (m_delegate)
        m_delegate->frameWillAcceptDrop(*this, dropInfo);
}

void KRWPFrame::didAcceptDropWithDropInfo(Object* dropInfo)
{
    if (m_delegate)
        m_delegate->frameDidAcceptDrop(*this, dropInfo);
}

void KRWPFrame::didRemoveTextForDragWithDropInfo(Object* dropInfo)
{
    if (m_delegate)
        m_delegate->frameDidRemoveTextForDragWithDropInfo(*this, dropInfo);
}

void KRWPFrame::draggingEnteredContainer(KRWPContainer* container, Object* dropInfo)
{
    if (m_delegate)
        m_delegate->draggingEnteredFrame(*this, dropInfo);
}

void KRWPFrame::draggingExitedContainer(KRWPContainer* container)
{
    if (m_delegate)
        m_delegate->draggingExitedFrame(*this);
}

void KRWPFrame::dragCompleted(KRWPContainer* container)
{
    if (m_delegate)
        m_delegate->dragCompletedInFrame(*this);
}

void KRWPFrame::updateAfterDrop(Object* dropInfo, KRWPContainer* container, bool wasMoveFromInline)
{
    if (m_delegate)
        m_delegate->updateAfterDrop(dropInfo, *this, wasMoveFromInline);
}

Object* KRWPFrame::hyperlinkCharacterStyle(Object* argument)
{
    return m_delegate ? m_delegate->hyperlinkCharacterStyle(argument) : nullptr;
}

void KRWPFrame::frameDidSearchEngineReplace()
{
    if (m_delegate)
        m_delegate->frameDidSearchEngineReplace(*this);
}

bool KRWPFrame::frameShouldAllowSearchEngineReplace()
{
    return !m_delegate || m_delegate->frameShouldAllowSearchEngineReplace(*this).value_or(true);
}

bool KRWPFrame::canExtendSelectionForMouseDragInContainer(KRWPContainer* container, Event* event)
{
    return !m_delegate || m_delegate->canExtendSelectionForMouseDragInFrame(*this, event).value_or(true);
}

bool KRWPFrame::canExtendSelectionForMouseUpInContainer(KRWPContainer* container, Event* event)
{
    return !m_delegate || m_delegate->canExtendSelectionForMouseUpInFrame(*this, event).value_or(true);
}

bool KRWPFrame::shouldSuppressHighlightInContainer(KRWPContainer* container)
{
    return m_delegate && m_delegate->shouldSuppressHighlightInFrame(*this).value_or(false);
}

bool KRWPFrame::shouldConstrainInputMarkInContainer(KRWPContainer* container)
{
    return m_delegate && m_delegate->shouldConstrainInputMarkInFrame(*this).value_or(false);
}

void KRWPFrame::pWillUndoRedo()
{
    if (m_delegate)
        m_delegate->frameWillUndoRedo(*this);
}

void KRWPFrame::pDidUndoRedo()
{
    if (m_delegate)
        m_delegate->frameDidUndoRedo(*this);
}

bool KRWPFrame::isDragSource() const
{
    const KRWPController* editor = controller();
    return editor && editor->dragSourceIsCurrentStorage();
}
