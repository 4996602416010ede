#include "KRDAlignmentGuideInfo.h"

#include "KRDLayerInfo.h"

#include "TessaryArchiveTestSupport.h"

#include "ScopedLogLevel.h"

#include "KRACommon.h"

#include "MutableSet.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A written vertical guide at 120 with its two attributes replaced by the ones given.
QByteArray guideDocument(const char* attributes)
{
    QByteArray text = tessarytest::writeArchivedObject(*KRDAlignmentGuideInfo::verticalGuideWithOffset(120),
                                                       "alignment-guide", 92008102400ULL);
    const QByteArray written = "kr:offset=\"120\" kr:orientation=\"vertical\"";
    EXPECT_TRUE(text.contains(written)) << text.toStdString();
    return text.replace(written, attributes);
}

} // namespace

TEST(KRDAlignmentGuideInfoTest, AGuideWritesItsOffsetAndOrientationAndReadsBackEqual)
{
    tessarytest::ensureTessaryArchiving();
    for (const Ref<KRDAlignmentGuideInfo>& guide :
         {KRDAlignmentGuideInfo::verticalGuideWithOffset(120), KRDAlignmentGuideInfo::horizontalGuideWithOffset(-7)}) {
        SCOPED_TRACE(guide->type());
        const QByteArray text = tessarytest::writeArchivedObject(*guide, "alignment-guide", 92008102400ULL);
        EXPECT_TRUE(text.contains(guide->type() ? "kr:orientation=\"vertical\"" : "kr:orientation=\"horizontal\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QByteArray("kr:offset=\"") + QByteArray::number(guide->offset()) + "\""));
        const Ref<KRDAlignmentGuideInfo> read = tessarytest::readArchived<KRDAlignmentGuideInfo>(text);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(guide.get()));
        EXPECT_EQ(read->layer(), nullptr);
        EXPECT_EQ(read->storage(), nullptr);
    }
}

TEST(KRDAlignmentGuideInfoTest, ReadingWithoutOffsetDefaultsAndWithoutAUsableOrientationGivesNone)
{
    tessarytest::ensureTessaryArchiving();
    struct Case {
        const char* name;
        const char* attributes;
        bool read;
        int type;
        int offset;
        std::vector<const char*> logged;
    };
    const Case cases[] = {
        {"vertical at 120", "kr:offset=\"120\" kr:orientation=\"vertical\"", true, 1, 120, {}},
        {"no offset", "kr:orientation=\"horizontal\"", true, 0, 0, {"didn't find offset property for alignment guide"}},
        {"an offset that is no number", "kr:offset=\"ten\" kr:orientation=\"vertical\"", true, 1, 0,
         {"didn't find offset property"}},
        {"orientation in another case", "kr:offset=\"5\" kr:orientation=\"Vertical\"", false, 0, 0,
         {"value Vertical for orientation of alignment guide", "could not get orientation of alignment guide"}},
        {"no orientation", "kr:offset=\"5\"", false, 0, 0, {"could not get orientation of alignment guide"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Warnings are level 10.
        ScopedLogLevel everything(10);
        testsupport::CapturedLog log;
        const Ref<KRDAlignmentGuideInfo> guide
            = tessarytest::readArchived<KRDAlignmentGuideInfo>(guideDocument(testCase.attributes));
        ASSERT_EQ(bool(guide), testCase.read);
        if (guide) {
            EXPECT_EQ(guide->type(), testCase.type);
            EXPECT_EQ(guide->offset(), testCase.offset);
        }
        const QString messages = log.messages().join('\n');
        for (const char* expected : testCase.logged)
            EXPECT_TRUE(messages.contains(QString::fromUtf8(expected))) << messages.toStdString();
        if (testCase.logged.empty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.toStdString();
        }
    }
}

TEST(KRDAlignmentGuideInfoTest, GuidesOfOneTypeAndOffsetAreEqualAndALayerKeepsOne)
{
    const Ref<KRDAlignmentGuideInfo> a = KRDAlignmentGuideInfo::horizontalGuideWithOffset(40);
    const Ref<KRDAlignmentGuideInfo> b = KRDAlignmentGuideInfo::horizontalGuideWithOffset(40);
    const Ref<KRDAlignmentGuideInfo> vertical = KRDAlignmentGuideInfo::verticalGuideWithOffset(40);
    const Ref<KRDAlignmentGuideInfo> elsewhere = KRDAlignmentGuideInfo::horizontalGuideWithOffset(41);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(vertical.get()));
    EXPECT_FALSE(a->isEqual(elsewhere.get()));
    EXPECT_EQ(a->hash(), vertical->hash()) << "all guides of a class hash alike";
    EXPECT_EQ(KRDAlignmentGuideInfo::make()->type(), 0);
    EXPECT_EQ(KRDAlignmentGuideInfo::make()->offset(), 0);

    const Ref<KRDLayerInfo> layer = KRDLayerInfo::make();
    layer->addGuide(*a);
    layer->addGuide(*vertical);
    layer->addGuide(*b);
    EXPECT_EQ(layer->guides()->count(), 2u);
}
