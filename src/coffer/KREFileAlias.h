#pragma once

#include "KRAXMLCoding.h"

#include "FileReference.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

/// A reference to a file that survives the file being moved or renamed, optionally made relative
/// to another file, archived as hexadecimal text in the attribute "file-alias" (kr namespace) of
/// whatever element the encoder chooses.
///
/// The record is our own: the file's path, device and inode and, when made relative, the path of
/// the file from the folder of the base (the base itself when it is a folder) with that folder's
/// path, device and inode. It is resolved by the recorded path, then by the relative path from
/// wherever the base's folder now is, then by the file's identity (its inode in the recorded
/// folder, then in the folder the relative path leads to). Records read from archives are kept as
/// they are, also when they are in a form this system cannot resolve, so that they survive a save.
///
/// Aliases degrade silently: a path that cannot be made into a reference, a record that cannot be
/// read or resolved leaves an alias whose `path` answers null.
class KREFileAlias : public Object, public KRAXMLCoding {
    TV_OBJECT(KREFileAlias)
public:
    static Ref<KREFileAlias> create();
    static Ref<KREFileAlias> fileAliasWithPath(const QString& path);
    /// A null base gives `fileAliasWithPath`.
    static Ref<KREFileAlias> fileAliasWithPath(const QString& path, const QString& basePath);
    static Ref<KREFileAlias> fileAliasWithFSRefPtr(const FSRef* ref);
    static Ref<KREFileAlias> fileAliasWithFSRefPtr(const FSRef* ref, const FSRef* baseRef);
    /// An alias on an existing record's bytes (as read from an archive).
    static Ref<KREFileAlias> fileAliasWithRecord(const QByteArray& record);

    bool hasRecord() const { return !mRecord.isEmpty(); }
    /// The record's bytes; empty without record.
    const QByteArray& record() const { return mRecord; }

    /// `pathWithSearchFlags(3)`.
    QString path() const;
    /// The resolved file's path, or null (a warning is logged when a record does not resolve). The
    /// flags (no user interface, try the file identifier first) change nothing here: nothing ever
    /// asks the user, and identity comes after the path as with file references.
    QString pathWithSearchFlags(unsigned flags) const;
    /// "<KREFileAlias %p pointing to %@>", or "… pointing to a missing file>".
    QString description() const override;

    /// Whether the path lies inside a trash folder of any volume: the user's trash, or a
    /// volume's ".Trash-<uid>" or ".Trash/<uid>" folder. Links are resolved first.
    static bool pathIsInAnyTrash(const QString& path);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    /// Gives the class its factory, for the unarchiver; done by KRAInit.
    static void installFactory();

protected:
    KREFileAlias() = default;
    ~KREFileAlias() override;

private:
    void makeRecord(const FSRef* ref, const FSRef* baseRef);
    /// 0 and the path, or the status of the failed resolution.
    OSStatus resolve(QString* path) const;

    QByteArray mRecord;
};
