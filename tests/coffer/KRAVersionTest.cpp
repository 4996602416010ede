#include "KRAVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(KRAVersionTest, StoringDropsTheGenerationBelowSeven)
{
    const struct {
        KRAVersion version;
        KRAVersion stored;
    } cases[] = {{92008102400ULL, 92008102400ULL}, {72007061400ULL, 72007061400ULL}, {62005112100ULL, 2005112100ULL},
                 {52004102100ULL, 2004102100ULL},  {69999999999ULL, 9999999999ULL},  {70000000000ULL, 70000000000ULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(kraxmlDowngradeDocumentVersion(c.version), c.stored);
    }
}

TEST(KRAVersionTest, ReadingAddsTheGeneration)
{
    const struct {
        KRAVersion stored;
        KRAVersion version;
    } cases[] = {{2004102100ULL, 52004102100ULL},
                 {2004102101ULL, 62004102101ULL},
                 {2005112100ULL, 62005112100ULL},
                 {72007061400ULL, 72007061400ULL},
                 {60000000000ULL, 60000000000ULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(kraxmlUpgradeDocumentVersion(c.stored), c.version);
    }
    for (KRAVersion version : {KRA05DocumentVersion, KRA06ArchivedVersions.documentVersion,
                               KRA07ArchivedVersions.documentVersion, KRACurrentArchivedVersions.documentVersion})
        EXPECT_EQ(kraxmlUpgradeDocumentVersion(kraxmlDowngradeDocumentVersion(version)), version);
}

} // namespace
