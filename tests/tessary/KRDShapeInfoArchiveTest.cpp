#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"
#include "KRWPLayoutStyle.h"

#include "TessaryArchiveTestSupport.h"

#include "Array.h"
#include "MutableArray.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(KRDShapeInfoArchiveTest, Explore)
{
    tessarytest::ensureTessaryArchiving();
    KRSInitArchivingClassToElementNameMappings();
    Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    Ref<KRSStyle> style = sheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr, false);
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size{100, 50}, Size{100, 50}, true, false, Point{10, 20}, 0, false, false);
    Ref<KRDShapeInfo> shape = KRDShapeInfo::shapeInfoWithGeometry(geometry.get(), style.get());
    ASSERT_TRUE(shape);
    Ref<MutableArray> both = MutableArray::make({sheet, shape});
    const QByteArray text = tessarytest::writeArchivedObject(*both, "array", 92008102400ULL);
    std::fprintf(stderr, "%s\n", text.constData());
    Ref<Array> read = tessarytest::readArchived<Array>(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), 2u);
    Ref<KRDShapeInfo> line = KRDShapeInfo::lineInfoWithHead(Point{100, 0}, Point{0, 0}, style.get());
    ASSERT_TRUE(line);
    std::fprintf(stderr, "%s\n", tessarytest::writeArchivedObject(*line, "shape", 92008102400ULL).constData());
}
