#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class Array;
class KRUSearchPosition;
class KRUTextWrapController;
class Pasteboard;
class KRUUndoManager;
class KRYChangeTrackingSessionManager;

/// What a document's text-services object answers the text library and the searches over its
/// texts: document-wide text properties, the document itself, the undo manager with which text
/// changes register their undo steps, and where walks over all texts start. The text library does
/// not own it. Every answer defaults to none, as from a document that has nothing to say.
class KRUTextServices {
public:
    virtual ~KRUTextServices();

    /// The document-wide value of a text property, or none.
    virtual Object* valueForProperty(const QString& key) const { return nullptr; }
    virtual Object* document() const { return nullptr; }
    /// The running program's four-character kind code (first character in the most significant
    /// byte); 0 when the services do not say.
    virtual std::uint32_t applicationKind() const { return 0; }
    /// The document's undo manager, or none.
    virtual KRUUndoManager* undoManager() const { return nullptr; }
    /// The keeper of the document's change-tracking sessions, or none.
    virtual KRYChangeTrackingSessionManager* changeTrackingSessionManager() const { return nullptr; }
    /// What text wraps around in the document's containers, or none (text then never wraps).
    virtual KRUTextWrapController* textWrapController() const { return nullptr; }
    /// The top-level texts in document order.
    virtual std::vector<Ref<KRUSearchPosition>> allSearchPositionsForFlags(std::int32_t flags);
    /// The position of the current selection; none when there is none.
    virtual Ref<KRUSearchPosition> activeSearchPositionWithFlags(std::int32_t flags);
    /// Writes the ranges (range values) of the storage to the pasteboard in the native archive
    /// form; whether that succeeded. Services that cannot say no.
    virtual bool copyStorage(Object* storage, const Array* ranges, bool withChanges, Pasteboard* pasteboard)
    {
        return false;
    }
    /// Reads the native archive on the pasteboard into the storage; whether that succeeded.
    virtual bool pasteNativePasteboard(Pasteboard* pasteboard, Object* storage) { return false; }
    /// A new image attachment for a storage over the stylesheet, showing the image file's bytes;
    /// none when the services make none.
    virtual Ref<Object> attachmentForImageData(const QByteArray& data, const QString& fileName, Object* stylesheet)
    {
        return nullptr;
    }
    /// The attachment's picture as data of the pasteboard type (TIFF or PDF); empty when none.
    virtual QByteArray convertAttachment(Object* attachment, const QString& pasteboardType) { return QByteArray(); }

    /// The text services of a document: the document itself when it is one, else the ones it
    /// holds (`KRUTextServicesHolder`); null without a document or services.
    static KRUTextServices* ofDocument(Object* document);
};

/// A document that keeps its text services in an object of their own.
class KRUTextServicesHolder {
public:
    virtual ~KRUTextServicesHolder() = default;
    /// Not retained by the caller; may be null.
    virtual KRUTextServices* textServices() const = 0;
};
