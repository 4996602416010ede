#include "KRACommon.h"

#include "KRANSValuePlaceholder.h"
#include "KRAValueCodings.h"
#include "KRAXMLMemoryManager.h"
#include "KRAXMLStreamedArray.h"
#include "KRArchivingUtils.h"
#include "KREData.h"
#include "KREFileAlias.h"
#include "KRVPasteboardObject.h"

#include "KRUConditionalNumberFormat.h"
#include "KRUDateFormat.h"
#include "KRUDuration.h"
#include "KRUDurationFormat.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"
#include "KRUMutablePair.h"
#include "KRUPointerKeyDictionary.h"

#include "BezierPath.h"
#include "Color.h"
#include "Dictionary.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableIndexSet.h"
#include "MutableSet.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "UserDefaults.h"
#include "Value.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

xmlNsPtr KRANamespace = nullptr;
xmlNsPtr KeyrackNamespace = nullptr;
xmlNsPtr XSINamespace = nullptr;

const char* const KRANamespaceURI = "urn:tolvane:archive:kra";
const char* const KeyrackNamespaceURI = "urn:tolvane:archive:kr";
const char* const XSINamespaceURI = "http://www.w3.org/2001/XMLSchema-instance";

KRAXMLNSStackFrame* gKRAXMLNS_STACK_TOP = nullptr;

const char* const KRAIDAttribute = "ID";
const char* const KRAIDRefAttribute = "IDREF";
const char* const KRAKRClassAttribute = "krclass";
const char* const KRADocumentVersionAttribute = "version";
const char* const KRACompatibleDocumentVersionAttribute = "compatible-version";
const char* const KRANodeVersionAttribute = "node-version";
const char* const KRAFilenameAttribute = "_fname";
const char* const kKRAMetadataNode = "metadata";
const char* const kKRAMDCopyright = "copyright";
const char* const kKRAMDComment = "comment";
const char* const kKRAMDProjects = "projects";
const char* const kKRAMDAuthors = "authors";
const char* const kKRAMDKeywords = "keywords";
const char* const kKRAMDTitle = "title";

const QString kKRADoingExport = QStringLiteral("KRADoingExport");
const QString kKRAExportFormatName = QStringLiteral("KRAExportFormatName");
const QString kKRAImportedDocumentPath = QStringLiteral("KRAImportedDocumentPath");
const QString kKRAForceSingleFileFormat = QStringLiteral("ForceSingleFileFormat");
const QString kKRADisableSingleFileFormat = QStringLiteral("DisableSingleFileFormat");
const QString kKRAPassphraseHintFilename = QStringLiteral(".tvph");
const QString kKRAPassphraseVerifierFilename = QStringLiteral(".tvpv");
const QString kKRAEncryptedDocumentUuidFilename = QStringLiteral(".tvuuid");

namespace {

bool initialized = false;
// The bottom of the default-namespace stack; lives for the process.
KRAXMLNSStackFrame bottomFrame;

void registerDefaultMappings()
{
    // Decimal numbers write under their own class and read back as plain numbers.
    const Class& decimalClass = DecimalNumber::make(Decimal())->objectClass();
    kraxmlRegisterClassToNameMapping(decimalClass, "decimal-number");
    kraxmlRegisterNameToClassMapping("decimal-number", Number::staticClass());
    kraxmlRegisterClassNamePair(Dictionary::staticClass(), "dictionary");
    kraxmlRegisterClassNamePair(Set::staticClass(), "set");
    kraxmlRegisterClassNamePair(IndexSet::staticClass(), "index-set");
    kraxmlRegisterClassNamePair(MutableArray::staticClass(), "mutable-array");
    kraxmlRegisterClassNamePair(KRUPointerKeyDictionary::staticClass(), "pk-dict");
    kraxmlRegisterClassNamePair(MutableDictionary::staticClass(), "mutable-dictionary");
    kraxmlRegisterClassNamePair(MutableIndexSet::staticClass(), "mutable-index-set");
    kraxmlRegisterClassNamePair(Color::staticClass(), "color");
    kraxmlRegisterClassNamePair(Null::staticClass(), "null");
    KREData::registerForArchiving();
    kraxmlRegisterClassToNameMapping(Value::staticClass(), "value");
    kraxmlRegisterNameToClassMapping("value", KRANSValuePlaceholder::staticClass());
    kraxmlRegisterClassNamePair(BezierPath::staticClass(), "bezier");
    kraxmlRegisterDowngradeClassToNameMapping(BezierPath::staticClass(), "NSBezierPath", KRA07MinimumDocumentVersion);
    kraxmlRegisterClassNamePair(MutableSet::staticClass(), "mutable-set");
    kraxmlRegisterDowngradeClassToNameMapping(MutableSet::staticClass(), "NSMutableSet", KRA07MinimumDocumentVersion);
    kraxmlRegisterNameToClassMapping("general-number-format", KRUNumberFormat::staticClass());
    kraxmlRegisterClassNamePair(KRUNumberFormat::staticClass(), "number-format");
    kraxmlRegisterClassNamePair(KRUDuration::staticClass(), "general-duration");
    kraxmlRegisterClassNamePair(KRUDateFormat::staticClass(), "date-format");
    kraxmlRegisterClassNamePair(KRUDurationFormat::staticClass(), "duration-format");
    kraxmlRegisterClassNamePair(KRUConditionalNumberFormat::staticClass(), "conditional-number-format");
    // The conditions of conditional number formats.
    kraxmlRegisterClassNamePair(KRUPair::staticClass(), "pair");
    kraxmlRegisterClassToNameMapping(KRUMutablePair::staticClass(), "pair");
}

} // namespace

void KRAInit()
{
    if (initialized) {
        KRULog(1, "Should only call KRAInit once.");
        return;
    }
    initialized = true;
    xmlInitParser();
    // After libxml2 made its own state, so that the recorded functions are the ones it uses.
    KRAXMLMemoryManager::createInitialManager();

    KRANamespace = xmlNewNs(nullptr, BAD_CAST KRANamespaceURI, BAD_CAST "kra");
    KeyrackNamespace = xmlNewNs(nullptr, BAD_CAST KeyrackNamespaceURI, BAD_CAST "kr");
    XSINamespace = xmlNewNs(nullptr, BAD_CAST XSINamespaceURI, BAD_CAST "xsi");

    bottomFrame = KRAXMLNSStackFrame{};
    gKRAXMLNS_STACK_TOP = &bottomFrame;

    xmlXPathInit();
    registerDefaultMappings();
    KREFileAlias::installFactory();
    KRAXMLStreamedArray::installFactory();
    KRVPasteboardObject::installFactory();
    kraRegisterValueCodings();
}

bool KRAHasBeenInitialized()
{
    return initialized;
}

bool kraShouldGenerateDiffableXml()
{
    return UserDefaults::standard().boolForKey(QStringLiteral("DiffableXML"));
}
