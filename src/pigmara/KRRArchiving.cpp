#include "KRRArchiving.h"

#include "KRRAngleGradient.h"
#include "KRRBezierPath.h"
#include "KRRFilteredImage.h"
#include "KRRFilterInfo.h"
#include "KRRFrame.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRIXFilterInfo.h"
#include "KRRImageBinary.h"
#include "KRRLineEnd.h"
#include "KRRReflection.h"
#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRRTransformGradient.h"

#include "KRArchivingUtils.h"
#include "KRAVersion.h"

const char* const kElementName_LineEnd = "line-end";
const char* const kElementName_GradientStop = "gradient-stop";
const char* const kElementName_Gradient = "gradient";
const char* const kElementName_AngleGradient = "angle-gradient";
const char* const kElementName_TransformGradient = "transform-gradient";
const char* const kElementName_StrokePattern = "stroke-pattern";
const char* const kElementName_Frame = "frame";
const char* const kElementName_Stroke = "stroke";
const char* const kElementName_Shadow = "shadow";
const char* const kElementName_FilteredImage = "filtered-image";
const char* const kElementName_Effects = "effects";
const char* const kElementName_IXLumeFilter = "ixlume-filter";
const char* const kElementName_Reflection = "reflect";
const char* const kElementName_ManipulatedStroke = "manipulated-stroke";
const char* const kElementName_CalligraphyStroke = "calligraphy-stroke";
const char* const kElementName_OffsetOddWidth = "offset-odd-width";
const char* const kElementName_OutsetPath = "outset-path";
const char* const kElementName_OvershootJoins = "overshoot-joins";
const char* const kElementName_RoundedPath = "rounded-path";
const char* const kElementName_VaryWidth = "vary-width";
const char* const kElementName_BrushPath = "brush-path";
const char* const kElementName_WobblyPath = "wobbly-path";
const char* const kElementName_OutsetStroker = "outset-stroker";
const char* const kElementName_PatternedStroker = "patterned-stroker";
const char* const kElementName_FillStroker = "fill-stroker";
const char* const kElementName_PathStroker = "path-stroker";
const char* const kElementName_IXFilterDescriptor = "ixlume-filter-descriptor";
const char* const kElementName_IXFilterInfo = "ixlume-filter-info";
const char* const kElementName_PZFilterDescriptor = "pzforge-filter-descriptor";
const char* const kElementName_PZFilterInfo = "pzforge-filter-info";
const char* const kElementName_BezierPath = "krrbezier";

void KRRInitArchivingClassToElementNameMappings(bool smartStrokes)
{
    // The smart strokes, their manipulations and strokers, the effect stack and the composition
    // filters are not part of this registration yet: their classes add their rows when they exist.
    (void)smartStrokes;

    KRRLineEnd::registerArchivingFactories();
    KRRGradient::registerArchivingFactories();
    KRRStroke::registerArchivingFactories();
    KRRFrame::registerArchivingFactories();
    KRRReflection::registerArchivingFactories();
    KRRBezierPath::registerArchivingFactories();
    KRRImageBinary::registerArchivingFactories();
    KRRFilteredImage::registerArchivingFactories();
    KRRIXFilterDescriptor::registerArchivingFactories();
    KRRFilterInfo::registerArchivingFactories();
    KRRShadow::staticClass().setFactory([] { return Ref<Object>(KRRShadow::nullShadow()); });

    kraxmlRegisterClassNamePair(KRRLineEnd::staticClass(), kElementName_LineEnd);
    kraxmlRegisterClassNamePair(KRRGradientStop::staticClass(), kElementName_GradientStop);
    kraxmlRegisterClassNamePair(KRRGradient::staticClass(), kElementName_Gradient);
    kraxmlRegisterClassNamePair(KRRAngleGradient::staticClass(), kElementName_AngleGradient);
    kraxmlRegisterClassNamePair(KRRTransformGradient::staticClass(), kElementName_TransformGradient);
    kraxmlRegisterClassNamePair(KRRStrokePattern::staticClass(), kElementName_StrokePattern);
    kraxmlRegisterClassNamePair(KRRFrame::staticClass(), kElementName_Frame);
    kraxmlRegisterClassNamePair(KRRStroke::staticClass(), kElementName_Stroke);
    kraxmlRegisterClassNamePair(KRRShadow::staticClass(), kElementName_Shadow);
    kraxmlRegisterClassNamePair(KRRFilteredImage::staticClass(), kElementName_FilteredImage);
    kraxmlRegisterClassNamePair(KRRReflection::staticClass(), kElementName_Reflection);
    kraxmlRegisterClassNamePair(KRRIXFilterDescriptor::staticClass(), kElementName_IXFilterDescriptor);
    kraxmlRegisterClassNamePair(KRRIXFilterInfo::staticClass(), kElementName_IXFilterInfo);
    kraxmlRegisterClassNamePair(KRRBezierPath::staticClass(), kElementName_BezierPath);

    kraxmlRegisterDowngradeClassToNameMapping(KRRReflection::staticClass(), "KRRReflection",
                                              KRA07MinimumDocumentVersion);
    kraxmlRegisterDowngradeClassToNameMapping(KRRBezierPath::staticClass(), "bezier", KRA09MinimumDocumentVersion);
}
