#pragma once

// What the storage archiver asks of the objects it meets in a text (fields, attachments,
// changes) beyond their plain archive form. An object that does not adopt this is written
// through its plain coding with the answers of the defaults below.

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

class KRAXMLArchiver;
class KRWPStorageArchiver;

class KRWPTextArchivable {
public:
    virtual ~KRWPTextArchivable() = default;

    /// Writes the object into its element with the storage archiver at hand; by default the
    /// plain coding, when the object has one.
    virtual void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                                       KRWPStorageArchiver& storageArchiver);
    /// Fields: whether the field is written at all for this version.
    virtual bool shouldArchiveWithXMLArchiver(KRAXMLArchiver& archiver, KRAVersion version) { return true; }
    /// Fields: whether the field goes into the "fields" list and the text holds its reference.
    virtual bool archiveOutOfBandWithVersion(KRAVersion version) const { return false; }
    /// Fields: whether a part of the field may be written when the archive range cuts it.
    virtual bool subrangeArchivable() const { return false; }
    /// Attachments: whether the attachment writes itself as attributes of an empty element in
    /// the text (page numbers, footnote references …) rather than into "attachments".
    virtual bool encodesToXMLAttributes() const { return false; }
    virtual void encodeToXMLAttributesWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) {}
    /// Attachments: whether the attachment is written at all.
    virtual bool shouldBeArchived() const { return true; }
};
