#pragma once

// What lies where in a site document package, the names of its index file and root elements,
// the archive versions written and accepted, and the archive metadata a package write or read
// carries. Paths are relative to the package folder. Every XML file is written gzip-compressed
// with ".gz" after ".xml" unless "SaveCompressionLevel" is 0; readers accept either form.

#include "KRAVersion.h"

#include <QString>
#include <QStringList>

class KRAXMLArchiver;
class KRAXMLUnarchiver;

// Files and folders of the package

extern const QString RZIndexFileName;              // "index.xml" (".gz" appended when compressed)
extern const QString RZCompressedExtension;        // "gz"
extern const QString RZPkgInfoFolderName;          // "Contents"
extern const QString RZPkgInfoFileName;            // "PkgInfo"
extern const QString RZPkgInfoContents;            // "????????"
extern const QString RZThumbsFolderName;           // "thumbs"
extern const QString RZTemplateThumbnailFileName;  // "page_thumb_1-1.tiff"
extern const QString RZPreviewFolderName;          // "Peekly"
extern const QString RZPreviewFileName;            // "Thumbnail.jpg"
extern const QString RZTrackingFolderName;         // "tracking"
extern const QString RZAlbumsFolderName;           // "Albums"
extern const QString RZDomainStateFileName;        // "DomainState.archive"
extern const QString RZLocalAssetsFileName;        // "localAssets.plist"
extern const QString RZPermalinksFileName;         // "permalinks.plist"
extern const QString RZSharedFolderName;           // "Shared": a theme's files common to its templates
extern const QString RZThemeExtension;             // "webtheme"
/// The name start of widget preference files ("com.vantor.tolvane.widget.", extension "plist").
extern const QString RZWidgetPreferencesFilePrefix;

/// The bookkeeping files of publishing and comments that the clean-up keeps, as patterns
/// matched case-insensitively against the whole package-relative path ("*" matches "/" too).
const QStringList& RZPackageBookkeepingFilePatterns();
/// Whether the package-relative path is one of the bookkeeping files above.
bool RZPathIsPackageBookkeepingFile(const QString& relativePath);

// The index file

extern const char* const RZDocumentRootElementName; // "document": a saved site document
extern const char* const RZTemplateRootElementName; // "template": a template package of a theme
extern const char* const RZGeneratorAttributeName;  // "generator", in the program's namespace
extern const char* const RZGeneratorValue;          // "tolvane"
extern const char* const RZBuildDateAttributeName;  // "app_build_date", in the program's namespace
/// When the program was built: "Dec 18 2026, 05:36:00" (month abbreviation, day, year, a comma,
/// a blank and the 24-hour time with seconds).
QString RZAppBuildDateString();
/// The element name of a domain model's node folder segment ("domain").
extern const char* const RZDomainSegmentName;

// Versions

/// What this program writes, as document and compatible version (KRACurrentArchivedVersions).
inline constexpr KRAVersion RZCurrentDocumentVersion = 92008102400ULL;
/// Documents of this version or less are of the previous generation and are upgraded.
inline constexpr KRAVersion RZLastPreviousGenerationVersion = 72006121099ULL;
/// Packages of this version or less have their placeholder movies replaced when read.
inline constexpr KRAVersion RZLastPlaceholderMovieVersion = 62005081918ULL;
/// Template files of this version or less are too old to read.
inline constexpr KRAVersion RZLastRejectedTemplateVersion = 62005071918ULL;

// Archive metadata keys of one package write or read

extern const QString RZMetadataForStationery;           // "RZForStationery"
extern const QString RZMetadataPublishSites;            // "RZPublishSites"
extern const QString RZMetadataNodesWhichNeedPublishing; // "RZNodesWhichNeedPublishingKey"
extern const QString RZMetadataDocumentTemplateArchiving; // "RZDocumentTemplate-Archiving"
extern const QString RZMetadataReadingFromTemplateFile;  // "RZReadingFromTemplateFile"
extern const QString RZMetadataImportingFromTemplateFile; // "RZImportingFromTemplateFile"

/// NO when the key is absent; a value that is not a number is reported and read leniently.
bool metadataBoolForKey(const KRAXMLArchiver& archiver, const QString& key);
/// The empty string when the key is absent or not a string (the latter is reported).
QString metadataStringForKey(const KRAXMLArchiver& archiver, const QString& key);
QString metadataStringForKey(const KRAXMLUnarchiver& unarchiver, const QString& key);
void setMetadataBool(KRAXMLArchiver& archiver, bool value, const QString& key);
/// A null string is reported and then removes the key.
void setMetadataString(KRAXMLArchiver& archiver, const QString& value, const QString& key);
/// A null string removes the key.
void setMetadataString(KRAXMLUnarchiver& unarchiver, const QString& value, const QString& key);
/// Whether the save writes a template ("RZForStationery").
bool isForTemplate(const KRAXMLArchiver& archiver);

// Media files

/// Whether the path's extension, lower-cased, is one of the 23 media extensions.
bool RZPathHasMediaFileExtension(const QString& path);
