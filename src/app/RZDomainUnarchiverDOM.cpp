#include "RZDomainUnarchiverDOM.h"

#include "RZArchiveNamespaces.h"
#include "RZCollectionModel.h"
#include "RZDocumentPackage.h"
#include "RZDomainImporterDOM.h"
#include "RZDomainModel.h"
#include "RZNodeModel.h"
#include "RZStringAdditions.h"
#include "RZThemeTemplates.h"

#include "KRAppBundle.h"
#include "KRAppDocumentBundle.h"

#include "KRACommon.h"
#include "KRAErrorHandlerStackFrame.h"
#include "KRArchivingUtils.h"
#include "KRAUniqueErrorHandler.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "KRUProgressContext.h"
#include "KRUStringPathExtensions.h"
#include "KRULog.h"

#include "Array.h"
#include "Bundle.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

TV_DEFINE_CLASS(RZDomainUnarchiverDOM, RZDocumentUnarchiverDOM)

namespace {

const QString kFailedToCreateUnarchiver = QStringLiteral("Failed to create unarchiver.");

/// A progress stage that ends however the work inside it ends.
class ProgressStage {
public:
    ProgressStage(double steps, double takingSteps) { KRUProgressContext::createStageWithSteps(steps, takingSteps); }
    explicit ProgressStage(double steps) { KRUProgressContext::createStageWithSteps(steps); }
    ~ProgressStage() { KRUProgressContext::endStage(); }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;
};

/// Thrown inside a read to stop it with a text that is logged.
struct StopReading {
    QString text;
};

void logStoppedRead(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StopReading& stop) {
        KRULog(1, "%@", stop.text);
    } catch (const Exception& exception) {
        KRULog(1, "%@", exception.reason());
    } catch (...) {
        KRULog(1, "Unexpected exception in RZDomainUnarchiver-readFile:asTemplate:intoDomainModel:withDataManager");
    }
}

xmlNodePtr firstChildElement(xmlNodePtr node)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

/// The version history stored under the element, or null when there is none or it cannot be read.
Ref<MutableArray> storedHistory(KRAXMLUnarchiver& unarchiver, xmlNodePtr root)
{
    xmlNodePtr history = kraxmlFirstChildNsNamed(root, RZNamespace(), "version-history");
    if (!history) {
        // The domain model keeps its history inside its own element.
        if (xmlNodePtr domain = kraxmlFirstChildNsNamed(root, RZNamespace(), RZDomainSegmentName))
            history = kraxmlFirstChildNsNamed(domain, RZNamespace(), "version-history");
    }
    if (!history)
        return nullptr;
    const Ref<Array> read = objectCast<Array>(
        unarchiver.createObjectWithoutIdOfClass(Array::staticClass(), history, unarchiver.documentVersion()));
    if (!read)
        return nullptr;
    Ref<MutableArray> copy = MutableArray::make();
    copy->addObjectsFromArray(*read);
    return copy;
}

} // namespace

Ref<RZDomainUnarchiverDOM> RZDomainUnarchiverDOM::create(std::unique_ptr<RZDomainImporterDOM> importer,
    Ref<KRAUIDNamespace> uidNamespace)
{
    return Ref<RZDomainUnarchiverDOM>::adopt(new RZDomainUnarchiverDOM(std::move(importer), std::move(uidNamespace)));
}

RZDomainUnarchiverDOM::RZDomainUnarchiverDOM(std::unique_ptr<RZDomainImporterDOM> importer,
    Ref<KRAUIDNamespace> uidNamespace)
    : RZDocumentUnarchiverDOM(std::move(uidNamespace)), mImporter(std::move(importer))
{
}

RZDomainUnarchiverDOM::~RZDomainUnarchiverDOM() = default;

