#pragma once

// URLs as published links and archived file links write them. A URL relative to a base is the
// relative reference (a QUrl of its own) together with its base.

#include <QString>
#include <QUrl>

/// The URL's path with every character that may not appear in a URL percent-escaped from its
/// UTF-8 bytes; what URLs allow (the separator, reserved characters, "%" and "#") stays. Null
/// when the URL has no path.
QString encodedRelativePathString(const QUrl& url);
/// A file URL without a base: its encoded path when it has one; any other URL: its string as
/// made.
QString urlString(const QUrl& url, const QUrl& base = QUrl());
/// A file URL of a POSIX path (not a folder): absolute paths, or any path without a base, as a
/// file URL; a relative path with a base as the relative reference to resolve against it.
QUrl fileURLWithPath(const QString& path, const QUrl& base);
