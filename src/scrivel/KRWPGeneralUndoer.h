#pragma once

#include "KRWPUndoPlayback.h"

#include "Object.h"

/// Puts any message into an undo group: played back, it sends its selector with the update mode
/// and the controller to its target (not retained), or to the controller when there is none. A
/// selector that takes fewer arguments ignores the rest.
class KRWPGeneralUndoer : public Object, public KRWPUndoPlayback {
    TV_OBJECT(KRWPGeneralUndoer)
public:
    static Ref<KRWPGeneralUndoer> create(Selector selector, Object* target);

    Selector undoSelector() const { return m_selector; }
    Object* target() const { return m_target; }
    void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) override;

protected:
    KRWPGeneralUndoer(Selector selector, Object* target) : m_selector(selector), m_target(target) {}
    ~KRWPGeneralUndoer() override = default;

private:
    Selector m_selector;
    Object* m_target;
};
