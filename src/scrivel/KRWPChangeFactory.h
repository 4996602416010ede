#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// Reads a "change" element: the archive makes the factory for the element, and reading it
/// answers, in its place, a change of the class the element's kind calls for (a deletion for the
/// deletion kinds, a plain change otherwise). Nothing is ever written as a factory.
class KRWPChangeFactory : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPChangeFactory)
public:
    static Ref<KRWPChangeFactory> create() { return Ref<KRWPChangeFactory>::adopt(new KRWPChangeFactory); }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override {}
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool kraCanBeCanonicalized() const override { return true; }

protected:
    KRWPChangeFactory() = default;
    ~KRWPChangeFactory() override = default;
};
