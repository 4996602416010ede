#include "PackageTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KREDataManager.h"

#include "KRUZipArchive.h"

#include "UserDefaults.h"

#include "ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <gtest/gtest.h>

namespace pkgtest {

TV_DEFINE_CLASS(TestPassphraseController, KRADocumentPassphraseController)

QString TestPassphraseController::answer;
bool TestPassphraseController::saveInKeychain = false;
int TestPassphraseController::dialogs = 0;

void TestPassphraseController::install()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<TestPassphraseController>::adopt(new TestPassphraseController)); });
    KRAArchivingConfiguration::sharedConfiguration().setPassphraseControllerClass(&staticClass());
}

QString TestPassphraseController::modalGetPasswordDialog(KRAProtectedDocumentInfo&, bool* save)
{
    ++dialogs;
    *save = saveInKeychain;
    return answer;
}

DefaultScope::DefaultScope(const QString& key, const QString& value) : m_key(key)
{
    if (value.isNull())
        UserDefaults::standard().removeObjectForKey(key);
    else
        UserDefaults::standard().setString(value, key);
}

DefaultScope::~DefaultScope()
{
    UserDefaults::standard().removeObjectForKey(m_key);
}

QStringList saveDocument(const QString& path, Object* root, Ref<KREDataManager> manager, unsigned saveType,
                         int packageType, const QString& indexName)
{
    Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(path, KRACurrentArchivedVersions, std::move(manager), saveType, packageType);
    archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
    archiver->writeWithIndexFileName(indexName, false);
    archiver->finishArchivingWithFinalPath(path);
    return archiver->filesWritten();
}

OpenedDocument::~OpenedDocument()
{
    root = nullptr;
    xmlDocPtr document = unarchiver ? unarchiver->indexXml() : nullptr;
    unarchiver = nullptr;
    if (document)
        xmlFreeDoc(document);
}

std::unique_ptr<OpenedDocument> openDocument(const QString& path, Ref<KREDataManager> manager, const QString& indexName)
{
    auto opened = std::make_unique<OpenedDocument>();
    opened->unarchiver = KRAXMLUnarchiver::createFromPath(path, indexName, std::move(manager));
    if (opened->unarchiver && opened->unarchiver->rootNode())
        opened->root = objectCast<coffertest::TestItem>(opened->unarchiver->createObjectOfClass(
            &coffertest::TestItem::staticClass(), opened->unarchiver->rootNode()));
    return opened;
}

QByteArray gzipped(const QByteArray& text, int level)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("expected.gz"));
    const QByteArray mode = "wb" + QByteArray::number(level);
    gzFile file = gzopen(QFile::encodeName(path).constData(), mode.constData());
    if (!file)
        return QByteArray();
    gzwrite(file, text.constData(), unsigned(text.size()));
    gzclose(file);
    return kretest::readFile(path);
}

QByteArray gunzipped(const QString& path)
{
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return QByteArray();
    QByteArray text;
    char buffer[4096];
    int length = 0;
    while ((length = gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, length);
    gzclose(file);
    return text;
}

bool unzipTestPasses(const QString& path, QString* output)
{
    QByteArray text;
    const int code = testsupport::runChildProcess(QStringLiteral("unzip"), {QStringLiteral("-t"), path}, &text);
    if (output)
        *output = QString::fromUtf8(text);
    return code == 0;
}

QStringList zipEntryNames(const QString& path)
{
    Ref<KRUZipArchive> archive = KRUZipArchive::create(path, false);
    return archive ? archive->allEntryNames() : QStringList();
}

} // namespace pkgtest
