#pragma once

#include "KRAXMLTypes.h"

class KRAXMLStreamingChildEncodeHandler;

/// Writes the children of one element while the document is serialised, making, writing and
/// freeing them one at a time, so that a long child list never stands in the tree whole. The
/// archiver attaches a provider to its element (`registerStreamingChildEncodeProvider`) and keeps
/// it alive; the XML writer calls it when it reaches the element.
class KRAXMLStreamingChildEncodeProvider {
public:
    virtual ~KRAXMLStreamingChildEncodeProvider() = default;
    /// Writes the element's children into the buffer, at `level` (-1 inside a DTD), formatted when
    /// `format` says so.
    virtual void writeToBuffer(xmlOutputBufferPtr buffer, xmlNodePtr node, bool format, int level) = 0;
    /// Encodes every child into the element, telling the handler of each one as it is made.
    virtual void encodeChildrenAsChildrenOfNode(xmlNodePtr node, KRAXMLStreamingChildEncodeHandler& handler) = 0;
};
