#include "QPBundleResourceException.h"
#include "QPBundleResourceManager.h"
#include "QPBundleResourcePackage.h"
#include "QPBundleResourcePackageEntry.h"

#include "KRUZipArchive.h"
#include "KRUCryptoKey.h"
#include "KRUZipArchiveOutputStream.h"

#include "Bundle.h"
#include "Data.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

/// A bundle folder holding "P.zip" (the entries "a.xml", "broken.xml" and "b.txt") and "NotZip.zip",
/// which is no archive.
class QPBundleResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const Ref<KRUZipArchiveOutputStream> zip =
            KRUZipArchiveOutputStream::create(m_folder.filePath(QStringLiteral("P.zip")));
        addEntry(*zip, QStringLiteral("a.xml"), "<?xml version=\"1.0\"?><resource kind=\"a\"/>", true);
        addEntry(*zip, QStringLiteral("broken.xml"), "<resource>", false);
        addEntry(*zip, QStringLiteral("b.txt"), "plain text", false);
        zip->close();
        testsupport::writeFile(m_folder.filePath(QStringLiteral("NotZip.zip")), "this is not a zip archive");
        bundle = Bundle::withPath(m_folder.path());
        ASSERT_TRUE(bundle);
        manager = QPBundleResourceManager::createWithBundle(bundle);
    }

    static void addEntry(KRUZipArchiveOutputStream& zip, const QString& name, const QByteArray& bytes, bool deflated)
    {
        zip.beginEntryWithName(name, deflated, std::uint64_t(bytes.size()));
        zip.writeBuffer(bytes.constData(), std::uint32_t(bytes.size()));
    }

    QTemporaryDir m_folder;
    Ref<Bundle> bundle;
    Ref<QPBundleResourceManager> manager;
};

} // namespace

TEST_F(QPBundleResourceManagerTest, ResourceIsTheEntryOfItsPackage)
{
    const Ref<Data> text = manager->dataForResource(QStringLiteral("b"), QStringLiteral("txt"), QStringLiteral("P"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->bytes(), QByteArray("plain text"));

    xmlDocPtr document = manager->xmlDocumentForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("P"));
    ASSERT_NE(document, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(document);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "resource");
    EXPECT_EQ(manager->xmlDocumentForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("P")), document)
        << "the document is parsed once and kept";
    EXPECT_EQ(manager->dataForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("P"))->bytes(),
              QByteArray("<?xml version=\"1.0\"?><resource kind=\"a\"/>"));
}

TEST_F(QPBundleResourceManagerTest, FailuresRaiseNamedExceptions)
{
    struct Case {
        const char* name;
        std::function<void()> request;
        const char* exceptionName;
        const char* reasonStart;
    };
    const Case cases[] = {
        {"missing package",
         [&] { manager->dataForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("Q")); },
         "QPBundleResourcePackageNotFound", "Couldn't find bundle resource package named Q"},
        {"missing entry",
         [&] { manager->dataForResource(QStringLiteral("c"), QStringLiteral("xml"), QStringLiteral("P")); },
         "QPBundleResourcePackageEntryNotFoundError", "Entry c.xml not found in package P"},
        {"a package that is no zip archive",
         [&] { manager->dataForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("NotZip")); },
         "QPBundleResourcePackageZipError", "Zip error opening bundle resource package named NotZip (caught exception: "},
        {"an entry that is not well formed",
         [&] { manager->xmlDocumentForResource(QStringLiteral("broken"), QStringLiteral("xml"), QStringLiteral("P")); },
         "QPBundleResourcePackageUnknownError", "Unknown error creating xmlDocPtr (caught exception: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            row.request();
            ADD_FAILURE() << "no exception";
        } catch (const QPBundleResourceException& exception) {
            EXPECT_EQ(exception.name(), QString::fromUtf8(row.exceptionName));
            EXPECT_TRUE(exception.reason().startsWith(QString::fromUtf8(row.reasonStart)))
                << exception.reason().toStdString();
        }
    }
}

TEST_F(QPBundleResourceManagerTest, PackagesKeepTheirEntries)
{
    const Ref<KRUZipArchive> archive = KRUZipArchive::create(m_folder.filePath(QStringLiteral("P.zip")), false);
    const Ref<QPBundleResourcePackage> package = QPBundleResourcePackage::createWithZipArchive(archive);
    const Ref<QPBundleResourcePackageEntry> entry = package->entryWithName(QStringLiteral("a.xml"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(package->entryWithName(QStringLiteral("a.xml")), entry);
    EXPECT_EQ(package->entryWithName(QStringLiteral("absent")), nullptr) << "nothing, not an exception";
    EXPECT_EQ(entry->xmlDocument(), entry->xmlDocument());
}

TEST(QPBundleResourceManagerSharedTest, DisposingMakesTheNextInstanceNew)
{
    const Ref<QPBundleResourceManager> first = QPBundleResourceManager::instance();
    EXPECT_EQ(QPBundleResourceManager::instance(), first);
    EXPECT_THROW(first->dataForResource(QStringLiteral("a"), QStringLiteral("xml"), QStringLiteral("NoSuchPackage")),
                 QPBundleResourceException)
        << "the program ships no resource packages";
    QPBundleResourceManager::disposeInstance();
    const Ref<QPBundleResourceManager> second = QPBundleResourceManager::instance();
    EXPECT_NE(second, first);
    QPBundleResourceManager::disposeInstance();
}
