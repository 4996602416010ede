#include "KRAErrorHandlerStackFrame.h"

#include "KRAError.h"
#include "KRAErrorHandler.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRAErrorHandlerStackFrame, Object)

Ref<KRAErrorHandlerStackFrame> KRAErrorHandlerStackFrame::make()
{
    return Ref<KRAErrorHandlerStackFrame>::adopt(new KRAErrorHandlerStackFrame);
}

void KRAErrorHandlerStackFrame::setHandler(Ref<Object> handler)
{
    auto* errorHandler = dynamic_cast<KRAErrorHandler*>(handler.get());
    KRU_ASSERT(!handler || errorHandler, "%@ is no error handler", handler);
    m_handlerObject = errorHandler ? std::move(handler) : nullptr;
    m_handler = errorHandler;
}

void KRAErrorHandlerStackFrame::addError(Ref<KRAError> error)
{
    if (error)
        m_errors.push_back(std::move(error));
}

void KRAErrorHandlerStackFrame::clear()
{
    m_handlerObject = nullptr;
    m_handler = nullptr;
    m_errors.clear();
}
