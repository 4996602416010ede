#pragma once

#include "KRUUndoObject.h"

/// A record that sends a selector taking one object to its target. The argument is retained.
class KRUUndoLightInvocation : public KRUUndoObject {
    TV_OBJECT(KRUUndoLightInvocation)
public:
    static Ref<KRUUndoLightInvocation> make(Object* target, Selector selector, Ref<Object> object);

    Object* argument() const override { return m_argument.get(); }
    Selector selector() const override { return m_selector; }

    /// Sends the selector with the argument, unless deactivated.
    void invoke(KRUUndoSession* session) override;
    /// Passes the notice on to an argument that answers "willBePrunedFromUndo".
    void willBePruned() override;

    QString description() const override;

protected:
    KRUUndoLightInvocation(Object* target, Selector selector, Ref<Object> object);
    ~KRUUndoLightInvocation() override;

private:
    Selector m_selector;
    Ref<Object> m_argument;
};
