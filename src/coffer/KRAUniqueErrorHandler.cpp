#include "KRAUniqueErrorHandler.h"

#include "KRAError.h"
#include "KRAErrorReportListener.h"

#include <algorithm>

TV_DEFINE_CLASS(KRAUniqueErrorHandler, Object)

Ref<KRAUniqueErrorHandler> KRAUniqueErrorHandler::make()
{
    return Ref<KRAUniqueErrorHandler>::adopt(new KRAUniqueErrorHandler);
}

Ref<KRAError> KRAUniqueErrorHandler::handleError(KRAError* error)
{
    if (!error)
        return nullptr;
    const bool held = std::any_of(m_errors.begin(), m_errors.end(),
                                  [error](const Ref<KRAError>& e) { return e->isEqual(error); });
    if (!held)
        m_errors.push_back(Ref<KRAError>::retain(error));
    return nullptr;
}

void KRAUniqueErrorHandler::finishProcessingWithListener(KRAErrorReportListener& listener)
{
    const std::vector<Ref<KRAError>> errors = std::move(m_errors);
    m_errors.clear();
    for (const Ref<KRAError>& error : errors)
        listener.reportError(error.get());
}

bool KRAUniqueErrorHandler::removeErrorContainingDescription(const QString& text)
{
    const auto before = m_errors.size();
    std::erase_if(m_errors, [&text](const Ref<KRAError>& e) { return e->description().contains(text); });
    return m_errors.size() != before;
}
