#include "RZArchivingSetup.h"

#include "RZArchivingTestSetup.h"
#include "RZChildDocument.h"
#include "RZMediaGridInfo.h"
#include "RZMediaInfo.h"
#include "RZNavigationBarStyle.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZSiteModel.h"

#include "KRArchivingUtils.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KRDMutableArrayMediaStream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RZArchivingSetupTest, TheProgramsElementNamesAreRegisteredOnce)
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    EXPECT_NO_THROW(RZInitArchivingClassToElementNameMappings()) << "a second call registers nothing";

    struct Case {
        const char* name;
        const Class& cls;
    };
    const Case reading[] = {
        {"child-document", RZChildDocument::staticClass()},
        {"site", RZSiteModel::staticClass()},
        {"site-page", RZPageModel::staticClass()},
        {"page-style", RZPageStyle::staticClass()},
        {"navbar-style", RZNavigationBarStyle::staticClass()},
        {"image", RZMediaInfo::staticClass()},
        {"media", RZMediaInfo::staticClass()},
        {"picture-matrix", RZMediaGridInfo::staticClass()},
        {"attachment-placeholder", RZMediaInfo::staticClass()},
        {"attachment-movie-placeholder", RZMediaInfo::staticClass()},
        {"file", KREData::staticClass()},
        {"link-file", KREData::staticClass()},
    };
    for (const Case& c : reading)
        EXPECT_EQ(kraxmlClassForName(c.name), &c.cls) << c.name;
    EXPECT_STREQ(kraxmlNameForClass(RZPageModel::staticClass()), "site-page");
    EXPECT_STREQ(kraxmlNameForClass(RZSiteModel::staticClass()), "site");
    EXPECT_STREQ(kraxmlNameForClass(RZMediaInfo::staticClass()), "media");
    EXPECT_STREQ(kraxmlNameForClass(KRDMutableArrayMediaStream::staticClass()), "picture-stream");

    for (const char* name : {"table-vector-style", "table-cell-style", "picture-frame-group", "table-style", "table-style-ref"})
        EXPECT_TRUE(KRAXMLUnarchiver::isClassDeprecated(name)) << name;
    EXPECT_FALSE(KRAXMLUnarchiver::isClassDeprecated("site-page"));
}
