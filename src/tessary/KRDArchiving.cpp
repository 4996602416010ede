#include "KRDArchiving.h"

#include "KRDAffineGeometry.h"
#include "KRDAlignmentGuideInfo.h"
#include "KRDArcPathSource.h"
#include "KRDBezierPathSource.h"
#include "KRDCallout2PathSource.h"
#include "KRDCalloutPathSource.h"
#include "KRDConnectionInfo.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"
#include "KRDGroupInfo.h"
#include "KRDImageInfoDowngrader.h"
#include "KRDImageMedia.h"
#include "KRDLayerInfo.h"
#include "KRDMediaGridInfo.h"
#include "KRDMediaGridPasteboardEntry.h"
#include "KRDMediaGridStyle.h"
#include "KRDMediaInfo.h"
#include "KRDMediaStreamImageEntryInfo.h"
#include "KRDMediaStreamMovieEntryInfo.h"
#include "KRDMovieMedia.h"
#include "KRDMutableArrayMediaStream.h"
#include "KRDObsoleteLineInfo.h"
#include "KRDPageInfo.h"
#include "KRDPathSource.h"
#include "KRDPointPathSource.h"
#include "KRDProxyLayerInfo.h"
#include "KRDScalarPathSource.h"
#include "KRDShapeInfo.h"
#include "KRDStickyNoteInfo.h"
#include "KRDStylesheetDowngrader.h"
#include "KRDStylesheetUpgrader.h"
#include "KRDTexturedImageFill.h"

#include "KRRImageBinary.h"

#include "KRAVersion.h"
#include "KRArchivingUtils.h"

#include <libxml/tree.h>

xmlNsPtr KRDObsoleteDrawableAttachmentNamespace = nullptr;
// Documents store this text: it never changes.
const char* const KRDObsoleteDrawableAttachmentNamespaceURI = "urn:tolvane:archive:mw";

const char* const kElementName_PathSource = "path";
const char* const kElementName_ScalarPathSource = "scalar-path";
const char* const kElementName_PointPathSource = "point-path";
const char* const kElementName_CalloutPathSource = "callout-path";
const char* const kElementName_Callout2PathSource = "callout2-path";
const char* const kElementName_ArcPathSource = "arc-path";
const char* const kElementName_BezierPathSource = "bezier-path";
const char* const kElementName_EditableBezierPathSource = "editable-bezier-path";
const char* const kElementName_ConnectionPathSource = "connection-path";
const char* const kElementName_TexturedImageFill = "textured-fill";
const char* const kElementName_ShapeInfo = "shape";
const char* const kElementName_ProxyLayerInfo = "proxy-layer";
const char* const kElementName_PageInfo = "page";
const char* const kElementName_LineInfo = "line";
const char* const kElementName_LayerInfo = "layer";
const char* const kElementName_ImageInfo = "image";
const char* const kElementName_MediaInfo = "media";
const char* const kElementName_ImageMedia = "image-media";
const char* const kElementName_MovieMedia = "movie-media";
const char* const kElementName_ImageBinary = "binary";
const char* const kElementName_GroupInfo = "group";
const char* const kElementName_GraphicStyle = "graphic-style";
const char* const kElementName_AlignmentGuideInfo = "alignment-guide";
const char* const kElementName_AffineGeometry = "geometry";
const char* const kElementName_CropGeometry = "crop-geometry";
const char* const kElementName_InternalTextWrap = "internal-text-wrap";
const char* const kElementName_ImageFrame = "picture-frame-group";
const char* const kElementName_ImageFrameSize = "picture-frame-size";
const char* const kElementName_ImageFrameAspect = "picture-frame-aspect";
const char* const kElementName_MediaGridInfo = "picture-matrix";
const char* const kElementName_MediaGridStyle = "picture-matrix-style";
const char* const kElementName_ImageStreamEntryInfo = "picture-stream-entry";
const char* const kElementName_MovieStreamEntryInfo = "movie-stream-entry";
const char* const kElementName_ArrayImageStream = "picture-stream";
const char* const kElementName_QuiverImageStream = "RZArrayImageStream";
const char* const kElementName_MediaGridImageInfo = "raw-image";
const char* const kElementName_BundledMovie = "self-contained-movie";
const char* const kElementName_ExternalMovie = "external-movie";
const char* const kElementName_StickyNote = "sticky-note";
const char* const kElementName_Connection = "connection";
const char* const kElementName_ConnectionTo = "to";
const char* const kElementName_ConnectionFrom = "from";
const char* const kElementName_ConnectionWith = "with";
const char* const kElementName_ConnectionLine = "connection-line";
const char* const kElementName_ConnectionLineStyle = "connection-style";
const char* const kElementName_Connections = "connections";
const char* const kElementName_attachmentPosition = "position";
const char* const kElementName_oversized = "oversized";
const char* const kElementName_originalSize = "original-size";
const char* const kElementName_pointerToMovingAttachment = "pointer-to-attachment";

