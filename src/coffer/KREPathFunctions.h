#pragma once

// Path text as the data files handle it: components split at "/", the extension after the last
// "." of the last component (a leading "." starts no extension, a trailing one gives none).

#include <QString>

namespace kre {
/// The last component, trailing "/" ignored; "" for "" and "/" for "/".
QString lastPathComponent(const QString& path);
/// The path without its last component (and the "/" before it); "" for a single component.
QString deletingLastPathComponent(const QString& path);
QString pathExtension(const QString& path);
QString deletingPathExtension(const QString& path);
/// The path with "/" and the component appended ("" joins to the component alone).
QString appendingPathComponent(const QString& path, const QString& component);
/// The form in which paths are compared: upper-cased, then lower-cased, so that two names that
/// differ only in letter case are one path.
QString foldedPath(const QString& path);
/// Whether the relative path, joined to the package folder, stays inside that folder once every
/// link on the way is resolved (the part of the path that does not exist yet cannot hold links).
/// Absolute paths, and paths that climb out with "..", never do.
bool isPathConfinedToFolder(const QString& folder, const QString& relativePath);
/// The type name of the file system that holds the path ("ext4", "fuse.davfs" …), read from the
/// mount table (the mount whose point is the longest prefix of the resolved path); null when the
/// path cannot be resolved or the table cannot be read.
QString fileSystemTypeName(const QString& path, const QString& mountTable = QStringLiteral("/proc/self/mounts"));
/// Whether a file-system type name is one of the WebDAV file systems (davfs, FUSE dav mounts).
bool isWebDAVFileSystemTypeName(const QString& typeName);
} // namespace kre
