#pragma once

// The node path of the archiver and unarchiver: the segments of the containers around the node
// being written or read ("domain-<GUID>/site-<GUID>"), kept in their metadata under
// "RZMetadataNodePath". Page files lie below it in the package.

#include <QString>

class KRAXMLArchiver;
class KRAXMLUnarchiver;

extern const QString RZMetadataNodePath; // "RZMetadataNodePath"

/// The empty string at the top of the package.
QString nodePath(const KRAXMLArchiver& archiver);
QString nodePath(const KRAXMLUnarchiver& unarchiver);
/// Appends the segment as a path component.
void pushNodePathSegment(KRAXMLArchiver& archiver, const QString& segment);
void pushNodePathSegment(KRAXMLUnarchiver& unarchiver, const QString& segment);
/// Removes the last path component.
void popNodePathSegment(KRAXMLArchiver& archiver);
void popNodePathSegment(KRAXMLUnarchiver& unarchiver);
