#pragma once

// The node path of a package write or read: the folders of the containers being written or read,
// from the domain down ("domain-G0/site-G1"), kept in the archiver's metadata under
// "RZMetadataNodePath". Containers push their own folder while they write or read their
// children and pop it afterwards; a node written to a file of its own goes below the path.

#include <QString>

class KRAXMLArchiver;
class KRAXMLUnarchiver;

extern const QString RZMetadataNodePath; // "RZMetadataNodePath"

void pushNodePathSegment(KRAXMLArchiver& archiver, const QString& segment);
void popNodePathSegment(KRAXMLArchiver& archiver);
/// The empty string when nothing was pushed.
QString nodePath(const KRAXMLArchiver& archiver);

void pushNodePathSegment(KRAXMLUnarchiver& unarchiver, const QString& segment);
void popNodePathSegment(KRAXMLUnarchiver& unarchiver);
QString nodePath(const KRAXMLUnarchiver& unarchiver);

/// Pushes the segment for its lifetime, so that the path is popped however the write or read of
/// the children ends (a child's exception included).
template <class Archive>
class RZNodePathSegmentScope {
public:
    RZNodePathSegmentScope(Archive& archive, const QString& segment) : m_archive(archive)
    {
        pushNodePathSegment(archive, segment);
    }
    ~RZNodePathSegmentScope() { popNodePathSegment(m_archive); }
    RZNodePathSegmentScope(const RZNodePathSegmentScope&) = delete;
    RZNodePathSegmentScope& operator=(const RZNodePathSegmentScope&) = delete;

private:
    Archive& m_archive;
};
