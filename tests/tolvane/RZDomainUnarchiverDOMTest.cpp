#include "RZDomainUnarchiverDOM.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZDocumentPackage.h"
#include "RZDocumentXMLUnarchiver.h"
#include "RZDomainModel.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"
#include "RZThemeTemplates.h"

#include "KRAppDocumentBundle.h"

#include "KRAError.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "KRUSimpleFileName.h"

#include "Array.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {


const char* const kNamespaces =
    "xmlns:rz=\"urn:tolvane:archive:rz\" xmlns:kr=\"urn:tolvane:archive:kr\" xmlns:kra=\"urn:tolvane:archive:kra\"";

/// An index whose domain is named `name`, with the root's version attributes as given.
QByteArray indexText(const QString& name, const QString& versionAttributes, const QString& domainContent = {})
{
    return QStringLiteral("<?xml version=\"1.0\"?><rz:document %1 %2><rz:domain kr:name=\"%3\">%4</rz:domain></rz:document>")
        .arg(QString::fromLatin1(kNamespaces), versionAttributes, name, domainContent)
        .toUtf8();
}

QByteArray currentIndex(const QString& name)
{
    return indexText(name, QStringLiteral("rz:version=\"92008102400\" rz:compatible-version=\"92008102400\""));
}

/// The text written gzip-compressed, as a save with compression writes every XML file.
void writeCompressed(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0);
    ASSERT_NE(doc, nullptr);
    xmlSetDocCompressMode(doc, 9);
    ASSERT_GT(xmlSaveFile(QFile::encodeName(path).constData(), doc), 0);
    xmlFreeDoc(doc);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.read(2), QByteArray("\x1f\x8b")) << "the fixture must really be compressed";
}

struct Read {
    RZDomainUnarchiverDOM::ReadResult result;
    Ref<RZDomainModel> model;
    Ref<Array> errors;
};

Read readPackage(const QString& path, bool abortOnPreviousVersion = false, KRAppDocumentBundle* bundle = nullptr)
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    Ref<RZDomainUnarchiverDOM> reader = RZDomainUnarchiverDOM::create();
    Ref<RZDomainModel> model = RZDomainModel::defaultModel();
    const RZDomainUnarchiverDOM::ReadResult result =
        reader->readFile(path, false, *model, KREDataManager::create().get(), bundle, abortOnPreviousVersion);
    return {result, model, reader->errors()};
}

QStringList errorNames(const Array* errors, QStringList* descriptions = nullptr, QList<int>* severities = nullptr)
{
    QStringList names;
    if (!errors)
        return names;
    for (const Ref<Object>& object : *errors) {
        const auto* error = objectCast<KRAError>(object.get());
        if (!error)
            continue;
        names.append(error->name());
        if (descriptions)
            descriptions->append(error->description());
        if (severities)
            severities->append(error->severity());
    }
    return names;
}

std::vector<unsigned long long> versions(const Array* history)
{
    std::vector<unsigned long long> numbers;
    if (!history)
        return numbers;
    for (const Ref<Object>& object : *history) {
        const auto* number = objectCast<Number>(object.get());
        numbers.push_back(number ? number->unsignedLongLongValue() : 0);
    }
    return numbers;
}

} // namespace

