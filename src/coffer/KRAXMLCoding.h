#pragma once

#include "KRAVersion.h"

#include "KRAXMLTypes.h"

#include "Object.h"

class KRAXMLArchiver;
class KRAXMLUnarchiver;

/// The protocol of every persistent class. A class derives from `Object` and from this, registers
/// an element name (KRArchivingUtils.h) and gives its class record a factory, which the unarchiver
/// uses to make the instance that `initWithXMLUnarchiver` then fills:
///
///     class Shape : public Object, public KRAXMLCoding { TV_OBJECT(Shape) … };
///     Shape::staticClass().setFactory([] { return Ref<Object>(Ref<Shape>::adopt(new Shape)); });
///     kraxmlRegisterClassNamePair(Shape::staticClass(), "shape");
class KRAXMLCoding {
public:
    virtual ~KRAXMLCoding() = default;

    /// Writes the object's attributes into the element the archiver made for it, and its parts as
    /// children through `KRAXMLArchiver::encodeObject`. Never writes kra:ID, never makes its own
    /// element.
    virtual void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) = 0;
    /// Fills a newly made instance from its element, read by `version`. Answers the instance
    /// itself, another (shared) object in its place, or null to say the element yields nothing.
    virtual Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) = 0;
    /// A second phase, run once the object is registered under its identifier, so that references
    /// from its children back to it resolve. False says the element yields nothing.
    virtual bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) { return true; }
    /// Whether this class's initialiser may answer a shared object in place of the instance made.
    virtual bool kraCanBeCanonicalized() const { return false; }
    /// Called by a pasteboard archiver before it writes an object it has not written yet, so that
    /// what the object depends on (the styles it uses) can be written first where it belongs.
    virtual void preencodeHookWithXMLArchiver(KRAXMLArchiver& archiver) { Q_UNUSED(archiver); }

    /// The class that stands for the object in the archive and names its element: its own class
    /// unless a class answers otherwise.
    virtual const Class& classForCoder() const;
    /// The class written as kra:krclass for an element named by its role; null writes nothing.
    virtual const Class* krClassAncestor() const { return &classForCoder(); }
};

/// The object's coding protocol, or null when its class has none.
KRAXMLCoding* kraxmlCodingOf(Object* object);
const KRAXMLCoding* kraxmlCodingOf(const Object* object);
/// The class for coding of any object: the protocol's answer, else the object's own class.
const Class& kraClassForCoder(const Object& object);
/// Whether instances of the class are written in full every time, without identifiers: colours,
/// the null object, values (numbers among them) and strings, and their subclasses, and the
/// placeholder that "value" elements are read through.
bool kraxmlClassTakesNoIdentifier(const Class& cls);