RZDomainUnarchiverDOM::ReadResult RZDomainUnarchiverDOM::readFile(const QString& path, bool asTemplate,
    RZDomainModel& model, KREDataManager* manager, KRAppDocumentBundle* documentBundle, bool abortOnPreviousVersion)
{
    bool previousGeneration = false;
    bool success = true;
    KRAErrorHandlerStackFrame* frame = nullptr;
    {
        const RZNamespaceScope scope;
        try {
            // The document tree of the last read stays with its unarchiver until this read.
            if (mXMLUnarchiver && mXMLUnarchiver->indexXml())
                xmlFreeDoc(mXMLUnarchiver->indexXml());
            mXMLUnarchiver = nullptr;

            const ProgressStage stage(100);
            {
                const ProgressStage building(100, buildDOMSteps());
                mXMLUnarchiver = createUnarchiverFromPath(path, manager, documentBundle);
            }
            if (!mXMLUnarchiver) {
                KRULog(1, "%@", kFailedToCreateUnarchiver);
                throw StopReading{kFailedToCreateUnarchiver};
            }
            KRAXMLUnarchiver& unarchiver = *mXMLUnarchiver;
            unarchiver.setLocalizer(Ref<Object>::retain(documentBundle));

            if (asTemplate) {
                const Ref<Bundle> main = Bundle::main();
                const QString resources = main ? main->resourcePath() : QString();
                const QString relative =
                    resources.isEmpty() ? QString() : stringWithPathRelativeTo(path, resources, false);
                if (!relative.isEmpty() && !relative.startsWith(QLatin1String("..")))
                    unarchiver.setForceAppRelativeDataWithPathPrefix(relative);
            }
            unarchiver.setMetadata(Number::fromBool(unarchiver.documentMightBeVolatile()),
                KREVolatileDocumentKey);

            xmlNodePtr root = unarchiver.rootNode();
            if (!root)
                throw StopReading{QStringLiteral("Could not fine root node of unarchiver.")};

            frame = unarchiver.pushErrorHandlerStackFrame();
            unarchiver.setErrorHandler(KRAUniqueErrorHandler::make());

            const KRAVersion version = unarchiver.documentVersion();
            KRUProgressContext::setProgress(buildDOMSteps() + 1);
            if (version <= RZLastPreviousGenerationVersion) {
                previousGeneration = true;
                if (abortOnPreviousVersion)
                    throw StopReading{QStringLiteral(
                        "The document is from a previous version of Tolvane, must ask user to confirm upgrade")};
            }

            Ref<MutableArray> history = storedHistory(unarchiver, root);
            if (!history)
                history = MutableArray::make({Number::fromUnsignedLongLong(version)});
            if (version != RZCurrentDocumentVersion) {
                history->addObject(Number::fromUnsignedLongLong(version));
                history->addObject(Number::fromUnsignedLongLong(RZCurrentDocumentVersion));
            }
            KRUProgressContext::setProgress(buildDOMSteps() + 2);

            if (version <= RZLastPlaceholderMovieVersion)
                replaceMoviesInDirectory(unarchiver.path());

            const ProgressStage reading(100, readFileSteps());
            {
                const ProgressStage modelReading(100, 60);
                model.readFromXMLUnarchiver(unarchiver, root);
            }
            model.setXMLVersionHistory(history.get());
            model.setXMLVersionLastRead(version);
            if (mImporter)
                mImporter->postImportCleanupDocumentModel(model);
        } catch (...) {
            logStoppedRead(std::current_exception());
            success = false;
        }
    }
    if (mXMLUnarchiver) {
        if (frame)
            mXMLUnarchiver->popErrorHandlerStackFrame(frame);
        addErrors(mXMLUnarchiver->errors().get());
    }
    xmlResetLastError();
    if (previousGeneration)
        return PreviousVersion;
    return success ? Read : Failed;
}

Ref<KRAXMLUnarchiver> RZDomainUnarchiverDOM::createUnarchiverFromPathForImporter(const QString& path,
    KREDataManager* manager)
{
    if (!mImporter)
        return nullptr;
    const ProgressStage stage(100, 50);
    xmlDocPtr xml = mImporter->importFrom(path);
    addErrors(mImporter->errors().get());
    if (!xml) {
        if (!errors()) {
            addErrorWithName(KRAppFormat(programLocalizedStringWithEscapes(
                                             QStringLiteral("The file \\U201C%@\\U201D could not be imported.")),
                                 {QFileInfo(path).fileName()}),
                QString(""), 100);
        }
        return nullptr;
    }
    QString dump = UserDefaults::standard().stringForKey(QStringLiteral("RZPathForDumpingImportXML"));
    if (dump.startsWith(u'~'))
        dump = QDir::homePath() + dump.mid(1);
    if (!dump.isEmpty() && !QFileInfo(dump).isDir())
        kraxmlSaveFormatFile(QFile::encodeName(dump).constData(), xml, true);
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::createFromPath(mImporter->bundlePath(), xml,
        Ref<KREDataManager>::retain(manager), mUIDNamespace, false);
    unarchiver->setMetadata(str(path), kKRAImportedDocumentPath);
    return unarchiver;
}

