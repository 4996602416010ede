#pragma once

// String additions for the identifiers of comment subjects. A subject is a page (blog entry or
// ordinary page), named by the page's 36-character GUID, or one photo of a photo page, named
// "photo:<page GUID>,<photo GUID>" (79 characters).

#include <QString>

/// Exactly 36 characters long.
bool isPageCSID(const QString& identifier);
/// Exactly 79 characters long and starting with "photo:".
bool isPhotoCSID(const QString& identifier);
/// The page's GUID of either kind of identifier; null (after an assertion) for any other string.
QString pageGUID(const QString& identifier);
/// The photo's GUID of a photo identifier; null (after an assertion) for any other string.
QString photoGUID(const QString& identifier);
/// The key a page files the subject's comments under: the photo's GUID of a photo identifier,
/// the page's GUID of a page identifier; null (after an assertion) for any other string.
QString commentStoreKey(const QString& identifier);
QString stringByMakingCSIDFromPageGUID(const QString& pageGUID, const QString& photoGUID);
QString stringByMakingCSIDFromBlogPageGUID(const QString& pageGUID);
