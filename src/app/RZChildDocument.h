#pragma once

#include "KRAXMLCoding.h"
#include "Object.h"

/// The root of a node's own file in the document package ("child-document" in the program's
/// namespace): it holds nothing itself; the node is written as its only child element.
class RZChildDocument : public Object, public KRAXMLCoding {
    TV_OBJECT(RZChildDocument)
public:
    static Ref<RZChildDocument> create();
    /// Gives the class its factory and the element name "child-document"; a second call does
    /// nothing.
    static void registerElementName();

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZChildDocument() = default;
    ~RZChildDocument() override = default;
};
