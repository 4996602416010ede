#pragma once

class Object;

/// An object that is told when it joins or leaves a document. The document and the context are
/// the caller's objects (a context says why: pasting, importing, undoing …); either may be null.
class KRUDocumentObject {
public:
    virtual ~KRUDocumentObject() = default;

    virtual void willBeAddedToDocument(Object* document, Object* context) = 0;
    virtual void wasAddedToDocument(Object* document, Object* context) = 0;
    virtual void willBeRemovedFromDocument(Object* document) = 0;
    virtual void wasRemovedFromDocument(Object* document) = 0;
};
