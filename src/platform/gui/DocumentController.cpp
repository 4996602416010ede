#include "DocumentController.h"

#include "Alert.h"
#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Document.h"
#include "Error.h"
#include "OpenPanel.h"
#include "Responder.h"
#include "String.h"
#include "UserDefaults.h"
#include "UserInterfaceValidation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TV_DEFINE_CLASS(DocumentController, Object)

namespace {

const QString documentControllerRecentDocumentsKey = QStringLiteral("NSRecentDocuments");

Ref<DocumentController>& documentControllerSharedSlot()
{
    static Ref<DocumentController> controller;
    return controller;
}

QStringList documentControllerStrings(const Ref<Object>& value)
{
    QStringList strings;
    if (const Ref<Array> array = objectCast<Array>(value)) {
        for (const Ref<Object>& item : *array) {
            if (const Ref<String> text = objectCast<String>(item))
                strings.append(text->string());
        }
    } else if (const Ref<String> text = objectCast<String>(value)) {
        strings.append(text->string());
    }
    return strings;
}

QString documentControllerCleanPath(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The actions reach the controller by the run-time, as menu items and the application delegate
// send them.
[[maybe_unused]] const bool documentControllerMethodsRegistered = [] {
    const Class& cls = DocumentController::staticClass();
    cls.addMethod(Selector("newDocument:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<DocumentController&>(self).newDocument(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    cls.addMethod(Selector("openDocument:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<DocumentController&>(self).openDocument(arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    addValidationMethod<DocumentController>("validateUserInterfaceItem:", &DocumentController::validateUserInterfaceItem);
    return true;
}();

} // namespace

DocumentController::DocumentController() = default;
DocumentController::~DocumentController() = default;

DocumentController& DocumentController::shared()
{
    Ref<DocumentController>& slot = documentControllerSharedSlot();
    if (!slot)
        slot = Ref<DocumentController>::adopt(new DocumentController);
    return *slot;
}

void DocumentController::setShared(Ref<DocumentController> controller)
{
    documentControllerSharedSlot() = std::move(controller);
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

Document* DocumentController::documentForFileName(const QString& path) const
{
    const QString wanted = documentControllerCleanPath(path);
    if (wanted.isEmpty())
        return nullptr;
    for (const Ref<Object>& open : m_documents) {
        auto* document = dynamic_cast<Document*>(open.get());
        if (document && documentControllerCleanPath(document->fileName()) == wanted)
            return document;
    }
    return nullptr;
}

Ref<Array> DocumentController::documentTypes() const
{
    if (!m_documentTypesRead) {
        m_documentTypesRead = true;
        m_documentTypes = objectCast<Array>(Bundle::main()->objectForInfoDictionaryKey(QStringLiteral("CFBundleDocumentTypes")));
    }
    return m_documentTypes ? m_documentTypes : Array::make();
}

void DocumentController::setDocumentTypes(Ref<Array> types)
{
    m_documentTypes = std::move(types);
    m_documentTypesRead = true;
}

Ref<Dictionary> DocumentController::typeEntry(const QString& type) const
{
    for (const Ref<Object>& item : *documentTypes()) {
        const Ref<Dictionary> entry = objectCast<Dictionary>(item);
        if (entry && documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeName"))).value(0) == type)
            return entry;
    }
    return nullptr;
}

QStringList DocumentController::readableTypes() const
{
    QStringList types;
    for (const Ref<Object>& item : *documentTypes()) {
        const Ref<Dictionary> entry = objectCast<Dictionary>(item);
        if (!entry)
            continue;
        const QString role = documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeRole"))).value(0);
        const QString name = documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeName"))).value(0);
        if (!name.isEmpty() && role != QStringLiteral("None") && !types.contains(name))
            types.append(name);
    }
    return types;
}

QString DocumentController::defaultType() const
{
    for (const Ref<Object>& item : *documentTypes()) {
        const Ref<Dictionary> entry = objectCast<Dictionary>(item);
        if (!entry)
            continue;
        const QString role = documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeRole"))).value(0);
        if (role.isEmpty() || role == QStringLiteral("Editor"))
            return documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeName"))).value(0);
    }
    return {};
}

QStringList DocumentController::documentClassNames() const
{
    QStringList names;
    for (const Ref<Object>& item : *documentTypes()) {
        const Ref<Dictionary> entry = objectCast<Dictionary>(item);
        const QString name = entry ? documentControllerStrings(entry->objectForKey(QStringLiteral("NSDocumentClass"))).value(0) : QString();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString DocumentController::documentClassNameForType(const QString& type) const
{
    const Ref<Dictionary> entry = typeEntry(type);
    return entry ? documentControllerStrings(entry->objectForKey(QStringLiteral("NSDocumentClass"))).value(0) : QString();
}

QStringList DocumentController::readableTypesForClassName(const QString& className) const
{
    QStringList types;
    for (const QString& type : readableTypes()) {
        if (documentClassNameForType(type) == className)
            types.append(type);
    }
    return types;
}

QStringList DocumentController::fileExtensionsFromType(const QString& type) const
{
    const Ref<Dictionary> entry = typeEntry(type);
    return entry ? documentControllerStrings(entry->objectForKey(QStringLiteral("CFBundleTypeExtensions"))) : QStringList();
}

QStringList DocumentController::contentTypesFromType(const QString& type) const
{
    const Ref<Dictionary> entry = typeEntry(type);
    return entry ? documentControllerStrings(entry->objectForKey(QStringLiteral("LSItemContentTypes"))) : QStringList();
}

QString DocumentController::typeForContentsOfURL(const QString& path, Ref<Error>* error)
{
    const QString extension = QFileInfo(path).suffix();
    if (!extension.isEmpty()) {
        for (const QString& type : readableTypes()) {
            const QStringList extensions = fileExtensionsFromType(type);
            const bool matches = std::any_of(extensions.begin(), extensions.end(), [&extension](const QString& candidate) {
                return candidate.compare(extension, Qt::CaseInsensitive) == 0;
            });
            if (matches)
                return type;
        }
    }
    if (error && !*error)
        *error = Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown,
            Dictionary::make({{ErrorKey::FilePath, String::make(path)}}));
    return {};
}

Ref<Document> DocumentController::makeDocumentWithContentsOfURL(const QString& path, const QString& type, Ref<Error>* error)
{
    Ref<Document> document = instantiateDocumentOfType(type, error);
    if (!document)
        return nullptr;
    if (!document->readFromFile(path, type, error))
        return nullptr;
    document->setFileName(path);
    document->setFileType(type);
    return document;
}

Ref<Document> DocumentController::makeUntitledDocumentOfType(const QString& type, Ref<Error>* error)
{
    return instantiateDocumentOfType(type, error);
}

Ref<Document> DocumentController::instantiateDocumentOfType(const QString& type, Ref<Error>* error) const
{
    const Class* cls = Class::named(documentClassNameForType(type));
    Ref<Document> document = cls ? objectCast<Document>(cls->createInstance()) : nullptr;
    if (!document) {
        if (error && !*error)
            *error = Error::create(ErrorDomain::Toolkit, ErrorCode::FileReadUnknown);
        return nullptr;
    }
    document->setFileType(type);
    return document;
}

Ref<Document> DocumentController::openUntitledDocumentAndDisplay(bool display, Ref<Error>* error)
{
    Ref<Document> document = makeUntitledDocumentOfType(defaultType(), error);
    if (!document)
        return nullptr;
    addDocument(document.get());
    if (display && shouldCreateUI()) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

Ref<Document> DocumentController::openDocumentWithContentsOfURL(const QString& path, bool display, Ref<Error>* error)
{
    if (Document* open = documentForFileName(path)) {
        if (display)
            open->showWindows();
        return Ref<Document>::retain(open);
    }
    const QString type = typeForContentsOfURL(path, error);
    if (type.isEmpty())
        return nullptr;
    Ref<Document> document = makeDocumentWithContentsOfURL(path, type, error);
    if (!document)
        return nullptr;
    addDocument(document.get());
    noteNewRecentDocumentURL(path);
    if (display && shouldCreateUI()) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

QStringList DocumentController::recentDocumentURLs() const
{
    return documentControllerStrings(UserDefaults::standard().objectForKey(documentControllerRecentDocumentsKey));
}

void DocumentController::noteNewRecentDocumentURL(const QString& path)
{
    const QString clean = documentControllerCleanPath(path);
    if (clean.isEmpty())
        return;
    QStringList recent = recentDocumentURLs();
    recent.removeAll(clean);
    recent.prepend(clean);
    while (recent.size() > MaximumRecentDocumentCount)
        recent.removeLast();
    UserDefaults::standard().setObject(Array::fromStrings(recent), documentControllerRecentDocumentsKey);
}

void DocumentController::clearRecentDocuments()
{
    UserDefaults::standard().removeObjectForKey(documentControllerRecentDocumentsKey);
}

QStringList DocumentController::URLsFromRunningOpenPanel()
{
    const Ref<OpenPanel> panel = OpenPanel::create();
    QStringList extensions;
    for (const QString& type : readableTypes())
        extensions.append(fileExtensionsFromType(type));
    if (runModalOpenPanel(*panel, extensions) != 1)
        return {};
    return panel->filenames();
}

int DocumentController::runModalOpenPanel(OpenPanel& panel, const QStringList& types)
{
    return panel.runModalForTypes(types);
}

void DocumentController::newDocument(Object*)
{
    Ref<Error> error;
    if (!openUntitledDocumentAndDisplay(true, &error) && error)
        presentError(error.get());
}

void DocumentController::openDocument(Object*)
{
    for (const QString& path : URLsFromRunningOpenPanel()) {
        Ref<Error> error;
        if (!openDocumentWithContentsOfURL(path, true, &error) && error)
            presentError(error.get());
    }
}

bool DocumentController::validateUserInterfaceItem(Object*)
{
    return true;
}

bool DocumentController::presentError(Error* error)
{
    const Ref<Error> shown = willPresentError(error);
    if (!shown)
        return false;
    if (shown->domain() == ErrorDomain::Toolkit && shown->code() == ErrorCode::UserCancelled)
        return false;
    const Ref<Alert> alert = Alert::create();
    alert->setMessageText(shown->localizedDescription());
    const QString reason = shown->localizedRecoverySuggestion().isNull() ? shown->localizedFailureReason()
                                                                          : shown->localizedRecoverySuggestion();
    alert->setInformativeText(reason);
    alert->addButtonWithTitle(QStringLiteral("OK"));
    alert->runModal();
    return false;
}

Ref<Error> DocumentController::willPresentError(Error* error)
{
    return Ref<Error>::retain(error);
}