TEST(RZDomainUnarchiverDOMTest, TheIndexIsFoundCompressedFirstAndItsAbsenceIsFatal)
{
    QTemporaryDir folder;
    const QString plainOnly = folder.filePath(QStringLiteral("Plain.sites2"));
    testsupport::writeFile(plainOnly + QStringLiteral("/index.xml"), currentIndex(QStringLiteral("plain")));
    const QString both = folder.filePath(QStringLiteral("Both.sites2"));
    testsupport::writeFile(both + QStringLiteral("/index.xml"), currentIndex(QStringLiteral("plain")));
    writeCompressed(both + QStringLiteral("/index.xml.gz"), currentIndex(QStringLiteral("compressed")));

    EXPECT_EQ(RZDocumentUnarchiverDOM::indexPathForDocumentAtPath(plainOnly, QString()), QStringLiteral("index.xml"));
    EXPECT_EQ(RZDocumentUnarchiverDOM::indexPathForDocumentAtPath(both, QString()), QStringLiteral("index.xml.gz"));

    const Read plain = readPackage(plainOnly);
    EXPECT_EQ(plain.result, RZDomainUnarchiverDOM::Read);
    EXPECT_EQ(plain.model->name(), QStringLiteral("plain"));
    const Read compressed = readPackage(both);
    EXPECT_EQ(compressed.result, RZDomainUnarchiverDOM::Read);
    EXPECT_EQ(compressed.model->name(), QStringLiteral("compressed"));

    const QString empty = folder.filePath(QStringLiteral("Empty.sites2"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // A folder named like the index is no index.
    ASSERT_TRUE(QDir().mkpath(empty + QStringLiteral("/index.xml.gz")));
    const Read missing = readPackage(empty);
    EXPECT_EQ(missing.result, RZDomainUnarchiverDOM::Failed);
    QStringList descriptions;
    QList<int> severities;
    const QStringList names = errorNames(missing.errors.get(), &descriptions, &severities);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0], QStringLiteral("The document \u201CEmpty.sites2\u201D is invalid."));
    EXPECT_EQ(descriptions[0], QStringLiteral("The index.xml file is missing."));
    EXPECT_EQ(severities[0], 100);

    const Read gone = readPackage(folder.filePath(QStringLiteral("Gone.sites2")));
    EXPECT_EQ(gone.result, RZDomainUnarchiverDOM::Failed);
    EXPECT_EQ(errorNames(gone.errors.get()),
        QStringList{QStringLiteral("The document \u201CGone.sites2\u201D couldn\u2019t be found.")});

    // A plain file is no package: it fails without an error.
    const QString file = folder.filePath(QStringLiteral("File.sites2"));
    testsupport::writeFile(file, currentIndex(QStringLiteral("file")));
    const Read notPackage = readPackage(file);
    EXPECT_EQ(notPackage.result, RZDomainUnarchiverDOM::Failed);
    EXPECT_EQ(notPackage.errors, nullptr);
}

TEST(RZDomainUnarchiverDOMTest, VersionsDecideWhetherAndHowTheDocumentIsRead)
{
    struct Case {
        const char* what;
        QString attributes;
        bool abortOnPreviousVersion;
        RZDomainUnarchiverDOM::ReadResult result;
        bool modelRead;
        std::vector<unsigned long long> history;
    };
    const std::vector<Case> cases{
        {"current", QStringLiteral("rz:version=\"92008102400\" rz:compatible-version=\"92008102400\""), false,
            RZDomainUnarchiverDOM::Read, true, {92008102400ULL}},
        {"previous generation", QStringLiteral("rz:version=\"72006121099\""), false,
            RZDomainUnarchiverDOM::PreviousVersion, true, {72006121099ULL, 72006121099ULL, 92008102400ULL}},
        {"previous generation, stopping there", QStringLiteral("rz:version=\"72006121099\""), true,
            RZDomainUnarchiverDOM::PreviousVersion, false, {}},
        {"one after the previous generation", QStringLiteral("rz:version=\"72006121100\""), false,
            RZDomainUnarchiverDOM::Read, true, {72006121100ULL, 72006121100ULL, 92008102400ULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Domain.sites2"));
        testsupport::writeFile(package + QStringLiteral("/index.xml"), indexText(QStringLiteral("Read"), c.attributes));
        const Read read = readPackage(package, c.abortOnPreviousVersion);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.model->name() == QStringLiteral("Read"), c.modelRead);
        EXPECT_EQ(versions(read.model->xmlVersionHistory()), c.history);
        if (c.modelRead)
            EXPECT_EQ(read.model->xmlVersionLastRead(), versions(read.model->xmlVersionHistory()).front());
    }
}

TEST(RZDomainUnarchiverDOMTest, ALaterCompatibleVersionIsRefused)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Later.sites2"));
    testsupport::writeFile(package + QStringLiteral("/index.xml"),
        indexText(QStringLiteral("Later"), QStringLiteral("rz:version=\"92008102401\" rz:compatible-version=\"92008102401\"")));
    const Read read = readPackage(package);
    EXPECT_EQ(read.result, RZDomainUnarchiverDOM::Failed);
    EXPECT_NE(read.model->name(), QStringLiteral("Later"));
    QStringList descriptions;
    QList<int> severities;
    EXPECT_EQ(errorNames(read.errors.get(), &descriptions, &severities),
        QStringList{QStringLiteral("This version of Tolvane can't open this document.")});
    ASSERT_EQ(descriptions.size(), 1);
    EXPECT_TRUE(descriptions[0].startsWith(QStringLiteral("The document was created with a later version of Tolvane.")));
    EXPECT_EQ(severities[0], 100);
}

