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

    void willBeAddedToDocument(Object*, Object*) override {}
    void wasAddedToDocument(Object*, Object*) override {}
    void willBeRemovedFromDocument(Object*) override {}
    void wasRemovedFromDocument(Object*) override {}

protected:
    KRWPDocumentObject() = default;
    ~KRWPDocumentObject() override = default;

    Ref<Object> mObject;
};
