#include "KREBackgroundArchiver.h"

#include "KREData.h"
#include "KREDataManagerHost.h"
#include "KREPathFunctions.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUCryptoKey.h"
#include "KRUDataRepresentation.h"
#include "KRULog.h"
#include "KRUTemporaryDirectory.h"
#include "KRUZipArchiveOutputStream.h"

#include "Bundle.h"
#include "ConditionLock.h"
#include "Date.h"
#include "Exception.h"
#include "FileReference.h"
#include "Format.h"
#include "RunLoop.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

TV_DEFINE_CLASS(KREBGArchiveOperation, Object)
TV_DEFINE_CLASS(KREBackgroundArchiver, Object)

namespace {

std::atomic<bool> backgroundArchivingSuspended{false};

constexpr int BackgroundNoWorkCondition = 0;
constexpr int BackgroundWorkCondition = 1;
// The name of the temporary zip inside the archiver's folder.
const char BackgroundZipName[] = "tempData";
// The identifier that names the folders when the program has no bundle identifier.
const char BackgroundFallbackIdentifier[] = "com.vantor.Tolvane";
// Names a volume refuses as too long are tried again with their last characters.
constexpr int BackgroundShortNameLength = 31;
constexpr int BackgroundMaximumNameLength = 255;
// The desktop-information flag that hides a folder from the file browser.
constexpr std::uint16_t BackgroundInvisibleFlag = 0x4000;

std::mutex backgroundFolderNameMutex;
int backgroundFolderCounter = 0;

/// "<identifier>_<pid>_<seconds>_" formed once per process, and the next counter after it.
QString nextBackgroundFolderName()
{
    static const QString prefix = [] {
        Ref<Bundle> main = Bundle::main();
        QString identifier = main ? main->identifier() : QString();
        if (identifier.isEmpty())
            identifier = QString::fromLatin1(BackgroundFallbackIdentifier);
        const auto seconds = static_cast<long long>(Date::now()->timeIntervalSinceReferenceDate());
        return formatted("%@_%d_%d_", identifier, int(::getpid()), int(seconds));
    }();
    std::lock_guard<std::mutex> guard(backgroundFolderNameMutex);
    return (prefix + QString::number(backgroundFolderCounter++)).left(BackgroundMaximumNameLength);
}

/// Makes the folder exclusively, readable only by its owner: an entry already there is never
/// taken over. Answers the system error number, 0 on success.
int makeBackgroundPrivateFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
}

/// A new private folder in the parent; with a too long name, its last 31 characters.
QString makeBackgroundFolderIn(const QString& parent, const QString& name)
{
    if (parent.isEmpty())
        return QString();
    QString path = QDir(parent).filePath(name);
    int error = makeBackgroundPrivateFolder(path);
    if (error == ENAMETOOLONG && name.size() > BackgroundShortNameLength) {
        path = QDir(parent).filePath(name.right(BackgroundShortNameLength));
        error = makeBackgroundPrivateFolder(path);
    }
    return error == 0 ? path : QString();
}

void setBackgroundFolderInvisible(const QString& path)
{
    FinderInfo info{};
    FSGetFinderInfo(path, &info);
    const std::uint16_t flags = std::uint16_t((info[8] << 8) | info[9]) | BackgroundInvisibleFlag;
    info[8] = std::uint8_t(flags >> 8);
    info[9] = std::uint8_t(flags);
    FSSetFinderInfo(path, info);
}

} // namespace

// ---- operations ---------------------------------------------------------------------------------

Ref<KREBGArchiveOperation> KREBGArchiveOperation::createRemoveWrittenData(Ref<KREData> data)
{
    return Ref<KREBGArchiveOperation>::adopt(new KREBGArchiveOperation(RemoveWrittenData, std::move(data)));
}

Ref<KREBGArchiveOperation> KREBGArchiveOperation::createRestartArchive()
{
    return Ref<KREBGArchiveOperation>::adopt(new KREBGArchiveOperation(RestartArchive, nullptr));
}

// ---- life -------------------------------------------------------------------------------------

Ref<KREBackgroundArchiver> KREBackgroundArchiver::create(KREDataManagerHost* document, Ref<KRUCryptoKey> cryptoKey,
                                                         const QString& passphraseHint)
{
    return Ref<KREBackgroundArchiver>::adopt(new KREBackgroundArchiver(document, std::move(cryptoKey), passphraseHint));
}

