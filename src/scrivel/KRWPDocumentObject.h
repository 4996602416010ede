#pragma once

#include "KRUDocumentObject.h"

#include "Object.h"

/// Lets any object sit in a table that sends document messages: the wrapper hears them and does
/// nothing. The storage wraps each grammar error in one; glyph selectors are document objects of
/// this kind with nothing wrapped.
class KRWPDocumentObject : public Object, public KRUDocumentObject {
    TV_OBJECT(KRWPDocumentObject)
public:
    /// Retains the object, which may be none.
    static Ref<KRWPDocumentObject> create(Object* object);

    Object* object() const { return mObject.get(); }

    /// A new wrapper of the receiver's own class around a copy of the wrapped object (the object
    /// itself when it makes no copies).
    Ref<Object> copy() const override;
    QString description() const override;

    /// Wrappers are not counted: both counts always answer the not-found value, and the calls
    /// that change them do nothing.
    static constexpr unsigned kNotCounted = 2147483647u;
    unsigned usageCount() const { return kNotCounted; }
    unsigned orphanCount() const { return kNotCounted; }
    void incrementUsageCount() {}
    void decrementUsageCount() {}
    void incrementOrphanCount() {}
    void decrementOrphanCount() {}
    void adoptStylesheet(Object* stylesheet, Object* styleMap) {}

    void willBeAddedToDocument(Object*, Object*) override {}
    void wasAddedToDocument(Object*, Object*) override {}
    void willBeRemovedFromDocument(Object*) override {}
    void wasRemovedFromDocument(Object*) override {}

protected:
    KRWPDocumentObject() = default;
    ~KRWPDocumentObject() override = default;

    Ref<Object> mObject;
};
