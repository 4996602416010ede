// The storage's factories of placeholders, camera and link pictures, the search field and the
// placeholder picture grid.

#include "RZDrawableStorage.h"

#include "RZCamera.h"
#include "RZDocumentModel.h"
#include "RZImageBinaryAdditions.h"
#include "RZMediaGridInfo.h"
#include "RZMediaInfo.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZSearchFieldInfo.h"
#include "RZStringAdditions.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaStreamEntryInfo.h"
#include "KRDMutableArrayMediaStream.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRAppDocument.h"

#include "KREDataManager.h"
#include "KRUAssert.h"

#include "Bundle.h"
#include "Document.h"
#include "MutableArray.h"
#include "MutableDictionary.h"

Ref<KRDDrawableInfo> RZDrawableStorage::searchFieldDrawable(Object* unused) const
{
    Q_UNUSED(unused);
    KRSStylesheet* sheet = stylesheet();
    if (!sheet)
        return nullptr;
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(119, *sheet, nullptr);
    if (!style)
        return nullptr;
    return RZSearchFieldInfo::createWithGeometry(nullptr, style.get());
}

Ref<KRDDrawableInfo> RZDrawableStorage::pProgramImageDrawable(const QString& name, const QString& type, int styleType,
                                                              bool replaceable, KREDataManager* dataManager,
                                                              const MutableDictionary* styleOverrides,
                                                              std::optional<Size> size) const
{
    KRSStylesheet* sheet = stylesheet();
    if (!sheet || !dataManager)
        return nullptr;
    const Ref<KRRImageBinary> binary = programResourceImageBinary(name, type, *dataManager);
    const Ref<KRRFilteredImage> image = binary ? KRRFilteredImage::create(binary.get(), dataManager) : nullptr;
    if (!image)
        return nullptr;
    const Size natural = binary->naturalImageSize();
    const Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(natural, size.value_or(natural), false, true, Point::zero(), 0, false, false);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(styleType, *sheet, styleOverrides);
    if (!geometry || !style)
        return nullptr;
    return RZMediaInfo::mediaInfoWithFilteredImage(image.get(), geometry.get(), style.get(), replaceable);
}

Ref<KRDDrawableInfo> RZDrawableStorage::imagePlaceholderDrawable(KREDataManager* dataManager) const
{
    return pProgramImageDrawable(QStringLiteral("RZIconForthcoming"), QStringLiteral("tiff"), 103, true, dataManager,
                                 nullptr, std::nullopt);
}

Ref<KRDDrawableInfo> RZDrawableStorage::moviePlaceholderDrawable(KREDataManager* dataManager) const
{
    KRSStylesheet* sheet = stylesheet();
    const Ref<Bundle> bundle = QPProgramBundle();
    const QString path = bundle ? bundle->pathForResource(QStringLiteral("RZMovieForthcoming"), QStringLiteral("mov")) : QString();
    if (!sheet || !dataManager || path.isEmpty())
        return nullptr;
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(103, *sheet, nullptr);
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    if (!style || !geometry)
        return nullptr;
    const Ref<RZMediaInfo> media
        = RZMediaInfo::initWithContentsOfFile(path, geometry.get(), style.get(), *dataManager, false);
    if (!media)
        return nullptr;
    const Ref<KRDAffineGeometry> placed = media->relativeGeometry();
    placed->setSizesLocked(false);
    media->setGeometry(*placed, false);
    return media;
}

Ref<KRDDrawableInfo> RZDrawableStorage::imageCaptureDrawable(KREDataManager* dataManager) const
{
    const RZCamera& camera = RZCamera::sharedCamera();
    const bool wide = camera.didDetermineFormat() && camera.isWideFormat();
    return pProgramImageDrawable(QStringLiteral("transparent"), QStringLiteral("gif"), 2, false, dataManager, nullptr,
                                 Size::make(wide ? 400 : 300, 225));
}

