#pragma once

// The archive element names of the rendering library's style values, one per registered class.
extern const char* const kElementName_LineEnd; // "line-end"
extern const char* const kElementName_GradientStop; // "gradient-stop"
extern const char* const kElementName_Gradient; // "gradient"
extern const char* const kElementName_AngleGradient; // "angle-gradient"
extern const char* const kElementName_TransformGradient; // "transform-gradient"
extern const char* const kElementName_StrokePattern; // "stroke-pattern"
extern const char* const kElementName_Frame; // "frame"
extern const char* const kElementName_Stroke; // "stroke"
extern const char* const kElementName_Shadow; // "shadow"
extern const char* const kElementName_FilteredImage; // "filtered-image"
extern const char* const kElementName_Effects; // "effects"
extern const char* const kElementName_IXLumeFilter; // "ixlume-filter"
extern const char* const kElementName_Reflection; // "reflect"
extern const char* const kElementName_ManipulatedStroke; // "manipulated-stroke"
extern const char* const kElementName_CalligraphyStroke; // "calligraphy-stroke"
extern const char* const kElementName_OffsetOddWidth; // "offset-odd-width"
extern const char* const kElementName_OutsetPath; // "outset-path"
extern const char* const kElementName_OvershootJoins; // "overshoot-joins"
extern const char* const kElementName_RoundedPath; // "rounded-path"
extern const char* const kElementName_VaryWidth; // "vary-width"
extern const char* const kElementName_BrushPath; // "brush-path"
extern const char* const kElementName_WobblyPath; // "wobbly-path"
extern const char* const kElementName_OutsetStroker; // "outset-stroker"
extern const char* const kElementName_PatternedStroker; // "patterned-stroker"
extern const char* const kElementName_FillStroker; // "fill-stroker"
extern const char* const kElementName_PathStroker; // "path-stroker"
extern const char* const kElementName_IXFilterDescriptor; // "ixlume-filter-descriptor"
extern const char* const kElementName_IXFilterInfo; // "ixlume-filter-info"
extern const char* const kElementName_PZFilterDescriptor; // "pzforge-filter-descriptor"
extern const char* const kElementName_PZFilterInfo; // "pzforge-filter-info"
extern const char* const kElementName_BezierPath; // "krrbezier"

/// Registers the element names of the rendering library's archivable classes, in a fixed order,
/// with the downgrade names older documents expect ("KRRReflection" before version 7, "bezier"
/// before version 9). `smartStrokes` adds the smart strokes with their path manipulations and
/// strokers, which register themselves with their classes. The program calls it once at start-up,
/// after the archiving and styles libraries' set-up; a second call raises, since the archiver
/// refuses a name registered twice. The filter and effect-stack classes register their own rows.
void KRRInitArchivingClassToElementNameMappings(bool smartStrokes);
