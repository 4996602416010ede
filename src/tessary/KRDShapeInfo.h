#pragma once

#include "KRDDrawableInfo.h"

#include "KRWPFrameDelegate.h"

#include "AffineTransform.h"
#include "Class.h"
#include "Geometry.h"

#include <QString>

#include <cstdint>
#include <functional>

class BezierPath;
class KRDGraphicStyle;
class KRDObsoleteLineInfo;
class KRDPathSource;
class KRUPair;
class KRRLineEnd;
class KRRWrapPolygon;
class KRSStylesheet;
class KRWPController;
class KRWPFrame;
class KRWPLayoutStyle;
class KRWPParagraphStyle;
class KRWPStorage;

// Property keys of shapes, shared with the inspectors, the format bar and the archive.
extern const QString KRDShapePathSourceProperty; // "pathSource"
extern const QString KRDAutoSizeFlagsProperty;   // "autoSizeFlags"
extern const QString KRDStarPointsProperty;      // "starPoints"
extern const QString KRDPolygonSidesProperty;    // "polygonSides"
extern const QString KRDHeadXProperty;           // "headX"
extern const QString KRDHeadYProperty;           // "headY"
extern const QString KRDTailXProperty;           // "tailX"
extern const QString KRDTailYProperty;           // "tailY"
extern const QString KRDTextProperty;            // "text"
extern const QString KRDCoreImageFiltersProperty; // "imageFilters"

/// Posted through the owning storage's centre when part of a shape's text needs drawing; the
/// user info holds "textframe", "rect" (a rectangle value) and "container".
extern const QString KRDTextNeedsDisplayNotification;
extern const QString KRDTextNeedsDisplayTextFrameKey; // "textframe"
extern const QString KRDTextNeedsDisplayRectKey;      // "rect"
extern const QString KRDTextNeedsDisplayContainerKey; // "container"

// The format bar's modes for shapes.
extern const QString KRD_FBShapeMode; // "shape"
extern const QString KRD_FBLineMode;  // "line"

/// The graphic kind of lines among the kinds of default graphic styles.
inline constexpr int KRDLineGraphicStyleKind = 1;

/// The stylesheet's default graphic style of a kind (1: lines), which the program supplies
/// through the identifier hook of `KRDGraphicStyle`; none without a stylesheet, hook or style.
KRDGraphicStyle* KRDDefaultGraphicStyle(KRSStylesheet* stylesheet, int kind);

/// The scale of a line end drawn on a stroke of the width: the width itself up to 1, then
/// 1 + 0.6 × (width − 1) (a NaN width takes that branch).
float KRDLineEndScale(float strokeWidth) noexcept;

/// The model of every shape on a page: an outline from a path source in natural coordinates,
/// placed by the geometry, painted by the graphic style, with a text frame whose text is laid out
/// inside the outline. Lines are shapes whose path is a move and one more element; their first
/// path point is the head and their last the tail.
///
/// The geometry's sizes are always locked and the path source's natural size follows the
/// geometry's size (unless the sync is switched off around a change that sets both).
class KRDShapeInfo : public KRDDrawableInfo, public KRWPFrameDelegate {
    TV_OBJECT(KRDShapeInfo)
public:
    // Creation.

