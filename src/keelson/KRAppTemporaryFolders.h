#pragma once

// Private temporary folders for writing documents: on the temporary-items folder of a volume,
// hidden inside a given folder, or for the folder of a path, trying both and falling back to the
// system's temporary directory. Every folder is readable, writable and searchable by its owner
// only (mode 0700), and its name is unique within the process.
//
// A volume is named by its device number, as `FSSpec::volume` names it. Its temporary-items
// folder is the system's temporary directory when that lies on the volume, and otherwise a
// hidden ".Temporary Items" folder at the volume's mount point.

#include "FileReference.h"

#include <QString>

#include <cstdint>

/// "TEMP_<bundle identifier>_<process id>_<launch seconds>_<counter>", the counter starting at 1
/// and growing with every call; at most 255 characters.
QString GetTempDirectoryName();
/// A new private folder in the volume's temporary-items folder (made when missing); 0 or the
/// file system's error, with no reference given on an error.
OSStatus GetTempDirectoryForVolume(std::uint64_t volume, FSRef* folder);
/// A new private folder inside the parent, its name a dot name so that it stays hidden.
OSStatus GetTempDirectoryInDirectory(const FSRef& parent, FSRef* folder);
/// The path of a new private folder for writing beside the item at the path: on its volume,
/// else hidden in its folder, else in the system's temporary directory; null when none could be
/// made.
QString GetTempDirectoryForPath(const QString& path);
