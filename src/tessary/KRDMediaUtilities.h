#pragma once

// What a media file is, told from its name and its first bytes: the checks that decide whether a
// file may become an image drawable.

#include <QString>

/// Whether the file starts as a GIF ("GIF87a" or "GIF89a").
bool KRDMUIsGif(const QString& path);
/// Whether the file is a GIF holding more than one image.
bool KRDMUIsAnimatedGif(const QString& path);
/// Whether the file's name says PNG (extension "png" in any letter case).
bool KRDMUClaimsToBePng(const QString& path);
/// Whether the file starts with the PNG signature.
bool KRDMUReallyIsPng(const QString& path);
