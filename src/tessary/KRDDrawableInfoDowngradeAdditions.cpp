#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDCanvas.h"
#include "KRDDisplayCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDGraphicFrameDowgradeContainer.h"
#include "KRDGraphicStyle.h"
#include "KRDGroupInfo.h"
#include "KRDMediaInfo.h"
#include "KRDStyleDowngradeAdditions.h"

#include "KRAXMLArchiver.h"
#include "KRRCOWAffineTransform.h"
#include "KRRFilteredImage.h"
#include "KRRFrame.h"
#include "KRRGradient.h"
#include "KRRImageBinary.h"
#include "KRRShadow.h"
#include "KRRSmartStroke.h"
#include "KRRStroke.h"
#include "KRRUtility.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRUAssert.h"
#include "KRWPExternalTextWrap.h"
#include "KRDStylePropertyValue.h"

#include "BezierPath.h"
#include "BitmapImageRep.h"
#include "Bundle.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "Array.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Pasteboard.h"

#include <cmath>
#include <exception>

const QString kKRDDrawableDowngradeWarningCategory = QStringLiteral("KRDDrawableDowngradeWarningCategory");

namespace {

/// The first version whose drawables carry a geometry this library writes.
constexpr KRAVersion kKRDDowngradeImageFirstVersion = 62005051600ULL;
/// Smart strokes and picture frames are read from this version on.
constexpr KRAVersion kKRDGraphicFrameVersion = 70000000000ULL;
/// Advanced gradients are read from this version on.
constexpr KRAVersion kKRDAdvancedGradientVersion = 90000000000ULL;

constexpr std::uint32_t kTypeCodePDF = 0x50444620;  // 'PDF '
constexpr std::uint32_t kTypeCodePNGf = 0x504E4766; // 'PNGf'
constexpr std::uint32_t kTypeCodePNG = 0x504E4720;  // 'PNG '

/// The kind of the default image style (the style identifiers are the program's).
constexpr int kKRDImageGraphicStyleKind = 2;

// The warnings are localisation keys as stored: each apostrophe is the escape \U2019, which the
// library's strings show as a typographic apostrophe.
const QString kStrokeRemoved = QStringLiteral("Unsupported stroke styles were removed");
const QString kStrokeConverted = QStringLiteral("Unsupported stroke styles were converted to solid lines.");
const QString kFrameRemoved
    = QStringLiteral("Picture frames aren\\U2019t supported in the chosen file format and were removed.");
const QString kGradientImaged = QStringLiteral(
    "Advanced gradient fills aren\\U2019t supported in the chosen file format and were converted to images.");
const QString kSmartStrokeImaged
    = QStringLiteral("Unsupported stroke styles with shadow or reflection were converted to images.");
const QString kFrameImaged = QStringLiteral("Picture frames aren\\U2019t supported in the chosen file format. Picture "
                                            "frames that have shadow or reflection were converted to images.");
const QString kSmartStrokeGrouped = QStringLiteral(
    "Unsupported stroke styles that don\\U2019t mask objects were grouped with the object they were applied to.");
const QString kFrameGrouped = QStringLiteral("Picture frames aren\\U2019t supported in the chosen file format. Picture "
                                             "frames that don\\U2019t mask objects were grouped with the framed object.");

QString downgradeLocalized(const QString& key)
{
    Ref<Bundle> bundle = Bundle::forClass(KRDDrawableInfo::staticClass());
    return bundle ? bundle->localizedString(key, QString()) : key;
}

/// The geometry relative to the container's absolute one, when the container has one.
Ref<KRDAffineGeometry> relativeToContainer(Ref<KRDAffineGeometry> geometry, Object* container)
{
    auto* geometric = dynamic_cast<KRDGeometric*>(container);
    if (!geometric)
        return geometry;
    Ref<KRDAffineGeometry> containerGeometry = geometric->geometry();
    return containerGeometry ? geometry->geometryRelativeToGeometry(containerGeometry.get()) : geometry;
}

bool isEnabledShadow(const Object* value)
{
    const auto* shadow = objectCast<const KRRShadow>(value);
    return shadow && shadow->enabled();
}

bool isValue(const Object* value)
{
    return value && value != KRSStyle::nullValue();
}

} // namespace

