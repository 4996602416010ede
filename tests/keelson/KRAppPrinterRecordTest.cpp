#include "KRAppPrinterRecord.h"

#include "KRAppArchivingSetup.h"
#include "KeelsonTestSupport.h"

#include "KRACommon.h"
#include "KRAArchivingConfiguration.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "PrintInfo.h"
#include "Printer.h"
#include "PrintingSystem.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

namespace {

/// A printing system whose printers the test sets.
class PrinterRecordTestSystem : public PrintingSystem {
    TV_OBJECT(PrinterRecordTestSystem)
public:
    std::vector<Ref<Printer>> printerList() override { return printers; }
    Ref<Printer> genericPrinter() override { return nullptr; }
    std::vector<Ref<Paper>> userPapers() override { return {}; }
    std::vector<Ref<Printer>> printers;

protected:
    ~PrinterRecordTestSystem() override = default;
};

TV_DEFINE_CLASS(PrinterRecordTestSystem, PrintingSystem)

Ref<Printer> printerRecordTestPrinter(const char* identifier, const char* name)
{
    return Printer::create(QString::fromUtf8(identifier), QString::fromUtf8(name), false, {});
}

} // namespace

TEST(KRAppPrinterRecordTest, AStoredPrinterIsFoundByNameThenTypeThenTheSharedSettings)
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRAppInitArchivingClassToElementNameMappings();
    Ref<PrinterRecordTestSystem> system = makeRef<PrinterRecordTestSystem>();
    PrintingSystem::setCurrent(system.get());
    const Ref<Printer> sharedBefore = Ref<Printer>::retain(PrintInfo::sharedPrintInfo().printer());

    const QString package = keelsontest::temporaryFolder() + QStringLiteral("/Printer.sites2");
    {
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(package, KRACurrentArchivedVersions, KREDataManager::create(),
            KRASaveAsType, KRADirectoryPackageType);
        archiver->encodeObjectAsRootNodeNamed(printerRecordTestPrinter("ipp://office", "Office").get(), "document", KeyrackNamespace);
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
    }

    const Ref<Printer> renamed = printerRecordTestPrinter("ipp://office", "Office Laser");
    const Ref<Printer> office = printerRecordTestPrinter("ipp://elsewhere", "Office");
    const Ref<Printer> other = printerRecordTestPrinter("ipp://other", "Other");
    const Ref<Printer> fallback = printerRecordTestPrinter("ipp://shared", "Shared");
    struct Case {
        const char* name;
        std::vector<Ref<Printer>> printers;
        Printer* shared;
        Printer* expected;
    };
    const Case cases[] = {
        {"by name before type", {renamed, office}, fallback.get(), office.get()},
        {"by type", {other, renamed}, fallback.get(), renamed.get()},
        {"the shared settings' printer", {other}, fallback.get(), fallback.get()},
        {"nothing", {other}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system->printers = c.printers;
        PrintInfo::sharedPrintInfo().setPrinter(c.shared);
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::createFromPath(package, QStringLiteral("index.xml"), KREDataManager::create());
        ASSERT_TRUE(unarchiver);
        ASSERT_TRUE(unarchiver->rootNode());
        const Ref<Object> read = unarchiver->createObjectOfClass(&Printer::staticClass(), unarchiver->rootNode());
        EXPECT_EQ(read.get(), c.expected);
        xmlDocPtr index = unarchiver->indexXml();
        unarchiver = nullptr;
        xmlFreeDoc(index);
    }
    PrintInfo::sharedPrintInfo().setPrinter(sharedBefore.get());
    PrintingSystem::setCurrent(nullptr);
}
