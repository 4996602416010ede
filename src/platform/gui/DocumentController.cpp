#include "DocumentController.h"

#include <algorithm>

TV_DEFINE_CLASS(DocumentController, Object)

DocumentController::DocumentController() = default;
DocumentController::~DocumentController() = default;

DocumentController& DocumentController::shared()
{
    static DocumentController* const controller = Ref<DocumentController>::adopt(new DocumentController).leak();
    return *controller;
}

void DocumentController::addDocument(Object* document)
{
    if (!document)
        return;
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
        [document](const Ref<Object>& open) { return open.get() == document; });
    if (found == m_documents.end())
        m_documents.push_back(Ref<Object>::retain(document));
}

void DocumentController::removeDocument(Object* document)
{
    if (m_currentDocument == document)
        m_currentDocument = nullptr;
    std::erase_if(m_documents, [document](const Ref<Object>& open) { return open.get() == document; });
}

void DocumentController::setCurrentDocument(Object* document)
{
    const bool open = std::any_of(m_documents.begin(), m_documents.end(),
        [document](const Ref<Object>& candidate) { return candidate.get() == document; });
    m_currentDocument = open ? document : nullptr;
}