    /// `KRDGraphicStyle`.
    const Class& preferredStyleClass() const override;
    /// Null when the initialiser's checks fail (each reported).
    static Ref<KRDShapeInfo> shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                     KRSStyle* style);
    /// The layout and paragraph styles are found by identifier in the stylesheet or made as
    /// anonymous children of those identifiers; the graphic style is a new anonymous one.
    static Ref<KRDShapeInfo> shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                     const QString& styleParentIdentifier,
                                                     const QString& layoutStyleIdentifier,
                                                     const QString& paragraphStyleIdentifier, KRSStylesheet* stylesheet);
    /// A rectangle of the geometry's natural size as a fixed bezier outline.
    static Ref<KRDShapeInfo> shapeInfoWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style);
    /// The text frame is made from the layout style the graphic style holds (re-homed into the
    /// style's stylesheet when it belongs to another) and that layout style's paragraph style.
    static Ref<KRDShapeInfo> shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                     KRSStyle* style, KRSStyle* layoutStyle, KRSStyle* paragraphStyle);
    /// The designated creation: null, after a report, without a path source, with a geometry
    /// whose size is not the source's natural size or whose sizes are not locked, with a style of
    /// another class, or without a text frame.
    static Ref<KRDShapeInfo> shapeInfoWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry,
                                                     KRSStyle* style, Ref<KRWPFrame> textFrame);

    // Path source.

    KRDPathSource* pathSource() const noexcept { return m_pathSource.get(); }
    /// A new path in natural coordinates, flips applied.
    Ref<BezierPath> path() const;
    /// Undoable; a realignable source is first moved to the origin with the geometry
    /// compensating, so the shape stays in place.
    void setPathSource(KRDPathSource* pathSource);
    /// Changes one parameter of the path source in place through its named setter, undoably. A
    /// setter the source does not have raises an internal-inconsistency exception.
    void setPathSourceValue(Ref<Object> value, Selector selector);
    bool hasHorizontalFlip() const;
    bool hasVerticalFlip() const;
    void setHasHorizontalFlip(bool flip);
    void setHasVerticalFlip(bool flip);
    bool isPathEditable() const;
    virtual bool canMakePathEditable() const;
    void makePathEditable();
    bool canSmoothAllNodes() const;
    bool canSharpenAllNodes() const;
    void smoothAllNodes();
    void sharpenAllNodes();
    virtual bool canResetBoundingBox() const;
    /// Bakes rotation, shear and flips into the path: the geometry becomes upright with the same
    /// look.
    void resetBoundingBox();
    virtual bool canMask() const;

    // Properties.

    Ref<Set> styleProperties() const override;
    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRDDrawableInfo::valueForProperty;
    bool validateValue(const Object* value, const QString& key) const override;
    /// An immutable key or invalid value is reported and the change goes on; a filtered-image
    /// key raises the generic exception and changes nothing.
    void setValue(Ref<Object> value, const QString& key) override;
    using KRDDrawableInfo::setValue;
    /// Adds the keys that follow from the ones given (the path source after a size change, the
    /// head, tail and angle of a line) and brings the text up to date before posting.
    void sendChangeNotificationForProperties(const Set& properties) override;
    static Ref<Set> propertiesAffectingExteriorWrap();
    static Ref<Set> propertiesAffectingAttachmentLayout();
    static Ref<Set> propertiesAffectingInteriorWrap();

    // Geometry.

    /// A change that changes nothing is dropped without undo or notification; the path source
    /// takes the new size unless the sync is off.
    void setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo) override;
    using KRDDrawableInfo::setRelativeGeometry;
    void setSize(Size size) override;
    Size minimumSize() const override;

    // Style.

    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;
    void adoptStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) override;
    bool canClearStyleOverrides() const override;
    void clearStyleOverrides() override;
    void addUsedStylesToSet(MutableSet& styles) const override;

    // Stroke.

    /// 1 (no picture frames) for lines, 2 for every other shape.
    int supportedStrokeTypes() const override;
    /// The stroke's width; 0 without a stroke or with the empty dash pattern.
    float effectiveStrokeWidth() const;
    bool repDrawsDropHighlight() const { return effectiveStrokeWidth() == 0; }
    bool shouldSuppressHighlightInFrame(KRWPFrame*) const { return repDrawsDropHighlight(); }

    // Line ends of open shapes.

    /// Where the line stops under its line ends, in page coordinates: `tailPoint` is moved from
    /// `head` toward `tail` by the tail line end's reach, `headPoint` from `tail` back by the head
    /// line end's. A line whose ends coincide has no direction and is not inset.
    void lineEndPositions(Point* tailPoint, Point* headPoint) const;
    /// The outline of the line end placed with its end point on the point and turned by the
    /// angle in radians: filled ends their path, open ends that path stroked round at the stroke
    /// width. None without a line end.
    Ref<BezierPath> lineEndPath(const KRRLineEnd* lineEnd, Point point, float angle) const;

    // Exterior wrap.

    Ref<BezierPath> buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects) override;

    // Presentation and animation.

    QString formatBarMode() const override;
    Ref<Set> krxFilters() const override;
    Ref<Object> krxLocalizedDeliveryOptionsForFilter(Object* filter) const override;
    bool reverseChunkingIsSupported() const override { return true; }
    std::int32_t elementKind() const override { return 2; }

    bool isEqual(const Object* other) const override;
    QString description() const override;
    /// `KRDShapeRep`.
    const Class& preferredRepClass() const override;

    /// Sent last when a shape is made or read; subclasses configure themselves here.
    virtual void postInitConfigurationHook() {}

    // Text inside the shape. The frame's configuration, auto-size and the interior wrap live in
    // KRDShapeInfoTextAdditions.cpp.

    KRWPFrame* textFrame() const noexcept { return m_textFrame.get(); }
    KRWPStorage* textStorage() const;
    bool canAutoSizeHorizontally() const noexcept { return m_canAutoSizeHorizontally; }
    bool canAutoSizeVertically() const noexcept { return m_canAutoSizeVertically; }
    bool canAutoSize() const override { return m_canAutoSizeHorizontally || m_canAutoSizeVertically; }
    /// Undoable; announces "autoSizeFlags".
    void setCanAutoSizeHorizontally(bool canAutoSize);
    void setCanAutoSizeVertically(bool canAutoSize);
    /// Both, horizontal first.
    void setCanAutoSize(bool canAutoSize) override;
    bool canAutoSizeVerticallyWhileEditing() const noexcept { return m_canAutoSizeVerticallyWhileEditing; }
    void setCanAutoSizeVerticallyWhileEditing(bool canAutoSize);
    bool isAutoSizing() const noexcept { return m_isAutoSizing; }
    bool isEditingText() const noexcept { return m_editing; }
    bool isDynamicallyTransforming() const noexcept { return m_dynamicallyTransforming; }
    void setDynamicallyTransforming(bool transforming);
    std::uint32_t minimumTextBoxHeight();
    void setMinimumTextBoxHeight(std::uint32_t height);
    void updateMinimumEditingSize();
    /// The rectangle in the parent's coordinates that horizontal growth must stay in; empty (no
    /// limit) here.
    virtual Rect horizontalAutoSizeLimitBounds() const { return Rect(); }
    BezierPath* interiorWrapPath() const override;
    KRRWrapPolygon* interiorWrapPolygon() const override;
    void invalidateInteriorWrapPath();
    /// Recomputes the element kinds the text refuses.
    void updateElementKindsAllowedFlags();
    /// Brings the frame's size and transform up to the shape's and lays the text out again.
    void updateTextFrameSizeAndTransform();
    bool isLineUpgrade() const noexcept { return m_isLineUpgrade; }
    void setIsLineUpgrade(bool upgrade) noexcept { m_isLineUpgrade = upgrade; }

    /// The frame's editing controller.
    KRWPController* wpController() const;
    /// The text frame, unless the shape sits in text that allows no more nested text.
    Ref<Array> textsToInspect() const;
    void addTextStoragesToArray(MutableArray& array) const override;
    /// Services enable the frame's layout and lay the text out; none disable it.
    void setTextServices(KRUTextServices* services) override;
    void setDisableLayout(bool disable);
    /// Lays the text out unless a layout pass is running already.
    void layoutTextForRewrap();
    /// The inset c of the text frame in a rectangular shape: half the stroke width, rounded up.
    float textFrameInset() const;
    /// The frame size for a shape size, and back: a rectangular shape's frame is 2c smaller (never
    /// negative); any other shape's frame has the shape's size.
    Size textFrameSizeForShapeSize(Size size) const;
    Size shapeSizeForTextFrameSize(Size size) const;
    /// A copy of the geometry at the size that keeps the point the alignments anchor (left, right
    /// or centre; top, middle or bottom) where it is on the page.
    Ref<KRDAffineGeometry> geometryFixingPointFromGeometry(const KRDAffineGeometry& geometry, Size size,
                                                           int horizontalAlignment, int verticalAlignment) const;
    /// The vertical alignment of the frame's layout style: 0 top, 1 middle, 2 bottom.
    int textVerticalAlignment() const;

    // Search, change tracking and fields of the text.
    bool hasSearchPosition() const override;
    Ref<Object> searchPosition() const override;
    void addSearchPositionsToArray(MutableArray& array) const override;
    bool changeTrackingHasChanges() const override;
    Ref<Object> allChangesIncludingAttachments(bool includingAttachments) const override;
    void acceptAllContainedChanges() override;
    void rejectAllContainedChanges() override;
    void startTrackingChanges();
    bool syncChangeTrackingSessionsWithSessionManager(Object* manager) override;
    void updateSmartFieldsAndChangesWithPageIndex(std::uint32_t pageIndex) override;
    void isOrContainsChart(bool* chart, bool* table) const override;
    /// 1 for style 0; otherwise the paragraphs holding more than a bare break, at least 1.
    std::uint32_t numberOfAnimationChunksWithChunkingStyle(std::int32_t chunkingStyle) const override;

    // Document membership and editing brackets reach the text too.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    void beginEditing() override;
    void endEditing() override;

    // What the text frame asks and tells its shape.
    Size frameWillResize(KRWPFrame& frame, Size size, int alignment) override;
    void frameDidResize(KRWPFrame& frame, Size size, int alignment) override;
    void frameNeedsDisplayInRect(KRWPFrame& frame, Rect rect, KRWPContainer* container) override;
    void frameWillLayoutText(KRWPFrame& frame) override;
    void frameDidLayoutText(KRWPFrame& frame) override;
    bool frameSupportsMultipleColumns(KRWPFrame& frame) override;
    std::optional<bool> frameIsEditable(KRWPFrame& frame) override { return isUserModifiable(); }
    std::optional<float> angleOfFrame(KRWPFrame& frame) override { return angleInDegrees(); }
    void layoutStyleChangedForFrame(KRWPFrame& frame) override { invalidateInteriorWrapPath(); }
    /// The shape's views start editing its text, top to bottom and left to right.
    void frameDidActivate() override;
    void frameDidDeactivate() override;
    void frameRepDidBeginEditingOnFrame(KRWPFrame& frame) override;
    void frameRepDidEndEditingOnFrame(KRWPFrame& frame) override;
    std::optional<bool> shouldSuppressHighlightInFrame(KRWPFrame& frame) override { return repDrawsDropHighlight(); }
    /// The computed minimum height of a growing text box: the frame height for the current size.
    std::uint32_t computedMinimumTextBoxHeight() const;

    // Lines (KRDShapeInfoLineAdditions.cpp).

    /// A line shape from the tail to the head: afterwards `head` answers the given tail and
    /// `tail` the given head. With `swapDirection` the path runs from the head to the tail.
    static Ref<KRDShapeInfo> lineInfoWithHead(Point head, Point tail, KRSStyle* style, bool swapDirection = false);
    static Ref<KRDShapeInfo> lineInfoWithHead(Point head, Point tail, const QString& styleParentIdentifier,
                                              KRSStylesheet* stylesheet);
    /// A move and exactly one more element.
    bool isLineShape() const override;
    /// A line shape whose second element is a line or a curve with nearly collinear points.
    bool isStraightLineShape() const;
    bool isOpen() const;
    Point untransformedHead() const;
    Point untransformedTail() const;
    /// Page coordinates.
    Point head() const;
    Point tail() const;
    /// The container's coordinates.
    Point relativeHead() const;
    Point relativeTail() const;
    void setHead(Point head);
    void setTail(Point tail);
    /// Moves the ends to the page points by scaling and turning the path about them, undoably;
    /// coinciding old or new ends change nothing.
    void setShapeHead(Point head, Point tail);
    /// Degrees in [0, 360) from the natural ends; 0 for a line whose ends coincide.
    float lineUntransformedAngle() const;
    /// The same from the page ends.
    float lineAngle() const;
    float lineLength() const;
    bool canDowngradeAsLine() const { return isStraightLineShape(); }
    /// Turns the drawable part just read from an old line element into a line shape in page
    /// coordinates: zero extents count as 0.01.
    void convertFromObsoleteLine();

    // Old line elements (KRDShapeInfoLinePersistenceAdditions.cpp).

    /// An empty shape for the archive to fill.
    static Ref<KRDShapeInfo> makeForUnarchiving();
    /// Reads an old "line" element: the drawable part, then the conversion into a line shape with
    /// a new text frame. Null when the drawable part cannot be read.
    Ref<Object> lineWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version);
    /// The old line written in a straight line's place for older readers: its head is the shape's
    /// relative tail and its tail the relative head, with the shape's lock.
    Ref<KRDObsoleteLineInfo> obsoleteLineForDowngrade() const;

    // For the archive and subclasses.

    /// Stores the source without undo or notification, as reading does.
    void p_setPathSource(KRDPathSource* pathSource);
    /// Installs the frame (none for subclasses without text) and configures it.
    void p_setTextFrame(Ref<KRWPFrame> textFrame);
    void p_configureTextFrame();
    /// The frame's auto-size flags from the shape's: 3 vertical, 12 horizontal.
    void p_updateTextFrameAutoSizeFlags();
    /// The path the interior wrap is built from; subclasses may answer another.
    virtual Ref<BezierPath> p_basePathForInteriorWrap() const;
    void p_undoableDisablePathSourceNaturalSizeSync();
    void p_undoableEnablePathSourceNaturalSizeSync();
    bool pathSourceNaturalSizeSyncDisabled() const noexcept { return m_disablePathSourceNaturalSizeSync; }

    // The archive (KRDShapeInfoPersistenceAdditions.cpp).

    /// The drawable part, the path source under "path", the text frame under "text" and the
    /// auto-size attributes, each only when not at its default.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads every generation of shapes, repairing what older ones lacked (unlocked sizes, arrow
    /// heads drawn past the path); none, after a log, without a readable path source.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool isDegenerate() const override;
    /// The text's own strings to localise.
    void addNonWPStorageLocalizableStringsToDictionary(Object& dictionary) const override;
    /// Whether reading a shape without a text frame makes it one; a shape without one is dropped.
    virtual bool createNewTextFrameOnUnarchive() const { return true; }
    /// Prepares the shape for an older reader: a straight line goes out as the obsolete line
    /// drawable, a path source the reader lacks as a bezier path source, unsupported looks as images.
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) override;
    /// The downgraded geometry that goes with a downgraded path source, else the drawable's.
    Ref<KRDAffineGeometry> archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const override;
    /// The path on the page.
    Ref<BezierPath> pathForGraphicFrameDowngrade() const override;
    void initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original) override;
    /// Lengthens the path at each end with a line end by the line end's reach, as documents that
    /// drew arrow heads past the path's ends expect.
    void p_upgradePathForArrows();
    /// The path an older reader draws the arrows of: the path shortened under the old-style line
    /// ends; none without line ends.
    Ref<BezierPath> p_downgradePathForArrows() const;
    /// The outline of a newer callout; none for any other path source.
    Ref<BezierPath> p_downgradePathForCallout2() const;
    /// The path source and relative geometry written in place of the shape's own for the
    /// target, computed once per archiving run; none when the reader takes the shape's own.
    Ref<KRUPair> p_downgradeBezierPathSourceAndRelativeGeometryForArchiver(KRAXMLArchiver& archiver,
                                                                            KRAVersion version) const;