KREBackgroundArchiver::KREBackgroundArchiver(KREDataManagerHost* document, Ref<KRUCryptoKey> cryptoKey,
                                             const QString& passphraseHint)
    : mQueueLock(std::make_unique<ConditionLock>(BackgroundNoWorkCondition)), mDocument(document),
      mCryptoKey(std::move(cryptoKey)), mPassphraseHint(passphraseHint)
{
    mWriteLock.lock();
    mWriteLockState = 1;
    // The observer must not keep the archiver alive: it is removed before the archiver goes.
    mRunLoopObserver = RunLoopObserver::create(RunLoopObserver::BeforeWaiting | RunLoopObserver::AfterWaiting, true, 0,
                                               [this](RunLoopObserver&, RunLoopObserver::Activity activity) {
                                                   processRunLoopActivity(activity);
                                               });
}

KREBackgroundArchiver::~KREBackgroundArchiver()
{
    stopBackgroundArchiving();
    joinThread();
    if (mRunLoopObserver)
        mRunLoopObserver->invalidate();
    if (mWriteLockState == 1)
        mWriteLock.unlock();
}

void KREBackgroundArchiver::setSuspended(bool suspended)
{
    backgroundArchivingSuspended = suspended;
}

bool KREBackgroundArchiver::isSuspended()
{
    return backgroundArchivingSuspended;
}

bool KREBackgroundArchiver::volumeIsSuitableForBackgroundArchiving(const QString& path)
{
    QString type = kre::fileSystemTypeName(path);
    if (type.isNull())
        type = kre::fileSystemTypeName(QFileInfo(path).path());
    if (type.isNull())
        return true;
    return !kre::isWebDAVFileSystemTypeName(type);
}

// ---- locks --------------------------------------------------------------------------------------

void KREBackgroundArchiver::takeWriteLock()
{
    if (mWriteLockState == 0) {
        mWriteLock.lock();
        mWriteLockState = 1;
    }
}

void KREBackgroundArchiver::releaseWriteLock()
{
    if (mWriteLockState == 1) {
        mWriteLockState = 0;
        mWriteLock.unlock();
    }
}

KREBackgroundArchiver::ThreadState KREBackgroundArchiver::threadState() const
{
    return ThreadState(mThreadState.load());
}

KREBackgroundArchiver::ThreadState KREBackgroundArchiver::waitUntilQueueWritten()
{
    if (threadState() == Running) {
        mQueueLock->lockWhenCondition(BackgroundNoWorkCondition);
        mQueueLock->unlock();
    }
    return threadState();
}

QString KREBackgroundArchiver::directoryPath() const
{
    return mDirectoryValid ? mDirectory : QString();
}

// ---- queues (main thread) -----------------------------------------------------------------------

bool KREBackgroundArchiver::queueHas(const std::vector<Ref<KREData>>& queue, const KREData* data) const
{
    return std::any_of(queue.begin(), queue.end(), [data](const Ref<KREData>& each) { return each.get() == data; });
}

void KREBackgroundArchiver::removeFromQueue(std::vector<Ref<KREData>>& queue, const KREData* data)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(), [data](const Ref<KREData>& each) { return each.get() == data; }),
                queue.end());
}

bool KREBackgroundArchiver::pAddData(KREData* data)
{
    bool workArose = false;
    if (queueHas(mRemoveQueue, data)) {
        // Its entry is still in the archive: nothing to write.
        removeFromQueue(mRemoveQueue, data);
    } else {
        mDataQueue.push_back(Ref<KREData>::retain(data));
        workArose = true;
    }
    mAllDatas.try_emplace(data, Ref<KREData>::retain(data));
    return workArose;
}

void KREBackgroundArchiver::addData(KREData* data)
{
    if (data)
        addDatas({Ref<KREData>::retain(data)});
}

void KREBackgroundArchiver::addDatas(const std::vector<Ref<KREData>>& datas)
{
    if (datas.empty())
        return;
    mQueueLock->lock();
    bool workArose = false;
    for (const Ref<KREData>& data : datas) {
        if (data && pAddData(data.get()))
            workArose = true;
    }
    if (workArose) {
        mHasWork = true;
        mQueueLock->unlockWithCondition(BackgroundWorkCondition);
    } else {
        mQueueLock->unlock();
    }
    registerForRunLoopCallBack();
}

