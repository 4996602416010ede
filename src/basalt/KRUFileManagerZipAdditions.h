#pragma once

// Zip archives of files and folders, written with the library's own zip writer: folders as
// directory entries ("name/"), files deflated, symbolic links to files by their target's content
// (links to folders are left out, so no walk can loop). Only data forks are archived; the
// resource data and other forks kept in extended attributes stay out of the archive.

#include <QString>
#include <QStringList>

/// Zips the item with its own name as the archive's top level; with `deleteAfter`, once that
/// worked, removes the item and answers whether that worked.
bool zipBundle(const QString& itemPath, const QString& zipPath, bool deleteAfter);
/// Zips the items side by side at the archive's top level, each under its last path component.
/// With `deleteAfter` the items are moved into a private temporary folder near the zip file first
/// and go with it, whether zipping worked or not; without it they stay as they are. An item whose
/// path ends in no usable name ("/", "..") fails the whole call before anything moves.
bool zipPaths(const QStringList& paths, const QString& zipPath, bool deleteAfter);
/// Zips the item with itself as the top level (`keepParent`) or its contents (a folder's items;
/// a file is itself its content). Both paths are required. A failed zip leaves no zip file.
bool zipPath(const QString& itemPath, const QString& zipPath, bool keepParent);