Ref<KRDDrawableInfo> RZDrawableStorage::pLinkDrawable(const QString& name, KREDataManager* dataManager,
                                                       const MutableDictionary* styleOverrides) const
{
    if (!dataManager) {
        KRU_FAIL("Data manager is nil!");
        return nullptr;
    }
    Ref<KRDDrawableInfo> drawable = pProgramImageDrawable(name, QStringLiteral("png"), 117, false, dataManager,
                                                          styleOverrides, std::nullopt);
    if (!drawable)
        KRU_FAIL("Could not created filtered image drawable");
    return drawable;
}

Ref<KRDDrawableInfo> RZDrawableStorage::sonarelLinkDrawable(KREDataManager* dataManager) const
{
    return pLinkDrawable(QStringLiteral("link_arrow"), dataManager, nullptr);
}

Ref<KRDDrawableInfo> RZDrawableStorage::glintcastLinkDrawable(KREDataManager* dataManager) const
{
    // Text flowing past the link keeps its distance on the link's side.
    const Ref<MutableDictionary> overrides = MutableDictionary::make();
    overrides->setObject(KRWPExternalTextWrap::make(1, true, false, 1, 0, 0, 12, 0.5f), KRWPExternalTextWrapProperty());
    return pLinkDrawable(QStringLiteral("link_glintcast"), dataManager, overrides.get());
}

KREDataManager* RZDrawableStorage::pPlaceholderDataManager() const
{
    if (auto* appDocument = objectCast<KRAppDocument>(document()))
        return appDocument->dataManager();
    // A page not yet in its document takes the document of the tree it is being put into.
    for (RZNodeModel* node = mPageModel ? mPageModel->parentNode() : nullptr; node; node = node->parentNode()) {
        if (auto* model = dynamic_cast<RZDocumentModel*>(node)) {
            auto* appDocument = dynamic_cast<KRAppDocument*>(model->document());
            return appDocument ? appDocument->dataManager() : nullptr;
        }
    }
    return nullptr;
}

Ref<KRDDrawableInfo> RZDrawableStorage::placeholderMediaGridDrawable() const
{
    KRSStylesheet* sheet = stylesheet();
    RZPageInfo* info = pageInfo();
    KREDataManager* dataManager = pPlaceholderDataManager();
    if (!sheet || !info || !dataManager)
        return nullptr;
    const Ref<KRDMutableArrayMediaStream> stream = KRDMutableArrayMediaStream::initWithStylesheet(sheet);
    const Size body = info->mainBodySize();
    const Ref<KRDAffineGeometry> geometry
        = KRDAffineGeometry::create(body, body, true, false, Point::zero(), 0, false, false);
    const Ref<KRDGraphicStyle> style = createChildOfDefaultGraphicStyleOfType(8, *sheet, nullptr);
    if (!geometry || !style)
        return nullptr;
    // The samples follow the column count the style inherits, which only a style in the
    // stylesheet resolves; nothing uses it yet, so the stylesheet's clean-up may take it back.
    sheet->addStyle(style.get());
    const Ref<RZMediaGridInfo> grid
        = RZMediaGridInfo::initWithStream(stream.get(), Range::make(0, stream->entryCount()), geometry.get(), style.get());
    if (!grid)
        return nullptr;
    // One sample row, portrait and landscape in turn.
    const Ref<MutableArray> samples = MutableArray::make();
    for (std::uint32_t i = 0; i < grid->columnCount(); ++i) {
        const QString name = i % 2 == 0 ? QStringLiteral("placeholder-portrait") : QStringLiteral("placeholder-landscape");
        if (const Ref<KRRImageBinary> binary = programResourceImageBinary(name, QStringLiteral("tiff"), *dataManager))
            samples->addObject(binary);
    }
    grid->insertPasteboardObjects(*samples, 0);
    const QString caption = programLocalizedString(QStringLiteral("Caption"));
    for (std::uint32_t i = 0; i < grid->entryCount(); ++i)
        grid->entryAtIndex(i)->setDescriptionString(caption);
    grid->setIsPlaceholder(true);
    return grid;
}
