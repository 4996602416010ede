#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <vector>

class Array;
class Dictionary;
class Document;
class Error;
class OpenPanel;

/// The application's list of open documents and which of them is current (the document of the
/// main window, as the application framework sets it), and the toolkit's document steps on top:
/// the program's document types (from the main bundle's "CFBundleDocumentTypes"), making and
/// opening documents of those types, untitled documents, the recent-documents list, the open
/// panel and error presentation. Documents are kept in the order they were opened; the steps
/// are virtual so that a program's controller can add to them. Main thread only.
///
/// There is one controller, `shared()`; a program's subclass is installed with `setShared`
/// before anything asks for it.
class DocumentController : public Object {
    TV_OBJECT(DocumentController)
public:
    /// The shared controller, made on first use as a plain `DocumentController` unless one was
    /// installed, and kept for the process.
    static DocumentController& shared();
    /// Installs the shared controller; the documents of the one before stay with it.
    static void setShared(Ref<DocumentController> controller);
    /// The recent-documents list holds at most this many paths.
    static constexpr int MaximumRecentDocumentCount = 10;

    const std::vector<Ref<Object>>& documents() const { return m_documents; }
    /// Appends a document not yet in the list.
    virtual void addDocument(Object* document);
    /// Takes the document out of the list; it stops being the current one.
    virtual void removeDocument(Object* document);

    /// The current document, or null.
    virtual Object* currentDocument() const { return m_currentDocument; }
    /// Makes an open document current; null (or a document not open) leaves none current.
    void setCurrentDocument(Object* document);
    /// The open document read from that file (paths compared made absolute and clean), or null.
    Document* documentForFileName(const QString& path) const;

    // Document types.
    /// The entries of the program's document types; the main bundle's unless set.
    Ref<Array> documentTypes() const;
    void setDocumentTypes(Ref<Array> types);
    /// The type names ("CFBundleTypeName") of the types the program reads, in their order.
    QStringList readableTypes() const;
    /// The first type the program edits ("CFBundleTypeRole" "Editor", or none given), or null.
    virtual QString defaultType() const;
    /// The names of the document classes ("NSDocumentClass"), each once, in the types' order.
    QStringList documentClassNames() const;
    QString documentClassNameForType(const QString& type) const;
    /// The readable types whose class is the one named.
    QStringList readableTypesForClassName(const QString& className) const;
    /// The extensions ("CFBundleTypeExtensions") of the type, without dots.
    virtual QStringList fileExtensionsFromType(const QString& type) const;
    /// The content-type identifiers ("LSItemContentTypes") of the type.
    QStringList contentTypesFromType(const QString& type) const;
    /// The type of the file from its extension (case-insensitive), or null with the error slot
    /// (when given and empty) filled with a file-read error.
    virtual QString typeForContentsOfURL(const QString& path, Ref<Error>* error);

    // Making and opening.
    /// A new document of the type's class read from the file, or null with the error slot
    /// filled when it cannot be made or read.
    virtual Ref<Document> makeDocumentWithContentsOfURL(const QString& path, const QString& type, Ref<Error>* error);
    /// A new document of the type's class without a file.
    virtual Ref<Document> makeUntitledDocumentOfType(const QString& type, Ref<Error>* error);
    /// Makes an untitled document of the default type, adds it and, when asked, gives it its
    /// window controllers and shows it.
    virtual Ref<Document> openUntitledDocumentAndDisplay(bool display, Ref<Error>* error);
    /// The open document of that file, else a new one read from it and added; with display its
    /// windows are made (when `shouldCreateUI`) and shown. The file is noted as recent.
    virtual Ref<Document> openDocumentWithContentsOfURL(const QString& path, bool display, Ref<Error>* error);
    /// Whether opening makes a document's window controllers; true unless set.
    virtual bool shouldCreateUI() const { return m_shouldCreateUI; }
    void setShouldCreateUI(bool create) { m_shouldCreateUI = create; }

    // Recent documents (kept in the user default "NSRecentDocuments", newest first).
    QStringList recentDocumentURLs() const;
    virtual void noteNewRecentDocumentURL(const QString& path);
    void clearRecentDocuments();

    // The open panel.
    /// Runs an open panel for the readable types and answers the chosen paths; empty when the
    /// user cancelled.
    virtual QStringList URLsFromRunningOpenPanel();
    /// Runs the panel for the types; answers 1 when the user confirmed, 0 otherwise.
    virtual int runModalOpenPanel(OpenPanel& panel, const QStringList& types);

    // Actions ("newDocument:", "openDocument:"), with their validation.
    virtual void newDocument(Object* sender);
    virtual void openDocument(Object* sender);
    /// Every action the controller answers is enabled.
    virtual bool validateUserInterfaceItem(Object* item);

    // Errors.
    /// Shows the error (after `willPresentError`) in an alert, unless it is the user-cancelled
    /// error of the toolkit's domain; answers whether recovery was made, always false here.
    virtual bool presentError(Error* error);
    /// The error to show in place of the one given; the base answers it unchanged.
    virtual Ref<Error> willPresentError(Error* error);

protected:
    DocumentController();
    ~DocumentController() override;

private:
    Ref<Dictionary> typeEntry(const QString& type) const;
    /// An instance of the type's document class, or null with the error slot filled.
    Ref<Document> instantiateDocumentOfType(const QString& type, Ref<Error>* error) const;

    std::vector<Ref<Object>> m_documents;
    Object* m_currentDocument = nullptr; // one of m_documents, which owns it
    mutable Ref<Array> m_documentTypes;
    mutable bool m_documentTypesRead = false;
    bool m_shouldCreateUI = true;
};