float KRDDrawableInfo::downgradeImageRenderedAngleFromGeometry(const KRDAffineGeometry& geometry)
{
    float angle = std::fmod(geometry.angleInDegrees() + 45.0f, 360.0f);
    if (angle < 0)
        angle += 360.0f;
    if (angle <= 90)
        return 0;
    if (angle < 180)
        return 90;
    if (angle <= 270)
        return 180;
    return 270;
}

void KRDDrawableInfo::applyDowngradeImagingTransform(const AffineTransform& transform, float angle, bool horizontalFlip,
                                                     bool verticalFlip, KRDAffineGeometry& geometry)
{
    geometry.transformByRotateBy(transform, angle, horizontalFlip != geometry.horizontalFlip(),
                                 verticalFlip != geometry.verticalFlip());
}

void KRDDrawableInfo::applyDowngradeImagingTransform(const AffineTransform& transform, float angle, bool horizontalFlip,
                                                     bool verticalFlip)
{
    if (!m_relativeGeometry)
        return;
    // The imaging pose replaces only the cached absolute geometry; the relative one stays.
    Ref<KRDAffineGeometry> pose = objectCast<KRDAffineGeometry>(p_absoluteGeometry().copy());
    pose->setAspectRatioLocked(false);
    applyDowngradeImagingTransform(transform, angle, horizontalFlip, verticalFlip, *pose);
    m_geometry = pose;
}

AffineTransform KRDDrawableInfo::setupDowngradeImageGeometry()
{
    if (!m_relativeGeometry)
        return AffineTransform::identity();
    Ref<KRDAffineGeometry> placed = geometry();
    const Size natural = placed->naturalSize();
    if (natural.width == 0 || natural.height == 0)
        return AffineTransform::identity();
    const float rendered = downgradeImageRenderedAngleFromGeometry(*placed);
    Ref<KRDAffineGeometry> pose = KRDAffineGeometry::create(natural, placed->size(), false, false, Point{0, 0}, rendered,
                                                            placed->horizontalFlip(), placed->verticalFlip());
    if (!pose)
        return AffineTransform::identity();
    const std::optional<AffineTransform> pageToNatural = invert(placed->transform()->transformStruct());
    if (!pageToNatural)
        return AffineTransform::identity();
    const AffineTransform toPose = concat(*pageToNatural, pose->transform()->transformStruct());
    applyDowngradeImagingTransform(toPose, rendered - placed->angleInDegrees(), false, false);
    return invert(toPose).value_or(AffineTransform::identity());
}

void KRDDrawableInfo::resetDowngradeImageGeometry()
{
    p_dropGeometryCache();
}

Ref<KRDDrawableRep> KRDDrawableInfo::repForDowngradeImaging()
{
    return KRDDrawableRep::repWithDrawableInfo(preferredRepClass(), *this);
}

QByteArray KRDDrawableInfo::convertBitmapDataForTiffData(const QByteArray& tiffData, int type, const Dictionary* properties)
{
    Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(tiffData);
    return bitmap ? bitmap->representationUsingType(BitmapImageRep::FileType(type), properties) : QByteArray();
}

void KRDDrawableInfo::reportGraphicFrameDowngradeWarningOnInfo(KRDDrawableInfo* info, const QString& description,
                                                               KRAXMLArchiver& archiver)
{
    archiver.reportError(KRAXMLArchiver::exportWarningName(), downgradeLocalized(description), 0,
                         info ? Ref<Object>::retain(info) : nullptr, kKRDDrawableDowngradeWarningCategory);
}

