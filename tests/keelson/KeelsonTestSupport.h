#pragma once

// What the frame's tests share: a program's application object installed for one test, user
// defaults put back afterwards, and a document class whose reading a test scripts.

#include "KRAppApplication.h"

#include "Document.h"
#include "Ref.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Array;
class Window;

namespace keelsontest {

/// The main program's application object as tests need it: kind "QVRN" (or another), and the
/// information dictionary given.
class TestApplication : public KRAppApplication {
    TV_OBJECT(TestApplication)
public:
    TestApplication();
    std::uint32_t applicationKind() const override { return kind; }
    Ref<Dictionary> infoDictionary() const override { return info; }

    std::uint32_t kind = KRAppKindQVRN;
    Ref<Dictionary> info;

protected:
    ~TestApplication() override;
};

/// Installs a `TestApplication` for its scope, then closes the windows the test left on screen,
/// drops queued events and puts the previous application back.
class ScopedTestApplication {
public:
    ScopedTestApplication();
    ~ScopedTestApplication();
    ScopedTestApplication(const ScopedTestApplication&) = delete;
    ScopedTestApplication& operator=(const ScopedTestApplication&) = delete;
    TestApplication* operator->() const { return m_application.get(); }
    TestApplication& operator*() const { return *m_application; }

private:
    Ref<Application> m_previous;
    Ref<TestApplication> m_application;
};

/// Removes the keys from the user defaults now and again at the end of the scope.
class ScopedDefaults {
public:
    explicit ScopedDefaults(QStringList keys);
    ~ScopedDefaults();
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

private:
    QStringList m_keys;
};

/// A document whose read the test decides: `reader` runs with the path and error slot and answers success
/// (it may post the open-errors notification meanwhile). The document answers the warnings
/// questions of the frame through the run-time.
class TestDocument : public Document {
    TV_OBJECT(TestDocument)
public:
    TestDocument();
    using Reader = std::function<bool(TestDocument& document, const QString& path, Ref<Error>* error)>;
    static Reader& reader();
    bool readFromFile(const QString& path, const QString& type, Ref<Error>* error) override;

    /// Raises the toolkit's exception when its window controllers are made.
    void makeWindowControllers() override;
    bool raiseOnWindowControllers = false;
    bool shouldReviewWarnings = true;
    bool uploading = false;
    Ref<Object> warnings; // a MutableArray
    std::vector<Ref<Object>> reviewed;

protected:
    ~TestDocument() override;
};

/// The document types of the tests: "Sites" (".sites2", class TestDocument, the editor type).
Ref<Array> testDocumentTypes();
/// A fresh empty folder under the system's temporary folder, removed at the end of the process.
QString temporaryFolder();

} // namespace keelsontest
