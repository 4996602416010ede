#pragma once

#include "KRUHasFileName.h"

#include "FileReference.h"
#include "Object.h"

#include <QString>

/// A private folder (only its owner may read, write or search it) with a unique name inside the
/// system's temporary-items folder, removed with everything in it when the object goes.
///
/// Given a path, the folder is made on the same volume when that volume has a usable
/// temporary-items folder, so that files can be moved from it to the path without copying;
/// otherwise, and without a path, in the user's temporary folder.
///
/// Names are "<bundle identifier>_<process id>_<signature>_<seconds>_<index>", the seconds those
/// since 1 January 2001 and the index counting the folders this process made (the first is 1),
/// cut to the file system's 255 bytes a name. The object holds the folder itself, not its path,
/// so it finds and removes the folder also after it was moved or renamed on its volume.
///
/// Folders are made on the main thread or with distinct signatures.
class KRUTemporaryDirectory : public Object, public KRUHasFileName {
    TV_OBJECT(KRUTemporaryDirectory)
public:
    /// The folder type of the temporary-items folder.
    static constexpr OSType TemporaryFolderType = fourCharCode("temp");

    /// A new folder near the path (or none), in the system folder of that type; null (and an
    /// error logged) when no folder could be made.
    static Ref<KRUTemporaryDirectory> createNearPath(const QString& path, const QString& signature,
                                                     OSType parentFolderType);
    static Ref<KRUTemporaryDirectory> createNearPath(const QString& path, const QString& signature);
    static Ref<KRUTemporaryDirectory> createNearPath(const QString& path);
    static Ref<KRUTemporaryDirectory> createWithParentFolderType(OSType parentFolderType);
    static Ref<KRUTemporaryDirectory> create();
    /// The folder of the type on the volume of an existing item, made when missing (for temporary
    /// items: the user's folder when it is on that volume, else one at the volume's root); null
    /// when the volume has none.
    static QString folderOfTypeOnVolumeOfPath(const QString& path, OSType folderType = TemporaryFolderType);

    /// The folder's current path; null once the object no longer owns a folder or the folder is
    /// gone.
    QString fileName() const override;
    /// The folder's reference, made afresh from its current path; null once the object no longer
    /// owns a folder.
    const FSRef* fsRefPointer();
    /// Gives up the folder: it stays on disk, and `fileName` and `fsRefPointer` answer nothing
    /// from now on.
    void leakTemporaryDirectory();
    /// "{KRUTemporaryDirectory <address>, <path>}".
    QString description() const override;

protected:
    ~KRUTemporaryDirectory() override;

private:
    explicit KRUTemporaryDirectory(OSType parentFolderType) : mParentFolderType(parentFolderType) {}
    bool make(const QString& path, const QString& signature);

    // The steps of making a folder, each reporting its own failures to the log.

    /// The folder of the recorded type on the volume of the path.
    bool privateGetVolumeTempDirectoryRef(QString* folder, const QString& path);
    /// The folder of the recorded type on the volume of the user's home folder.
    bool privateGetUserTempDirectoryRef(QString* folder);
    /// A name for a new folder with the signature; every call counts one folder more.
    static QString privateSecretFolderNameWithSignature(const QString& signature);
    /// Makes the private folder in the parent and takes hold of it.
    bool privateCreatePrivateFolder(const QString& signature, const QString& parentFolder);

    // The folder itself (an O_PATH descriptor), which follows it across moves on its volume.
    int mFolderDescriptor = -1;
    FSRef mFSRef;
    bool mHasGoodFSRef = false;
    OSType mParentFolderType;
};
