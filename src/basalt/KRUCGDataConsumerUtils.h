#pragma once

// Data consumers of the 2-D graphics library (the sink PDF and image writers put their bytes
// into) that collect the bytes in a mutable data object or write them straight to a file.

#include "Object.h"

#include <QString>

#include <cstddef>

class DataConsumer;
class MutableData;

/// "KRUDirectToFileFileHandle": the key of the file handle in a file consumer's state.
extern const QString KRUDirectToFileFileHandleKey;

/// A consumer that appends to the data, which it keeps; null (and an error logged) for null data.
Ref<DataConsumer> KRUCreateNSMutableDataDataConsumer(const Ref<MutableData>& data);
/// A consumer that writes to the file at the path from its start, creating it when missing. When
/// the consumer goes the file ends where the writing ended, so a longer file that was there
/// before keeps no tail. Null (and an error logged) when the file cannot be opened.
Ref<DataConsumer> KRUCreateDirectToFileDataConsumer(const QString& path);

// The callbacks of the two consumers. `info` is the retained data object, or the retained state
// dictionary holding the file handle.
std::size_t KRUPutBytesForNSMutableDataCGConsumer(void* info, const void* buffer, std::size_t count);
void KRDReleaseNSMutableDataConsumer(void* info);
/// Answers fewer bytes than given (0) and logs when the file cannot take them.
std::size_t KRUPutBytesForDirectToFileCGConsumer(void* info, const void* buffer, std::size_t count);
void KRUReleaseDirectToFileCGConsumer(void* info);
