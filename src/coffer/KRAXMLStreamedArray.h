#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

class Array;

/// An array written and read one member at a time. Writing, its element gets a provider that
/// encodes the members only when the writer reaches the element, writing and freeing each member
/// element at once; reading, the members are made one by one as the unarchiver delivers them, from
/// the tree or, with the streaming parse, from the index bytes. The elements are those of an
/// ordinary array's members, in order.
///
/// The class has no element name of its own: a model class that uses it registers one (and, for
/// the streaming parse, adds it with kraAddStreamedElementName).
class KRAXMLStreamedArray : public Object, public KRAXMLCoding {
    TV_OBJECT(KRAXMLStreamedArray)
public:
    static Ref<KRAXMLStreamedArray> create(Ref<Array> array);
    /// Gives the class record the factory the unarchiver makes instances with.
    static void installFactory();

    Array* array() const { return mArray.get(); }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Null, with "Streamed array unarchive failed: %@" logged, when a member yields nothing.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRAXMLStreamedArray();
    ~KRAXMLStreamedArray() override;

private:
    Ref<Array> mArray;
};