TEST(RZDomainUnarchiverDOMTest, AStoredHistoryIsReadFromTheDomainElementAndExtended)
{
    // The domain model keeps its history inside its own element.
    const QString history = QStringLiteral("<rz:version-history><rz:number kra:number=\"62005112100\" kra:type=\"Q\"/>"
                                           "<rz:number kra:number=\"72007061400\" kra:type=\"Q\"/></rz:version-history>");
    struct Case {
        const char* what;
        QString attributes;
        std::vector<unsigned long long> history;
    };
    const std::vector<Case> cases{
        {"current", QStringLiteral("rz:version=\"92008102400\""), {62005112100ULL, 72007061400ULL}},
        {"older", QStringLiteral("rz:version=\"72007061400\""),
            {62005112100ULL, 72007061400ULL, 72007061400ULL, 92008102400ULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("History.sites2"));
        testsupport::writeFile(package + QStringLiteral("/index.xml"), indexText(QStringLiteral("H"), c.attributes, history));
        const Read read = readPackage(package);
        ASSERT_EQ(read.result, RZDomainUnarchiverDOM::Read);
        EXPECT_EQ(versions(read.model->xmlVersionHistory()), c.history);
    }
}

TEST(RZDomainUnarchiverDOMTest, AWrittenHistoryIsReadBack)
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    Ref<RZDomainModel> written = RZDomainModel::defaultModel();
    written->setName(QStringLiteral("H"));
    const std::vector<unsigned long long> history{62005112100ULL, 72006121099ULL, 92008102400ULL};
    written->setXMLVersionHistory(Array::make({Number::fromUnsignedLongLong(history[0]),
        Number::fromUnsignedLongLong(history[1]), Number::fromUnsignedLongLong(history[2])}).get());
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("History.sites2"));
    testsupport::writeFile(package + QStringLiteral("/index.xml"), archivetest::archiveAsRoot(*written, "document", false));
    const Read read = readPackage(package);
    ASSERT_EQ(read.result, RZDomainUnarchiverDOM::Read);
    EXPECT_EQ(versions(read.model->xmlVersionHistory()), history) << "a save must not lose the history";
}

TEST(RZDomainUnarchiverDOMTest, ALocalizationOfTheDocumentBundleIsTriedFirst)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Localized.sites2"));
    testsupport::writeFile(package + QStringLiteral("/index.xml"), currentIndex(QStringLiteral("own")));
    testsupport::writeFile(package + QStringLiteral("/Contents/Resources/fr.lproj/index.xml"), currentIndex(QStringLiteral("fr")));
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Contents/Resources/de.lproj")));
    const Ref<KRUSimpleFileName> name = KRUSimpleFileName::create(package);
    const Ref<KRAppDocumentBundle> bundle = KRAppDocumentBundle::create(name.get());
    EXPECT_EQ(bundle->localizedResourcesPartialPaths(),
        (QStringList{QStringLiteral("Contents/Resources/de.lproj"), QStringLiteral("Contents/Resources/fr.lproj")}));
    const Read read = readPackage(package, false, bundle.get());
    EXPECT_EQ(read.result, RZDomainUnarchiverDOM::Read);
    EXPECT_EQ(read.model->name(), QStringLiteral("fr"));
}

