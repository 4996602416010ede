// Reading a document package: the path-based forms of the unarchiver, the protection and
// passphrase steps, the index parse, and the data files of the package.

#include "KRAXMLUnarchiver.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRADocumentPassphraseController.h"
#include "KRAError.h"
#include "KRAErrorManager.h"
#include "KRAProtectedDocumentInfo.h"
#include "KRASimpleIndexXmlLocator.h"
#include "KRAStreamingParse.h"
#include "KRAXMLParse.h"
#include "KREDataManager.h"
#include "KREPathFunctions.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUFileDataRepresentation.h"
#include "KRULog.h"
#include "KRUStringPathExtensions.h"
#include "KRUZipArchive.h"
#include "KRUZipEntry.h"

#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "MutableData.h"

#include <QFile>
#include <QFileInfo>

struct KRAXMLUnarchiver::PackageState {
    int packageType = KRADirectoryPackageType;
    Ref<KRUZipArchive> zipArchive;
    Ref<KRUCryptoKey> cryptoKey;
    bool isEncrypted = false;
    QByteArray passphraseVerifier;
    bool didUserCancelPasswordEntry = false;
};

namespace {

QString packageExceptionText(const std::exception& exception)
{
    if (const auto* platform = dynamic_cast<const Exception*>(&exception))
        return platform->reason();
    return QString::fromUtf8(exception.what());
}

/// The name of the package as the file browser shows it.
QString packageDisplayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// ---- creation -----------------------------------------------------------------------------------

Ref<KRAXMLUnarchiver> KRAXMLUnarchiver::createFromPath(const QString& path, const QString& indexFilename,
                                                       Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace)
{
    KRU_CASSERT(!indexFilename.startsWith(u'/'), "Index XML should have a relative path.");
    Ref<KRASimpleIndexXmlLocator> locator = KRASimpleIndexXmlLocator::create(indexFilename);
    return createFromPath(path, *locator, std::move(manager), std::move(uidNamespace));
}

Ref<KRAXMLUnarchiver> KRAXMLUnarchiver::createFromPath(const QString& path, const KRAIndexXmlLocator& locator,
                                                       Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace)
{
    Ref<KRAXMLUnarchiver> unarchiver =
        Ref<KRAXMLUnarchiver>::adopt(new KRAXMLUnarchiver(path, std::move(uidNamespace), false));
    unarchiver->setDataManager(std::move(manager));
    if (!unarchiver->preparePackage())
        return unarchiver;
    xmlDocPtr document = unarchiver->parsePackageIndex(locator);
    if (!document)
        return nullptr;
    unarchiver->setIndexXml(document);
    return unarchiver;
}

Ref<KRAXMLUnarchiver> KRAXMLUnarchiver::createFromPath(const QString& path, xmlDocPtr indexXml,
                                                       Ref<KREDataManager> manager, Ref<KRAUIDNamespace> uidNamespace,
                                                       bool isMixedVersionDocument)
{
    Ref<KRAXMLUnarchiver> unarchiver = Ref<KRAXMLUnarchiver>::adopt(
        new KRAXMLUnarchiver(path, std::move(uidNamespace), isMixedVersionDocument));
    unarchiver->setDataManager(std::move(manager));
    if (unarchiver->preparePackage())
        unarchiver->setIndexXml(indexXml);
    return unarchiver;
}

bool KRAXMLUnarchiver::preparePackage()
{
    m_package = std::make_shared<PackageState>();
    if (!checkPackageTypeAtPath())
        return false;
    bool unsupported = false;
    if (isDocumentEncryptedUnsupportedVersion(&unsupported)) {
        if (unsupported) {
            setUnsupportedEncryptionVersion(true);
            return false;
        }
        if (!getPassphraseForEncryptedDocument())
            return false;
    }
    return true;
}

// ---- the package --------------------------------------------------------------------------------

QString KRAXMLUnarchiver::localizedPackageText(const QString& key) const
{
    Ref<Bundle> bundle = Bundle::forClass(objectClass());
    if (!bundle)
        bundle = Bundle::forClass(KRAXMLUnarchiver::staticClass());
    return bundle ? bundle->localizedString(key) : key;
}

bool KRAXMLUnarchiver::checkPackageTypeAtPath()
{
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.exists()) {
        reportError(formatted(localizedPackageText(QStringLiteral("The document \\U201C%@\\U201D could not be found.")),
                              packageDisplayName(m_path)),
                    localizedPackageText(QStringLiteral("The document has been moved or deleted.")), 100);
        return false;
    }
    if (info.isDir()) {
        m_package->packageType = KRADirectoryPackageType;
        return true;
    }
    try {
        m_package->zipArchive = KRUZipArchive::create(m_path, true);
    } catch (const std::exception&) {
        m_package->zipArchive = nullptr;
    }
    if (!m_package->zipArchive) {
        reportError(formatted(localizedPackageText(QStringLiteral("The document \\U201C%@\\U201D could not be read.")),
                              packageDisplayName(m_path)),
                    localizedPackageText(QStringLiteral("The document does not have a valid format.")), 100);
        return false;
    }
    m_package->packageType = KRASingleFilePackageType;
    return true;
}

