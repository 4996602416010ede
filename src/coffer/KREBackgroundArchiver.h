#pragma once

#include "Object.h"
#include "RunLoopObserver.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class ConditionLock;
class KRUCryptoKey;
class KREData;
class KREDataManagerHost;
class KRUZipArchiveOutputStream;

/// One piece of work the writing thread does on the archive before it writes more data files.
class KREBGArchiveOperation : public Object {
    TV_OBJECT(KREBGArchiveOperation)
public:
    enum : std::int32_t { RemoveWrittenData = 0, RestartArchive = 1 };
    static Ref<KREBGArchiveOperation> createRemoveWrittenData(Ref<KREData> data);
    static Ref<KREBGArchiveOperation> createRestartArchive();
    std::int32_t type() const { return mType; }
    KREData* data() const { return mData.get(); }

private:
    KREBGArchiveOperation(std::int32_t type, Ref<KREData> data) : mType(type), mData(std::move(data)) {}
    std::int32_t mType;
    Ref<KREData> mData;
};

/// Writes the data files of a single-file document into a temporary zip ("tempData" in a private
/// folder on the document's volume) on a thread of its own, and only while the main thread idles
/// in its run loop, so that a save need not rewrite every image and movie: the save takes the
/// zip over (`outputStreamAtPath`), moves it to the document's path and adds what is missing.
///
/// Entries are stored uncompressed, written in chunks of 262144 bytes; before each chunk the
/// thread passes the write lock, which the main thread holds while it handles events, so the
/// thread stops within one chunk once events arrive. Removed data leave free room in the zip;
/// the archive is rewritten from scratch only when the wasted room would exceed the room in use.
///
/// Two threads: the main thread calls every public operation (and the run-loop observer runs on
/// it); the writing thread reads the data files' path, resource type and storages only.
class KREBackgroundArchiver : public Object {
    TV_OBJECT(KREBackgroundArchiver)
public:
    enum ThreadState : std::int32_t { NoThread = 0, Running = 1, Finished = 2, Failed = 3 };
    /// Bytes read and written per chunk.
    static constexpr std::uint32_t ChunkSize = 262144;

    static Ref<KREBackgroundArchiver> create(KREDataManagerHost* document, Ref<KRUCryptoKey> cryptoKey = nullptr,
                                             const QString& passphraseHint = QString());

    /// Stops new writing in every archiver of the process while set.
    static void setSuspended(bool suspended);
    static bool isSuspended();
    /// Whether the file system of the path (else of its folder) suits a temporary zip: every one
    /// but a WebDAV one.
    static bool volumeIsSuitableForBackgroundArchiving(const QString& path);

    void addData(KREData* data);
    void addDatas(const std::vector<Ref<KREData>>& datas);
    void removeData(KREData* data);
    bool hasData(const KREData* data) const;
    std::vector<Ref<KREData>> allDatas() const;

    /// The zip a save writes into at the path: the temporary zip moved there (with what the thread
    /// wrote), or a new zip when there was none or it failed; in the latter case everything is
    /// queued again for the save to write.
    Ref<KRUZipArchiveOutputStream> outputStreamAtPath(const QString& path);
    /// Writes the data files still queued into the save's zip and waits for them. Afterwards the
    /// archiver holds nothing: the saved zip is the document now. Raises "Background archiving
    /// failed." when the thread failed.
    void writeQueuedDatasToOutputStream(KRUZipArchiveOutputStream* stream);
    /// Ends writing, deletes the temporary zip and folder and leaves the run loop.
    void stopBackgroundArchiving();

    /// What the observer does on the main run loop's activity: before waiting the thread may
    /// write (and is started when there is work), after waiting the main thread takes the write
    /// lock back.
    void processRunLoopActivity(RunLoopObserver::Activity activity);

    /// The state of the writing thread (for callers that must know whether it ended).
    ThreadState threadState() const;
    /// Blocks until a running thread has written everything queued (it then waits for more work);
    /// answers its state.
    ThreadState waitUntilQueueWritten();
    /// The path of the temporary folder, or null while there is none.
    QString directoryPath() const;
    /// The zip the thread writes, or null.
    KRUZipArchiveOutputStream* outputStream() const { return mOutputStream.get(); }

protected:
    KREBackgroundArchiver(KREDataManagerHost* document, Ref<KRUCryptoKey> cryptoKey, const QString& passphraseHint);
    ~KREBackgroundArchiver() override;

private:
    using DataSet = std::unordered_map<const KREData*, Ref<KREData>>;

    void registerForRunLoopCallBack();
    void unregisterFromRunLoop();
    void startWriting();
    void startThread();
    void joinThread();
    void backgroundThread();
    std::uint64_t writeData(KREData* data, KRUZipArchiveOutputStream* stream, bool flushAfterWrite);
    bool processDataToRemoveQueue();
    bool pAddData(KREData* data);
    void createDirectoryInVolumeOfPath(const QString& path);
    void removeDirectory();
    void takeWriteLock();
    void releaseWriteLock();
    /// Waits for the written queue, wakes the thread to end and joins it.
    void waitForQueueAndEndThread();
    bool queueHas(const std::vector<Ref<KREData>>& queue, const KREData* data) const;
    void removeFromQueue(std::vector<Ref<KREData>>& queue, const KREData* data);

    std::vector<Ref<KREData>> mDataQueue;
    std::vector<Ref<KREData>> mRemoveQueue;
    std::vector<Ref<KREBGArchiveOperation>> mOperationQueue;
    DataSet mAllDatas;
    bool mFlushAfterEachData = true;
    std::unique_ptr<ConditionLock> mQueueLock;
    std::mutex mWriteLock;
    bool mHasWork = false;
    Ref<KREData> mDataBeingWritten;
    std::uint64_t mBytesWritten = 0;
    bool mRestartAllowed = true;
    QString mDirectory;
    bool mDirectoryValid = false;
    bool mDirectoryInitialized = false;
    Ref<KRUZipArchiveOutputStream> mOutputStream;
    bool mOutputStreamIsTemporaryZip = false;
    KREDataManagerHost* mDocument = nullptr;
    Ref<KRUCryptoKey> mCryptoKey;
    QString mPassphraseHint;
    Ref<RunLoopObserver> mRunLoopObserver;
    bool mObserverRegistered = false;
    std::int32_t mWriteLockState = 0;
    std::atomic<std::int32_t> mThreadState{NoThread};
    bool mCopyFromMemory = false;
    std::thread mThread;
};
