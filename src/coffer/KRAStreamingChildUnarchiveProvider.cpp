#include "KRAStreamingChildUnarchiveProvider.h"

#include "KRAChildUnarchiveHandler.h"
#include "KRAXMLParse.h"
#include "KRAXMLUnarchiver.h"

#include "KRULog.h"

#include "Exception.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>

TV_DEFINE_CLASS(KRAStreamingChildUnarchiveProvider, Object)

struct KRAStreamingChildUnarchiveProvider::ReadCallbacks {
    static KRAStreamingChildUnarchiveProvider* providerOf(void* context)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        return static_cast<KRAStreamingChildUnarchiveProvider*>(parser->_private);
    }

    static int read(void* context, char* buffer, int length)
    {
        auto* provider = static_cast<KRAStreamingChildUnarchiveProvider*>(context);
        const int wanted = int(std::min<std::uint64_t>(std::uint64_t(std::max(length, 0)), provider->mRemaining));
        if (wanted == 0)
            return 0;
        const int result = provider->mInputReadFunction(provider->mInputContext, buffer, wanted);
        if (result < 0) {
            KRULog(1, "Streaming read error: (%d,%d)", wanted, result);
            return result;
        }
        provider->mRemaining -= std::uint64_t(result);
        return result;
    }

    static void startDocument(void* context)
    {
        xmlSAX2StartDocument(context);
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        KRAStreamingChildUnarchiveProvider* provider = providerOf(context);
        if (!parser->myDoc)
            return;
        // The fragment is read outside its document: a root carrying every namespace in scope at
        // the element makes its prefixes resolve as they did there.
        xmlNodePtr root = xmlNewDocNode(parser->myDoc, nullptr, BAD_CAST "namespaceRoot", nullptr);
        xmlDocSetRootElement(parser->myDoc, root);
        for (xmlNodePtr scope = provider->mParentNode; scope && scope->type == XML_ELEMENT_NODE; scope = scope->parent) {
            for (xmlNsPtr ns = scope->nsDef; ns; ns = ns->next) {
                bool shadowed = false;
                for (xmlNsPtr known = root->nsDef; known && !shadowed; known = known->next)
                    shadowed = xmlStrEqual(known->prefix, ns->prefix);
                if (!shadowed)
                    xmlNewNs(root, ns->href, ns->prefix);
            }
        }
        provider->mNamespaceRoot = root;
        nodePush(parser, root);
    }

    static void endElement(void* context, const xmlChar* name)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        KRAStreamingChildUnarchiveProvider* provider = providerOf(context);
        xmlNodePtr ended = parser->node;
        xmlSAX2EndElement(context, name);
        if (provider->mPending || !ended || !ended->parent || !provider->mNamespaceRoot
            || ended->parent->parent != provider->mNamespaceRoot)
            return;
        xmlNodePtr top = ended->parent;
        try {
            provider->mUnarchiver->setTemporaryNode(ended);
            provider->mHandler->handleNode(ended, *provider->mUnarchiver, provider->mVersion);
            provider->mUnarchiver->setTemporaryNode(nullptr);
        } catch (...) {
            // Unwinding through libxml2 would leave the parser half-way: stop it and raise once
            // it has returned.
            provider->mPending = std::current_exception();
            xmlStopParser(parser);
        }
        for (xmlNodePtr child = top->children; child;) {
            xmlNodePtr next = child->next;
            xmlUnlinkNode(child);
            xmlFreeNode(child);
            child = next;
        }
    }
};

KRAStreamingChildUnarchiveProvider::KRAStreamingChildUnarchiveProvider(std::uint64_t offset, std::uint64_t length)
    : mOffset(offset), mLength(length)
{
}

Ref<KRAStreamingChildUnarchiveProvider> KRAStreamingChildUnarchiveProvider::create(std::uint64_t offset,
                                                                                   std::uint64_t length)
{
    return Ref<KRAStreamingChildUnarchiveProvider>::adopt(new KRAStreamingChildUnarchiveProvider(offset, length));
}

void KRAStreamingChildUnarchiveProvider::unarchiveChildrenOfNode(xmlNodePtr node, KRAChildUnarchiveHandler& handler,
                                                                 KRAXMLUnarchiver& unarchiver, KRAVersion version)
{
    // Kept alive for the read: a handler may drop the last other reference to this provider.
    const Ref<KRAStreamingChildUnarchiveProvider> self = Ref<KRAStreamingChildUnarchiveProvider>::retain(this);
    struct PerReadFields {
        KRAStreamingChildUnarchiveProvider& p;
        ~PerReadFields()
        {
            p.mInputContext = nullptr;
            p.mInputReadFunction = nullptr;
            p.mParentNode = nullptr;
            p.mHandler = nullptr;
            p.mUnarchiver = nullptr;
            p.mVersion = 0;
            p.mNamespaceRoot = nullptr;
            p.mPending = nullptr;
        }
    } clearAfterwards{*this};
    mParentNode = node;
    mHandler = &handler;
    mUnarchiver = &unarchiver;
    mVersion = version;
    mRemaining = mLength;
    try {
        mInputContext = unarchiver.streamingInputContextAtOffset(mOffset);
        mInputReadFunction = unarchiver.streamingInputReadFunction();

        xmlSAXHandler sax;
        xmlSAXVersion(&sax, 1);
        sax.startDocument = ReadCallbacks::startDocument;
        sax.endElement = ReadCallbacks::endElement;
        xmlDocPtr index = unarchiver.indexXml();
        const xmlCharEncoding encoding = index && index->encoding
            ? xmlParseCharEncoding(reinterpret_cast<const char*>(index->encoding))
            : XML_CHAR_ENCODING_NONE;
        xmlParserCtxtPtr context =
            xmlCreateIOParserCtxt(&sax, nullptr, ReadCallbacks::read, nullptr, this, encoding);
        if (!context) {
            KRULog(1, "Could not create XML parser context");
            return;
        }
        context->_private = this;
        // The context copied the handler; kraxmlParseWithContext keeps the copy.
        xmlDocPtr fragment = kraxmlParseWithContext(context, nullptr, false, true);
        if (mPending) {
            if (fragment)
                xmlFreeDoc(fragment);
            std::rethrow_exception(mPending);
        }
        // A read that failed or bytes that are not the element any more: the children are not
        // all there, which must not pass for a shorter list.
        if (!fragment)
            raiseException(ExceptionName::Generic, QStringLiteral("The streamed element could not be read again."));
        xmlFreeDoc(fragment);
    } catch (const Exception& exception) {
        KRULog(1, "Could not perform streaming read: %@", exception.reason());
        unarchiver.setTemporaryNode(nullptr);
        throw;
    }
}
