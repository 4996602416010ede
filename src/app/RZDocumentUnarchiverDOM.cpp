#include "RZDocumentUnarchiverDOM.h"

#include "RZArchiveNamespaces.h"
#include "RZDocumentPackage.h"
#include "RZDomainModel.h"
#include "RZDocumentXMLUnarchiver.h"
#include "RZNodeModel.h"
#include "RZStringAdditions.h"

#include "KRAppDocumentBundle.h"
#include "KRAppBundle.h"

#include "KRAArchivingConfiguration.h"
#include "KRAError.h"
#include "KRAErrorHandlerStackFrame.h"
#include "KRAUniqueErrorHandler.h"
#include "KRArchivingUtils.h"
#include "KRAUIDNamespace.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "KRUAssert.h"
#include "KRUHFSUtils.h"
#include "KRULog.h"

#include "QPProgramBundle.h"

#include "Array.h"
#include "Bundle.h"
#include "MutableArray.h"
#include "Number.h"
#include "Exception.h"

#include <QDir>
#include <QFileInfo>

#include <libxml/tree.h>

TV_DEFINE_CLASS(RZDocumentUnarchiverDOM, Object)

Ref<RZDocumentUnarchiverDOM> RZDocumentUnarchiverDOM::create(Ref<KRAUIDNamespace> uidNamespace)
{
    return Ref<RZDocumentUnarchiverDOM>::adopt(new RZDocumentUnarchiverDOM(std::move(uidNamespace)));
}

RZDocumentUnarchiverDOM::RZDocumentUnarchiverDOM(Ref<KRAUIDNamespace> uidNamespace)
    : mUIDNamespace(uidNamespace ? std::move(uidNamespace) : KRAUIDNamespace::make())
{
}

RZDocumentUnarchiverDOM::~RZDocumentUnarchiverDOM()
{
    if (mXMLUnarchiver && mXMLUnarchiver->indexXml())
        xmlFreeDoc(mXMLUnarchiver->indexXml());
}

const Class& RZDocumentUnarchiverDOM::unarchiverClass()
{
    return RZDocumentXMLUnarchiver::staticClass();
}

QString RZDocumentUnarchiverDOM::containingThemePathFromPath(const QString& path)
{
    const QStringList components = path.split(u'/');
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (QFileInfo(components[i]).suffix() == RZThemeExtension)
            return components.mid(0, i + 1).join(u'/');
    }
    return path;
}

// Errors

Ref<Array> RZDocumentUnarchiverDOM::errors() const
{
    return mErrors && !mErrors->isEmpty() ? Ref<Array>(mErrors) : nullptr;
}

void RZDocumentUnarchiverDOM::addError(Ref<KRAError> error)
{
    if (!error)
        return;
    if (!mErrors)
        mErrors = MutableArray::make();
    mErrors->addObject(std::move(error));
}

void RZDocumentUnarchiverDOM::addErrors(const Array* errors)
{
    if (!errors || errors->isEmpty())
        return;
    if (!mErrors)
        mErrors = MutableArray::make();
    mErrors->addObjectsFromArray(*errors);
}

void RZDocumentUnarchiverDOM::addErrorWithName(const QString& name, const QString& description, int severity,
    Ref<Object> info)
{
    addError(KRAError::errorWithName(name, description, severity, std::move(info)));
}

Ref<KRAXMLUnarchiver> RZDocumentUnarchiverDOM::createUnarchiverFromPathForImporter(const QString&, KREDataManager*)
{
    return nullptr;
}

// Opening a package

namespace {

QString displayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

/// The "Shared" folder beside the package's parent folder.
QString sharedFolderOf(const QString& path)
{
    return QDir::cleanPath(path + QStringLiteral("/../../") + RZSharedFolderName);
}

} // namespace

Ref<KRAXMLUnarchiver> RZDocumentUnarchiverDOM::createUnarchiverFromPath(const QString& path, KREDataManager* manager,
    KRAppDocumentBundle* documentBundle)
{
    return createUnarchiverFromPath(path, manager, documentBundle, nullptr);
}

