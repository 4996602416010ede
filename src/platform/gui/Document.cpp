#include "Document.h"

#include "Dictionary.h"
#include "DocumentController.h"
#include "Error.h"
#include "String.h"
#include "Window.h"
#include "WindowController.h"

#include <QFileInfo>

#include <algorithm>

TV_DEFINE_CLASS(Document, Object)

namespace {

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
