#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <cstdint>

class KRWPCharacterStyle;
class KRWPController;
class KRWPSelection;

/// Where the user was when an undo group was opened: the insertion point or the selection, the
/// character style for typing, and which editing controller was active, so that undo and redo
/// can put the user back there. A stored selection holds at least one range.
class KRWPDisplayState : public Object {
    TV_OBJECT(KRWPDisplayState)
public:
    /// Everything zero or none, not active.
    static Ref<KRWPDisplayState> create();
    /// The insertion point at the index, active.
    static Ref<KRWPDisplayState> createWithCharacterIndex(std::uint32_t index);
    /// The selection, active; one without ranges is reported ("empty selection") and kept.
    static Ref<KRWPDisplayState> createWithSelection(KRWPSelection* selection);

    std::uint32_t characterIndex() const { return m_characterIndex; }
    void setCharacterIndex(std::uint32_t index) { m_characterIndex = index; }
    KRWPSelection* selection() const { return m_selection.get(); }
    /// Reports a selection without ranges after keeping it.
    void setSelection(KRWPSelection* selection);
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    KRWPCharacterStyle* charStyle() const { return m_insertionCharStyle.get(); }
    void setCharStyle(KRWPCharacterStyle* style);
    /// None means the undo controller's own editing controller.
    Ref<KRWPController> controller() const;
    void setController(KRWPController* controller);
    /// The location of the selection's first range (0 when it has none), else the character index.
    std::uint32_t startCharIndex() const;

protected:
    KRWPDisplayState() = default;
    ~KRWPDisplayState() override;

private:
    std::uint32_t m_characterIndex = 0;
    Ref<KRWPSelection> m_selection;
    bool m_active = false;
    Ref<KRWPCharacterStyle> m_insertionCharStyle;
    WeakRef<KRWPController> m_controller;
};