void KREBackgroundArchiver::removeData(KREData* data)
{
    if (!data)
        return;
    mQueueLock->lock();
    mRemoveQueue.push_back(Ref<KREData>::retain(data));
    mAllDatas.erase(data);
    mHasWork = true;
    mQueueLock->unlockWithCondition(BackgroundWorkCondition);
    registerForRunLoopCallBack();
}

bool KREBackgroundArchiver::hasData(const KREData* data) const
{
    mQueueLock->lock();
    const bool held = mAllDatas.count(data) != 0;
    mQueueLock->unlock();
    return held;
}

std::vector<Ref<KREData>> KREBackgroundArchiver::allDatas() const
{
    mQueueLock->lock();
    std::vector<Ref<KREData>> datas;
    datas.reserve(mAllDatas.size());
    for (const auto& [key, data] : mAllDatas)
        datas.push_back(data);
    mQueueLock->unlock();
    return datas;
}

// ---- the run loop -------------------------------------------------------------------------------

void KREBackgroundArchiver::registerForRunLoopCallBack()
{
    if (!mRunLoopObserver)
        return;
    RunLoop& loop = RunLoop::current();
    if (!loop.containsObserver(mRunLoopObserver.get(), RunLoopMode::Default))
        loop.addObserver(mRunLoopObserver, RunLoopMode::Default);
    mObserverRegistered = true;
}

void KREBackgroundArchiver::unregisterFromRunLoop()
{
    if (mRunLoopObserver && mObserverRegistered)
        RunLoop::current().removeObserver(mRunLoopObserver.get(), RunLoopMode::Default);
    mObserverRegistered = false;
}

void KREBackgroundArchiver::processRunLoopActivity(RunLoopObserver::Activity activity)
{
    if (activity == RunLoopObserver::BeforeWaiting) {
        if (isSuspended())
            return;
        mQueueLock->lock();
        const bool hasWork = mHasWork;
        mQueueLock->unlock();
        if (hasWork && !mOutputStream && !mDirectoryInitialized)
            startWriting();
        else if (hasWork && mOutputStream && threadState() == Finished)
            startThread(); // work that came after the thread wrote everything and ended
        // The user is idle: the thread may write until events arrive.
        releaseWriteLock();
        if (hasWork && threadState() == Running)
            return;
        takeWriteLock();
        unregisterFromRunLoop();
    } else if (activity == RunLoopObserver::AfterWaiting) {
        takeWriteLock();
    }
}

// ---- writing ------------------------------------------------------------------------------------

void KREBackgroundArchiver::startWriting()
{
    mQueueLock->lock();
    const bool goodState = !mOutputStream && !mDataQueue.empty();
    const int queued = int(mDataQueue.size());
    mQueueLock->unlock();
    if (!goodState) {
        KRU_FAIL("Start writing called in bad state. OutputStream: %p, Data queue count: %d",
                 static_cast<const void*>(mOutputStream.get()), queued);
        return;
    }
    createDirectoryInVolumeOfPath(mDocument ? mDocument->fileName() : QString());
    if (!mDirectoryValid)
        return;
    if (!volumeIsSuitableForBackgroundArchiving(mDirectory)) {
        removeDirectory();
        mDirectoryInitialized = true;
        return;
    }
    Ref<KRUZipArchiveOutputStream> stream;
    try {
        stream = KRUZipArchiveOutputStream::create(QDir(mDirectory).filePath(QString::fromLatin1(BackgroundZipName)),
                                                   mCryptoKey, mPassphraseHint);
    } catch (const Exception& exception) {
        KRULog(1, "Could not make the background archive: %@", exception.reason());
        removeDirectory();
        mDirectoryInitialized = true;
        return;
    }
    mQueueLock->lock();
    mOutputStream = stream;
    mOutputStreamIsTemporaryZip = true;
    mRestartAllowed = true;
    mFlushAfterEachData = true;
    mQueueLock->unlock();
    startThread();
}

void KREBackgroundArchiver::startThread()
{
    if (threadState() == Running && mThread.joinable())
        return; // the running thread takes the new work
    joinThread();
    mCopyFromMemory = UserDefaults::standard().boolForKey(QStringLiteral("BackgroundCopyFromMemory"));
    mThreadState = Running;
    mThread = std::thread([this] { backgroundThread(); });
}

void KREBackgroundArchiver::joinThread()
{
    if (mThread.joinable())
        mThread.join();
}