Ref<KRDMediaInfo> KRDDrawableInfo::downgradeImageWithArchiver(KRAXMLArchiver& archiver, int type,
                                                              bool renderShadowAndReflection, bool renderFill,
                                                              bool drawsText)
{
    if (renderShadowAndReflection && !renderFill)
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("If shadow and reflection are rendered, so should fill"));

    Ref<KRDDisplayCanvas> canvas = KRDDisplayCanvas::initWithFrame(Rect::makeXYWH(0, 0, 100, 100));
    canvas->setUsesCompositor(false);
    canvas->setIsStatic(true);

    const Ref<KRSStyle> originalStyle = m_style;
    KRSStylesheet* downgradeSheet = nullptr;
    if (originalStyle && originalStyle->stylesheet())
        downgradeSheet = originalStyle->stylesheet()->overrideDowngradeStylesheetWithArchiver(archiver);

    Ref<KRSStyle> temporaryStyle;
    if (!(renderShadowAndReflection && renderFill) && originalStyle && downgradeSheet) {
        // The resolved values, with the looks left out set through the style, which knows how it
        // stores them (a graphic style keeps shadows among its filters).
        Ref<MutableDictionary> map = originalStyle->propertyMap();
        temporaryStyle = downgradeSheet->createStyleOfClass(originalStyle->objectClass(), QString(), QString(),
                                                            originalStyle->parentIdentifier(), map.get(), false);
        if (temporaryStyle) {
            if (!renderShadowAndReflection) {
                temporaryStyle->setValue(KRRShadow::nullShadow(), KRDShadowProperty);
                temporaryStyle->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDReflectionProperty);
            }
            if (!renderFill)
                temporaryStyle->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDFillProperty);
            m_style = temporaryStyle;
        }
    }

    Ref<MutableArray> turnedValues = MutableArray::make();
    Ref<KRDMediaInfo> media;
    std::exception_ptr failure;
    try {
        // A drawable without a placement has nothing to image.
        Ref<KRDAffineGeometry> placed = m_relativeGeometry ? geometry() : nullptr;
        const float rendered = placed ? downgradeImageRenderedAngleFromGeometry(*placed) : 0;
        const AffineTransform back = placed ? setupDowngradeImageGeometry() : AffineTransform::identity();

        if (placed && renderShadowAndReflection && m_style && downgradeSheet) {
            Ref<KRDAffineGeometry> remaining = objectCast<KRDAffineGeometry>(placed->copy());
            remaining->setAngleInDegrees(placed->angleInDegrees() - rendered);
            remaining->setHorizontalFlip(false);
            remaining->setVerticalFlip(false);
            if (KRSStyle* turned = krdRotateShadowsForGeometry(*m_style, *remaining, *downgradeSheet, *turnedValues))
                m_style = Ref<KRSStyle>::retain(turned);
        }

        Ref<KRDDrawableRep> rep = placed ? repForDowngradeImaging() : nullptr;
        if (rep) {
            rep->setDrawsText(drawsText);
            rep->updateRenderableTransforms();
            canvas->addDrawableRep(rep.get());

            QString pasteboardType;
            QString fileName;
            std::uint32_t typeCode = 0;
            if (type == 0) {
                pasteboardType = PasteboardType::PDF;
                fileName = QStringLiteral("imagedDrawable.pdf");
                typeCode = kTypeCodePDF;
            } else if (type == 1) {
                pasteboardType = PasteboardType::TIFF;
                fileName = QStringLiteral("imagedDrawable.png");
                typeCode = kTypeCodePNGf;
            } else {
                KRU_FAIL("Unsupported drawable imaging type");
            }

            Ref<KRRImageBinary> image;
            if (!pasteboardType.isNull()) {
                QByteArray data = KRDCanvas::imageDataOfType(pasteboardType, {rep}, *canvas);
                if (type == 1)
                    data = convertBitmapDataForTiffData(data, BitmapImageRep::PNG, nullptr);
                image = KRRImageBinary::unsharedImageBinaryWithData(data, fileName, typeCode, archiver.dataManager());
            }
            if (image) {
                Ref<KRRFilteredImage> filtered = KRRFilteredImage::create(image.get(), archiver.dataManager());
                const Rect bounds = transformRect(back, rep->erasableBounds());
                const Size imageSize = image->naturalImageSize();
                Ref<KRDAffineGeometry> imageGeometry = objectCast<KRDAffineGeometry>(placed->copy());
                imageGeometry->setSizesLocked(false);
                imageGeometry->setAspectRatioLocked(false);
                imageGeometry->setHorizontalFlip(false);
                imageGeometry->setVerticalFlip(false);
                imageGeometry->setAngleInDegrees(placed->angleInDegrees() - rendered);
                imageGeometry->setNaturalSize(imageSize);
                imageGeometry->setSize(imageSize);
                imageGeometry->setPosition(bounds.origin);
                if (archiver.documentVersion() < kKRDDowngradeImageFirstVersion)
                    raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
                imageGeometry = relativeToContainer(imageGeometry, geometricContainer());

                media = KRDMediaInfo::mediaInfoWithFilteredImage(
                    filtered.get(), imageGeometry.get(),
                    KRDGraphicStyle::defaultGraphicStyleIdentifier(kKRDImageGraphicStyleKind), downgradeSheet, false);
                if (KRSStyle* mediaStyle = media->style()) {
                    if (Ref<Object> wrap = valueForProperty(KRWPExternalTextWrapProperty()))
                        mediaStyle->setValue(wrap, KRWPExternalTextWrapProperty());
                    if (renderShadowAndReflection) {
                        mediaStyle->setValue(KRRShadow::nullShadow(), KRDShadowProperty);
                        mediaStyle->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDReflectionProperty);
                    } else if (originalStyle) {
                        if (Ref<Object> shadow = originalStyle->valueForProperty(KRDShadowProperty); isValue(shadow.get()))
                            mediaStyle->setValue(shadow, KRDShadowProperty);
                        if (Ref<Object> reflection = originalStyle->valueForProperty(KRDReflectionProperty);
                            isValue(reflection.get()))
                            mediaStyle->setValue(reflection, KRDReflectionProperty);
                    }
                }
                media->setOpenInNewWindow(m_openInNewWindow);
                media->setURL(m_url);
                media->setName(m_name);
                media->setIsLocked(isLocked(), false);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }

    m_style = originalStyle;
    if (temporaryStyle && !renderShadowAndReflection)
        downgradeSheet->removeStyle(temporaryStyle.get());
    for (std::size_t i = 0; i < turnedValues->count(); ++i)
        if (auto* value = objectCast<KRDStylePropertyValue>(turnedValues->objectAtIndex(i).get()))
            value->restoreValue();
    resetDowngradeImageGeometry();
    if (failure) {
        media = nullptr;
        std::rethrow_exception(failure);
    }
    return media;
}