TEST(RZDomainUnarchiverDOMTest, AThemeTemplateFindsItsIndexAndMediaInTheSharedFolder)
{
    QTemporaryDir folder;
    const QString theme = folder.filePath(QStringLiteral("Modern.webtheme"));
    const QString templatePackage = theme + QStringLiteral("/Contents/Blog.webtemplate");
    ASSERT_TRUE(QDir().mkpath(templatePackage));
    writeCompressed(theme + QStringLiteral("/Shared/Blog.xml.gz"), currentIndex(QStringLiteral("shared")));

    EXPECT_EQ(RZDocumentUnarchiverDOM::indexPathForDocumentAtPath(templatePackage, QString()), QStringLiteral("Blog.xml.gz"));
    // A template named like the index file still reads the shared index, not its own.
    const QString indexNamed = theme + QStringLiteral("/Contents/index.webtemplate");
    testsupport::writeFile(indexNamed + QStringLiteral("/index.xml.gz"), "not xml");
    writeCompressed(theme + QStringLiteral("/Shared/index.xml.gz"), currentIndex(QStringLiteral("shared index")));
    // Outside a theme no Shared folder is looked at.
    const QString loose = folder.filePath(QStringLiteral("A/Loose.webtemplate"));
    ASSERT_TRUE(QDir().mkpath(loose));
    testsupport::writeFile(folder.filePath(QStringLiteral("Shared/Loose.xml")), currentIndex(QStringLiteral("loose")));
    EXPECT_TRUE(RZDocumentUnarchiverDOM::indexPathForDocumentAtPath(loose, QString()).isNull());

    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    Ref<RZDocumentUnarchiverDOM> reader = RZDocumentUnarchiverDOM::create();
    Ref<KRAXMLUnarchiver> unarchiver = reader->createUnarchiverFromPath(templatePackage, nullptr, nullptr);
    ASSERT_NE(unarchiver, nullptr);
    ASSERT_NE(unarchiver->rootNode(), nullptr);
    EXPECT_NE(objectCast<RZDocumentXMLUnarchiver>(unarchiver.get()), nullptr);
    EXPECT_EQ(unarchiver->documentVersion(), RZCurrentDocumentVersion);
    {
        Ref<KRAXMLUnarchiver> shared = reader->createUnarchiverFromPath(indexNamed, nullptr, nullptr);
        ASSERT_NE(shared, nullptr);
        ASSERT_NE(shared->rootNode(), nullptr);
        xmlNodePtr domain = shared->rootNode()->children;
        ASSERT_NE(domain, nullptr);
        xmlChar* name = xmlGetProp(domain, BAD_CAST "name");
        EXPECT_STREQ(reinterpret_cast<const char*>(name), "shared index");
        xmlFree(name);
        xmlFreeDoc(shared->indexXml());
    }

    struct Case {
        const char* what;
        QString path;
        bool importing;
        QString expected; // null: nothing is loaded
    };
    const std::vector<Case> cases{
        {"media of the template", QStringLiteral("images/photo.JPG"), false, QStringLiteral("../../Shared/images/photo.JPG")},
        {"not a media file", QStringLiteral("images/notes.xml"), false, QStringLiteral("images/notes.xml")},
        {"while importing", QStringLiteral("images/photo.jpg"), true, QStringLiteral("images/photo.jpg")},
        {"back up inside Shared", QStringLiteral("images/../photo.png"), false, QStringLiteral("../../Shared/photo.png")},
        {"out of Shared into the theme", QStringLiteral("../Other.webtemplate/photo.png"), false, QString()},
        {"out of the theme", QStringLiteral("../../../../../etc/photo.png"), false, QString()},
        {"an absolute path stays inside", QStringLiteral("/etc/photo.gif"), false, QStringLiteral("../../Shared/etc/photo.gif")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unarchiver->setMetadata(c.importing ? Ref<Object>(Number::fromBool(true)) : nullptr,
            RZMetadataImportingFromTemplateFile);
        const QString got = unarchiver->pathForLoadingDocumentData(c.path);
        EXPECT_EQ(got.isNull(), c.expected.isNull());
        EXPECT_EQ(got, c.expected);
    }
    xmlFreeDoc(unarchiver->indexXml());

    // A package right inside the theme folder: its two climbs would leave the theme.
    const QString shallow = theme + QStringLiteral("/Shallow.webtemplate");
    testsupport::writeFile(shallow + QStringLiteral("/index.xml"), currentIndex(QStringLiteral("shallow")));
    Ref<KRAXMLUnarchiver> shallowReader = reader->createUnarchiverFromPath(shallow, nullptr, nullptr);
    ASSERT_NE(shallowReader, nullptr);
    EXPECT_TRUE(shallowReader->pathForLoadingDocumentData(QStringLiteral("../x/photo.jpg")).isNull());
    xmlFreeDoc(shallowReader->indexXml());
}

TEST(RZDomainUnarchiverDOMTest, ATemplateAnswersItsFirstSiteNodeOrNothing)
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    QTemporaryDir folder;
    const QString withSite = folder.filePath(QStringLiteral("Site.webtemplate"));
    testsupport::writeFile(withSite + QStringLiteral("/index.xml"),
        QStringLiteral("<rz:template %1 rz:version=\"92008102400\"><rz:site kra:ID=\"s1\" kr:name=\"Travel\"/></rz:template>")
            .arg(QString::fromLatin1(kNamespaces))
            .toUtf8());
    const QString withoutSite = folder.filePath(QStringLiteral("Empty.webtemplate"));
    testsupport::writeFile(withoutSite + QStringLiteral("/index.xml"),
        QStringLiteral("<rz:template %1 rz:version=\"92008102400\"><rz:other/></rz:template>")
            .arg(QString::fromLatin1(kNamespaces))
            .toUtf8());
    const QString tooOld = folder.filePath(QStringLiteral("Old.webtemplate"));
    testsupport::writeFile(tooOld + QStringLiteral("/index.xml"),
        QStringLiteral("<rz:template %1 rz:version=\"62005071918\"><rz:site kra:ID=\"s1\" kr:name=\"Old\"/></rz:template>")
            .arg(QString::fromLatin1(kNamespaces))
            .toUtf8());

    Ref<RZDocumentUnarchiverDOM> reader = RZDocumentUnarchiverDOM::create();
    KRAVersion version = 0;
    Ref<RZNodeModel> site = reader->createTemplateFromFile(withSite, KREDataManager::create().get(), nullptr, &version, false);
    ASSERT_NE(site, nullptr);
    EXPECT_NE(objectCast<RZSiteModel>(site.get()), nullptr);
    EXPECT_EQ(site->name(), QStringLiteral("Travel"));
    EXPECT_EQ(version, RZCurrentDocumentVersion);

    EXPECT_EQ(reader->createTemplateFromFile(withoutSite, KREDataManager::create().get(), nullptr, nullptr, false), nullptr);
    EXPECT_EQ(reader->createTemplateFromFile(tooOld, KREDataManager::create().get(), nullptr, nullptr, false), nullptr);
}