Ref<RZNodeModel> RZDomainUnarchiverDOM::createSeriesPageFromTemplate(const QString& templateFileName,
    const QString& themeName, KREDataManager* manager, KRAppDocumentBundle* documentBundle, const Class& parentClass,
    KRAVersion* version)
{
    const RZNamespaceScope scope;
    const QString path = RZThemeTemplates::instance().findPathForTemplateFile(templateFileName, themeName);
    Ref<KRAXMLUnarchiver> unarchiver = createUnarchiverFromPath(path, manager, documentBundle);
    if (!unarchiver) {
        KRULog(1, "%@", kFailedToCreateUnarchiver);
        return nullptr;
    }
    Ref<RZNodeModel> node;
    try {
        unarchiver->setBaseBundlePath(containingThemePathFromPath(path));
        unarchiver->setLocalizer(Ref<Object>::retain(documentBundle));
        unarchiver->setMetadata(Number::fromBool(true), RZMetadataReadingFromTemplateFile);
        xmlNodePtr root = unarchiver->rootNode();
        if (!root) {
            KRULog(9, "The document element should always be non-nil (or raise).");
            throw StopReading{};
        }
        const KRAVersion documentVersion = unarchiver->documentVersion();
        if (version)
            *version = documentVersion;
        xmlNodePtr element = root;
        const Class* cls = findFirstSiteNodeElement(unarchiver.get(), &element);
        if (!cls) {
            KRU_FAIL("A template file needs to have some form of site node after the document.");
            raiseException(RZReadFailedException, QStringLiteral("Missing site-page element in document"));
        }
        if (cls != &parentClass)
            throw StopReading{};
        if (cls->isSubclassOf(RZCollectionModel::staticClass())) {
            xmlNodePtr entry = nullptr;
            if (xmlNodePtr series = kraxmlFirstChildNsNamed(element, RZNamespace(), "series")) {
                entry = firstChildElement(series);
            } else if (xmlNodePtr types = kraxmlFirstChildNsNamed(element, RZNamespace(), "type-list")) {
                const QByteArray wanted = RZCollectionModel::deprecatedEntriesPageType().toUtf8();
                for (xmlNodePtr type = types->children; type; type = type->next) {
                    if (type->type != XML_ELEMENT_NODE || xmlStrcmp(type->name, BAD_CAST "type") != 0)
                        continue;
                    xmlChar* key = xmlGetNsProp(type, BAD_CAST "type-key", BAD_CAST RZNamespaceURI);
                    const bool matches = key && wanted == reinterpret_cast<const char*>(key);
                    xmlFree(key);
                    if (matches) {
                        entry = firstChildElement(type);
                        break;
                    }
                }
            }
            element = entry;
        }
        const Class* entryClass =
            element ? kraxmlClassForName(reinterpret_cast<const char*>(element->name)) : nullptr;
        if (entryClass)
            node = objectCast<RZNodeModel>(unarchiver->createObjectOfClass(entryClass, element));
        if (!node)
            raiseException(RZReadFailedException, QStringLiteral("Error initializing site node from template."));
        node->initializeNodesInSubtreeWithTemplateFilename(templateFileName, themeName);
    } catch (const StopReading&) {
        node = nullptr;
    } catch (const Exception& exception) {
        KRULog(1, "%@", exception.reason());
        node = nullptr;
    } catch (...) {
        node = nullptr;
    }
    addErrors(unarchiver->errors().get());
    if (unarchiver->indexXml())
        xmlFreeDoc(unarchiver->indexXml());
    return node;
}
