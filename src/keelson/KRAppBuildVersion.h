#pragma once

// The build version of the running program and the history of builds that a document package
// carries ("buildVersionHistory.plist" among its unmanaged files).

#include "Ref.h"

#include <QString>

class Array;
class Bundle;
class KRAXMLArchiver;
class KRAXMLUnarchiver;

/// The element name of the version history in the program's own archives.
extern const char* const kElementName_versionHistory; // "version-history"
/// The package file that holds a document's build history.
extern const QString KRAppBuildVersionHistoryFileName; // "buildVersionHistory.plist"

/// "ProductBuildVersion" of "Contents/version.plist" of the main bundle, else "build" of its
/// resource "BuildVersion.plist", else "local build-" and the date the frame was compiled.
QString KRAppBuildVersionString();
/// The same for another bundle (tests, tools).
QString KRAppBuildVersionStringOfBundle(const Bundle& bundle);
/// The history with the current build appended, unless it is already the last entry (then the
/// same array is answered). Null counts as empty.
Ref<Array> KRAppUpdateBuildVersionHistory(const Array* history);
/// The same with a given current build (null: none), for callers that know it.
Ref<Array> KRAppUpdateBuildVersionHistoryWithBuild(const Array* history, const QString& build);
/// The stored history of the package being read, or null.
Ref<Object> KRAppGetBuildVersionHistoryFromUnarchiver(KRAXMLUnarchiver& unarchiver);
/// Stores the history in the package being written.
void KRAppWriteBuildVersionHistory(KRAXMLArchiver& archiver, const Array* history);
