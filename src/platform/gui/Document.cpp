#include "Document.h"

#include "Dictionary.h"
#include "DocumentController.h"
#include "Error.h"
#include "FileReference.h"
#include "Number.h"
#include "String.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

#include <algorithm>

TV_DEFINE_CLASS(Document, Object)

namespace FileAttributeKey {
const QString ExtensionHidden = QStringLiteral("NSFileExtensionHidden");
} // namespace FileAttributeKey

namespace {

Ref<Error> documentPosixError(int number, const QString& path)
{
    return Error::create(ErrorDomain::POSIX, number, Dictionary::make({{ErrorKey::FilePath, String::make(path)}}));
}

void documentFillError(Ref<Error>* error, Ref<Error> made)
{
    if (error && !*error)
        *error = std::move(made);
}

// The window controllers ask their document for its name by the run-time, since they know
// documents only as objects.
[[maybe_unused]] const bool documentMethodsRegistered = [] {
    Document::staticClass().addMethod(Selector("displayName"), [](Object& self, const Arguments&) -> Ref<Object> {
        return String::make(static_cast<Document&>(self).displayName());
    });
    return true;
}();

Document::PrintHandler& documentPrintHandler()
{
    static Document::PrintHandler handler;
    return handler;
}

bool& documentSystemHasDefaultPrinter()
{
    static bool hasOne = false;
    return hasOne;
}

} // namespace

Document::Document() = default;
Document::~Document() = default;

Ref<Document> Document::create()
{
    return Ref<Document>::adopt(new Document);
}

QString Document::displayName() const
{
    if (m_fileName.isEmpty())
        return QStringLiteral("Untitled");
    return QFileInfo(m_fileName).fileName();
}

bool Document::readFromFile(const QString& path, const QString&, Ref<Error>* error)
{
    if (error && !*error)
        *error = Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown,
            Dictionary::make({{ErrorKey::FilePath, String::make(path)}}));
    return false;
}

void Document::addWindowController(WindowController* controller)
{
    if (!controller)
        return;
    const bool known = std::any_of(m_windowControllers.begin(), m_windowControllers.end(),
        [controller](const Ref<WindowController>& held) { return held.get() == controller; });
    if (known)
        return;
    m_windowControllers.push_back(Ref<WindowController>::retain(controller));
    controller->setDocument(this);
}

void Document::removeWindowController(WindowController* controller)
{
    std::erase_if(m_windowControllers,
        [controller](const Ref<WindowController>& held) { return held.get() == controller; });
}

void Document::showWindows()
{
    const auto controllers = m_windowControllers;
    for (const Ref<WindowController>& controller : controllers)
        controller->showWindow(this);
}

Window* Document::windowForSheet() const
{
    return m_windowControllers.empty() ? nullptr : m_windowControllers.front()->window();
}

bool Document::printShowingPrintPanel(bool)
{
    return false;
}

bool Document::printDocumentWithSettings(const Dictionary* settings, bool showPrintPanel)
{
    const PrintHandler& handler = documentPrintHandler();
    return handler ? handler(*this, settings, showPrintPanel) : false;
}

Document::PrintHandler Document::setPrintHandler(PrintHandler handler)
{
    return std::exchange(documentPrintHandler(), std::move(handler));
}

bool Document::systemHasDefaultPrinter()
{
    return documentSystemHasDefaultPrinter();
}

void Document::setSystemHasDefaultPrinter(bool hasOne)
{
    documentSystemHasDefaultPrinter() = hasOne;
}

void Document::close()
{
    const Ref<Document> keep = Ref<Document>::retain(this);
    const auto controllers = std::exchange(m_windowControllers, {});
    for (const Ref<WindowController>& controller : controllers)
        controller->close();
    DocumentController::shared().removeDocument(this);
}

void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeType::Done:
    case ChangeType::Redone:
        ++m_changeCount;
        break;
    case ChangeType::Undone:
        --m_changeCount;
        break;
    case ChangeType::Cleared:
        m_changeCount = 0;
        break;
    }
    for (const Ref<WindowController>& controller : m_windowControllers) {
        if (Window* window = controller->window())
            window->setDocumentEdited(isDocumentEdited());
    }
}

bool Document::writeSafelyToURL(const QString& path, const QString& type, SaveOperation operation, Ref<Error>* error)
{
    const QFileInfo destination(path);
    // The private folder sits beside the destination so that the final rename stays on one
    // file system.
    QTemporaryDir folder(destination.absolutePath() + QStringLiteral("/.save-XXXXXX"));
    if (!folder.isValid()) {
        documentFillError(error, documentPosixError(EACCES, path));
        return false;
    }
    const QString written = folder.filePath(destination.fileName());
    if (!writeToURL(written, type, operation, fileName(), error))
        return false;
    const Ref<Dictionary> attributes = fileAttributesToWriteToURL(path, type, operation);
    return finishWritingFileAtPath(destination.absoluteFilePath(), written, attributes.get(), folder.path(),
        keepBackupFile(), error);
}

bool Document::writeToURL(const QString& path, const QString& type, SaveOperation, const QString&, Ref<Error>* error)
{
    return writeToURL(path, type, error);
}

bool Document::writeToURL(const QString& path, const QString&, Ref<Error>* error)
{
    documentFillError(error, Error::create(ErrorDomain::Toolkit, ErrorCode::FileWriteUnknown,
        Dictionary::make({{ErrorKey::FilePath, String::make(path)}})));
    return false;
}

bool Document::finishWritingFileAtPath(const QString& destinationPath, const QString& temporaryPath,
    const Dictionary* attributes, const QString&, bool keepBackupFile, Ref<Error>* error)
{
    const QByteArray destination = QFile::encodeName(destinationPath);
    if (keepBackupFile && QFileInfo::exists(destinationPath)) {
        const QByteArray backup = QFile::encodeName(destinationPath + QLatin1Char('~'));
        if (QFileInfo(destinationPath + QLatin1Char('~')).isDir())
            QDir(destinationPath + QLatin1Char('~')).removeRecursively();
        if (::rename(destination.constData(), backup.constData()) != 0) {
            documentFillError(error, documentPosixError(errno, destinationPath));
            return false;
        }
    }
    if (::rename(QFile::encodeName(temporaryPath).constData(), destination.constData()) != 0) {
        documentFillError(error, documentPosixError(errno, destinationPath));
        return false;
    }
    if (attributes && attributes->count() > 0 && !applyFileAttributes(destinationPath, *attributes)) {
        documentFillError(error, documentPosixError(EPERM, destinationPath));
        return false;
    }
    return true;
}

bool Document::applyFileAttributes(const QString& path, const Dictionary& attributes)
{
    const Ref<Number> hidden = attributes.objectForKeyAs<Number>(FileAttributeKey::ExtensionHidden);
    if (!hidden)
        return true;
    return FSSetExtensionHidden(path, hidden->boolValue()) == FileStatus::NoError;
}

Ref<Dictionary> Document::fileAttributesToWriteToURL(const QString&, const QString&, SaveOperation)
{
    return nullptr;
}

bool Document::revertToContentsOfURL(const QString& path, const QString& type, Ref<Error>* error)
{
    if (!readFromFile(path, type, error))
        return false;
    updateChangeCount(ChangeType::Cleared);
    return true;
}
