#include "RZMediaGridInfo.h"

#include "RZArchivingTestSetup.h"
#include "RZDrawableStorage.h"
#include "RZMediaGridStyleAdditions.h"
#include "RZNodeTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageLayoutTestSupport.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDMediaGridStyle.h"
#include "KRDMediaStreamImageEntryInfo.h"
#include "KRDMutableArrayMediaStream.h"
#include "KRRImageBinary.h"
#include "KRSStylesheet.h"
#include "KRAppDocument.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRUUndoManager.h"

#include "Bundle.h"
#include "IndexSet.h"
#include "Number.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

/// A page of a site document with the default styles, whose data manager keeps pictures.
class GridDocumentPage {
public:
    explicit GridDocumentPage(bool inDocument = true)
    {
        archivetest::ensureSiteArchiving();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        model->undo().disableUndoRegistration();
        sheet = inDocument ? KRSStylesheet::make(model.get()) : KRSStylesheet::make();
        createAllDefaultGraphicStyles(*sheet, false);
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }

    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

Size gridResourceSize(const QString& name)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QImage image(bundle ? bundle->pathForResource(name, QStringLiteral("tiff")) : QString());
    return image.isNull() ? Size() : Size::make(image.width(), image.height());
}

QString sampleName(const KRDMediaGridInfo& grid, std::uint32_t index)
{
    auto* entry = dynamic_cast<KRDMediaStreamImageEntryInfo*>(grid.entryAtIndex(index));
    KREData* data = entry && entry->imageBinary() ? entry->imageBinary()->data() : nullptr;
    return data ? data->displayName() : QString();
}

} // namespace

TEST(RZMediaGridInfoTest, ThePlaceholderGridHoldsOneCaptionedSampleRowAsWideAsTheBody)
{
    for (const int columns : {3, 4, 1}) {
        SCOPED_TRACE(columns);
        GridDocumentPage page;
        defaultGraphicStyle(*page.sheet, 8)->setValue(Number::fromInt(columns), KRDColumnCountProperty);
        const Ref<RZMediaGridInfo> grid = objectCast<RZMediaGridInfo>(page.storage().placeholderMediaGridDrawable());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->columnCount(), std::uint32_t(columns));
        ASSERT_EQ(grid->entryCount(), std::uint32_t(columns));
        ASSERT_EQ(grid->stream()->entryCount(), std::uint32_t(columns));
        for (int i = 0; i < columns; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sampleName(*grid, i), i % 2 == 0 ? QStringLiteral("placeholder-portrait.tiff")
                                                       : QStringLiteral("placeholder-landscape.tiff"));
            EXPECT_EQ(grid->entryAtIndex(i)->descriptionString(), QStringLiteral("Caption"));
        }
        EXPECT_TRUE(grid->isPlaceholder());
        const Size body = page.page->pageInfo()->mainBodySize();
        EXPECT_EQ(grid->naturalSize(), body);
        EXPECT_EQ(grid->size(), body);
        EXPECT_TRUE(grid->sizesLocked());
        EXPECT_FALSE(grid->aspectRatioLocked());
        EXPECT_EQ(grid->relativeGeometry()->position(), Point::zero());
        ASSERT_TRUE(grid->style());
        EXPECT_EQ(grid->style()->parentIdentifier(), KRDMediaGridStyle::defaultStyleIdentifier());
        EXPECT_TRUE(dynamic_cast<KRDMediaGridStyle*>(grid->style()));

        page.storage().addDrawable(grid.get(), 1, nullptr);
        EXPECT_EQ(grid->storage(), &page.storage());
        EXPECT_EQ(grid->style()->stylesheet(), page.sheet.get());
    }
    EXPECT_GT(gridResourceSize(QStringLiteral("placeholder-portrait")).height,
              gridResourceSize(QStringLiteral("placeholder-portrait")).width);
    EXPECT_GT(gridResourceSize(QStringLiteral("placeholder-landscape")).width,
              gridResourceSize(QStringLiteral("placeholder-landscape")).height);
}