bool KRAXMLUnarchiver::isDocumentEncryptedUnsupportedVersion(bool* unsupported)
{
    QByteArray verifier;
    if (m_package->zipArchive) {
        if (!m_package->zipArchive->isEncrypted())
            return false;
        verifier = m_package->zipArchive->passphraseVerifier();
    } else {
        const QString verifierPath = kre::appendingPathComponent(m_path, kKRAPassphraseVerifierFilename);
        const QFileInfo info(verifierPath);
        if (!info.exists() || info.isDir())
            return false;
        QFile file(verifierPath);
        if (file.open(QIODevice::ReadOnly))
            verifier = file.readAll();
    }
    m_package->isEncrypted = true;
    m_package->passphraseVerifier = verifier;
    *unsupported = !KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(verifier);
    return true;
}

bool KRAXMLUnarchiver::getPassphraseForEncryptedDocument()
{
    Ref<KRAProtectedDocumentInfo> info = m_package->zipArchive
        ? KRAProtectedDocumentInfo::createWithZipArchive(m_package->zipArchive, m_path)
        : KRAProtectedDocumentInfo::createWithBundlePath(m_path);
    const Class* controllerClass = KRAArchivingConfiguration::sharedConfiguration().passphraseControllerClass();
    if (!controllerClass) {
        KRU_FAIL("No document passphrase controller class specified in archiving configuration.");
        return false;
    }
    Ref<KRADocumentPassphraseController> controller =
        KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(*controllerClass, info);
    const QString passphrase = controller ? controller->getPassphraseFromUser() : QString();
    if (passphrase.isNull()) {
        m_package->didUserCancelPasswordEntry = true;
        return false;
    }
    const QByteArray bytes = passphrase.toUtf8();
    // The key is derived with the count the package's verifier was made with, so packages of
    // every count stay readable.
    Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase(
        bytes.constData(), std::uint32_t(bytes.size()),
        KRUCryptoUtils::iterationCountFromPassphraseVerifier(m_package->passphraseVerifier));
    if (!key) {
        m_package->didUserCancelPasswordEntry = true;
        return false;
    }
    if (KREDataManager* manager = dataManager()) {
        manager->setCryptoKey(key, info->passphraseHint());
        manager->setEncryptedDocumentUuid(info->uuid());
    }
    if (m_package->zipArchive)
        m_package->zipArchive->setCryptoKey(key);
    m_package->cryptoKey = key;
    m_package->didUserCancelPasswordEntry = false;
    return true;
}

bool KRAXMLUnarchiver::didUserCancelPasswordEntry() const
{
    return m_package && m_package->didUserCancelPasswordEntry;
}

int KRAXMLUnarchiver::packageType() const
{
    return m_package ? m_package->packageType : KRADirectoryPackageType;
}

KRUZipArchive* KRAXMLUnarchiver::zipArchive() const
{
    return m_package ? m_package->zipArchive.get() : nullptr;
}

KRUCryptoKey* KRAXMLUnarchiver::cryptoKey() const
{
    return m_package ? m_package->cryptoKey.get() : nullptr;
}

bool KRAXMLUnarchiver::hasFileAtDocumentPath(const QString& path, bool* isDirectory) const
{
    if (isDirectory)
        *isDirectory = false;
    if (KRUZipArchive* archive = zipArchive())
        return bool(archive->entryWithName(path));
    const QString full = confinedFullPath(path);
    if (full.isNull())
        return false;
    const QFileInfo info(full);
    if (!info.exists())
        return false;
    if (isDirectory)
        *isDirectory = info.isDir();
    return true;
}

// ---- the index ----------------------------------------------------------------------------------

QString KRAXMLUnarchiver::blankPageIndexPath() const
{
    Ref<Bundle> main = Bundle::main();
    return main ? main->pathForResource(QStringLiteral("BlankPage"), QStringLiteral("xml.gz")) : QString();
}

