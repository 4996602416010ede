#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <vector>

class Dictionary;
class Error;
class Window;
class WindowController;

/// The base of a program's documents: the file it was read from and its type, the window
/// controllers that show it, and the reading, printing and closing steps that a document class
/// overrides. Documents are made by the document controller from the class that the program's
/// document types name (`Class::createInstance`), so a subclass registers a factory. Main thread
/// only.
class Document : public Object {
    TV_OBJECT(Document)
public:
    static Ref<Document> create();

    /// The path of the document's file; null for an untitled document.
    QString fileName() const { return m_fileName; }
    virtual void setFileName(const QString& path) { m_fileName = path; }
    QString fileType() const { return m_fileType; }
    virtual void setFileType(const QString& type) { m_fileType = type; }
    /// The file's name with its extension, or "Untitled" for a document without a file.
    virtual QString displayName() const;

    /// Reads the document from the file; false with the error slot filled (when given and empty)
    /// on failure. The base reads nothing and fails.
    virtual bool readFromFile(const QString& path, const QString& type, Ref<Error>* error);
    /// Gives the document its usual window controllers; the base makes none.
    virtual void makeWindowControllers() {}
    const std::vector<Ref<WindowController>>& windowControllers() const { return m_windowControllers; }
    virtual void addWindowController(WindowController* controller);
    virtual void removeWindowController(WindowController* controller);
    /// Shows the window of every window controller.
    virtual void showWindows();
    /// The window of the first window controller, or null.
    Window* windowForSheet() const;

    /// A document class that prints itself answers true here and prints; the base answers false,
    /// and the caller then uses `printDocumentWithSettings`.
    virtual bool printShowingPrintPanel(bool showPrintPanel);
    /// The toolkit's print request: hands the document to the print handler (see
    /// `setPrintHandler`) with the settings; answers whether it printed. Without a handler nothing
    /// is printed and the answer is false.
    virtual bool printDocumentWithSettings(const Dictionary* settings, bool showPrintPanel);
    using PrintHandler = std::function<bool(Document& document, const Dictionary* settings, bool showPrintPanel)>;
    /// Installs what prints documents for the process (the program's print system, or a test's
    /// recorder); answers the one before.
    static PrintHandler setPrintHandler(PrintHandler handler);
    /// Whether the system has a default printer, as the process was told; false until set.
    static bool systemHasDefaultPrinter();
    static void setSystemHasDefaultPrinter(bool hasOne);

    /// Closes the windows, drops the window controllers and leaves the document controller.
    virtual void close();

protected:
    Document();
    ~Document() override;

private:
    QString m_fileName;
    QString m_fileType;
    std::vector<Ref<WindowController>> m_windowControllers;
};
