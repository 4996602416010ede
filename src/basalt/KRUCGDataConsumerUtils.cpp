#include "KRUCGDataConsumerUtils.h"

#include "KRULog.h"

#include "DataConsumer.h"
#include "Exception.h"
#include "FileHandle.h"
#include "MutableData.h"
#include "MutableDictionary.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

const QString KRUDirectToFileFileHandleKey = QStringLiteral("KRUDirectToFileFileHandle");

Ref<DataConsumer> KRUCreateNSMutableDataDataConsumer(const Ref<MutableData>& data)
{
    if (!data) {
        KRULog(1, "KRUCreateNSMutableDataDataConsumer() given nil NSMutableData");
        return nullptr;
    }
    Ref<MutableData> retained = data;
    return DataConsumer::create(retained.leak(),
                                {&KRUPutBytesForNSMutableDataCGConsumer, &KRDReleaseNSMutableDataConsumer});
}

std::size_t KRUPutBytesForNSMutableDataCGConsumer(void* info, const void* buffer, std::size_t count)
{
    auto* data = static_cast<MutableData*>(info);
    if (!data)
        return 0;
    data->appendData(QByteArray(static_cast<const char*>(buffer), qsizetype(count)));
    return count;
}

void KRDReleaseNSMutableDataConsumer(void* info)
{
    if (auto* data = static_cast<MutableData*>(info))
        data->release();
}

Ref<DataConsumer> KRUCreateDirectToFileDataConsumer(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), F_OK) != 0) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            KRULog(1, "KRUCreateDirectToFileDataConsumer failed to create output file at %@", path);
        else
            ::close(fd);
    }
    const Ref<FileHandle> handle = FileHandle::forWritingAtPath(path);
    if (!handle) {
        KRULog(1, "Couldn't create file handle for writing to path: %@", path);
        return nullptr;
    }
    Ref<MutableDictionary> state = MutableDictionary::make();
    state->setObject(handle, KRUDirectToFileFileHandleKey);
    return DataConsumer::create(state.leak(), {&KRUPutBytesForDirectToFileCGConsumer, &KRUReleaseDirectToFileCGConsumer});
}

std::size_t KRUPutBytesForDirectToFileCGConsumer(void* info, const void* buffer, std::size_t count)
{
    auto* state = static_cast<MutableDictionary*>(info);
    const Ref<FileHandle> handle = state ? state->objectForKeyAs<FileHandle>(KRUDirectToFileFileHandleKey) : nullptr;
    if (!handle)
        return 0;
    try {
        handle->writeBytes(buffer, count);
    } catch (const Exception& exception) {
        // Fewer bytes than given tells the writer that its output failed.
        KRULog(1, "KRUPutBytesForDirectToFileCGConsumer: %@", exception.reason());
        return 0;
    }
    return count;
}

void KRUReleaseDirectToFileCGConsumer(void* info)
{
    auto* state = static_cast<MutableDictionary*>(info);
    if (!state)
        return;
    if (const Ref<FileHandle> handle = state->objectForKeyAs<FileHandle>(KRUDirectToFileFileHandleKey)) {
        // A file that was longer before keeps no stale tail after what was written.
        try {
            handle->truncateFileAtOffset(handle->offsetInFile());
        } catch (const Exception& exception) {
            KRULog(1, "KRUReleaseDirectToFileCGConsumer: %@", exception.reason());
        }
        handle->closeFile();
    }
    state->release();
}
