// The storage's factories of placeholders, camera and link pictures and the search field.

#include "RZDrawableStorage.h"

#include "RZCamera.h"
#include "RZImageBinaryAdditions.h"
#include "RZMediaInfo.h"
#include "RZSearchFieldInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"

#include "KRRFilteredImage.h"
#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KREDataManager.h"
#include "KRUAssert.h"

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

Ref<KRDDrawableInfo> RZDrawableStorage::imageCaptureDrawable(KREDataManager* dataManager) const
{
    const RZCamera& camera = RZCamera::sharedCamera();
    const bool wide = camera.didDetermineFormat() && camera.isWideFormat();
    return pProgramImageDrawable(QStringLiteral("transparent"), QStringLiteral("gif"), 2, false, dataManager, nullptr,
                                 Size::make(wide ? 400 : 300, 225));
}

Ref<KRDDrawableInfo> RZDrawableStorage::sonarelLinkDrawable(KREDataManager* dataManager) const
{
    if (!dataManager) {
        KRU_FAIL("Data manager is nil!");
        return nullptr;
    }
    Ref<KRDDrawableInfo> drawable
        = pProgramImageDrawable(QStringLiteral("link_arrow"), QStringLiteral("png"), 117, false, dataManager, nullptr,
                                std::nullopt);
    if (!drawable)
        KRU_FAIL("Could not created filtered image drawable");
    return drawable;
}

Ref<KRDDrawableInfo> RZDrawableStorage::glintcastLinkDrawable(KREDataManager* dataManager) const
{
    if (!dataManager) {
        KRU_FAIL("Data manager is nil!");
        return nullptr;
    }
    // Text flowing past the link keeps its distance on the link's side.
    const Ref<MutableDictionary> overrides = MutableDictionary::make();
    overrides->setObject(KRWPExternalTextWrap::make(1, true, false, 1, 0, 0, 12, 0.5f), KRWPExternalTextWrapProperty());
    Ref<KRDDrawableInfo> drawable = pProgramImageDrawable(QStringLiteral("link_glintcast"), QStringLiteral("png"), 117,
                                                          false, dataManager, overrides.get(), std::nullopt);
    if (!drawable)
        KRU_FAIL("Could not created filtered image drawable");
    return drawable;
}
