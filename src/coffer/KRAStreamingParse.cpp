#include "KRAStreamingParse.h"

#include "KRAArchivingConfiguration.h"
#include "KRAChildUnarchiveProviderPool.h"
#include "KRAStreamingChildUnarchiveProvider.h"
#include "KRAXMLParse.h"
#include "KRArchivingUtils.h"

#include "KRUInputStream.h"
#include "KRULog.h"

#include "Exception.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>

namespace {

/// What the parse knows while it skips the content of a streamed element.
struct KRAStreamingParseState {
    /// Elements open inside the skipped one, the skipped one counted: 0 while building.
    int skipDepth = 0;
    std::uint64_t skipStart = 0;
};

KRAStreamingParseState* streamingStateOf(void* context)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    return static_cast<KRAStreamingParseState*>(parser->_private);
}

bool isSkippingStreamedContent(void* context)
{
    KRAStreamingParseState* state = streamingStateOf(context);
    return state && state->skipDepth > 0;
}

bool isStreamedElementName(const xmlChar* name)
{
    if (!name)
        return false;
    for (const std::string& streamed : kraStreamedElementNames()) {
        if (std::strcmp(reinterpret_cast<const char*>(name), streamed.c_str()) == 0)
            return true;
    }
    return false;
}

/// The offset in the decompressed input of the "<" that opened the element whose start tag the
/// parser has just read, or -1 when that byte is no longer in the input buffer. The parser stands
/// on the tag's closing ">" (or "/>"), and no "<" can occur inside a tag.
long long streamingStartTagOffset(xmlParserCtxtPtr parser)
{
    xmlParserInputPtr input = parser->input;
    if (!input || !input->cur || !input->base)
        return -1;
    const xmlChar* opening = input->cur;
    while (opening > input->base && *opening != '<')
        --opening;
    if (*opening != '<')
        return -1;
    // Counted by libxml2 itself, so that a document converted from another encoding is measured
    // in its own bytes.
    const xmlChar* current = input->cur;
    input->cur = opening;
    const long consumed = xmlByteConsumed(parser);
    input->cur = current;
    return consumed;
}

void streamingStartElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    KRAStreamingParseState* state = streamingStateOf(context);
    if (state && state->skipDepth > 0) {
        ++state->skipDepth;
        return;
    }
    xmlSAX2StartElement(context, name, attributes);
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr element = parser->node;
    if (!state || !element || !isStreamedElementName(element->name))
        return;
    const long long start = streamingStartTagOffset(parser);
    if (start < 0) {
        KRULog(10, "Could not find the start of streamed element <%s>; reading it whole", element->name);
        return;
    }
    state->skipDepth = 1;
    state->skipStart = std::uint64_t(start);
}

void streamingEndElement(void* context, const xmlChar* name)
{
    KRAStreamingParseState* state = streamingStateOf(context);
    if (!state || state->skipDepth == 0) {
        xmlSAX2EndElement(context, name);
        return;
    }
    if (--state->skipDepth > 0)
        return;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr element = parser->node;
    xmlSAX2EndElement(context, name);
    // The parser stands after the end tag's ">".
    const long end = xmlByteConsumed(parser);
    if (!element || end < 0 || std::uint64_t(end) < state->skipStart)
        return;
    Ref<KRAStreamingChildUnarchiveProvider> provider =
        KRAStreamingChildUnarchiveProvider::create(state->skipStart, std::uint64_t(end) - state->skipStart);
    KRAChildUnarchiveProviderPool::setProvider(provider.get(), element);
}

void streamingCharacters(void* context, const xmlChar* characters, int length)
{
    if (!isSkippingStreamedContent(context))
        xmlSAX2Characters(context, characters, length);
}

void streamingCDataBlock(void* context, const xmlChar* value, int length)
{
    if (!isSkippingStreamedContent(context))
        xmlSAX2CDataBlock(context, value, length);
}

void streamingComment(void* context, const xmlChar* value)
{
    if (!isSkippingStreamedContent(context))
        xmlSAX2Comment(context, value);
}

void streamingProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data)
{
    if (!isSkippingStreamedContent(context))
        xmlSAX2ProcessingInstruction(context, target, data);
}

void streamingReference(void* context, const xmlChar* name)
{
    if (!isSkippingStreamedContent(context))
        xmlSAX2Reference(context, name);
}

xmlSAXHandler streamingSAXHandler()
{
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 1);
    sax.startElement = streamingStartElement;
    sax.endElement = streamingEndElement;
    sax.characters = streamingCharacters;
    sax.ignorableWhitespace = streamingCharacters;
    sax.cdataBlock = streamingCDataBlock;
    sax.comment = streamingComment;
    sax.processingInstruction = streamingProcessingInstruction;
    sax.reference = streamingReference;
    return sax;
}

/// Runs one streaming parse: the pool collects the providers, which the document then carries.
/// The context is given the handler (null: it was made with the streaming handler); it is freed.
xmlDocPtr runStreamingParse(xmlParserCtxtPtr context, xmlSAXHandlerPtr sax, bool recovery)
{
    if (!context)
        return nullptr;
    Ref<KRAChildUnarchiveProviderPool> pool = KRAChildUnarchiveProviderPool::create();
    KRAStreamingParseState state;
    // Without a pool of its own (another streaming parse runs on this thread) the document is
    // built whole rather than with children nobody could read again.
    context->_private = pool ? &state : nullptr;
    xmlDocPtr document = kraxmlParseWithContext(context, sax, recovery, true);
    if (pool && document)
        pool->attachProvidersToDocument(document);
    return document;
}

int kraInputStreamXmlClose(void* context)
{
    const Ref<KRUInputStream> released = Ref<KRUInputStream>::adopt(static_cast<KRUInputStream*>(context));
    return 0;
}

} // namespace

bool kraShouldDoStreamingParse()
{
    return KRAArchivingConfiguration::sharedConfiguration().supportsStreamingParse() && !kraStreamedElementNames().empty();
}

xmlDocPtr kraStreamingParseFile(const char* path)
{
    if (!path)
        return nullptr;
    xmlSAXHandler sax = streamingSAXHandler();
    // The file form is libxml2's file context behind the gzip handlers; the parse sets the handler
    // in it before it starts.
    kraPushZLibFileReadHandlers_libxml();
    xmlParserCtxtPtr context = xmlCreateFileParserCtxt(path);
    kraPopZLibFileReadHandlers_libxml();
    return runStreamingParse(context, &sax, true);
}

xmlDocPtr kraStreamingParseInputStream(const Ref<KRUInputStream>& stream)
{
    if (!stream)
        return nullptr;
    xmlSAXHandler sax = streamingSAXHandler();
    KRUInputStream* retained = Ref<KRUInputStream>(stream).leak();
    xmlParserCtxtPtr context = xmlCreateIOParserCtxt(&sax, nullptr, kraInputStreamXmlRead, kraInputStreamXmlClose,
                                                     retained, XML_CHAR_ENCODING_NONE);
    // libxml2 has called the close function already when it could not make the context.
    if (!context)
        return nullptr;
    return runStreamingParse(context, nullptr, false);
}

xmlDocPtr kraStreamingParseMemory(const char* bytes, std::size_t length)
{
    if (!bytes || length > std::size_t(INT_MAX))
        return nullptr;
    xmlSAXHandler sax = streamingSAXHandler();
    return runStreamingParse(xmlCreateMemoryParserCtxt(bytes, int(length)), &sax, false);
}

int kraInputStreamXmlRead(void* context, char* buffer, int length)
{
    auto* stream = static_cast<KRUInputStream*>(context);
    if (!stream || length <= 0)
        return 0;
    try {
        return int(stream->readToBuffer(buffer, std::uint32_t(length)));
    } catch (const Exception& exception) {
        KRULog(1, "Exception while reading XML: %@", exception.reason());
        return -1;
    }
}
