#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <vector>

class Dictionary;
class Error;
class Window;
class WindowController;

/// Why a document is written: over its own file, to a new file that becomes its file, to a copy
/// it does not adopt, or as an automatic save.
enum class SaveOperation { Save, SaveAs, SaveTo, Autosave };

/// How an edit changes the document's change count: a redone change counts as done again.
enum class ChangeType { Done, Undone, Cleared, Redone };

/// Keys of the file attributes that a safe save applies to the written file.
namespace FileAttributeKey {
extern const QString ExtensionHidden; // "NSFileExtensionHidden": a boolean
} // namespace FileAttributeKey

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

    // Edits. The document is edited while its change count is not zero.
    virtual void updateChangeCount(ChangeType change);
    virtual bool isDocumentEdited() const { return m_changeCount != 0; }

    // Saving. `writeSafelyToURL` is the safe save: the document is written into a private folder
    // beside the destination (`writeToURL` with the operation, given that folder's path), then
    // `finishWritingFileAtPath` moves the new file over the destination, so the old file stays
    // whole until the new one is complete; the folder is removed either way.
    virtual bool writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error);
    /// The write step of a save: `originalContentsPath` is the document's present file (null when
    /// it has none). The base calls the plain `writeToURL`.
    virtual bool writeToURL(const QString& path, const QString& type, SaveOperation operation,
        const QString& originalContentsPath, Ref<Error>* error);
    /// Writes the document's contents to the path; the base writes nothing and fails.
    virtual bool writeToURL(const QString& path, const QString& type, Ref<Error>* error);
    /// The last step of the safe save: the new contents at `temporaryPath` take the place of the
    /// item at `destinationPath` in one rename, keeping the old item beside it as "<name>~" when
    /// asked for a backup, then the attributes are applied. Fails, leaving the destination
    /// as it was, when the rename cannot be made (an existing folder cannot be renamed over).
    virtual bool finishWritingFileAtPath(const QString& destinationPath, const QString& temporaryPath,
        const Dictionary* attributes, const QString& temporaryDirectoryPath, bool keepBackupFile, Ref<Error>* error);
    /// Gives the item at the path the attributes (today the hidden-extension flag of its desktop
    /// information); false when one cannot be set.
    static bool applyFileAttributes(const QString& path, const Dictionary& attributes);
    /// Whether a safe save keeps a backup of the old file; no by default.
    virtual bool keepBackupFile() const { return false; }
    /// The attributes a safe save gives the written file; none by default.
    virtual Ref<Dictionary> fileAttributesToWriteToURL(const QString& path, const QString& type, SaveOperation operation);

    /// Reads the document again from the file, dropping its edits; false with the error slot
    /// filled on failure.
    virtual bool revertToContentsOfURL(const QString& path, const QString& type, Ref<Error>* error);

protected:
    Document();
    ~Document() override;

private:
    QString m_fileName;
    QString m_fileType;
    std::vector<Ref<WindowController>> m_windowControllers;
    int m_changeCount = 0;
};
