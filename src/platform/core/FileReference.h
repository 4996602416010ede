#pragma once

// The file manager's handles, in the form the libraries expect, on a file system that has none of
// its own.
//
// A file reference (`FSRef`) names an existing item. Here it is the item's canonical path plus
// its device and inode. It is resolved by path first: while any item exists at the recorded path,
// the reference names it. That keeps a reference on a document across a safe save, where the new
// file takes the old one's place and name. When nothing is at the path any more, the item is
// looked for by device and inode in the folder it was recorded in, so a reference follows an item
// that was given another name in its folder; an item moved to another folder is not followed.
//
// A file specification (`FSSpec`) is the older form: the folder and a name of at most 31 bytes,
// for items that may not exist yet. Catalog information that has no place in a Linux inode lives
// in extended attributes: the 32 bytes of desktop information ("Finder info", where the type and
// creator codes are) in "user.com.apple.FinderInfo", the resource fork in
// "user.com.apple.ResourceFork".

#include "FourCharCode.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

using OSStatus = std::int32_t;

/// Result codes of the file manager; 0 is success.
namespace FileStatus {
constexpr OSStatus NoError = 0;
constexpr OSStatus DiskFull = -34;
constexpr OSStatus IOError = -36;
constexpr OSStatus BadName = -37;
constexpr OSStatus EndOfFile = -39;
constexpr OSStatus FileNotFound = -43;
constexpr OSStatus VolumeLocked = -44;
constexpr OSStatus Busy = -47;
constexpr OSStatus DuplicateName = -48;
constexpr OSStatus BadParameter = -50;
constexpr OSStatus DirectoryNotFound = -120;
constexpr OSStatus NotAFolder = -1407;
constexpr OSStatus NameTooLong = -1410;
constexpr OSStatus NoMoreItems = -1417;
constexpr OSStatus ReferencesDiffer = -1420;
constexpr OSStatus PathTooLong = -2110;
constexpr OSStatus AccessDenied = -5000;
constexpr OSStatus FolderNotEmpty = -5007;
/// The status that stands for a system error number.
OSStatus fromErrno(int error);
} // namespace FileStatus

/// A reference to an existing item; see the top of this file.
struct FSRef {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool isNull() const noexcept { return path.isEmpty(); }
};

/// A file specification: the reference of the folder and a name of at most 31 bytes (in the
/// file-system representation). The volume and the folder's identifier are the folder's device
/// and inode.
struct FSSpec {
    std::uint64_t volume = 0;
    std::uint64_t parentID = 0;
    FSRef parent;
    QByteArray name;
};

/// A name as the file manager takes it: up to 255 UTF-16 units. ':' shows as '/' here, as the
/// file manager's view of a name that a path shows with ':'.
struct HFSUniStr255 {
    std::uint16_t length = 0;
    char16_t unicode[255] = {};
    /// The name as a path component shows it ('/' back to ':').
    QString toPathComponent() const;
};

/// The 32 bytes of desktop information of an item; the type code is bytes 0–3 and the creator
/// bytes 4–7, most significant first.
using FinderInfo = std::array<std::uint8_t, 32>;

/// The reference of the item at a path (following a final symbolic link). `isDirectory` is set
/// only on success.
OSStatus FSPathMakeRef(const QByteArray& fileSystemPath, FSRef* ref, bool* isDirectory = nullptr);
/// The current path of a referenced item; FileNotFound when it can no longer be found.
OSStatus FSRefMakePath(const FSRef& ref, QString* path);
/// 0 when both name the same item, ReferencesDiffer when they name different ones, else the
/// status of resolving them.
OSStatus FSCompareFSRefs(const FSRef& a, const FSRef& b);
/// The reference of the folder holding the item; FileNotFound for the root folder.
OSStatus FSGetParentRef(const FSRef& ref, FSRef* parent);
/// The reference of the named item in a folder (a path component, not an HFS name).
OSStatus FSMakeRefInFolder(const FSRef& folder, const QString& name, FSRef* ref);
/// The specification of a named item in a folder. Names of more than 31 bytes give BadName; a
/// name that names no item gives FileNotFound, with the specification filled in all the same.
OSStatus FSMakeFSSpec(const FSRef& folder, const QByteArray& name, FSSpec* spec);
/// The reference of the item a specification names.
OSStatus FSpMakeFSRef(const FSSpec& spec, FSRef* ref);

/// Swaps two items of one folder under their names in one step. Answers BadParameter when the
/// file system cannot exchange (the caller falls back to renaming).
OSStatus FSExchangeObjects(const FSRef& a, const FSRef& b);

/// The desktop information of the item at a path; all zeros when it has none.
OSStatus FSGetFinderInfo(const QString& path, FinderInfo* info);
OSStatus FSSetFinderInfo(const QString& path, const FinderInfo& info);
/// Whether the item's extended desktop information marks its name extension hidden (not hidden
/// when it has none), and marking it so; the other flags stay as they are.
OSStatus FSGetExtensionHidden(const QString& path, bool* hidden);
OSStatus FSSetExtensionHidden(const QString& path, bool hidden);
/// The type and creator codes (0 when none were set).
OSStatus FSGetTypeAndCreator(const QString& path, OSType* type, OSType* creator);
OSStatus FSSetTypeAndCreator(const QString& path, OSType type, OSType creator);
/// The bytes of the item's resource fork; EndOfFile when it has none.
OSStatus FSReadResourceFork(const QString& path, QByteArray* fork);

/// The user-domain folder of a four-character folder type, from the XDG locations ('asup'
/// Application Support, 'pref' preferences, 'cach' caches, 'temp' temporary items, 'desk',
/// 'docs', 'down', 'pdoc' pictures, 'mdoc' movies, 'cusr' the home folder, 'trsh', 'fnts'); a null
/// QString for a type that has no place here.
QString userFolderPath(OSType folderType);
