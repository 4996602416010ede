#pragma once

// The file-system steps of the site document's safe save: references by name, unique backup
// names, keeping files out of system backups, and putting a new package in place of an old one.
// Result codes are the file manager's (FileReference.h); 0 is success.

#include "FileReference.h"

#include <QString>

/// The reference of the item with that name in the folder.
OSStatus RZFSMakeRefWithName(const FSRef& folder, const QString& name, FSRef* ref);
/// Renames the item in its folder; `newRef` (optional) receives its new reference.
OSStatus RZFSRenameWithName(const FSRef& ref, const QString& newName, FSRef* newRef);
/// Deletes the item with that name in the folder; a folder goes with everything in it.
OSStatus RZFSDeleteObjectWithName(const FSRef& folder, const QString& name);
/// The first of "<path without extension>~1.<extension>", "~2", … at which nothing exists; a path
/// without extension gets no dot.
QString RZUniqueBackupPath(const QString& path);
/// The extended attribute that marks an item as kept out of system backups.
extern const char* const RZExcludeFromBackupsAttribute; // "user.xdg.robots.backup"
/// Marks the item at the path so that backup tools skip it; NO when the path names nothing or
/// the mark cannot be set.
bool RZExcludePathFromBackups(const QString& path);
/// Whether the item is marked by `RZExcludePathFromBackups`.
bool RZPathIsExcludedFromBackups(const QString& path);
/// Puts the new item (a file or a package folder) of the folder in place of the old one, under
/// the old one's name. Where both exist they are exchanged in one step and the new name, which
/// then holds the old contents, is deleted. Where the file system refuses the exchange, the old
/// item is first renamed to a free name beside it, the new one takes its name, and only then is
/// the old one deleted; if the new one cannot take the name, the old one is renamed back. The old
/// item is never deleted before the new one stands under its name.
OSStatus ReplaceFile(const FSRef& folder, const QString& newName, const QString& oldName);
/// `ReplaceFile`, except that the old contents are not deleted: `oldKeptAt` receives the path
/// where they now are (null when there was no old item).
OSStatus RZPutInPlace(const FSRef& folder, const QString& newName, const QString& oldName, QString* oldKeptAt);

/// Removes a file, a link or a whole folder; FileNotFound when nothing is there.
OSStatus RZRemoveItemAtPath(const QString& path);

/// Only for tests: makes every exchange of `ReplaceFile` report that the file system refuses it.
void RZSetExchangeRefusedForTesting(bool refused);
