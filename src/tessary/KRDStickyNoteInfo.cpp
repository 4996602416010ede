#include "KRDStickyNoteInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDStickyNoteRep.h"

#include "KRRShadow.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPTextStyleProperties.h"

#include "BezierPath.h"
#include "Color.h"
#include "Exception.h"
#include "MutableSet.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(KRDStickyNoteInfo, KRDShapeInfo)

namespace {

/// The first version whose readers know notes.
constexpr KRAVersion kKRDStickyNoteVersion = 62005061300ULL;

[[maybe_unused]] const bool gKRDStickyNoteInfoFactorySet = [] {
    KRDStickyNoteInfo::staticClass().setFactory([] { return Ref<Object>(KRDStickyNoteInfo::makeNoteForUnarchiving()); });
    return true;
}();

/// The style of the identifier in the stylesheet's cascade, taken into the stylesheet when it
/// lives in another one, or a new anonymous child of the identifier.
Ref<KRSStyle> noteStyleWithIdentifier(const QString& identifier, const Class& cls, KRSStylesheet& stylesheet)
{
    KRSStyle* found = stylesheet.cascadedStyleWithIdentifier(identifier);
    if (!found)
        return stylesheet.anonymousStyleOfClass(cls, identifier, nullptr, false);
    if (found->stylesheet() != &stylesheet)
        return stylesheet.variationOfStyle(found, nullptr, false);
    return Ref<KRSStyle>::retain(found);
}

} // namespace

Ref<KRRShadow> KRDStickyNoteInfo::defaultShadow()
{
    return KRRShadow::shadowWithAngle(90, 4, 6, 0.5f, Color::black().get());
}

Ref<BezierPath> KRDStickyNoteInfo::notePath()
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point{2, 0});
    path->lineToPoint(Point{205, 0});
    path->curveToPoint(Point{210, 180}, Point{205, 0}, Point{204.5f, 143.75f});
    path->curveToPoint(Point{0, 181.5f}, Point{119.25f, 187.25f}, Point{6.75f, 183.25f});
    path->curveToPoint(Point{2, 0}, Point{3.25f, 165.5f}, Point{2, 0});
    path->closePath();
    return path;
}

Ref<KRDStickyNoteInfo> KRDStickyNoteInfo::makeNoteForUnarchiving()
{
    return Ref<KRDStickyNoteInfo>::adopt(new KRDStickyNoteInfo);
}

Ref<KRDStickyNoteInfo> KRDStickyNoteInfo::stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry, KRSStyle* style,
                                                                     KRSStyle* layoutStyle, KRSStyle* paragraphStyle)
{
    if (!geometry)
        return nullptr;
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(notePath());
    geometry->setAspectRatioLocked(false);
    geometry->setSize(source->naturalSize());
    Ref<KRWPFrame> frame = p_textFrameForStyles(style, layoutStyle, paragraphStyle);
    if (!frame)
        return nullptr;
    Ref<KRDStickyNoteInfo> note = makeNoteForUnarchiving();
    if (!note->initWithPathSource(source.get(), geometry, style, frame))
        return nullptr;
    if (KRWPFrame* textFrame = note->textFrame()) {
        textFrame->setMinimumSize(Size{50, 50});
        if (KRWPController* controller = textFrame->controller())
            controller->setValue(Number::fromBool(false), KRWPCanApplyHyperlinkProperty());
    }
    return note;
}

Ref<KRDStickyNoteInfo> KRDStickyNoteInfo::stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<KRSStyle> layoutStyle = style ? objectCast<KRSStyle>(style->valueForProperty(KRDLayoutStyleProperty)) : nullptr;
    Ref<KRSStyle> paragraphStyle
        = layoutStyle ? objectCast<KRSStyle>(layoutStyle->valueForProperty(KRWPLayoutParagraphStyleProperty())) : nullptr;
    return stickyNoteInfoWithGeometry(geometry, style, layoutStyle.get(), paragraphStyle.get());
}

Ref<KRDStickyNoteInfo> KRDStickyNoteInfo::stickyNoteInfoWithGeometry(KRDAffineGeometry* geometry,
                                                                     const QString& styleParentIdentifier,
                                                                     const QString& layoutStyleIdentifier,
                                                                     const QString& paragraphStyleIdentifier,
                                                                     KRSStylesheet* stylesheet)
{
    if (!stylesheet)
        return nullptr;
    Ref<KRSStyle> style = stylesheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(),
                                                         styleParentIdentifier, nullptr, false);
    Ref<KRSStyle> layoutStyle = noteStyleWithIdentifier(layoutStyleIdentifier, KRWPLayoutStyle::staticClass(), *stylesheet);
    Ref<KRSStyle> paragraphStyle
        = noteStyleWithIdentifier(paragraphStyleIdentifier, KRWPParagraphStyle::staticClass(), *stylesheet);
    return stickyNoteInfoWithGeometry(geometry, style.get(), layoutStyle.get(), paragraphStyle.get());
}

const Class& KRDStickyNoteInfo::preferredRepClass() const
{
    return KRDStickyNoteRep::staticClass();
}

Ref<Set> KRDStickyNoteInfo::styleProperties() const
{
    static const Ref<Set> keys = KRDKeySet({KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty,
                                            KRWPExternalTextWrapProperty(), KRDLayoutStyleProperty});
    return keys;
}

Ref<Set> KRDStickyNoteInfo::inspectableProperties() const
{
    static const Ref<Set> keys = [] {
        Ref<MutableSet> all = objectCast<MutableSet>(
            KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDPositionXProperty, KRDPositionYProperty,
                       KRDHorizontalFlipProperty, KRDVerticalFlipProperty, KRDAngleProperty, KRDShearXAngleProperty,
                       KRDShearYAngleProperty, KRDAspectRatioLockedProperty, KRDShapePathSourceProperty,
                       KRWPHyperlinkURLProperty(), KRDAutoSizeFlagsProperty, KRDLayoutStyleProperty})
                ->mutableCopy());
        all->unionSet(*KRDKeySet({KRDFillProperty, KRDStrokeProperty, KRDShadowProperty, KRDOpacityProperty,
                                  KRWPExternalTextWrapProperty(), KRDLayoutStyleProperty}));
        return Ref<Set>(all);
    }();
    return keys;
}

Ref<Set> KRDStickyNoteInfo::mutableProperties() const
{
    if (!isUserModifiable())
        return nullptr;
    Ref<MutableSet> keys = objectCast<MutableSet>(inspectableProperties()->mutableCopy());
    for (const QString& key : {KRDShapePathSourceProperty, KRDStrokeProperty, KRDHorizontalFlipProperty,
                               KRDVerticalFlipProperty, KRDAngleProperty, KRDAspectRatioLockedProperty,
                               KRDAutoSizeFlagsProperty, KRDShadowProperty})
        keys->removeObject(str(key).get());
    if (canAutoSizeVertically())
        keys->removeObject(str(KRDHeightProperty).get());
    return keys;
}

void KRDStickyNoteInfo::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    Q_UNUSED(archiver);
    if (version < kKRDStickyNoteVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
}

void KRDStickyNoteInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version < kKRDStickyNoteVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    KRDShapeInfo::encodeWithXMLArchiver(archiver, node, version);
}

Ref<KRDAffineGeometry> KRDStickyNoteInfo::archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const
{
    return KRDDrawableInfo::archivedGeometryForArchiver(archiver, version);
}