void KREBackgroundArchiver::backgroundThread()
{
    bool holdsLock = false;
    try {
        mThreadState = Running;
        while (true) {
            mQueueLock->lockWhenCondition(BackgroundWorkCondition);
            holdsLock = true;
            const std::size_t removals = mRemoveQueue.size();
            processDataToRemoveQueue();
            const std::size_t operations = mOperationQueue.size();
            for (const Ref<KREBGArchiveOperation>& operation : mOperationQueue) {
                const QString name = operation->data() ? operation->data()->path() : QString();
                if (operation->type() == KREBGArchiveOperation::RemoveWrittenData && mOutputStream
                    && mOutputStream->entryNames().contains(name) && mOutputStream->canRemoveEntryWithName(name)) {
                    mOutputStream->removeEntryWithName(name);
                    continue;
                }
                if (operation->type() == KREBGArchiveOperation::RemoveWrittenData && mOutputStream
                    && !mOutputStream->entryNames().contains(name))
                    continue; // nothing of it reached the archive
                if (mOutputStream)
                    mOutputStream->reset();
                mDataQueue.clear();
                for (const auto& [key, data] : mAllDatas)
                    mDataQueue.push_back(data);
                mBytesWritten = 0;
                break;
            }
            mOperationQueue.clear();
            mHasWork = !mDataQueue.empty();

            if (mDataQueue.empty()) {
                const bool keepWaiting = operations > 0 || removals > 0;
                if (!keepWaiting)
                    mThreadState = Finished;
                holdsLock = false;
                mQueueLock->unlockWithCondition(BackgroundNoWorkCondition);
                if (keepWaiting)
                    continue;
                return;
            }
            Ref<KRUZipArchiveOutputStream> stream = mOutputStream;
            if (!stream) {
                mThreadState = Finished;
                holdsLock = false;
                mQueueLock->unlock();
                return;
            }
            mDataBeingWritten = mDataQueue.front();
            mDataQueue.erase(mDataQueue.begin());
            const bool flush = mFlushAfterEachData;
            Ref<KREData> data = mDataBeingWritten;
            holdsLock = false;
            mQueueLock->unlock();

            const std::uint64_t written = writeData(data.get(), stream.get(), flush);

            mQueueLock->lock();
            holdsLock = true;
            mBytesWritten += written;
            mDataBeingWritten = nullptr;
            mHasWork = !mDataQueue.empty() || !mRemoveQueue.empty() || !mOperationQueue.empty();
            holdsLock = false;
            mQueueLock->unlockWithCondition(mHasWork ? BackgroundWorkCondition : BackgroundNoWorkCondition);
        }
    } catch (const std::exception& exception) {
        const Exception* platform = dynamic_cast<const Exception*>(&exception);
        KRULog(1, "Caught exception on KREBackgroundArchiver's background thread, exiting: %@",
               platform ? platform->reason() : QString::fromUtf8(exception.what()));
        if (!holdsLock)
            mQueueLock->lock();
        mDataBeingWritten = nullptr;
        mThreadState = Failed;
        mQueueLock->unlockWithCondition(BackgroundNoWorkCondition);
    }
}

bool KREBackgroundArchiver::processDataToRemoveQueue()
{
    bool keepWriting = true;
    bool restart = false;
    for (const Ref<KREData>& data : mRemoveQueue) {
        if (restart) {
            removeFromQueue(mDataQueue, data.get());
            continue;
        }
        if (data == mDataBeingWritten) {
            mOperationQueue.push_back(KREBGArchiveOperation::createRemoveWrittenData(data));
            keepWriting = false;
            continue;
        }
        if (queueHas(mDataQueue, data.get())) {
            removeFromQueue(mDataQueue, data.get());
            continue;
        }
        if (!mRestartAllowed) {
            mOperationQueue.push_back(KREBGArchiveOperation::createRemoveWrittenData(data));
            continue;
        }
        const QString name = data->path();
        if (!mOutputStream || !mOutputStream->entryNames().contains(name))
            continue; // never written: nothing to take out
        if (!mOutputStream->canRemoveEntryWithName(name)) {
            restart = true;
        } else {
            Ref<KRUDataRepresentation> storage = data->storageForBackgroundArchive();
            const std::uint64_t length = storage ? std::uint64_t(std::max<std::int64_t>(storage->dataLength(), 0)) : 0;
            mBytesWritten -= std::min(mBytesWritten, length);
            // The freed room that the waiting data files cannot fill stays wasted.
            std::uint64_t roomLeft = length;
            for (const Ref<KREData>& waiting : mDataQueue) {
                Ref<KRUDataRepresentation> waitingStorage = waiting->storageForBackgroundArchive();
                const std::uint64_t need = (waitingStorage ? std::uint64_t(std::max<std::int64_t>(waitingStorage->dataLength(), 0)) : 0)
                    + KRUZipArchiveOutputStream::approximateBytesForEntryHeaderWithName(waiting->path());
                if (need <= roomLeft)
                    roomLeft -= need;
            }
            if (mBytesWritten < mOutputStream->freeBytes() + roomLeft)
                restart = true;
            else
                mOperationQueue.push_back(KREBGArchiveOperation::createRemoveWrittenData(data));
        }
        if (restart) {
            mOperationQueue.clear();
            mOperationQueue.push_back(KREBGArchiveOperation::createRestartArchive());
            keepWriting = false;
        }
    }
    mRemoveQueue.clear();
    return keepWriting;
}

