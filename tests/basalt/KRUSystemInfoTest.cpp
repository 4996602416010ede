#include "KRUMemory.h"
#include "KRUSystem.h"
#include "KRUSystemInfo.h"

#include "KRULog.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

constexpr std::uint64_t MB = 1u << 20;


} // namespace

TEST(KRUSystemInfoTest, SystemVersionIsTheNewestBranch)
{
    EXPECT_EQ(GetSystemVersion(), 0x000A0005u);
    EXPECT_GT(KRUUptime(), 0.0);
    EXPECT_EQ(IsAltiVecAvailable(), IsAltiVecAvailable());
}

TEST(KRUSystemInfoTest, TextsFromTheSystemsAnswers)
{
    EXPECT_EQ(KRUSystemInfo::versionFromRelease(u"10.4.11"_s), u"10.4.11"_s);
    EXPECT_EQ(KRUSystemInfo::versionFromRelease(u"6.1.0-18-amd64"_s), u"6.1.0"_s);
    EXPECT_EQ(KRUSystemInfo::versionFromRelease(u"5.15"_s), u"5.15.0"_s);
    EXPECT_TRUE(KRUSystemInfo::versionFromRelease(u"unknown"_s).isNull());

    EXPECT_EQ(KRUSystemInfo::processorNameFromMachine(u"x86_64"_s), u"Intel"_s);
    EXPECT_EQ(KRUSystemInfo::processorNameFromMachine(u"i686"_s), u"Intel"_s);
    EXPECT_EQ(KRUSystemInfo::processorNameFromMachine(u"ppc64le"_s), u"PPC"_s);
    EXPECT_EQ(KRUSystemInfo::processorNameFromMachine(u"aarch64"_s), u"N/A"_s);

    EXPECT_EQ(KRUSystemInfo::macAddressFromText(u"0A:1b:2:33:44:FF\n"_s), u"0a:1b:02:33:44:ff"_s);
    EXPECT_TRUE(KRUSystemInfo::macAddressFromText(u"0a:1b:02:33:44"_s).isNull());
    EXPECT_TRUE(KRUSystemInfo::macAddressFromText(u"0a:1b:02:33:44:ff:00:11"_s).isNull());
    EXPECT_TRUE(KRUSystemInfo::macAddressFromText(u"0a:1b:02:33:44:zz"_s).isNull());

    // This machine's own answers have the same forms.
    const QString version = KRUSystemInfo::systemVersion();
    EXPECT_EQ(KRUSystemInfo::versionFromRelease(version), version);
    EXPECT_TRUE(QStringList({u"Intel"_s, u"PPC"_s, u"N/A"_s}).contains(KRUSystemInfo::processorName()));
    const QString address = KRUSystemInfo::primaryMacAddress();
    if (!address.isNull()) {
        EXPECT_EQ(KRUSystemInfo::macAddressFromText(address), address);
    }
}

TEST(KRUMemoryTest, FiguresOfAMachine)
{
    struct Case {
        std::uint64_t megabytes;
        std::uint64_t totalPages;
        std::uint64_t overheadPages;
    } cases[] = {
        {256, 65536, 49152},        // 75 %
        {512, 131072, 98304},       // still 75 % at exactly 512 MB
        {768, 196608, 98304},       // 50 %
        {2048, 524288, 157286},     // 30 %, truncated
        {6 * 1024, 1048576, 209715}, // counted as 4 GB, 20 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        const KRUMemoryFigures figures = KRUMemoryFigures::forMachine(c.megabytes * MB, 4096);
        EXPECT_EQ(figures.totalPages, c.totalPages);
        EXPECT_EQ(figures.overheadPages, c.overheadPages);
    }
    EXPECT_GT(KRUMemoryTotalPageCount(), 0u);
    EXPECT_GT(KRUMemoryEstimatedMemoryInMegabytes(), 0u);
    EXPECT_LE(KRUMemoryEstimatedMemoryInMegabytes(), KRUMemoryTotalPageCount() * 4096 / MB);
}

TEST(KRUMemoryTest, OpenAndImportLimits)
{
    ScopedLogLevel informational(100);
    struct Case {
        std::uint64_t megabytes;
        std::uint32_t cells;
        double bytesPerCell;
        bool open;
        bool import;
    } cases[] = {
        // below 512 MB the pages decide: 256 MB leaves 16384 pages, of which 45 % may be imported
        {256, 16384, 4096, true, false},
        {256, 16385, 4096, false, false},
        {256, 7372, 4096, true, true},
        {256, 7373, 4096, true, false},
        {512, 510000, 1, true, true},
        {512, 510001, 1, false, true},
        {768, 1000000, 1, true, true},
        {768, 1000001, 1, false, true},
        {1024, 1200000, 1, true, true},
        {1024, 1200001, 1, false, true},
        {6 * 1024, 510000, 1, true, true},
        {6 * 1024, 510001, 1, false, true},
        // 2 GB: 80 % of the 70 % left may be imported
        {2048, 1, 4096.0 * 293601, true, true},
        {2048, 1, 4096.0 * 293602, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.megabytes << " MB, " << c.cells << " cells");
        const KRUMemoryFigures figures = KRUMemoryFigures::forMachine(c.megabytes * MB, 4096);
        EXPECT_EQ(isThereEnoughMemory(figures, c.cells, c.bytesPerCell), c.open);
        EXPECT_EQ(isThereEnoughMemoryToImport(figures, c.cells, c.bytesPerCell), c.import);
    }

    CapturedLog log;
    const KRUMemoryFigures figures = KRUMemoryFigures::forMachine(768 * MB, 4096);
    EXPECT_FALSE(isThereEnoughMemory(figures, 1000001, 1));
    EXPECT_FALSE(isThereEnoughMemoryToImport(figures, 1000001, 4096));
    EXPECT_EQ(log.messages(),
              QStringList({u"Not enough memory to open a document with 1000001 cells on a machine with 768 MB of RAM"_s,
                           u"Not enough memory to import a document with 1000001 cells on a machine with 768 MB of RAM"_s}));
}

TEST(KRUMemoryDeathTest, IgnoringMemoryChecksAnswersYesForAnySize)
{
    // The switch is read once per process, so it is set in a fresh child before anything asks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UserDefaults::standard().setBool(true, u"IgnoreMemoryChecks"_s);
            const bool answers = ignoreMemoryChecks() && isThereEnoughMemory(0xFFFFFFFFu, 1e12)
                && isThereEnoughMemoryToImport(0xFFFFFFFFu, 1e12);
            UserDefaults::standard().removeObjectForKey(u"IgnoreMemoryChecks"_s);
            std::exit(answers && ignoreMemoryChecks() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Without the switch, a document of that size is refused here.
    if (!ignoreMemoryChecks() && KRUMemoryTotalPageCount() > 0) {
        CapturedLog log;
        EXPECT_FALSE(isThereEnoughMemoryToImport(0xFFFFFFFFu, 1e12));
    }
}
