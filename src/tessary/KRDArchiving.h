#pragma once

// The drawable vocabulary of the document archive: the element names of every drawable class,
// the aliases older documents are read by, the names written for older readers, and the version
// gates they depend on.

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

/// Lines are shapes from this version on; older documents get line elements.
constexpr KRAVersion kKRDLinesAsShapesSourceVersion = 92008070800ULL;
/// Images and movies are "media" elements from this version on.
constexpr KRAVersion kKRDMediaInfoVersion = 72006071100ULL;

/// The `mw` namespace, where drawables placed in text kept their extra information before the
/// seventh document generation. Made by `KRDInitArchivingClassToElementNameMappings`.
extern xmlNsPtr KRDObsoleteDrawableAttachmentNamespace;
extern const char* const KRDObsoleteDrawableAttachmentNamespaceURI;

/// Registers the element names of all drawable classes. Called once at start-up, after the
/// styles, rendering and text vocabularies; a second call raises, as the registry refuses a name
/// twice. Media grids and their streams are registered only when asked for; without them the
/// media grid's raw images read as media drawables.
void KRDInitArchivingClassToElementNameMappings(bool withMediaGrid);

extern const char* const kElementName_PathSource;
extern const char* const kElementName_ScalarPathSource;
extern const char* const kElementName_PointPathSource;
extern const char* const kElementName_CalloutPathSource;
extern const char* const kElementName_Callout2PathSource;
extern const char* const kElementName_ArcPathSource;
extern const char* const kElementName_BezierPathSource;
extern const char* const kElementName_EditableBezierPathSource;
extern const char* const kElementName_ConnectionPathSource;
extern const char* const kElementName_TexturedImageFill;
extern const char* const kElementName_ShapeInfo;
extern const char* const kElementName_ProxyLayerInfo;
extern const char* const kElementName_PageInfo;
extern const char* const kElementName_LineInfo;
extern const char* const kElementName_LayerInfo;
extern const char* const kElementName_ImageInfo;
extern const char* const kElementName_MediaInfo;
extern const char* const kElementName_ImageMedia;
extern const char* const kElementName_MovieMedia;
extern const char* const kElementName_ImageBinary;
extern const char* const kElementName_GroupInfo;
extern const char* const kElementName_GraphicStyle;
extern const char* const kElementName_AlignmentGuideInfo;
extern const char* const kElementName_AffineGeometry;
extern const char* const kElementName_CropGeometry;
extern const char* const kElementName_InternalTextWrap;
extern const char* const kElementName_ImageFrame;
extern const char* const kElementName_ImageFrameSize;
extern const char* const kElementName_ImageFrameAspect;
extern const char* const kElementName_MediaGridInfo;
extern const char* const kElementName_MediaGridStyle;
extern const char* const kElementName_ImageStreamEntryInfo;
extern const char* const kElementName_MovieStreamEntryInfo;
extern const char* const kElementName_ArrayImageStream;
extern const char* const kElementName_QuiverImageStream;
extern const char* const kElementName_MediaGridImageInfo;
extern const char* const kElementName_BundledMovie;
extern const char* const kElementName_ExternalMovie;
extern const char* const kElementName_StickyNote;
extern const char* const kElementName_Connection;
extern const char* const kElementName_ConnectionTo;
extern const char* const kElementName_ConnectionFrom;
extern const char* const kElementName_ConnectionWith;
extern const char* const kElementName_ConnectionLine;
extern const char* const kElementName_ConnectionLineStyle;
extern const char* const kElementName_Connections;
extern const char* const kElementName_attachmentPosition;
extern const char* const kElementName_oversized;
extern const char* const kElementName_originalSize;
extern const char* const kElementName_pointerToMovingAttachment;
