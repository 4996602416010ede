#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

class Dictionary;
class KRSStylesheet;
class MutableDictionary;
class Set;

/// What every media stream shares: the stylesheet its captions are styled in and its property
/// values, with the defaults its kind gives for keys a stored stream lacks. In an archive the
/// stylesheet comes first, then the values as a "properties" child.
class KRDBaseMediaStream : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDBaseMediaStream)
public:
    KRSStylesheet* stylesheet() const noexcept { return mStylesheet.get(); }

    /// The keys of the stream's properties; every one is inspectable and mutable.
    Ref<Set> inspectableProperties() const;
    Ref<Set> mutableProperties() const;
    /// The stored value; a key the stream does not know, or one without a value, is reported.
    Ref<Object> valueForProperty(const QString& key) const;
    /// Stores the value; neither undo nor notification (the grid that changes it does both).
    void setValueForProperty(Ref<Object> value, const QString& key);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// The stylesheet (named after its class) is required; nothing without it.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDBaseMediaStream() = default;
    ~KRDBaseMediaStream() override;
    void setStylesheet(KRSStylesheet* stylesheet);

    /// The kind's property keys and their defaults; none here.
    virtual Ref<Set> pProperties() const;
    virtual Ref<Dictionary> pDefaultPropertyValues() const;
    /// Gives every key of the kind without a value its default; values present stay.
    void pInitProperties();

private:
    Ref<KRSStylesheet> mStylesheet;
    Ref<MutableDictionary> mProperties;
};
