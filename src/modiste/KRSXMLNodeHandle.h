#pragma once

#include "Object.h"

#include "KRAXMLTypes.h"

/// An XML element carried among objects (in archiver metadata). It does not own the element,
/// which belongs to the archive's document.
class KRSXMLNodeHandle : public Object {
    TV_OBJECT(KRSXMLNodeHandle)
public:
    static Ref<KRSXMLNodeHandle> make(xmlNodePtr node);
    xmlNodePtr node() const { return m_node; }

private:
    explicit KRSXMLNodeHandle(xmlNodePtr node) : m_node(node) {}
    ~KRSXMLNodeHandle() override = default;

    xmlNodePtr m_node;
};
