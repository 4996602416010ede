#include "KRVXMLUnarchiverForPB.h"

#include "KRAStreamingParse.h"
#include "KRAXMLParse.h"
#include "KRVPasteboardObject.h"
#include "KRVPasteboardStreamingInput.h"

#include "KRULog.h"
#include "KRUMemoryInputStream.h"
#include "KRUZipInflateInputStream.h"

#include "Data.h"
#include "Exception.h"
#include "Pasteboard.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

TV_DEFINE_CLASS(KRVXMLUnarchiverForPB, KRAXMLUnarchiver)

KRVXMLUnarchiverForPB::KRVXMLUnarchiverForPB(const QString& flavor, const QString& dataFlavorPrefix,
                                             Ref<Pasteboard> pasteboard, Ref<KRAUIDNamespace> uidNamespace)
    : KRAXMLUnarchiver(QString(), std::move(uidNamespace), false), mFlavor(flavor), mDataFlavorPrefix(dataFlavorPrefix),
      mPB(std::move(pasteboard))
{
}

KRVXMLUnarchiverForPB::~KRVXMLUnarchiverForPB() = default;

Ref<KRVXMLUnarchiverForPB> KRVXMLUnarchiverForPB::create(const QString& flavor, const QString& dataFlavorPrefix,
                                                         Ref<Pasteboard> pasteboard, Ref<KREDataManager> dataManager,
                                                         Ref<KRAUIDNamespace> uidNamespace)
{
    if (!pasteboard)
        return nullptr;
    Ref<KRVXMLUnarchiverForPB> unarchiver = Ref<KRVXMLUnarchiverForPB>::adopt(
        new KRVXMLUnarchiverForPB(flavor, dataFlavorPrefix, pasteboard, std::move(uidNamespace)));
    unarchiver->setDataManager(std::move(dataManager));

    const QByteArray bytes = pasteboard->dataForType(flavor);
    if (bytes.isEmpty()) {
        KRULog(10, "Couldn't get data from pasteboard %p for type %@", static_cast<const void*>(pasteboard.get()), flavor);
        return nullptr;
    }
    xmlDocPtr document = nullptr;
    if (flavor == kKRVCompressedNativePBObjectPBType) {
        // Inflated piecewise as the parser reads; the compressed flavour is always read whole.
        Ref<KRUZipInflateInputStream> inflate = KRUZipInflateInputStream::create(KRUMemoryInputStream::create(Data::make(bytes)));
        xmlSAXHandler sax;
        xmlSAXVersion(&sax, 1);
        xmlParserCtxtPtr context =
            xmlCreateIOParserCtxt(&sax, nullptr, kraInputStreamXmlRead, nullptr, inflate.get(), XML_CHAR_ENCODING_UTF8);
        if (!context) {
            KRULog(1, "Could not create XML parser context");
            return nullptr;
        }
        document = kraxmlParseWithContext(context, nullptr, false, true);
    } else {
        unarchiver->mStreamingInput = KRVPasteboardStreamingInput::create(bytes);
        document = kraShouldDoStreamingParse() ? kraStreamingParseMemory(bytes.constData(), std::size_t(bytes.size()))
                                               : kraxmlParseWithContext(xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())),
                                                                        nullptr, false, true);
    }
    if (!document) {
        KRULog(10, "Couldn't parse document at type %@", flavor);
        return nullptr;
    }
    unarchiver->setIndexXml(document);
    return unarchiver;
}

void* KRVXMLUnarchiverForPB::streamingInputContextAtOffset(std::uint64_t offset)
{
    if (!mStreamingInput)
        raiseException(ExceptionName::Generic, QStringLiteral("No streaming input context available"));
    mStreamingInput->seekToOffset(offset);
    return mStreamingInput.get();
}

KRAStreamingReadFunction KRVXMLUnarchiverForPB::streamingInputReadFunction()
{
    return krvPasteboardStreamingInputRead;
}
