#pragma once

#include "Object.h"

#include <QString>

class Error;
class KREDataManager;
class KRRImageBinary;

// The program's ways of making image binaries: pictures of its own resources stay references
// into the program, and imported files are checked before a page takes them.

/// The file as an image binary. With `testForAppResourceType`, a file inside the program's
/// resource folder is held as a reference to that resource (display name: its file name) instead
/// of a copy; otherwise, and for any other file, the plain import. Null when it cannot be read.
Ref<KRRImageBinary> imageBinaryFromFile(const QString& path, KREDataManager& dataManager, bool testForAppResourceType);

/// The program's picture of the resource name and type, held as a reference to the resource;
/// null when the program has no such resource.
Ref<KRRImageBinary> programResourceImageBinary(const QString& name, const QString& type, KREDataManager& dataManager);

/// An imported picture file as an image binary; null, with `error` (when given) set, for a file
/// that cannot be read, and null for one whose bytes no picture decoder takes.
Ref<KRRImageBinary> optimizedEpsImageBinaryFromFile(const QString& path, KREDataManager& dataManager, Ref<Error>* error);

/// The JPEG quality factor of optimized pictures ("RZOptimizedImageJPEGCompression", 0.6 unless
/// set), read on first use and kept for the run while it is not 0.
float optimizedImageCompressionFactor();
/// The longest side in pixels of optimized pictures ("RZMaximumImageSize", 1920 unless set),
/// read and kept the same way.
float optimizedImageMaxDimension();
