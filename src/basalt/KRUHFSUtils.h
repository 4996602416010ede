#pragma once

// The functions through which the libraries reach the file system: raising open wrappers,
// conversions between paths and file references, a careful copy, safe replacement by exchange,
// links, resources, tests on items and the user's folders. References, specifications and
// statuses are the file manager's (FileReference.h).

#include "FileReference.h"
#include "Object.h"

#include <QString>

#include <cstddef>
#include <cstdio>
#include <sys/types.h>

class Data;
struct stat;

// Raising wrappers. Each raises through KRUErrnoRaise, so the reason ends in ": " and the system's
// text for the error; none retries an interrupted call.

/// open(2): "KRUOpenError", "Could not open <path>".
int KRUOpen(const QString& path, int flags, mode_t mode);
/// fopen(3): "KRUFileOpenError", "Could not open <path>".
FILE* KRUFileOpen(const QString& path, const char* mode);
/// fdopen(3): "KRUFdOpenError", "Could not fdopen <descriptor>".
FILE* KRUFdOpen(int descriptor, const char* mode);
/// dup(2): "KRUDupError", "Could not dup <descriptor>".
int KRUDup(int descriptor);

// References and paths.

/// The reference of the item at a path; `isDirectory` is set only on success. A null path gives
/// NameTooLong (it has no file-system representation).
OSStatus KRUHFSPathToFSRef(const QString& path, FSRef* ref, bool* isDirectory = nullptr);
/// The current path of a referenced item, or a null QString.
QString KRUHFSRefToPath(const FSRef& ref);
/// The specification of a path, also of one whose item does not exist yet (its folder must). A
/// last component longer than 31 bytes is cut to 31.
OSStatus KRUHFSPathToFSSpec(const QString& path, FSSpec* spec);
QString KRUHFSFSSpecToPath(const FSSpec& spec);
/// The target of an alias file (a symbolic link here, followed through chains), the path itself
/// when it is none, or null when the path names nothing or the alias cannot be resolved.
QString KRUHFSPathByResolvingAlias(const QString& path);
/// A null string gives 0 and writes nothing; more than 255 UTF-16 units give NameTooLong.
OSStatus HFSUniStr255FromNSString(const QString& string, HFSUniStr255* name);
OSStatus KRUHFSMakeFSRefUnicode(const FSRef& folder, const QString& name, FSRef* ref);
/// Renames the item in its folder; `newRef` (optional) receives the renamed item's reference.
OSStatus KRUHFSRenameUnicode(const FSRef& ref, const QString& newName, FSRef* newRef = nullptr);
OSStatus KRUHFSDeleteFileInDir(const FSRef& folder, const QString& name);

// Comparisons and tests.

/// 0 when both paths name the same item, ReferencesDiffer when they name different ones.
OSStatus KRUComparePaths(const QString& path1, const QString& path2);
/// Whether the folder is the item or one of its ancestors.
bool KRUHFSDirectoryContainsFile(const FSRef& folder, const FSRef& item);
bool KRUDirectoryContainsPath(const QString& folderPath, const QString& itemPath);
/// 0 for an empty folder, FolderNotEmpty, NotAFolder, BadParameter for none.
OSStatus KRUHFSCheckForEmptyDirectory(const FSRef* folder);
/// Whether the file is locked (immutable) or open in some process; NO when it cannot be found.
bool KRUHFSFileAtPathIsHFSLockedOrOpen(const QString& path);
/// Whether a folder exists at the path; when nothing does and `create` is set, makes it (one
/// level) and answers whether that worked. A file at the path gives NO.
bool KRUFolderExistsAtPath(const QString& path, bool create);

// Copies, links and replacement.

/// Copies a file or folder with its data, its extended attributes (the other forks and the
/// desktop information), permissions and dates. The destination must not exist; a failed copy
/// removes what it made.
bool KRUHFSCopyPathToPath(const QString& sourcePath, const QString& destinationPath);
/// A hard link; NO when the paths are equal or the destination exists.
bool KRUHFSLinkPathToPath(const QString& sourcePath, const QString& destinationPath);
/// Puts the new file in the place and under the name of the old one, both in the folder. The old
/// file is never removed before the new one stands under its name.
OSStatus KRUHFSReplaceFile(const FSRef& folder, const QString& newFileName, const QString& oldFileName);
/// The recursive step of KRUHFSCopyPathToPath: copies the source as the named item of the folder.
bool p_CopyRefToFolderAndHFSName(const FSRef& source, const struct stat& sourceInfo, const HFSUniStr255& name,
                                 const FSRef& destinationFolder, void* buffer, std::size_t bufferSize);

// Resources, notification and folders.

/// The first resource of the type in the file's resource fork, or null.
Ref<Data> KRUHFSDataForResourceOfType(const QString& path, OSType type);
/// That resource as Windows-1252 text, or a null QString.
QString KRUHFSStringForResourceOfType(const QString& path, OSType type);
/// Tells the desktop that a folder's contents changed. Linux desktops watch folders themselves,
/// so there is nobody to tell; kept for its callers.
void KRUFNNotifyForBundlePath(const QString& path);
/// The user's folder of a four-character type, created when missing and `create` is set; null
/// when there is none.
QString KRUPathToUserFolder(OSType folderType, bool create);
/// The application's folder under Application Support, inside the suite's folder when a suite
/// name is given; null when it does not exist and cannot (or may not) be made.
QString KRUApplicationSupportFolderWithSuiteName(const QString& suiteName, bool create);
/// The same, with the suite name localized from "Lorvik" in this library's strings.
QString KRUApplicationSupportFolder(bool create);
