#pragma once

#include "KRWPUndoPlayback.h"

#include "Object.h"

/// A general undoer that sends its retained object instead of the update mode: played back, the
/// target (or the controller) gets the selector with the object and the controller.
class KRWPGeneralUndoer1 : public Object, public KRWPUndoPlayback {
    TV_OBJECT(KRWPGeneralUndoer1)
public:
    static Ref<KRWPGeneralUndoer1> create(Selector selector, Object* target, Object* object);

    Object* object() const { return m_object.get(); }
    void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) override;

protected:
    KRWPGeneralUndoer1(Selector selector, Object* target, Object* object)
        : m_selector(selector), m_target(target), m_object(Ref<Object>::retain(object))
    {
    }
    ~KRWPGeneralUndoer1() override = default;

private:
    Selector m_selector;
    Object* m_target;
    Ref<Object> m_object;
};
