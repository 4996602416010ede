#include "KRAErrorManager.h"

#include "KRAError.h"
#include "KRAErrorHandler.h"
#include "KRAErrorHandlerStackFrame.h"

#include "KRUAssert.h"

#include "Array.h"

#include <algorithm>

TV_DEFINE_CLASS(KRAErrorManager, Object)

Ref<KRAErrorManager> KRAErrorManager::make()
{
    return Ref<KRAErrorManager>::adopt(new KRAErrorManager);
}

KRAErrorManager::KRAErrorManager()
{
    m_handlerStack.reserve(20);
    m_errors.reserve(30);
}

KRAErrorHandlerStackFrame* KRAErrorManager::pushStackFrame()
{
    if (m_spareFrames.empty()) {
        m_handlerStack.push_back(KRAErrorHandlerStackFrame::make());
    } else {
        m_handlerStack.push_back(std::move(m_spareFrames.back()));
        m_spareFrames.pop_back();
    }
    return m_handlerStack.back().get();
}

void KRAErrorManager::setTopErrorHandler(Ref<Object> handler)
{
    if (m_handlerStack.empty()) {
        KRU_FAIL("No error handler stack frame.");
        return;
    }
    m_handlerStack.back()->setHandler(std::move(handler));
}

void KRAErrorManager::reportError(KRAError* reported)
{
    if (!reported)
        return;
    Ref<KRAError> error = Ref<KRAError>::retain(reported);
    // A handler may push or pop frames while it handles; walk a copy of the stack.
    const std::vector<Ref<KRAErrorHandlerStackFrame>> frames = m_handlerStack;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (KRAErrorHandler* handler = (*it)->handler()) {
            error = handler->handleError(error.get());
            if (!error)
                return;
        }
        (*it)->addError(error);
    }
    m_errors.push_back(std::move(error));
}

void KRAErrorManager::reportErrorWithName(const QString& name, const QString& description, int severity,
                                          Ref<Object> info, const QString& category)
{
    reportError(KRAError::errorWithName(name, description, severity, std::move(info), category).get());
}

void KRAErrorManager::popStackFrame(KRAErrorHandlerStackFrame* frame, const Object* object)
{
    const bool onStack = std::any_of(m_handlerStack.begin(), m_handlerStack.end(),
                                     [frame](const Ref<KRAErrorHandlerStackFrame>& f) { return f.get() == frame; });
    if (!onStack) {
        m_handlerStack.clear();
        KRU_FAIL("Did not find requested frame to pop off the error handler stack.");
        return;
    }
    while (!m_handlerStack.empty()) {
        Ref<KRAErrorHandlerStackFrame> top = m_handlerStack.back();
        m_handlerStack.pop_back();
        // What the handler held back travels down through the frames still pushed.
        if (KRAErrorHandler* handler = top->handler())
            handler->finishProcessingWithListener(*this);
        const bool found = top.get() == frame;
        if (found && object && !top->errors().empty())
            m_objectErrorMap[object] = top->errors();
        constexpr std::size_t MaximumSpareFrames = 64;
        if (top->refCount() == 1 && m_spareFrames.size() < MaximumSpareFrames) {
            top->clear();
            m_spareFrames.push_back(std::move(top));
        }
        if (found)
            return;
    }
}

void KRAErrorManager::repostErrorsForObject(const Object* object)
{
    auto it = m_objectErrorMap.find(object);
    if (it == m_objectErrorMap.end())
        return;
    const std::vector<Ref<KRAError>> errors = it->second;
    for (const Ref<KRAError>& error : errors)
        reportError(error.get());
}

Ref<Array> KRAErrorManager::errors() const
{
    return Array::make(std::vector<Ref<Object>>(m_errors.begin(), m_errors.end()));
}