TEST(RZMediaGridInfoTest, APlaceholderPageOutsideItsDocumentUsesTheDocumentOfItsTree)
{
    GridDocumentPage loose(false);
    ASSERT_FALSE(loose.storage().document());
    EXPECT_FALSE(loose.storage().placeholderMediaGridDrawable()) << "nobody to keep its pictures";

    loose.model->append(loose.page);
    const Ref<RZMediaGridInfo> grid = objectCast<RZMediaGridInfo>(loose.storage().placeholderMediaGridDrawable());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->entryCount(), 3u);
    auto* entry = dynamic_cast<KRDMediaStreamImageEntryInfo*>(grid->entryAtIndex(0));
    ASSERT_TRUE(entry && entry->imageBinary() && entry->imageBinary()->data());
    EXPECT_EQ(entry->imageBinary()->data()->manager(), loose.document->dataManager());
}

TEST(RZMediaGridInfoTest, RealPicturesReplaceTheSamplesWhichComeBackWhenTheGridIsEmptied)
{
    GridDocumentPage page;
    const Ref<RZMediaGridInfo> grid = objectCast<RZMediaGridInfo>(page.storage().placeholderMediaGridDrawable());
    ASSERT_TRUE(grid && grid->isPlaceholder());
    const Ref<KRRImageBinary> picture = KRRImageBinary::imageBinaryFromFile(
        QPProgramBundle()->pathForResource(QStringLiteral("RZIconForthcoming"), QStringLiteral("tiff")),
        *page.document->dataManager());
    ASSERT_TRUE(picture);
    EXPECT_EQ(grid->insertPasteboardObjects(*Array::make({picture}), 0), 1u);
    EXPECT_FALSE(grid->isPlaceholder());
    ASSERT_EQ(grid->entryCount(), 1u);
    EXPECT_EQ(sampleName(*grid, 0), QStringLiteral("RZIconForthcoming.tiff"));
    EXPECT_EQ(grid->stream()->entryCount(), 1u);

    // Emptied of the real picture, the grid shows its samples again.
    grid->removeEntriesAtIndexes(*IndexSet::fromIndex(0));
    EXPECT_TRUE(grid->isPlaceholder());
    ASSERT_EQ(grid->entryCount(), 3u);
    EXPECT_EQ(sampleName(*grid, 0), QStringLiteral("placeholder-portrait.tiff"));
    EXPECT_EQ(grid->entryAtIndex(1)->descriptionString(), QStringLiteral("Caption"));
}

TEST(RZMediaGridInfoTest, AGridInARegionTakesTheRegionsWidthWhenItFits)
{
    struct Case {
        const char* name;
        float gridWidth;
        float regionWidth;
        float expected;
    };
    // Three columns at spacing 0.2 need 50 × 1.2 × 3 + 12 = 192.
    const Case cases[] = {
        {"wider than the region: narrowed", 800, 700, 700},
        {"narrower than the region: kept", 300, 700, 300},
        {"the region below the grid's minimum: kept", 800, 150, 800},
        {"the region just above the minimum: narrowed to it", 800, 193, 193},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        pagelayouttest::Page page = pagelayouttest::makePage();
        page.engine->autoLayoutPageToFitRegions();
        RZPageRegionDrawablesContainer& header = page.region(RZHeaderLayerType);
        header.setFrame(Rect::make(header.frame().origin, Size::make(test.regionWidth, 300)));
        const Ref<KRDMediaGridStyle> style = defaultMediaGridStyle();
        const Ref<KRDMutableArrayMediaStream> stream = KRDMutableArrayMediaStream::initWithStylesheet(nullptr);
        const Size size = Size::make(test.gridWidth, 120);
        const Ref<KRDAffineGeometry> geometry
            = KRDAffineGeometry::create(size, size, false, false, Point::zero(), 0, false, false);
        const Ref<RZMediaGridInfo> grid = RZMediaGridInfo::initWithStream(stream.get(), Range(), geometry.get(), style.get());
        ASSERT_TRUE(grid);
        EXPECT_NEAR(grid->minimumWidth(), 192, 0.001);
        header.constrainDrawableToRegion(*grid, true);
        EXPECT_FLOAT_EQ(grid->size().width, test.expected);
        EXPECT_EQ(grid->size().height, 120) << "the height is kept";
    }
}
