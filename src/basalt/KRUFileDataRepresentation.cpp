#include "KRUFileDataRepresentation.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUFileInputStream.h"
#include "KRUFileOutputStream.h"
#include "KRUHFSUtils.h"

#include "Exception.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

TV_DEFINE_CLASS(KRUFileDataRepresentation, KRUDataRepresentation)

namespace {
constexpr int kShortNameLength = 31;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

/// Whether a readable item that is not a folder exists at the path.
bool isReadableFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = encoded(path);
    struct stat info;
    return ::stat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(name.constData(), R_OK) == 0;
}

/// The path with its last component cut to the length older file systems kept, or a null
/// QString when the name is short enough already.
QString withShortName(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.size() <= kShortNameLength)
        return QString();
    const QString folder = path.left(path.size() - name.size());
    return folder + name.left(kShortNameLength);
}

void deleteFile(const QString& path)
{
    ::unlink(encoded(path).constData());
}

/// Whether the two paths name one file, however they are spelt (links, "..", another case of a
/// name on a file system that ignores case).
bool isSameFile(const QString& one, const QString& other)
{
    struct stat first;
    struct stat second;
    return !one.isEmpty() && !other.isEmpty() && ::stat(encoded(one).constData(), &first) == 0
        && ::stat(encoded(other).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

/// A new name in the folder of `path` that nothing uses yet, for the copy that is renamed over it.
QString unusedNameBeside(const QString& path)
{
    QTemporaryFile reserved(path + QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        raiseException(QStringLiteral("KRUFileOpenError"), formatted("Could not open %@", path));
    return reserved.fileName();
}
} // namespace

KRUFileDataRepresentation::KRUFileDataRepresentation(const QString& path, int sharedFileDescriptor,
                                                     Ref<KRUCryptoKey> cryptoKey, std::int64_t dataLength)
    : mPath(path)
    , mSharedFd(sharedFileDescriptor)
    , mCryptoKey(std::move(cryptoKey))
{
    if (mCryptoKey)
        mPlaintextDataLength = dataLength;
}

KRUFileDataRepresentation::~KRUFileDataRepresentation() = default;

Ref<KRUFileDataRepresentation> KRUFileDataRepresentation::create(const QString& path, int sharedFileDescriptor,
                                                                 Ref<KRUCryptoKey> cryptoKey, std::int64_t dataLength)
{
    KRU_CASSERT(!path.isNull(), "Invalid parameter not satisfying: %s", "path != nil");
    Ref<KRUFileDataRepresentation> representation = Ref<KRUFileDataRepresentation>::adopt(
        new KRUFileDataRepresentation(path, sharedFileDescriptor, std::move(cryptoKey), dataLength));
    // Takes the file's reference now, so the file is followed from here on.
    (void)representation->path();
    return representation;
}

Ref<KRUFileDataRepresentation> KRUFileDataRepresentation::create(const QString& path, Ref<KRUCryptoKey> cryptoKey,
                                                                 std::int64_t dataLength)
{
    return create(path, -1, std::move(cryptoKey), dataLength);
}

Ref<KRUFileDataRepresentation> KRUFileDataRepresentation::createWithCopyOfData(const Ref<KRUDataRepresentation>& source,
                                                                               const QString& path,
                                                                               Ref<KRUCryptoKey> cryptoKey)
{
    if (!source)
        return nullptr;
    const auto* sourceFile = objectCast<KRUFileDataRepresentation>(source.get());
    const bool isItself =
        sourceFile && sourceFile->isCryptoKeyIdenticalToKey(cryptoKey.get()) && isSameFile(sourceFile->path(), path);
    if (!isItself) {
        // The copy is made beside the destination and takes its place only once it is known to
        // be whole: the destination may be the very file being read, and its only copy.
        Ref<KRUOutputStream> output;
        QString copyPath;
        try {
            Ref<KRUBufferedInputStreamProtocol> input = source->bufferedInputStream();
            if (!input)
                raiseException(QStringLiteral("KRUFileReadError"), formatted("Could not read %@", source));
            copyPath = unusedNameBeside(path);
            output = KRUFileOutputStream::create(copyPath);
            if (cryptoKey)
                output = KRUCryptoOutputStream::createForEncryption(output, cryptoKey);
            std::int64_t copied = 0;
            const std::uint8_t* bytes = nullptr;
            while (const std::uint32_t count = input->readToOwnBuffer(&bytes, std::numeric_limits<std::uint32_t>::max())) {
                output->writeBuffer(bytes, count);
                copied += count;
            }
            input->close();
            output->close();
            output = nullptr;
            // A copy that came out short must not pass for the whole content: the representation
            // would claim bytes the file does not hold.
            const std::int64_t expected = cryptoKey
                ? std::int64_t(KRUCryptoOutputStream::encodedLengthForDataLength(std::uint64_t(copied), cryptoKey.get()))
                : copied;
            struct stat info;
            if (copied != source->dataLength() || ::stat(encoded(copyPath).constData(), &info) != 0
                || std::int64_t(info.st_size) != expected)
                raiseException(QStringLiteral("KRUFileWriteError"),
                               formatted("Could not write all %lld bytes to %@", static_cast<long long>(source->dataLength()),
                                         path));
            if (::rename(encoded(copyPath).constData(), encoded(path).constData()) != 0)
                raiseException(QStringLiteral("KRUFileWriteError"), formatted("Could not move the copy to %@", path));
        } catch (...) {
            output = nullptr;
            if (!copyPath.isEmpty())
                deleteFile(copyPath);
            throw;
        }
    }
    return create(path, -1, std::move(cryptoKey), source->dataLength());
}

QString KRUFileDataRepresentation::path() const
{
    std::lock_guard lock(representationLock());
    QString found;
    if (mHasFileReference) {
        found = KRUHFSRefToPath(mFileReference);
        if (found.isNull()) {
            mHasFileReference = false;
        } else if (found != mPath) {
            // An item at the stored path wins: a safe save put a new file in the old one's place.
            FSRef atStoredPath;
            if (KRUHFSPathToFSRef(mPath, &atStoredPath) == FileStatus::NoError) {
                mFileReference = atStoredPath;
                found = mPath;
            }
        }
    }
    if (!mHasFileReference) {
        QString candidate = mPath;
        const QString resolved = KRUHFSPathByResolvingAlias(mPath);
        if (!resolved.isNull())
            candidate = resolved;
        if (isReadableFile(candidate)) {
            found = candidate;
        } else {
            const QString shortened = withShortName(candidate);
            found = !shortened.isNull() && isReadableFile(shortened) ? shortened : QString();
        }
        if (!found.isNull())
            mHasFileReference = KRUHFSPathToFSRef(found, &mFileReference) == FileStatus::NoError;
    }
    if (!found.isNull() && found != mPath)
        mPath = found;
    return found;
}

void KRUFileDataRepresentation::readFileAttributes() const
{
    if (mHasFileAttributes.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(representationLock());
    if (mHasFileAttributes.load(std::memory_order_relaxed))
        return;
    const QString current = path();
    struct stat info;
    if (current.isNull() || ::stat(encoded(current).constData(), &info) != 0)
        return; // tried again next time
    mFileLength = std::int64_t(info.st_size);
    OSType type = 0;
    if (FSGetTypeAndCreator(current, &type, nullptr) == FileStatus::NoError)
        mFileType = type;
    mHasFileAttributes.store(true, std::memory_order_release);
}

std::int64_t KRUFileDataRepresentation::dataLength() const
{
    return mCryptoKey ? mPlaintextDataLength : encodedLength();
}

std::int64_t KRUFileDataRepresentation::encodedLength() const
{
    readFileAttributes();
    return mHasFileAttributes.load(std::memory_order_acquire) ? mFileLength : 0;
}

OSType KRUFileDataRepresentation::fileType() const
{
    readFileAttributes();
    std::lock_guard lock(representationLock());
    return mFileType;
}

void KRUFileDataRepresentation::setFileType(OSType fileType)
{
    std::lock_guard lock(representationLock());
    const QString current = path();
    if (!current.isNull()) {
        OSType creator = 0;
        FSGetTypeAndCreator(current, nullptr, &creator);
        FSSetTypeAndCreator(current, fileType, creator);
    }
    mFileType = fileType;
}

bool KRUFileDataRepresentation::isCryptoKeyIdenticalToKey(const KRUCryptoKey* key) const
{
    if (!key)
        return !mCryptoKey;
    return mCryptoKey.get() == key;
}

bool KRUFileDataRepresentation::isInDirectory(const FSRef* folder) const
{
    std::lock_guard lock(representationLock());
    if (!folder)
        return false;
    (void)path(); // brings the reference up to date
    return mHasFileReference && KRUHFSDirectoryContainsFile(*folder, mFileReference);
}

bool KRUFileDataRepresentation::hasSameLocationAs(const KRUDataRepresentation* other) const
{
    const auto* file = objectCast<const KRUFileDataRepresentation>(other);
    if (!file)
        return false;
    const QString mine = path();
    return !mine.isNull() && mine == file->path();
}

Ref<KRUInputStream> KRUFileDataRepresentation::inputStream() const
{
    Ref<KRUInputStream> stream;
    char probe;
    if (mSharedFd >= 0 && ::pread(mSharedFd, &probe, 0, 0) == 0)
        stream = KRUFileInputStream::create(KRUDup(mSharedFd), 0, encodedLength());
    else
        stream = KRUFileInputStream::createWithPath(path(), 0, encodedLength());
    if (stream && mCryptoKey)
        stream = KRUCryptoInputStream::createForDecryption(stream, mCryptoKey);
    return stream;
}

QString KRUFileDataRepresentation::description() const
{
    std::lock_guard lock(representationLock());
    return formatted("<KRUFileDataRepresentation %p: path %@>", static_cast<const void*>(this), mPath);
}
