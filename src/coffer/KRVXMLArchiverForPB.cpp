#include "KRVXMLArchiverForPB.h"

#include "KRAXMLCoding.h"
#include "KRAXMLSerialization.h"
#include "KREPasteboardDataArchiver.h"
#include "KRVPasteboardAssistant.h"
#include "KRVPasteboardObject.h"

#include "KRUMemoryOutputStream.h"
#include "KRUZipDeflateOutputStream.h"

#include "Exception.h"
#include "Format.h"
#include "MutableData.h"
#include "UserDefaults.h"

#include <libxml/tree.h>
#include <libxml/xmlIO.h>

TV_DEFINE_CLASS(KRVXMLArchiverForPB, KRAXMLBundleArchiver)

KRVXMLArchiverForPB::KRVXMLArchiverForPB(const QString& flavor, const QString& dataFlavorPrefix,
                                         Ref<KRVPasteboardAssistant> assistant, Ref<KRAUIDNamespace> uidNamespace)
    : KRAXMLBundleArchiver(QString(), KRACurrentArchivedVersions, KRASaveToType, std::move(uidNamespace), true, nullptr),
      mFlavor(flavor), mDataFlavorPrefix(dataFlavorPrefix), mAssistant(std::move(assistant))
{
}

KRVXMLArchiverForPB::~KRVXMLArchiverForPB() = default;

Ref<KRVXMLArchiverForPB> KRVXMLArchiverForPB::create(const QString& flavor, const QString& dataFlavorPrefix,
                                                     Ref<KRVPasteboardAssistant> assistant,
                                                     Ref<KREDataManager> dataManager, Ref<KRAUIDNamespace> uidNamespace)
{
    Ref<KRVXMLArchiverForPB> archiver = Ref<KRVXMLArchiverForPB>::adopt(
        new KRVXMLArchiverForPB(flavor, dataFlavorPrefix, std::move(assistant), std::move(uidNamespace)));
    // Without a path no package folder is made; the data files only get their recorded paths.
    archiver->setUpPackage(std::move(dataManager));
    archiver->replaceDataArchiver(
        KREPasteboardDataArchiver::create(Ref<KREDataManager>::retain(archiver->dataManager()), archiver.get(),
                                          KRASaveToType));
    return archiver;
}

void KRVXMLArchiverForPB::writeToPasteboard()
{
    xmlDocPtr document = xmlDocument();
    // Written to memory, where it changes nothing; kept so that the document says what a save
    // would do.
    xmlSetDocCompressMode(document, kraPackageCompressionLevel());
    const bool format = UserDefaults::standard().boolForKey(QStringLiteral("copyFormattedXML"));
    Ref<MutableData> bytes = MutableData::make();
    int written = 0;
    if (mFlavor == kKRVCompressedNativePBObjectPBType) {
        Ref<KRUZipDeflateOutputStream> deflate = KRUZipDeflateOutputStream::create(KRUMemoryOutputStream::create(bytes));
        xmlOutputBufferPtr buffer =
            xmlOutputBufferCreateIO(kraxmlKRUOutputStreamWriteCallback, nullptr, deflate.get(), nullptr);
        written = kraxmlSaveFormatFileTo(buffer, document, nullptr, format);
        // Ends the deflate stream into the bytes; the memory stream stays as it is.
        deflate->closeLocalStream();
    } else {
        xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(kraxmlNSMutableDataWriteCallback, nullptr, bytes.get(), nullptr);
        written = kraxmlSaveFormatFileTo(buffer, document, nullptr, format);
    }
    if (written <= 0)
        raiseException(ExceptionName::Generic,
                       QStringLiteral("Could not save index XML to memory in pasteboard archiving."));
    if (auto* pasteboardData = objectCast<KREPasteboardDataArchiver>(dataArchiver()); pasteboardData && mAssistant)
        pasteboardData->writeToPasteboardAssistant(*mAssistant);
    if (mAssistant)
        mAssistant->setData(bytes->bytes(), mFlavor);
}

QString KRVXMLArchiverForPB::typeForSavedFile(const QString& prefix, const QString& filename,
                                              const QString& subdirectory)
{
    if (subdirectory.isEmpty())
        return formatted("%@:%@", prefix, filename);
    return formatted("%@:%@/%@", prefix, subdirectory, filename);
}

bool KRVXMLArchiverForPB::saveData(const QByteArray& data, const QString& filename, const QString& subdirectory,
                                   OSType)
{
    if (filename.isNull())
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Filename was nil."));
    if (data.isNull())
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Data was nil."));
    if (mAssistant)
        mAssistant->setData(data, typeForSavedFile(mDataFlavorPrefix, filename, subdirectory));
    wroteFile(filename, subdirectory);
    return true;
}

xmlNodePtr KRVXMLArchiverForPB::encodeObjectAsChildOf(Object* object, xmlNodePtr parent, const char* name, xmlNsPtr ns)
{
    if (object && !hasEncodedObject(object)) {
        if (KRAXMLCoding* coding = kraxmlCodingOf(object))
            coding->preencodeHookWithXMLArchiver(*this);
    }
    return KRAXMLArchiver::encodeObjectAsChildOf(object, parent, name, ns);
}