void KRDInitArchivingClassToElementNameMappings(bool withMediaGrid)
{
    kraxmlRegisterClassNamePair(KRDPathSource::staticClass(), kElementName_PathSource);
    kraxmlRegisterClassNamePair(KRDScalarPathSource::staticClass(), kElementName_ScalarPathSource);
    kraxmlRegisterClassNamePair(KRDPointPathSource::staticClass(), kElementName_PointPathSource);
    kraxmlRegisterClassNamePair(KRDCalloutPathSource::staticClass(), kElementName_CalloutPathSource);
    kraxmlRegisterClassNamePair(KRDCallout2PathSource::staticClass(), kElementName_Callout2PathSource);
    kraxmlRegisterClassNamePair(KRDArcPathSource::staticClass(), kElementName_ArcPathSource);
    kraxmlRegisterClassNamePair(KRDBezierPathSource::staticClass(), kElementName_BezierPathSource);
    kraxmlRegisterClassNamePair(KRDEditableBezierPathSource::staticClass(), kElementName_EditableBezierPathSource);
    kraxmlRegisterClassNamePair(KRDConnectionPathSource::staticClass(), kElementName_ConnectionPathSource);
    kraxmlRegisterClassNamePair(KRDTexturedImageFill::staticClass(), kElementName_TexturedImageFill);
    kraxmlRegisterClassNamePair(KRDShapeInfo::staticClass(), kElementName_ShapeInfo);
    kraxmlRegisterClassNamePair(KRDProxyLayerInfo::staticClass(), kElementName_ProxyLayerInfo);
    kraxmlRegisterClassNamePair(KRDPageInfo::staticClass(), kElementName_PageInfo);
    // Old line elements load as shapes; readers before line shapes get line elements.
    kraxmlRegisterNameToClassMapping(kElementName_LineInfo, KRDShapeInfo::staticClass());
    kraxmlRegisterDowngradeClassToNameMapping(
        KRDObsoleteLineInfo::staticClass(), kElementName_LineInfo, kKRDLinesAsShapesSourceVersion);
    kraxmlRegisterClassNamePair(KRDLayerInfo::staticClass(), kElementName_LayerInfo);
    kraxmlRegisterClassNamePair(KRDMediaInfo::staticClass(), kElementName_MediaInfo);
    kraxmlRegisterNameToClassMapping(kElementName_ImageInfo, KRDMediaInfo::staticClass());
    kraxmlRegisterClassNamePair(KRDImageMedia::staticClass(), kElementName_ImageMedia);
    kraxmlRegisterClassNamePair(KRDMovieMedia::staticClass(), kElementName_MovieMedia);
    kraxmlRegisterDowngradeClassToNameMapping(KRDMovieMedia::staticClass(), kElementName_MediaInfo, kKRDMediaInfoVersion);
    kraxmlRegisterClassToNameMapping(KRDImageInfoDowngrader::staticClass(), kElementName_MediaInfo);
    kraxmlRegisterDowngradeClassToNameMapping(
        KRDImageInfoDowngrader::staticClass(), kElementName_ImageInfo, kKRDMediaInfoVersion);
    kraxmlRegisterClassNamePair(KRRImageBinary::staticClass(), kElementName_ImageBinary);
    kraxmlRegisterClassNamePair(KRDGroupInfo::staticClass(), kElementName_GroupInfo);
    kraxmlRegisterClassNamePair(KRDGraphicStyle::staticClass(), kElementName_GraphicStyle);
    kraxmlRegisterClassNamePair(KRDAlignmentGuideInfo::staticClass(), kElementName_AlignmentGuideInfo);
    kraxmlRegisterClassNamePair(KRDAffineGeometry::staticClass(), kElementName_AffineGeometry);
    kraxmlRegisterClassNamePair(KRDStickyNoteInfo::staticClass(), kElementName_StickyNote);
    kraxmlRegisterDowngradeClassToNameMapping(
        KRDStickyNoteInfo::staticClass(), "KRDStickyNoteInfo", KRA07MinimumDocumentVersion);
    KRDObsoleteDrawableAttachmentNamespace
        = xmlNewNs(nullptr, BAD_CAST KRDObsoleteDrawableAttachmentNamespaceURI, BAD_CAST "mw");
    if (withMediaGrid) {
        kraxmlRegisterClassNamePair(KRDMediaGridInfo::staticClass(), kElementName_MediaGridInfo);
        kraxmlRegisterClassNamePair(KRDMediaGridStyle::staticClass(), kElementName_MediaGridStyle);
        kraxmlRegisterClassNamePair(KRDMediaStreamImageEntryInfo::staticClass(), kElementName_ImageStreamEntryInfo);
        kraxmlRegisterClassNamePair(KRDMediaStreamMovieEntryInfo::staticClass(), kElementName_MovieStreamEntryInfo);
        kraxmlRegisterClassNamePair(KRDMutableArrayMediaStream::staticClass(), kElementName_ArrayImageStream);
        kraxmlRegisterNameToClassMapping(kElementName_QuiverImageStream, KRDMutableArrayMediaStream::staticClass());
        kraxmlRegisterClassToNameMapping(KRDMediaGridPasteboardEntry::staticClass(), kElementName_ImageStreamEntryInfo);
    } else {
        kraxmlRegisterNameToClassMapping(kElementName_MediaGridImageInfo, KRDMediaInfo::staticClass());
    }
    kraxmlRegisterClassNamePair(KRDConnectionInfo::staticClass(), kElementName_Connection);
    kraxmlRegisterClassNamePair(KRDConnectionLineInfo::staticClass(), kElementName_ConnectionLine);
    kraxmlRegisterClassNamePair(KRDConnectionLineStyle::staticClass(), kElementName_ConnectionLineStyle);
    // Registered before any document is read or written.
    KRDStylesheetUpgrader::instance();
    KRDStylesheetDowngrader::instance();
}