Ref<KRAXMLUnarchiver> RZDocumentUnarchiverDOM::createUnarchiverFromPath(const QString& path, KREDataManager* manager,
    KRAppDocumentBundle* documentBundle, const Class* cls)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        addErrorWithName(KRAppFormat(programLocalizedStringWithEscapes(
                                         QStringLiteral("The document \\U201C%@\\U201D couldn\\U2019t be found.")),
                             {displayName(path)}),
            programLocalizedString(QStringLiteral("The document was moved or deleted.")), 100);
        return nullptr;
    }
    Ref<KRAXMLUnarchiver> unarchiver;
    if (hasImporter()) {
        unarchiver = createUnarchiverFromPathForImporter(path, manager);
    } else {
        if (!info.isDir()) {
            KRULog(9, "Document to open is not a package");
            return nullptr;
        }
        if (documentBundle) {
            for (const QString& localization : documentBundle->localizedResourcesPartialPaths()) {
                const QString name = indexPathForDocumentAtPath(path, localization);
                if (!name.isNull()) {
                    unarchiver = createUnarchiverWithPath(path, name, manager, mUIDNamespace.get(), cls);
                    break;
                }
            }
        }
        if (!unarchiver) {
            const QString name = indexPathForDocumentAtPath(path, QString());
            if (name.isNull()) {
                addErrorWithName(KRAppFormat(programLocalizedStringWithEscapes(
                                                 QStringLiteral("The document \\U201C%@\\U201D is invalid.")),
                                     {displayName(path)}),
                    programLocalizedString(QStringLiteral("The index.xml file is missing.")), 100);
                return nullptr;
            }
            unarchiver = createUnarchiverWithPath(path, name, manager, mUIDNamespace.get(), cls);
        }
    }
    if (!unarchiver)
        return nullptr;
    if (unarchiver->compatibleDocumentVersion() > RZCurrentDocumentVersion) {
        addErrorWithName(programLocalizedString(QStringLiteral("This version of Tolvane can't open this document.")),
            programLocalizedString(QStringLiteral("The document was created with a later version of Tolvane. To open it, "
                                                  "use the version it was created in, or a later version.")),
            100);
        if (unarchiver->indexXml())
            xmlFreeDoc(unarchiver->indexXml());
        return nullptr;
    }
    return unarchiver;
}

QString RZDocumentUnarchiverDOM::indexPathForDocumentAtPath(const QString& path, const QString& localization)
{
    // A template of a theme may keep its index with the theme's shared files; only a package
    // inside a theme looks there, so that no other folder beside a document is read as its index.
    if (containingThemePathFromPath(path) != path) {
        const QString shared = sharedFolderOf(path);
        const QString plain = QFileInfo(path).completeBaseName() + u'.' + QStringLiteral("xml");
        const QString compressed = plain + u'.' + RZCompressedExtension;
        if (isFile(shared + u'/' + compressed))
            return compressed;
        if (isFile(shared + u'/' + plain))
            return plain;
    }
    const QString folder = localization.isEmpty() ? path : path + u'/' + localization;
    const QString prefix = localization.isEmpty() ? QString() : localization + u'/';
    if (isFile(folder + u'/' + RZIndexFileName + u'.' + RZCompressedExtension))
        return prefix + RZIndexFileName + u'.' + RZCompressedExtension;
    if (isFile(folder + u'/' + RZIndexFileName))
        return prefix + RZIndexFileName;
    return QString();
}

Ref<KRAXMLUnarchiver> RZDocumentUnarchiverDOM::createUnarchiverWithPath(const QString& path,
    const QString& indexFileName, KREDataManager* manager, KRAUIDNamespace* uidNamespace, const Class* cls)
{
    // A bare name is looked for in the theme's Shared folder first, as the lookup does, so a
    // template named like the index file still finds its shared index.
    const bool inPackage = indexFileName.contains(u'/') || containingThemePathFromPath(path) == path
        || !isFile(sharedFolderOf(path) + u'/' + indexFileName);
    const QString relative =
        inPackage ? indexFileName : QStringLiteral("../../") + RZSharedFolderName + u'/' + indexFileName;
    const Class& unarchiverCls = cls ? *cls : unarchiverClass();
    Ref<KREDataManager> dataManager = Ref<KREDataManager>::retain(manager);
    Ref<KRAUIDNamespace> ns = Ref<KRAUIDNamespace>::retain(uidNamespace);
    if (unarchiverCls.isSubclassOf(RZDocumentXMLUnarchiver::staticClass()))
        return RZDocumentXMLUnarchiver::createFromPath(path, relative, std::move(dataManager), std::move(ns));
    if (!inPackage)
        return nullptr;
    return KRAXMLUnarchiver::createFromPath(path, relative, std::move(dataManager), std::move(ns));
}

// Templates

namespace {

const Class* siteNodeClassFrom(xmlNodePtr element, xmlNodePtr* found)
{
    for (xmlNodePtr child = element; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name)
            continue;
        const Class* cls = kraxmlClassForName(reinterpret_cast<const char*>(child->name));
        if (cls && cls->isSubclassOf(RZNodeModel::staticClass())) {
            *found = child;
            return cls;
        }
    }
    *found = nullptr;
    return nullptr;
}

} // namespace

const Class* RZDocumentUnarchiverDOM::findFirstSiteNodeElement(KRAXMLUnarchiver* unarchiver, xmlNodePtr* element)
{
    if (!unarchiver || !element) {
        KRU_CASSERT(false, "Must supply valid input parameters.");
        return nullptr;
    }
    return siteNodeClassFrom(*element ? (*element)->children : nullptr, element);
}

const Class* RZDocumentUnarchiverDOM::findNextSiteNodeElement(KRAXMLUnarchiver* unarchiver, xmlNodePtr* element)
{
    if (!unarchiver || !element) {
        KRU_CASSERT(false, "Must supply valid input parameters.");
        return nullptr;
    }
    return siteNodeClassFrom(*element ? (*element)->next : nullptr, element);
}

