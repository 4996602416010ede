#pragma once

#include "Object.h"

#include <vector>

class KRAError;
class KRAErrorHandler;

/// One frame of an error manager's stack: an optional handler and the errors recorded while the
/// frame was pushed.
class KRAErrorHandlerStackFrame : public Object {
    TV_OBJECT(KRAErrorHandlerStackFrame)
public:
    static Ref<KRAErrorHandlerStackFrame> make();

    KRAErrorHandler* handler() const { return m_handler; }
    /// Keeps the handler object alive; an object that is no KRAErrorHandler is refused.
    void setHandler(Ref<Object> handler);
    const std::vector<Ref<KRAError>>& errors() const { return m_errors; }
    void addError(Ref<KRAError> error);
    /// Forgets the handler and the errors, as a new frame has none.
    void clear();

private:
    KRAErrorHandlerStackFrame() = default;

    Ref<Object> m_handlerObject;
    KRAErrorHandler* m_handler = nullptr;
    std::vector<Ref<KRAError>> m_errors;
protected:
    ~KRAErrorHandlerStackFrame() override = default;
};
