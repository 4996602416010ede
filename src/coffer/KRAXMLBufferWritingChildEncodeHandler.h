#pragma once

#include "KRAXMLStreamingChildEncodeHandler.h"

#include "Object.h"

/// Writes each encoded child into the output buffer by the archive's own writer, at the level of
/// the element's children, and frees it: the tree never holds more than one child.
class KRAXMLBufferWritingChildEncodeHandler : public Object, public KRAXMLStreamingChildEncodeHandler {
    TV_OBJECT(KRAXMLBufferWritingChildEncodeHandler)
public:
    static Ref<KRAXMLBufferWritingChildEncodeHandler> create(xmlOutputBufferPtr buffer, bool format, int level);
    void didEncodeChildAtIndex(std::size_t index, xmlNodePtr child) override;

protected:
    KRAXMLBufferWritingChildEncodeHandler(xmlOutputBufferPtr buffer, bool format, int level)
        : mXmlBuffer(buffer), mFormat(format), mLevel(level)
    {
    }
    ~KRAXMLBufferWritingChildEncodeHandler() override = default;

private:
    xmlOutputBufferPtr mXmlBuffer = nullptr;
    bool mFormat = false;
    int mLevel = 0;
};