QImage KRDDrawableInfo::downgradeImageForFrameStroke(KRRFrame* frame, Point* origin)
{
    if (!origin) {
        KRU_FAIL("origin is not optional");
        return QImage();
    }
    *origin = Point{0, 0};
    if (!frame || !m_relativeGeometry)
        return QImage();
    Ref<KRDAffineGeometry> placed = geometry();
    const Point pageOrigin = placed->position();
    const Rect rect = Rect{Point{0, 0}, naturalSize()};
    if (!frame->willRenderForRect(rect, *placed->transform()))
        return QImage();
    placed->setPosition(Point{0, 0});
    const Rect frameBounds = frame->boundsOfBaseRect(rect, *placed->transform());
    const int width = std::max(1, int(std::ceil(frameBounds.size.width)));
    const int height = std::max(1, int(std::ceil(frameBounds.size.height)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    placed->setPosition(Point{-frameBounds.origin.x, -frameBounds.origin.y});
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->saveGState();
        // Flipped: the frame draws in page coordinates, whose y grows downwards.
        context->translateCTM(0, float(height));
        context->scaleCTM(1, -1);
        {
            CurrentGraphicsContextScope scope(context.get(), true);
            frame->clipRect(rect, *placed->transform());
            frame->frameRect(rect, *placed->transform());
        }
        context->restoreGState();
        context->flush();
    }
    *origin = Point{pageOrigin.x - placed->position().x, pageOrigin.y - placed->position().y};
    return image;
}

Ref<KRDMediaInfo> KRDDrawableInfo::downgradeMediaForGraphicFrameStrokeImage(const QImage& image, Point origin,
                                                                            KRSStyle* style, KRAXMLArchiver& archiver)
{
    Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(image);
    if (!bitmap)
        return nullptr;
    const QByteArray png = convertBitmapDataForTiffData(bitmap->tiffRepresentation(), BitmapImageRep::PNG, nullptr);
    Ref<KRRImageBinary> binary = KRRImageBinary::unsharedImageBinaryWithData(
        png, QStringLiteral("imagedGraphicFrame.png"), kTypeCodePNG, archiver.dataManager());
    if (!binary)
        return nullptr;
    Ref<KRRFilteredImage> filtered = KRRFilteredImage::create(binary.get(), archiver.dataManager());
    const Size imageSize = binary->naturalImageSize();
    Ref<KRDAffineGeometry> imageGeometry
        = KRDAffineGeometry::create(imageSize, imageSize, false, false, origin, 0, false, false);
    imageGeometry = relativeToContainer(imageGeometry, geometricContainer());
    KRSStylesheet* downgradeSheet = style && style->stylesheet()
                                        ? style->stylesheet()->overrideDowngradeStylesheetWithArchiver(archiver)
                                        : nullptr;
    Ref<KRDMediaInfo> media = KRDMediaInfo::mediaInfoWithFilteredImage(
        filtered.get(), imageGeometry.get(), KRDGraphicStyle::defaultGraphicStyleIdentifier(kKRDImageGraphicStyleKind),
        downgradeSheet, false);
    if (KRSStyle* mediaStyle = media->style()) {
        mediaStyle->setValue(KRRStroke::emptyStroke(), KRDStrokeProperty);
        mediaStyle->setValue(KRWPExternalTextWrap::externalTextWrap(), KRWPExternalTextWrapProperty());
        if (style)
            if (Ref<Object> opacity = style->valueForProperty(KRDOpacityProperty))
                mediaStyle->setValue(opacity, KRDOpacityProperty);
    }
    return media;
}

Ref<BezierPath> KRDDrawableInfo::pathForGraphicFrameDowngrade() const
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(Rect{Point{0, 0}, naturalSize()});
    if (m_relativeGeometry)
        path->transformUsingAffineTransform(p_absoluteGeometry().transform()->transformStruct());
    return path;
}

