#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class KRUZipArchive;

/// What the passphrase dialog and the passphrase controller need to know of a protected package:
/// its file name, its passphrase hint, its document identifier (the key of its passphrase in the
/// credential store), whether its extension is hidden, and whether a passphrase is the right
/// one. It reads these from the opened zip archive of a single-file package, or from the marker
/// files ".tvph", ".tvuuid" and ".tvpv" of a directory package, each once: later changes to the
/// package are not seen.
class KRAProtectedDocumentInfo : public Object {
    TV_OBJECT(KRAProtectedDocumentInfo)
public:
    static Ref<KRAProtectedDocumentInfo> createWithZipArchive(Ref<KRUZipArchive> archive, const QString& path);
    /// The package folder is also the path.
    static Ref<KRAProtectedDocumentInfo> createWithBundlePath(const QString& bundlePath);

    /// The last component of the path.
    QString filename() const;
    /// The hint, or null when the package has none.
    QString passphraseHint();
    /// The document identifier's bytes, or empty when the package has none.
    QByteArray uuid();
    /// Whether the passphrase derives the key the package's verifier was made with; false
    /// without a verifier.
    bool checkPassphrase(const QString& passphrase);
    /// Whether the file's desktop information (a symbolic link followed) says its extension is
    /// hidden.
    bool fileExtensionHidden() const;

    const QString& path() const { return mPath; }

private:
    KRAProtectedDocumentInfo() = default;
    /// A marker file of the package folder, or empty.
    QByteArray markerFile(const QString& name) const;

    Ref<KRUZipArchive> mZipArchive;
    QString mBundlePath;
    QString mPath;
    QByteArray mPassphraseVerifier;
    bool mVerifierRead = false;
    std::uint32_t mKeyDerivationIterationCount = 0;
    QString mPassphraseHint;
    bool mHintRead = false;
    QByteArray mDocumentUuid;
    bool mUuidRead = false;
};
