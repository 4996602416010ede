#pragma once

// Helpers that the package tests share: saving and opening documents, a passphrase controller
// whose "dialog" answers what the test set, and scopes for the credential store and user
// defaults.

#include "CofferTestSupport.h"
#include "KREDataTestSupport.h"

#include "KRADocumentPassphraseController.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"

#include <QString>
#include <QStringList>

namespace pkgtest {

/// The password dialog of the tests: answers `answer` (null: the user cancels) and asks to
/// store it when `saveInKeychain` is set; counts how often it was shown.
class TestPassphraseController : public KRADocumentPassphraseController {
    TV_OBJECT(TestPassphraseController)
public:
    static void install();
    static QString answer;
    static bool saveInKeychain;
    static int dialogs;

protected:
    TestPassphraseController() = default;
    QString modalGetPasswordDialog(KRAProtectedDocumentInfo& info, bool* save) override;
};

/// Puts an in-memory credential store in place of the user's for the scope.
class StoreScope {
public:
    StoreScope() : store(InMemoryCredentialStore::create()), m_previous(CredentialStore::setDefaultStore(store)) {}
    ~StoreScope() { CredentialStore::setDefaultStore(m_previous); }
    Ref<InMemoryCredentialStore> store;

private:
    Ref<CredentialStore> m_previous;
};

/// Sets a user default (a null value removes it) and removes it again at the end.
class DefaultScope {
public:
    DefaultScope(const QString& key, const QString& value);
    ~DefaultScope();

private:
    QString m_key;
};

/// Saves the root into a package at the path and finishes the save there; answers the files
/// written.
QStringList saveDocument(const QString& path, Object* root, Ref<KREDataManager> manager, unsigned saveType,
                         int packageType, const QString& indexName = QStringLiteral("index.xml"));

/// An opened document: its unarchiver, its root and its index document (freed at the end).
struct OpenedDocument {
    Ref<KRAXMLUnarchiver> unarchiver;
    Ref<coffertest::TestItem> root;
    ~OpenedDocument();
};
/// Opens the package with the index name; the root is null when it could not be read.
std::unique_ptr<OpenedDocument> openDocument(const QString& path, Ref<KREDataManager> manager,
                                             const QString& indexName = QStringLiteral("index.xml"));

/// The bytes gzip gives for the text at the level, as libxml2's compressed output writes them.
QByteArray gzipped(const QByteArray& text, int level);
/// The bytes of a gzip file, inflated.
QByteArray gunzipped(const QString& path);
/// The output of `unzip -t` of the archive and whether it passed.
bool unzipTestPasses(const QString& path, QString* output = nullptr);
/// The entry names of a zip file, read back by the archive reader.
QStringList zipEntryNames(const QString& path);

} // namespace pkgtest