std::uint64_t KREBackgroundArchiver::writeData(KREData* data, KRUZipArchiveOutputStream* stream, bool flushAfterWrite)
{
    if (data->resourceType() == KREResourceTypeApplication)
        return 0;
    Ref<KRUDataRepresentation> storage = mCopyFromMemory ? data->storage() : data->storageForBackgroundArchive();
    Ref<KRUBufferedInputStreamProtocol> input = storage ? storage->bufferedInputStream() : nullptr;
    if (!input)
        return 0;
    std::uint64_t written = 0;
    try {
        const QString name = data->path();
        if (name.isNull())
            raiseException(ExceptionName::InvalidArgument, formatted("No path associated with the data: %@", data));
        input->disableSystemCaching();
        stream->beginEntryWithName(name, false, std::uint64_t(std::max<std::int64_t>(storage->dataLength(), 0)));
        bool streamThere = true;
        while (true) {
            // Waits here while the main thread is busy with events.
            mWriteLock.lock();
            mWriteLock.unlock();
            mQueueLock->lock();
            const bool keepWriting = processDataToRemoveQueue();
            streamThere = mOutputStream.get() == stream;
            mQueueLock->unlock();
            if (!keepWriting) {
                written = 0;
                break;
            }
            if (!streamThere)
                break;
            const std::uint8_t* buffer = nullptr;
            const std::uint32_t length = input->readToOwnBuffer(&buffer, ChunkSize);
            if (length == 0)
                break;
            stream->writeBuffer(buffer, length);
            written += length;
        }
        if (flushAfterWrite && streamThere)
            stream->flush();
    } catch (...) {
        input->close();
        throw;
    }
    input->close();
    return written;
}

// ---- handing the zip to a save ------------------------------------------------------------------

void KREBackgroundArchiver::waitForQueueAndEndThread()
{
    // Only a running thread sets the condition back to "no work"; one that has ended is joined.
    if (threadState() == Running) {
        mQueueLock->lockWhenCondition(BackgroundNoWorkCondition);
        mQueueLock->unlockWithCondition(BackgroundWorkCondition);
    }
    joinThread();
}

Ref<KRUZipArchiveOutputStream> KREBackgroundArchiver::outputStreamAtPath(const QString& path)
{
    releaseWriteLock();
    if (!mOutputStream) {
        Ref<KRUZipArchiveOutputStream> stream = KRUZipArchiveOutputStream::create(path, mCryptoKey, mPassphraseHint);
        mQueueLock->lock();
        mOutputStream = stream;
        mOutputStreamIsTemporaryZip = false;
        mRestartAllowed = false;
        mQueueLock->unlock();
        if (!mDataQueue.empty())
            startThread();
    }
    mQueueLock->lock();
    mFlushAfterEachData = false;
    mQueueLock->unlock();
    waitForQueueAndEndThread();

    Ref<KRUZipArchiveOutputStream> stream;
    mQueueLock->lock();
    if (threadState() != Failed) {
        stream = std::move(mOutputStream);
    }
    mOutputStream = nullptr;
    const bool wasTemporary = mOutputStreamIsTemporaryZip;
    mOutputStreamIsTemporaryZip = false;
    mQueueLock->unlock();
    if (stream && wasTemporary) {
        try {
            stream->moveToPath(path);
        } catch (const Exception& exception) {
            KRULog(1, "Could not move the background archive to %@: %@", path, exception.reason());
            stream = nullptr;
        }
    }
    if (!stream) {
        stream = KRUZipArchiveOutputStream::create(path, mCryptoKey, mPassphraseHint);
        mQueueLock->lock();
        mDataQueue.clear();
        for (const auto& [key, data] : mAllDatas)
            mDataQueue.push_back(data);
        mBytesWritten = 0;
        mOperationQueue.clear();
        mHasWork = !mDataQueue.empty();
        mQueueLock->unlock();
    }
    removeDirectory();
    takeWriteLock();
    mThreadState = NoThread;
    return stream;
}