TEST(RZDomainUnarchiverDOMTest, AnEntryPageIsReadOnlyFromATemplateOfTheParentClass)
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Modern.webtheme/English.lproj/Travel.webtemplate"));
    testsupport::writeFile(package + QStringLiteral("/index.xml"),
        QStringLiteral("<rz:template %1 rz:version=\"92008102400\"><rz:site kra:ID=\"s1\" kr:name=\"Trip\"/></rz:template>")
            .arg(QString::fromLatin1(kNamespaces))
            .toUtf8());
    RZThemeTemplates::setInstance(RZThemeTemplates::createWithThemesFolder(folder.path()));
    Ref<RZDomainUnarchiverDOM> reader = RZDomainUnarchiverDOM::create();
    const Ref<KREDataManager> manager = KREDataManager::create();

    EXPECT_EQ(reader->createSeriesPageFromTemplate(QStringLiteral("Travel.webtemplate"), QStringLiteral("Modern"),
                  manager.get(), nullptr, RZPageModel::staticClass(), nullptr),
        nullptr);
    EXPECT_EQ(reader->errors(), nullptr) << "another class is no error";

    KRAVersion version = 0;
    const Ref<RZNodeModel> site = reader->createSeriesPageFromTemplate(QStringLiteral("Travel.webtemplate"),
        QStringLiteral("Modern"), manager.get(), nullptr, RZSiteModel::staticClass(), &version);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->name(), QStringLiteral("Trip"));
    EXPECT_EQ(version, RZCurrentDocumentVersion);

    EXPECT_EQ(reader->createSeriesPageFromTemplate(QStringLiteral("Missing.webtemplate"), QStringLiteral("Modern"),
                  manager.get(), nullptr, RZSiteModel::staticClass(), nullptr),
        nullptr);
    RZThemeTemplates::setInstance(nullptr);
}

TEST(RZDomainUnarchiverDOMTest, TheThemeAroundAPathEndsAtItsFirstThemeFolder)
{
    struct Case {
        QString path;
        QString theme;
    };
    const std::vector<Case> cases{
        {QStringLiteral("/t/Modern.webtheme/Contents/Blog.webtemplate"), QStringLiteral("/t/Modern.webtheme")},
        {QStringLiteral("/t/A.webtheme/B.webtheme/x"), QStringLiteral("/t/A.webtheme")},
        {QStringLiteral("/t/Domain.sites2"), QStringLiteral("/t/Domain.sites2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RZDocumentUnarchiverDOM::containingThemePathFromPath(c.path), c.theme) << c.path.toStdString();
}
