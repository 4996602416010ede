#include "KRAXMLParse.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex parseHandlerMutex;

int kraGzipMatch(const char*)
{
    return 1;
}

void* kraGzipOpen(const char* filename)
{
    if (!filename)
        return nullptr;
    const char* path = filename;
    // libxml2 hands file names in URI form too.
    if (!std::strncmp(path, "file://localhost/", 17))
        path += 16;
    else if (!std::strncmp(path, "file:///", 8))
        path += 7;
    else if (std::strstr(path, "://"))
        return nullptr; // never the network
    return gzopen(path, "rb");
}

int kraGzipRead(void* context, char* buffer, int length)
{
    const int result = gzread(static_cast<gzFile>(context), buffer, unsigned(length));
    if (result < 0)
        KRULog(1, "Read error: gzfileRead_libxml(..,..,%d) = %d", length, result);
    return result;
}

int kraGzipClose(void* context)
{
    gzFile file = static_cast<gzFile>(context);
    int number = 0;
    const char* text = gzerror(file, &number);
    const QByteArray errorText = text ? QByteArray(text) : QByteArray();
    const int systemError = errno;
    const int result = gzclose(file);
    if (result != Z_OK) {
        KRULog(1, "Close error: gzfileClose_libxml() = \"%s\" (%d/%d)", errorText.constData(), number,
               number == Z_ERRNO ? systemError : 0);
        return -1;
    }
    return 0;
}

/// Refuses every resource the parser would load besides the document itself.
xmlParserInputPtr kraRefusingEntityLoader(const char* url, const char*, xmlParserCtxtPtr context)
{
    if (context)
        xmlCtxtResetLastError(context);
    KRULog(10, "Refused to load %s while parsing a document.", url ? url : "(none)");
    return nullptr;
}

/// For the length of a parse, loading anything outside the document is refused.
class KRAOwnDocumentOnly {
public:
    KRAOwnDocumentOnly() : mPrevious(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(kraRefusingEntityLoader); }
    ~KRAOwnDocumentOnly() { xmlSetExternalEntityLoader(mPrevious); }
    KRAOwnDocumentOnly(const KRAOwnDocumentOnly&) = delete;
    KRAOwnDocumentOnly& operator=(const KRAOwnDocumentOnly&) = delete;

private:
    xmlExternalEntityLoader mPrevious;
};

class KRAPushedGzipHandlers {
public:
    KRAPushedGzipHandlers() : mNumber(kraPushZLibFileReadHandlers_libxml()) {}
    ~KRAPushedGzipHandlers()
    {
        const int popped = kraPopZLibFileReadHandlers_libxml();
        KRU_CASSERT(popped == mNumber, "Unbalanced calls to Push/PopZLibFileReadHandlers_libxml");
    }
    KRAPushedGzipHandlers(const KRAPushedGzipHandlers&) = delete;
    KRAPushedGzipHandlers& operator=(const KRAPushedGzipHandlers&) = delete;

private:
    int mNumber;
};

int kraParseOptions(bool recovery, bool substituteEntities)
{
    int options = XML_PARSE_NONET;
    if (recovery)
        options |= XML_PARSE_RECOVER;
    if (substituteEntities)
        options |= XML_PARSE_NOENT;
    return options;
}

} // namespace

int kraPushZLibFileReadHandlers_libxml()
{
    std::lock_guard<std::mutex> guard(parseHandlerMutex);
    return xmlRegisterInputCallbacks(kraGzipMatch, kraGzipOpen, kraGzipRead, kraGzipClose);
}

int kraPopZLibFileReadHandlers_libxml()
{
    std::lock_guard<std::mutex> guard(parseHandlerMutex);
    return xmlPopInputCallbacks();
}

xmlDocPtr kraxmlSAXParseFile(xmlSAXHandlerPtr sax, const char* path, bool recovery, bool substituteEntities)
{
    if (!path)
        return nullptr;
    KRAPushedGzipHandlers handlers;
    return kraxmlParseWithContext(xmlCreateFileParserCtxt(path), sax, recovery, substituteEntities);
}

xmlDocPtr kraxmlParseWithContext(xmlParserCtxtPtr context, xmlSAXHandlerPtr sax, bool recovery, bool substituteEntities)
{
    if (!context)
        return nullptr;
    if (sax) {
        if (context->sax)
            xmlFree(context->sax);
        context->sax = static_cast<xmlSAXHandlerPtr>(xmlMalloc(sizeof(xmlSAXHandler)));
        std::memcpy(context->sax, sax, sizeof(xmlSAXHandler));
    }
    xmlCtxtUseOptions(context, kraParseOptions(recovery, substituteEntities));
    {
        KRAOwnDocumentOnly ownOnly;
        xmlParseDocument(context);
    }
    xmlDocPtr document = context->myDoc;
    if (!context->wellFormed && !recovery) {
        if (document)
            xmlFreeDoc(document);
        document = nullptr;
    }
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    return document;
}

xmlDocPtr kraxmlRecoverFile(const char* path, bool substituteEntities)
{
    return kraxmlSAXParseFile(nullptr, path, true, substituteEntities);
}

xmlDocPtr kraxmlParseFile(const char* path)
{
    KRAPushedGzipHandlers handlers;
    return kraxmlSAXParseFile(nullptr, path, false, true);
}

xmlDocPtr kraxmlParseInputStream(KRUBufferedInputStreamProtocol* stream)
{
    if (!stream)
        return nullptr;
    xmlParserCtxtPtr context = nullptr;
    xmlDocPtr document = nullptr;
    try {
        KRAOwnDocumentOnly ownOnly;
        const std::uint8_t* chunk = nullptr;
        std::uint32_t length = stream->readToOwnBuffer(&chunk, UINT32_MAX);
        context = xmlCreatePushParserCtxt(nullptr, nullptr, reinterpret_cast<const char*>(chunk), int(length), nullptr);
        if (!context)
            raiseException(ExceptionName::Generic, QStringLiteral("xmlCreatePushParserCtxt() failed"));
        xmlCtxtUseOptions(context, kraParseOptions(false, true));
        while ((length = stream->readToOwnBuffer(&chunk, UINT32_MAX)) > 0) {
            if (const int error = xmlParseChunk(context, reinterpret_cast<const char*>(chunk), int(length), 0))
                raiseException(ExceptionName::Generic, formatted("xmlParseChunk() failed: %d", error));
        }
        if (const int error = xmlParseChunk(context, nullptr, 0, 1))
            raiseException(ExceptionName::Generic, formatted("xmlParseChunk() failed: %d", error));
        document = context->myDoc;
        context->myDoc = nullptr;
        if (!context->wellFormed)
            raiseException(ExceptionName::Generic, QStringLiteral("XML document is not well formed."));
    } catch (const std::exception& exception) {
        if (document)
            xmlFreeDoc(document);
        document = nullptr;
        if (context && context->myDoc) {
            xmlFreeDoc(context->myDoc);
            context->myDoc = nullptr;
        }
        const auto* platform = dynamic_cast<const Exception*>(&exception);
        KRULog(1, "Failed to parse XML from input stream. Unexpected exception: %@",
               platform ? platform->reason() : QString::fromUtf8(exception.what()));
    }
    if (context)
        xmlFreeParserCtxt(context);
    return document;
}
