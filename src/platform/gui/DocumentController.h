#pragma once

#include "Object.h"

#include <vector>

/// The application's list of open documents and which of them is current (the document of the
/// main window, as the application framework sets it). Documents are objects of the program's own
/// document classes; the controller keeps them in the order they were opened. Main thread only.
class DocumentController : public Object {
    TV_OBJECT(DocumentController)
public:
    /// The shared controller, made on first use and kept for the process.
    static DocumentController& shared();

    const std::vector<Ref<Object>>& documents() const { return m_documents; }
    /// Appends a document not yet in the list.
    void addDocument(Object* document);
    /// Takes the document out of the list; it stops being the current one.
    void removeDocument(Object* document);

    /// The current document, or null.
    virtual Object* currentDocument() const { return m_currentDocument; }
    /// Makes an open document current; null (or a document not open) leaves none current.
    void setCurrentDocument(Object* document);

protected:
    DocumentController();
    ~DocumentController() override;

private:
    std::vector<Ref<Object>> m_documents;
    Object* m_currentDocument = nullptr; // one of m_documents, which owns it
};
