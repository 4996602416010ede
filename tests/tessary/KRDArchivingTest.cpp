#include "KRDArchiving.h"

#include "KRDAffineGeometry.h"
#include "KRDImageInfoDowngrader.h"
#include "KRDMediaGridInfo.h"
#include "KRDMediaGridPasteboardEntry.h"
#include "KRDMediaInfo.h"
#include "KRDMovieMedia.h"
#include "KRDMutableArrayMediaStream.h"
#include "KRDObsoleteLineInfo.h"
#include "KRDShapeInfo.h"
#include "KRDStickyNoteInfo.h"
#include "KRRArchiving.h"
#include "KRRImageBinary.h"
#include "TessaryArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <cstdlib>

TEST(KRDArchivingTest, ReadNamesAliasesAndReferencesFindTheirClasses)
{
    tessarytest::ensureTessaryArchiving();
    struct Case {
        const char* name;
        const Class* cls;
    };
    const Case cases[] = {
        {"shape", &KRDShapeInfo::staticClass()},
        {"shape-ref", &KRDShapeInfo::staticClass()},
        {"line", &KRDShapeInfo::staticClass()},
        {"image", &KRDMediaInfo::staticClass()},
        {"media", &KRDMediaInfo::staticClass()},
        {"movie-media", &KRDMovieMedia::staticClass()},
        {"geometry", &KRDAffineGeometry::staticClass()},
        {"binary", &KRRImageBinary::staticClass()},
        {"sticky-note", &KRDStickyNoteInfo::staticClass()},
        {"picture-matrix", &KRDMediaGridInfo::staticClass()},
        {"RZArrayImageStream", &KRDMutableArrayMediaStream::staticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kraxmlClassForName(c.name), c.cls);
    }
}

TEST(KRDArchivingTest, OlderDocumentsGetTheNamesTheirReadersKnow)
{
    tessarytest::ensureTessaryArchiving();
    struct Case {
        const Class* cls;
        KRAVersion version;
        const char* name;
    };
    const Case cases[] = {
        {&KRDMovieMedia::staticClass(), 72006071099ULL, "media"},
        {&KRDMovieMedia::staticClass(), 72006071100ULL, "movie-media"},
        {&KRDImageInfoDowngrader::staticClass(), 72006071099ULL, "image"},
        {&KRDImageInfoDowngrader::staticClass(), 72006071100ULL, "media"},
        // Notes exist from 62005061300 on; the seventh generation names them anew.
        {&KRDStickyNoteInfo::staticClass(), 62005061300ULL, "KRDStickyNoteInfo"},
        {&KRDStickyNoteInfo::staticClass(), 69999999999ULL, "KRDStickyNoteInfo"},
        {&KRDStickyNoteInfo::staticClass(), 70000000000ULL, "sticky-note"},
        {&KRDObsoleteLineInfo::staticClass(), 92008070799ULL, "line"},
        {&KRDMediaGridPasteboardEntry::staticClass(), 92008102400ULL, "picture-stream-entry"},
        {&KRDShapeInfo::staticClass(), 62005042600ULL, "shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name().toStdString() + " at " + std::to_string(c.version));
        const char* name = kraxmlNameForClassInVersion(*c.cls, c.version);
        ASSERT_TRUE(name);
        EXPECT_STREQ(name, c.name);
    }
    EXPECT_FALSE(kraxmlDowngradeNameForClass(KRDObsoleteLineInfo::staticClass(), 92008070800ULL));
}

TEST(KRDArchivingTest, TheOldAttachmentNamespaceIsMadeAndASecondRegistrationRaises)
{
    tessarytest::ensureTessaryArchiving();
    ASSERT_TRUE(KRDObsoleteDrawableAttachmentNamespace);
    EXPECT_STREQ(reinterpret_cast<const char*>(KRDObsoleteDrawableAttachmentNamespace->prefix), "mw");
    EXPECT_STRNE(reinterpret_cast<const char*>(KRDObsoleteDrawableAttachmentNamespace->href), KeyrackNamespaceURI);
    EXPECT_THROW(KRDInitArchivingClassToElementNameMappings(true), Exception);
    EXPECT_EQ(kraxmlClassForName("line"), &KRDShapeInfo::staticClass()) << "the refused call changed nothing";
}

TEST(KRDArchivingDeathTest, WithoutTheMediaGridRawImagesAreMediaAndGridsUnknown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!KRAHasBeenInitialized())
                KRAInit();
            KRRInitArchivingClassToElementNameMappings(true);
            KRDInitArchivingClassToElementNameMappings(false);
            const bool known = kraxmlClassForName("picture-matrix") != nullptr;
            const bool rawIsMedia = kraxmlClassForName("raw-image") == &KRDMediaInfo::staticClass();
            std::exit(!known && rawIsMedia ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