Ref<KRDDrawableInfo> KRDDrawableInfo::copyForDowngrade() const
{
    Ref<KRDDrawableInfo> copy = objectCast<KRDDrawableInfo>(objectClass().createInstance());
    if (!copy)
        return nullptr;
    copy->initCopyForDowngradeFromOriginal(*this);
    return copy;
}

void KRDDrawableInfo::initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original)
{
    m_relativeGeometry = original.relativeGeometry();
    m_geometry = nullptr;
    m_style = original.m_style;
    m_isLocked = original.m_isLocked;
    m_isVisible = original.m_isVisible;
    m_url = original.m_url;
    m_name = original.m_name;
    m_exteriorWrapInvalid = original.m_exteriorWrapInvalid;
    m_exteriorWrapPath = original.m_exteriorWrapPath;
    m_lastGeometryUsedForWrap = original.m_lastGeometryUsedForWrap;
}

Ref<KRDGroupInfo> KRDDrawableInfo::createGroupForGraphicFrameDowngrade() const
{
    return KRDGroupInfo::create();
}

void KRDDrawableInfo::downgradeGraphicFrameForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    bool smart = false;
    bool frame = false;
    if (archiver.isMixedVersionDocument()) {
        smart = archiver.versionForClass(KRRSmartStroke::staticClass()) < kKRDGraphicFrameVersion;
        frame = archiver.versionForClass(KRRFrame::staticClass()) < kKRDGraphicFrameVersion;
    } else if (version < kKRDGraphicFrameVersion) {
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    }
    const bool gradient = archiver.versionForClass(KRRGradient::staticClass()) < kKRDAdvancedGradientVersion;
    if (!gradient && !smart && !frame)
        return;

    Ref<Object> stroke = valueForProperty(KRDStrokeProperty);
    Ref<Object> fill = valueForProperty(KRDFillProperty);
    auto* pictureFrame = objectCast<KRRFrame>(stroke.get());
    const bool strokeIsSmart = smart && objectCast<KRRSmartStroke>(stroke.get());
    const bool strokeIsFrame = frame && pictureFrame;
    const auto* gradientFill = objectCast<KRRGradient>(fill.get());
    const bool fillIsAdvanced = gradient && gradientFill && gradientFill->isAdvancedGradientIgnoringFlag();
    if (!strokeIsSmart && !strokeIsFrame && !fillIsAdvanced)
        return;

    // No storage here decides against imaging, so only the drawable's own limits stop it.
    bool image = strokeIsSmart || strokeIsFrame;
    if (image && (!isDowngradeGroupingAllowed() || associatedDrawables())) {
        const auto* plain = objectCast<KRRStroke>(stroke.get());
        QString warning = plain && !plain->isNullStroke() && isDowngradeGroupingAllowed() ? kStrokeConverted
                                                                                          : kStrokeRemoved;
        if (!strokeIsSmart)
            warning = kFrameRemoved;
        reportGraphicFrameDowngradeWarningOnInfo(this, warning, archiver);
        image = false;
    }

    KRSStylesheet* downgradeSheet = m_style && m_style->stylesheet()
                                        ? m_style->stylesheet()->overrideDowngradeStylesheetWithArchiver(archiver)
                                        : nullptr;
    if (image || strokeIsFrame || fillIsAdvanced) {
        auto* shadowSheet = objectCast<KRSDowngradeStylesheet>(downgradeSheet);
        if (KRSStyle* replacement = shadowSheet ? shadowSheet->replacementForStyle(m_style.get()) : nullptr) {
            if (image || strokeIsFrame) {
                replacement->setValue(KRRStroke::emptyStroke(), KRDStrokeProperty);
                replacement->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDHeadLineEndProperty);
                replacement->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDTailLineEndProperty);
            }
            if (fillIsAdvanced)
                replacement->setValue(Ref<Object>::retain(KRSStyle::nullValue()), KRDFillProperty);
        }
    }

    const bool looksNeedImage = (strokeIsFrame && pictureFrame->hasMask()) || isEnabledShadow(valueForProperty(KRDShadowProperty).get())
                                || isValue(valueForProperty(KRDReflectionProperty).get()) || fillIsAdvanced;
    if ((image || fillIsAdvanced) && isDowngradeImagingAllowed() && looksNeedImage) {
        Ref<KRDMediaInfo> media = downgradeImageWithArchiver(archiver);
        if (fillIsAdvanced)
            reportGraphicFrameDowngradeWarningOnInfo(this, kGradientImaged, archiver);
        if (image)
            reportGraphicFrameDowngradeWarningOnInfo(this, strokeIsSmart ? kSmartStrokeImaged : kFrameImaged, archiver);
        if (media)
            archiver.setEncoder(media, this);
        return;
    }
    if (!image)
        return;

    Ref<KRDMediaInfo> strokeImage;
    if (strokeIsSmart) {
        strokeImage = downgradeImageWithArchiver(archiver, 0, false, false, false);
    } else {
        Point origin;
        const QImage frameImage = downgradeImageForFrameStroke(pictureFrame, &origin);
        if (frameImage.isNull())
            return;
        strokeImage = downgradeMediaForGraphicFrameStrokeImage(frameImage, origin, m_style.get(), archiver);
    }
    if (!strokeImage)
        return;

    Ref<KRDGraphicFrameDowgradeContainer> container = KRDGraphicFrameDowgradeContainer::create(m_container, archiver);
    strokeImage->setDrawableContainer(container.get(), false);
    if (isLineShape()) {
        archiver.setEncoder(strokeImage, this);
    } else {
        Ref<KRDDrawableInfo> copy = copyForDowngrade();
        Ref<KRDGroupInfo> group = createGroupForGraphicFrameDowngrade();
        if (!copy || !group)
            return;
        copy->setDrawableContainer(container.get(), false);
        group->setDrawableContainer(container.get(), false);
        // A group takes only drawables of no other container; they join it at their place on the
        // page, which the stand-in container gave them.
        for (KRDDrawableInfo* member : {static_cast<KRDDrawableInfo*>(copy.get()), static_cast<KRDDrawableInfo*>(strokeImage.get())}) {
            Ref<KRDAffineGeometry> placed = member->geometry();
            member->setDrawableContainer(nullptr, false);
            if (placed)
                member->p_setRelativeGeometryWhileReading(*placed);
        }
        group->setDrawables(Array::make({copy, strokeImage}).get(), false, false);
        group->setIsLocked(isLocked(), false);
        archiver.setEncoder(group, this);
    }
    reportGraphicFrameDowngradeWarningOnInfo(this, strokeIsSmart ? kSmartStrokeGrouped : kFrameGrouped, archiver);
}