protected:
    KRDShapeInfo();
    ~KRDShapeInfo() override;
    /// Fills a new shape; false, after a report, when a check fails.
    bool initWithPathSource(KRDPathSource* pathSource, const KRDAffineGeometry* geometry, KRSStyle* style,
                            Ref<KRWPFrame> textFrame);
    /// The frame of a new shape's text: of the layout and paragraph styles when both are given in
    /// the graphic style's stylesheet, of that stylesheet's defaults when neither is; none, after
    /// a report, otherwise.
    static Ref<KRWPFrame> p_textFrameForStyles(KRSStyle* style, KRSStyle* layoutStyle, KRSStyle* paragraphStyle);
    /// The frame of a new shape's text from the layout style the graphic style holds (re-homed
    /// into the style's stylesheet when it belongs to another) and that one's paragraph style.
    static Ref<KRWPFrame> p_textFrameForGraphicStyle(KRSStyle* style);
    /// Replaces a picture-frame stroke the shape cannot take by the default line style's stroke
    /// (or a plain one).
    void enforceStrokeType();
    /// Gives the text the default single column (in a variation of its layout style) when it has
    /// more.
    void resetTextColumns();

    std::uint32_t m_minimumTextBoxHeight = 0;
    Ref<KRDPathSource> m_pathSource;
    Ref<KRWPFrame> m_textFrame;
    bool m_canAutoSizeHorizontally = false;
    bool m_canAutoSizeVertically = false;
    bool m_isLineUpgrade = false;
    bool m_canAutoSizeVerticallyWhileEditing = false;
    mutable Ref<BezierPath> m_interiorWrapPath;
    mutable Ref<KRRWrapPolygon> m_interiorWrapPolygon;
    mutable bool m_interiorWrapInvalid = true;
    std::uint32_t m_horizontalAlignmentOnLastTextFrameResize = 2;
    std::int32_t m_verticalAlignmentOnLastTextFrameResize = 1;
    bool m_isAutoSizing = false;
    bool m_dynamicallyTransforming = false;
    bool m_editing = false;
    bool m_pathIsOpen = false;
    bool m_disablePathSourceNaturalSizeSync = false;
};