void RZDocumentUnarchiverDOM::replaceMoviesInDirectory(const QString& folder)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QString replacement =
        bundle ? bundle->pathForResource(QStringLiteral("RZMovieForthcoming"), QStringLiteral("mov")) : QString();
    if (replacement.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(QLatin1String("RZMovieForthcoming")) || !name.endsWith(QLatin1String(".mov")))
            continue;
        const QString target = dir.filePath(name);
        if (QFile::remove(target))
            KRUHFSCopyPathToPath(replacement, target);
    }
}

namespace {

/// Frees the index tree of a template's unarchiver and hands its errors to the reader, however
/// the read ends.
class TemplateReadScope {
public:
    TemplateReadScope(RZDocumentUnarchiverDOM& reader, Ref<KRAXMLUnarchiver>& unarchiver)
        : mReader(reader), mUnarchiver(unarchiver)
    {
    }
    ~TemplateReadScope()
    {
        if (!mUnarchiver)
            return;
        if (mFrame)
            mUnarchiver->popErrorHandlerStackFrame(mFrame);
        mReader.addErrors(mUnarchiver->errors().get());
        if (mUnarchiver->indexXml())
            xmlFreeDoc(mUnarchiver->indexXml());
    }
    void pushFrame()
    {
        mFrame = mUnarchiver->pushErrorHandlerStackFrame();
        mUnarchiver->setErrorHandler(KRAUniqueErrorHandler::make());
    }

private:
    RZDocumentUnarchiverDOM& mReader;
    Ref<KRAXMLUnarchiver>& mUnarchiver;
    KRAErrorHandlerStackFrame* mFrame = nullptr;
};

/// Sets the shared configuration's unique asset paths while a template's node is made.
class UniqueAssetPathsScope {
public:
    UniqueAssetPathsScope() { KRAArchivingConfiguration::sharedConfiguration().setAlwaysUniqueLoadedDocumentRelativeAssetPaths(true); }
    ~UniqueAssetPathsScope() { KRAArchivingConfiguration::sharedConfiguration().setAlwaysUniqueLoadedDocumentRelativeAssetPaths(false); }
};

} // namespace

Ref<RZNodeModel> RZDocumentUnarchiverDOM::createTemplateFromFile(const QString& path, KREDataManager* manager,
    KRAppDocumentBundle* documentBundle, KRAVersion* version, bool importingTemplate,
    Ref<KRAUIDNamespace>* returnedUIDNamespace, const Class* unarchiverCls)
{
    const RZNamespaceScope scope;
    Ref<KRAXMLUnarchiver> unarchiver =
        createUnarchiverFromPath(path, manager, documentBundle, unarchiverCls ? unarchiverCls : &unarchiverClass());
    if (!unarchiver) {
        KRULog(1, "Failed to create unarchiver.");
        return nullptr;
    }
    Ref<RZNodeModel> node;
    {
        TemplateReadScope read(*this, unarchiver);
        unarchiver->setBaseBundlePath(containingThemePathFromPath(path));
        unarchiver->setLocalizer(Ref<Object>::retain(documentBundle));
        unarchiver->setFromThemeOrTemplate(true);
        unarchiver->setMetadata(Number::fromBool(true), RZMetadataReadingFromTemplateFile);
        if (importingTemplate)
            unarchiver->setMetadata(Number::fromBool(true), RZMetadataImportingFromTemplateFile);
        xmlNodePtr root = unarchiver->rootNode();
        if (!root) {
            KRULog(9, "The document element should always be non-nil (or raise).");
            return nullptr;
        }
        read.pushFrame();
        const KRAVersion documentVersion = unarchiver->documentVersion();
        if (version)
            *version = documentVersion;
        try {
            if (documentVersion <= RZLastRejectedTemplateVersion)
                raiseException(RZReadFailedException, QStringLiteral("Document version is too old. It is earlier than 2005071900."));
            xmlNodePtr element = root;
            const Class* cls = findFirstSiteNodeElement(unarchiver.get(), &element);
            if (!cls) {
                KRU_FAIL("A template file needs to have some form of site node after the document.");
                raiseException(RZReadFailedException, QStringLiteral("Missing site-page element in document"));
            }
            if (documentVersion <= RZLastPlaceholderMovieVersion)
                replaceMoviesInDirectory(unarchiver->path());
            {
                const UniqueAssetPathsScope unique;
                node = objectCast<RZNodeModel>(unarchiver->createObjectOfClass(cls, element));
            }
            if (!node)
                raiseException(RZReadFailedException, QStringLiteral("Error initializing site node from template."));
        } catch (const Exception& exception) {
            KRULog(1, "%@", exception.reason());
            node = nullptr;
        } catch (...) {
            node = nullptr;
        }
        if (returnedUIDNamespace)
            *returnedUIDNamespace = Ref<KRAUIDNamespace>::retain(&unarchiver->uidNamespace());
    }
    return node;
}