void KREBackgroundArchiver::writeQueuedDatasToOutputStream(KRUZipArchiveOutputStream* stream)
{
    if (mOutputStream) {
        KRU_FAIL("Background archiver already has an output stream in -writeQueuedDatasToOutputStream:, failing.");
        raiseException(ExceptionName::Generic,
                       QStringLiteral("Background archiver already has an output stream in -writeQueuedDatasToOutputStream:"));
    }
    mQueueLock->lock();
    if (!mHasWork) {
        mBytesWritten = 0;
        mAllDatas.clear();
        mQueueLock->unlock();
        return;
    }
    mOutputStream = Ref<KRUZipArchiveOutputStream>::retain(stream);
    mOutputStreamIsTemporaryZip = false;
    mFlushAfterEachData = false;
    mRestartAllowed = false;
    mQueueLock->unlock();
    releaseWriteLock();
    startThread();
    mQueueLock->lock();
    mQueueLock->unlockWithCondition(BackgroundWorkCondition);
    waitForQueueAndEndThread();

    mQueueLock->lock();
    mOutputStream = nullptr;
    mBytesWritten = 0;
    mAllDatas.clear();
    mDataQueue.clear();
    mRemoveQueue.clear();
    mOperationQueue.clear();
    mHasWork = false;
    mQueueLock->unlock();
    takeWriteLock();
    const bool failed = threadState() == Failed;
    mThreadState = NoThread;
    if (failed)
        raiseException(ExceptionName::Generic, QStringLiteral("Background archiving failed."));
}

void KREBackgroundArchiver::stopBackgroundArchiving()
{
    takeWriteLock();
    mQueueLock->lock();
    Ref<KRUZipArchiveOutputStream> stream = std::move(mOutputStream);
    mOutputStream = nullptr;
    mQueueLock->unlock();
    releaseWriteLock();
    if (stream) {
        mQueueLock->lock();
        mDataQueue.clear();
        mRemoveQueue.clear();
        mOperationQueue.clear();
        mHasWork = false;
        mQueueLock->unlock();
        waitForQueueAndEndThread();
        stream = nullptr;
        if (mDirectoryValid)
            QFile::remove(QDir(mDirectory).filePath(QString::fromLatin1(BackgroundZipName)));
        else
            KRULog(1, "Output stream is not nil, but temporary directory is invalid.");
    }
    joinThread();
    unregisterFromRunLoop();
    removeDirectory();
}

// ---- the folder ---------------------------------------------------------------------------------

void KREBackgroundArchiver::createDirectoryInVolumeOfPath(const QString& path)
{
    removeDirectory();
    mDirectoryInitialized = true;
    QString volumeItem;
    QString hiddenParent;
    if (!path.isEmpty()) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return;
        volumeItem = folder;
        hiddenParent = folder;
    } else {
        volumeItem = QDir::homePath();
    }
    const QString name = nextBackgroundFolderName();
    QString made = makeBackgroundFolderIn(KRUTemporaryDirectory::folderOfTypeOnVolumeOfPath(volumeItem), name);
    if (made.isNull() && !hiddenParent.isEmpty()) {
        made = makeBackgroundFolderIn(hiddenParent, name);
        if (!made.isNull())
            setBackgroundFolderInvisible(made);
    }
    if (made.isNull())
        return;
    mDirectory = made;
    mDirectoryValid = true;
}

void KREBackgroundArchiver::removeDirectory()
{
    if (mDirectoryValid) {
        if (!QDir(mDirectory).removeRecursively())
            KRULog(10, "Could not remove background archiver directory.");
    }
    mDirectory.clear();
    mDirectoryValid = false;
    mDirectoryInitialized = false;
}
