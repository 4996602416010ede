#include "KRAXMLBufferWritingChildEncodeHandler.h"

#include "KRAXMLSerialization.h"

#include <libxml/globals.h>
#include <libxml/tree.h>

TV_DEFINE_CLASS(KRAXMLBufferWritingChildEncodeHandler, Object)

Ref<KRAXMLBufferWritingChildEncodeHandler> KRAXMLBufferWritingChildEncodeHandler::create(xmlOutputBufferPtr buffer,
                                                                                         bool format, int level)
{
    return Ref<KRAXMLBufferWritingChildEncodeHandler>::adopt(
        new KRAXMLBufferWritingChildEncodeHandler(buffer, format, level));
}

void KRAXMLBufferWritingChildEncodeHandler::didEncodeChildAtIndex(std::size_t, xmlNodePtr child)
{
    if (!child)
        return;
    // The same bytes as the tree would give for the child in that place, so that a streamed
    // array is written exactly like one built in the tree.
    if (mFormat && xmlIndentTreeOutput && child->type == XML_ELEMENT_NODE) {
        for (int i = 0; i < mLevel; ++i)
            xmlOutputBufferWriteString(mXmlBuffer, xmlTreeIndentString);
    }
    kraxmlNodeDumpOutputInternal(mXmlBuffer, child->doc, child, mLevel, mFormat, nullptr);
    if (mFormat)
        xmlOutputBufferWriteString(mXmlBuffer, "\n");
    xmlUnlinkNode(child);
    xmlFreeNode(child);
}
