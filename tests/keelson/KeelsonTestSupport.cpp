#include "KeelsonTestSupport.h"

#include "Application.h"
#include "Array.h"
#include "Dictionary.h"
#include "DocumentController.h"
#include "Event.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QTemporaryDir>

#include <memory>

namespace keelsontest {

TV_DEFINE_CLASS(TestApplication, KRAppApplication)
TV_DEFINE_CLASS(TestDocument, Document)

namespace {

[[maybe_unused]] const bool testDocumentRegistered = [] {
    const Class& cls = TestDocument::staticClass();
    cls.setFactory([] { return Ref<Object>(makeRef<TestDocument>()); });
    cls.addMethod(Selector("shouldReviewWarnings"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<TestDocument&>(self).shouldReviewWarnings);
    });
    cls.addMethod(Selector("mutableWarningsArray"), [](Object& self, const Arguments&) -> Ref<Object> {
        return static_cast<TestDocument&>(self).warnings;
    });
    cls.addMethod(Selector("reviewWarningsWithNewErrors:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<TestDocument&>(self).reviewed.push_back(arguments.empty() ? nullptr : arguments.front());
        return nullptr;
    });
    cls.addMethod(Selector("isUploadingDocument"), [](Object& self, const Arguments&) -> Ref<Object> {
        return Number::fromBool(static_cast<TestDocument&>(self).uploading);
    });
    return true;
}();

} // namespace

TestApplication::TestApplication() = default;
TestApplication::~TestApplication() = default;

ScopedTestApplication::ScopedTestApplication()
    : m_previous(Ref<Application>::retain(Application::shared()))
    , m_application(makeRef<TestApplication>())
{
    Application::setShared(m_application);
}

ScopedTestApplication::~ScopedTestApplication()
{
    for (Window* window : m_application->orderedWindows())
        window->orderOut(nullptr);
    m_application->discardEventsMatchingMask(EventMask::Any, nullptr);
    m_application->setDelegate(nullptr);
    m_application->setMainMenu(nullptr);
    DocumentController& controller = DocumentController::shared();
    while (!controller.documents().empty())
        controller.removeDocument(controller.documents().front().get());
    RunLoop::current().runUntilDate(QDeadlineTimer(0));
    Application::setShared(m_previous);
}

ScopedDefaults::ScopedDefaults(QStringList keys)
    : m_keys(std::move(keys))
{
    for (const QString& key : m_keys)
        UserDefaults::standard().removeObjectForKey(key);
}

ScopedDefaults::~ScopedDefaults()
{
    for (const QString& key : m_keys)
        UserDefaults::standard().removeObjectForKey(key);
}

TestDocument::TestDocument()
    : warnings(MutableArray::make())
{
}

TestDocument::~TestDocument() = default;

TestDocument::Reader& TestDocument::reader()
{
    static Reader reader;
    return reader;
}

bool TestDocument::readFromFile(const QString& path, const QString&, Ref<Error>* error)
{
    return reader() ? reader()(*this, path, error) : true;
}

void TestDocument::makeWindowControllers()
{
    if (raiseOnWindowControllers)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("No window for this document"));
}

Ref<Array> testDocumentTypes()
{
    return Array::make({Dictionary::make({
        {"CFBundleTypeName", String::make(QStringLiteral("Sites"))},
        {"CFBundleTypeRole", String::make(QStringLiteral("Editor"))},
        {"CFBundleTypeExtensions", Array::fromStrings({QStringLiteral("sites2")})},
        {"NSDocumentClass", String::make(QStringLiteral("TestDocument"))},
    })});
}

QString temporaryFolder()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

} // namespace keelsontest
