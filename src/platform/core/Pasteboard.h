#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class Pasteboard;

/// The owner of types on a pasteboard. An owner declares types without giving their bytes and
/// provides them when a reader asks (a promise); it hears when someone else takes the pasteboard.
/// The pasteboard does not retain its owners: an owner that goes away simply provides nothing.
class PasteboardOwner {
public:
    virtual ~PasteboardOwner() = default;
    /// A reader asked for the bytes of a type this owner declared and has not given yet; the
    /// owner answers by calling `setData` (or a sibling) on the pasteboard, or gives nothing.
    virtual void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type)
    {
        Q_UNUSED(pasteboard);
        Q_UNUSED(type);
    }
    /// The contents were replaced by a new declaration; this owner's types are gone.
    virtual void pasteboardChangedOwner(Pasteboard& pasteboard) { Q_UNUSED(pasteboard); }
};

namespace PasteboardName {
extern const QString General; // "General": copy and paste
extern const QString Drag;    // "Drag": drag and drop
} // namespace PasteboardName

/// The platform's own type names, which every program on the desktop reads.
namespace PasteboardType {
extern const QString String;       // "NSStringPboardType": plain text as UTF-8
extern const QString PropertyList; // "NSPropertyListPboardType": a property list
extern const QString PDF;          // "Apple PDF pasteboard type": a PDF document
extern const QString TIFF;         // "NSTIFFPboardType": a TIFF image
} // namespace PasteboardType

/// A named pasteboard of the process: an ordered list of types, each with its bytes or with an
/// owner that promises them. `pasteboardWithName` answers the same pasteboard for the same name
/// for the life of the process.
///
/// `declareTypes` replaces the contents, `addTypes` extends them; both raise the change count,
/// so a writer can later tell whether somebody else wrote since. Filling in the bytes of a type
/// already declared does not count as a change: a reader that makes an owner provide a promised
/// type must not look like a new writer.
///
/// Bridging a pasteboard to the system clipboard is the GUI layer's business; this class holds
/// the contents only. Main thread only, like the toolkit's pasteboard.
class Pasteboard : public Object {
    TV_OBJECT(Pasteboard)
public:
    static Ref<Pasteboard> generalPasteboard();
    /// The pasteboard that drag and drop carries its data on ("Drag").
    static Ref<Pasteboard> dragPasteboard();
    /// The pasteboard of that name, made on first request and kept for the process.
    static Ref<Pasteboard> pasteboardWithName(const QString& name);
    /// A pasteboard of a new unique name, kept for the process like every named one.
    static Ref<Pasteboard> pasteboardWithUniqueName();

    const QString& name() const { return m_name; }
    /// Lets the process forget the pasteboard: asking for its name again gives a new, empty one.
    void releaseGlobally();

    /// Replaces the contents with the types, in order (duplicates kept once), owned by `owner`
    /// (an object that is a PasteboardOwner, or null). The owners of the previous contents are
    /// told, each once, after the new contents are in place. Answers the new change count.
    int declareTypes(const QStringList& types, Object* owner);
    /// Appends the types that are not there yet; a type already there gets the new owner and
    /// loses its bytes. Answers the new change count.
    int addTypes(const QStringList& types, Object* owner);
    /// The types in order.
    QStringList types() const;
    /// The first of the types that the pasteboard holds, or a null string.
    QString availableTypeFromArray(const QStringList& types) const;
    int changeCount() const { return m_changeCount; }

    /// Gives the bytes of a declared type; false (nothing stored) for a type not declared.
    bool setData(const QByteArray& data, const QString& type);
    /// The property list in its XML form; false when it is no property list or the type is not
    /// declared.
    bool setPropertyList(const Object* propertyList, const QString& type);
    /// The string as UTF-8.
    bool setString(const QString& string, const QString& type);

    /// The bytes of the type; a promised type is first provided by its owner. Null when the type
    /// is not declared or nobody provides it.
    QByteArray dataForType(const QString& type);
    /// The property list read from the type's bytes, or null.
    Ref<Object> propertyListForType(const QString& type);
    /// The type's bytes read as UTF-8, or a null string.
    QString stringForType(const QString& type);

protected:
    explicit Pasteboard(const QString& name);
    ~Pasteboard() override = default;

private:
    struct Entry {
        QString type;
        WeakRef<Object> owner;
        QByteArray data;
        bool hasData = false;
    };
    Entry* entryForType(const QString& type);
    const Entry* entryForType(const QString& type) const;

    QString m_name;
    std::vector<Entry> m_entries;
    int m_changeCount = 0;
    // Types whose owner is providing them now: a second request from inside the owner answers
    // what is there instead of asking again.
    QStringList m_providing;
};