xmlDocPtr KRAXMLUnarchiver::parsePackageIndex(const KRAIndexXmlLocator& locator)
{
    const QString indexPath = locator.indexPathForArchivedDocument(*this);
    if (indexPath.isNull())
        return nullptr;
    Ref<KRUBufferedInputStream> stream;
    try {
        if (KRUZipArchive* archive = zipArchive()) {
            Ref<KRUZipEntry> entry = archive->entryWithName(indexPath);
            if (!entry)
                return nullptr;
            if (kraShouldDoStreamingParse())
                return parseStreamingIndexEntry(entry);
            Ref<KRUBufferedInputStreamProtocol> input = entry->bufferedInputStream();
            xmlDocPtr document = kraxmlParseInputStream(input.get());
            if (input)
                input->close();
            return document;
        }
        QString file = confinedFullPath(indexPath);
        if (file.isNull())
            return nullptr;
        if (QFileInfo(file).size() <= 0) {
            // A document without index still opens on a blank page, but says that it is damaged,
            // so that it is not saved over unnoticed.
            reportError(formatted(localizedPackageText(QStringLiteral("The document \\U201C%@\\U201D could not be read.")),
                                  packageDisplayName(m_path)),
                        localizedPackageText(QStringLiteral("The document does not have a valid format.")), 1);
            file = blankPageIndexPath();
            if (file.isEmpty())
                return nullptr;
        }
        if (KRUCryptoKey* key = cryptoKey(); key && file != blankPageIndexPath()) {
            if (kraShouldDoStreamingParse())
                return parseStreamingEncryptedIndex(file, key, kre::pathExtension(indexPath) == QLatin1String("gz"));
            stream = KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(
                file, Ref<KRUCryptoKey>::retain(key), kre::pathExtension(indexPath) == QLatin1String("gz"));
            xmlDocPtr document = kraxmlParseInputStream(stream.get());
            if (stream)
                stream->close();
            return document;
        }
        if (kraShouldDoStreamingParse())
            return parseStreamingIndexFile(file);
        return kraxmlRecoverFile(QFile::encodeName(file).constData(), true);
    } catch (const std::exception& exception) {
        KRULog(1, "Got exception parsing the index of %@: %@", m_path, packageExceptionText(exception));
        if (stream)
            stream->close();
        return nullptr;
    }
}

// ---- data files ---------------------------------------------------------------------------------

QString KRAXMLUnarchiver::confinedFullPath(const QString& relative) const
{
    const QString fullPath = kre::appendingPathComponent(m_path, relative);
    // The boundary holds after links are resolved: a link inside the package must not lead the
    // reading of a data file elsewhere.
    const QString base = m_baseBundlePath.isEmpty() ? m_path : m_baseBundlePath;
    const QString fromBase = stringWithPathRelativeTo(fullPath, base, true);
    if (fromBase.isNull() || !kre::isPathConfinedToFolder(base, fromBase))
        return QString();
    return fullPath;
}

Ref<KRUDataRepresentation> KRAXMLUnarchiver::dataRepresentationForDocumentPath(const QString& path)
{
    return dataRepresentation(path, false, 0);
}

Ref<KRUDataRepresentation> KRAXMLUnarchiver::dataRepresentationForDocumentPath(const QString& path,
                                                                              std::int64_t archivedDataLength)
{
    return dataRepresentation(path, true, archivedDataLength);
}

Ref<KRUDataRepresentation> KRAXMLUnarchiver::dataRepresentation(const QString& path, bool hasArchivedLength,
                                                               std::int64_t length)
{
    if (path.isNull())
        return nullptr;
    const QString relative = pathForLoadingDocumentData(path);
    if (relative.isNull() || m_path.isEmpty())
        return nullptr;
    if (KRUZipArchive* archive = zipArchive()) {
        if (archive->isEncrypted() && hasArchivedLength)
            return archive->entryWithName(relative, length);
        return archive->entryWithName(relative);
    }
    const QString fullPath = confinedFullPath(relative);
    if (fullPath.isNull()) {
        KRULog(1, "Denied loading data from path outside of document bundle: %@", kre::appendingPathComponent(m_path, relative));
        return nullptr;
    }
    if (KRUCryptoKey* key = cryptoKey()) {
        if (!hasArchivedLength)
            raiseException(ExceptionName::Generic,
                           QStringLiteral("Cannot load encrypted data from file without archived data length."));
        return KRUFileDataRepresentation::create(fullPath, Ref<KRUCryptoKey>::retain(key), length);
    }
    return KRUFileDataRepresentation::create(fullPath);
}

QByteArray KRAXMLUnarchiver::unmanagedDataFromDocumentPath(const QString& path)
{
    if (path.isNull())
        return QByteArray();
    if (KRUZipArchive* archive = zipArchive()) {
        Ref<KRUZipEntry> entry = archive->entryWithName(path);
        Ref<MutableData> bytes = entry ? entry->data() : nullptr;
        return bytes ? bytes->bytes() : QByteArray();
    }
    const QString fullPath = confinedFullPath(path);
    if (fullPath.isNull()) {
        KRULog(1, "Denied loading data from path outside of document bundle: %@", kre::appendingPathComponent(m_path, path));
        return QByteArray();
    }
    const QFileInfo info(fullPath);
    if (!info.exists() || info.isDir())
        return QByteArray();
    KRUCryptoKey* key = cryptoKey();
    if (!key) {
        QFile file(fullPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    try {
        Ref<KRUBufferedInputStream> stream =
            KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(fullPath, Ref<KRUCryptoKey>::retain(key), false);
        if (!stream)
            return QByteArray();
        QByteArray bytes;
        const std::uint8_t* chunk = nullptr;
        while (const std::uint32_t length = stream->readToOwnBuffer(&chunk, UINT32_MAX))
            bytes.append(reinterpret_cast<const char*>(chunk), qsizetype(length));
        stream->close();
        return bytes;
    } catch (const std::exception& exception) {
        KRULog(1, "Got exception (%@) reading unmanaged data from encrypted file %@", packageExceptionText(exception),
               fullPath);
        return QByteArray();
    }
}
