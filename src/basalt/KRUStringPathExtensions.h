#pragma once

// Paths relative to a base folder, and whether a path stays inside one. Paths are standardized
// before they are compared: a leading "~" is the home folder, empty and "." components go, a
// trailing "/" goes, and a ".." takes back the component before it (in absolute paths "/.." is
// "/"; a relative path keeps the ".." components it begins with). No links are resolved: the
// comparisons are of the text of the paths.
//
// A path that climbs out of the base with ".." is never inside it, even where the base is
// relative or empty.

#include <QString>

/// The receiver relative to the base, without going up: null for a null base; the empty string
/// when both are the same path; null when the receiver does not lie inside the base.
QString stringWithPathRelativeTo(const QString& path, const QString& basePath);
/// Without backtracking as above. With it, as many ".." components as the base has beyond the
/// part the two share, followed by the rest of the receiver ("/a/x/y" relative to "/a/b/c" is
/// "../../x/y"); null for a null base.
QString stringWithPathRelativeTo(const QString& path, const QString& basePath, bool allowBacktracking);
/// Whether the receiver with the component appended, once standardized, lies at or inside the
/// base ("/base" with "sub/../file" does, with "../other" does not).
bool isPathCreatedByAppendingPathComponent(const QString& path, const QString& component, const QString& basePath);
/// The shortest tail of the relative path that exists below the receiver, appended to it: for
/// the relative path a/b/c, the receiver with c appended when that exists, else with b/c, else
/// with a/b/c. Null when none exists or the relative path is null.
QString pathToRelativeComponentPath(const QString& path, const QString& relativePath);

namespace kru_detail {
/// The path standardized as described above.
QString standardizedPath(const QString& path);
/// The path with the component appended, with one "/" between them and none at the end.
QString appendingPathComponent(const QString& path, const QString& component);
} // namespace kru_detail
