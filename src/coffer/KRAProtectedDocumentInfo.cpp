#include "KRAProtectedDocumentInfo.h"

#include "KRACommon.h"
#include "KREPathFunctions.h"

#include "KRUAssert.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUZipArchive.h"

#include "FileReference.h"

#include <QFile>
#include <QFileInfo>

TV_DEFINE_CLASS(KRAProtectedDocumentInfo, Object)

Ref<KRAProtectedDocumentInfo> KRAProtectedDocumentInfo::createWithZipArchive(Ref<KRUZipArchive> archive,
                                                                            const QString& path)
{
    Ref<KRAProtectedDocumentInfo> info = Ref<KRAProtectedDocumentInfo>::adopt(new KRAProtectedDocumentInfo);
    info->mZipArchive = std::move(archive);
    info->mPath = path;
    return info;
}

Ref<KRAProtectedDocumentInfo> KRAProtectedDocumentInfo::createWithBundlePath(const QString& bundlePath)
{
    Ref<KRAProtectedDocumentInfo> info = Ref<KRAProtectedDocumentInfo>::adopt(new KRAProtectedDocumentInfo);
    info->mBundlePath = bundlePath;
    info->mPath = bundlePath;
    return info;
}

QString KRAProtectedDocumentInfo::filename() const
{
    return kre::lastPathComponent(mPath);
}

QByteArray KRAProtectedDocumentInfo::markerFile(const QString& name) const
{
    if (mBundlePath.isEmpty())
        return QByteArray();
    QFile file(kre::appendingPathComponent(mBundlePath, name));
    if (QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString KRAProtectedDocumentInfo::passphraseHint()
{
    if (!mHintRead) {
        mHintRead = true;
        if (mZipArchive) {
            mPassphraseHint = mZipArchive->passphraseHint();
        } else if (!mBundlePath.isEmpty()) {
            const QString hintPath = kre::appendingPathComponent(mBundlePath, kKRAPassphraseHintFilename);
            if (QFileInfo(hintPath).isFile())
                mPassphraseHint = KRUCryptoUtils::decodePassphraseHint(markerFile(kKRAPassphraseHintFilename));
        }
    }
    return mPassphraseHint;
}

QByteArray KRAProtectedDocumentInfo::uuid()
{
    if (!mUuidRead) {
        mUuidRead = true;
        mDocumentUuid = mZipArchive ? mZipArchive->encryptedDocumentUuid() : markerFile(kKRAEncryptedDocumentUuidFilename);
    }
    return mDocumentUuid;
}

bool KRAProtectedDocumentInfo::checkPassphrase(const QString& passphrase)
{
    if (!mVerifierRead) {
        if (mZipArchive)
            mPassphraseVerifier = mZipArchive->passphraseVerifier();
        else if (!mBundlePath.isEmpty())
            mPassphraseVerifier = markerFile(kKRAPassphraseVerifierFilename);
        else
            KRU_FAIL("KRAProtectedDocumentInfo must have either a zip archive or a bundle path");
        mVerifierRead = true;
        mKeyDerivationIterationCount = KRUCryptoUtils::iterationCountFromPassphraseVerifier(mPassphraseVerifier);
    }
    if (mPassphraseVerifier.isEmpty())
        return false;
    const QByteArray bytes = passphrase.toUtf8();
    if (passphrase.isNull())
        return false;
    Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase(bytes.constData(), std::uint32_t(bytes.size()),
                                                                        mKeyDerivationIterationCount);
    return key && KRUCryptoUtils::checkKey(key.get(), mPassphraseVerifier);
}

bool KRAProtectedDocumentInfo::fileExtensionHidden() const
{
    const QString resolved = QFileInfo(mPath).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    bool hidden = false;
    return FSGetExtensionHidden(resolved, &hidden) == FileStatus::NoError && hidden;
}
