#pragma once

// Folder creation and measuring. Attributes are the file manager's: of them, "NSFilePosixPermissions"
// (a number) is given to every folder that is created; a null dictionary leaves the process's
// defaults.

#include <QString>

#include <cstdint>

class Dictionary;

/// Creates the folder, and with `withIntermediateDirectories` every missing folder above it. With
/// intermediate folders an existing folder counts as made and a file in the way fails; without
/// them anything already at the path fails, as does a missing parent.
bool kruCreateDirectoryAtPath(const QString& path, bool withIntermediateDirectories, const Dictionary* attributes);
/// True when a folder (or a link to one) is at the path; when nothing is there, whether it could
/// be made with its intermediate folders; false when something else is in the way.
bool ensureDirectoryAtPath(const QString& path, const Dictionary* attributes);
/// The sum of the sizes of every item below the folder, each measured through symbolic links
/// (links to folders are not walked into); items that cannot be measured are skipped, and folders
/// count with the size the file system gives them.
std::uint64_t directoryUsage(const QString& path);
