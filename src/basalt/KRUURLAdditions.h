#pragma once

// Building URLs from text that users type or that holds file paths, and escaping strings for URLs
// and for file names.

#include <QString>
#include <QUrl>

/// The string percent-escaped for a URL from its UTF-8 bytes, escaping ";?:@&=+$," as well.
QString properlyEscapedString(const QString& text);
/// For file names: each of ; ? : @ & = + $ # / % < > ' " \ becomes "_", its decimal code and "_"
/// (a slash becomes "_47_"). Null for null.
QString improperlyEscapedString(const QString& text);
/// A URL made from the properly escaped string.
QUrl relativeURLWithEscapes(const QString& text);
/// "file://localhost" and the escaped path for an absolute path, else "file:" and the escaped path.
QUrl filePathURLWithEscapes(const QString& path);
/// A URL from an address as a user typed it: "http://" when there is no scheme, the host in its
/// IDNA ASCII form, path, query and fragment percent-escaped unless they already are; user
/// information and port stay as typed. An invalid URL when the host cannot be converted.
QUrl rfc1808URLWithUserEnteredString(const QString& text);
/// Whether the URL's path is relative. A QUrl carries no base URL, so only the path decides.
bool isRelative(const QUrl& url);
