#pragma once

#include "KRAXMLCoding.h"
#include "Object.h"

/// The root element ("child-document") of the file of every node written to a file of its own in
/// the package; the node is its only child element. It holds and writes nothing itself.
class RZChildDocument : public Object, public KRAXMLCoding {
    TV_OBJECT(RZChildDocument)
public:
    static Ref<RZChildDocument> create();

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

private:
    RZChildDocument() = default;
protected:
    ~RZChildDocument() override = default;
};
