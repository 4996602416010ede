#pragma once

#include "KRDGeometric.h"

#include "KRAXMLCoding.h"

#include "KRSInspectable.h"
#include "KRSStyleObserver.h"
#include "KRSStyledObject.h"
#include "KRUDocumentObject.h"
#include "KRWPTextStyleProperties.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "MutableSet.h"
#include "Set.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

class Array;
class BezierPath;
class KRAXMLArchiver;
class KRDAffineGeometry;
class KRDDrawableAttachment;
class KRDDrawableLayoutManager;
class KRDDrawableRep;
class KRDDrawableStorage;
class KRDGroupInfo;
class KRDLayer;
class KRDMediaInfo;
class KRRFrame;
class KRRCOWAffineTransform;
class KRRWrapPolygon;
class KRWPExternalTextWrap;
class MutableArray;
class KRRFilterInfo;
class KRSStyle;
class KRSStylesheet;
class KRUTextServices;
class UndoManager;

// Property keys the drawables share with the inspectors, the format bar and the archive.
extern const QString KRDStrokeProperty;
extern const QString KRDShadowProperty;
extern const QString KRDReflectionProperty;
extern const QString KRDFillProperty;
extern const QString KRDOpacityProperty;
extern const QString KRDHeadLineEndProperty;
extern const QString KRDTailLineEndProperty;
extern const QString KRDFiltersProperty;
extern const QString KRDBlendModeProperty;
extern const QString KRDRevertToNaturalSize;

/// The category of the export warnings about drawables written for older readers.
extern const QString kKRDDrawableDowngradeWarningCategory; // "KRDDrawableDowngradeWarningCategory"

// Posted on the storage's centre with the drawable as object.
extern const QString KRDPropertiesChangedNotification;
extern const QString KRDPropertiesChangedNotificationPropertiesKey;
extern const QString KRDIsLockedChangedNotification;
extern const QString KRDIsVisibleChangedNotification;
extern const QString KRDIsRedlinedChangedNotification;
extern const QString KRDURLChangedNotification;
extern const QString KRDDrawableInfoNameChangedNotification;

/// The private pasteboard type of a copied geometry: one record of `KRDGeometryRecordSize` bytes.
extern const QString kJXCopyPasteGeometryPasteboardType;
constexpr int KRDGeometryRecordSize = 44;

/// The record of a geometry: natural size, size, the two locks, position, angle, the flips and
/// the shears, in native byte order with zero pad bytes.
QByteArray KRDGeometryRecordFromGeometry(const KRDAffineGeometry& geometry);
/// The values of a record, laid over the current geometry's locks: with sizes locked the natural
/// size is the pasted size, else the current one is kept. Null for a record of the wrong size.
Ref<KRDAffineGeometry> KRDGeometryFromRecord(const QByteArray& record, const KRDAffineGeometry* current);
/// Whether the general pasteboard holds a geometry record.
bool KRDIsThereGeometryOnPasteboard();
/// Copies the record on the general pasteboard into `record` (when given); false when there is
/// none or it is shorter than a record, so that nothing is read past its end.
bool KRDCopyGeometryFromPasteboardTo(QByteArray* record);

/// Archiver metadata: while true, drawables may be written and read without a style (groups set it
/// around their own members).
extern const QString kKRDAllowNullStylesKey;
/// Archiver metadata: while true, each drawable also writes its geometric container's absolute
/// geometry, so that it keeps its place when read back outside the container.
extern const QString kKRDDrawablesArchiveContainerGeometryKey;
/// Stores the flag under `kKRDDrawablesArchiveContainerGeometryKey`.
void KRDSetDrawablesArchiveContainerGeometry(KRAXMLArchiver& archiver, bool archive);
/// True only when that metadata exists and is true.
bool KRDDoDrawablesArchiveContainerGeometry(const KRAXMLArchiver& archiver);

/// Whether a drawable of the supported stroke types takes the stroke: 0 and below plain strokes
/// only, 1 smart strokes too, 2 and above picture frames as well.
bool KRDSupportsStroke(const Object* stroke, int supportedStrokeTypes);

/// Orders reps by the position of their drawables: smaller y first, then smaller x. Answers -1
/// when `a` goes first, 1 when `b` does, 0 when they stand at the same place.
int SortRepsByPosition(const KRDDrawableRep* a, const KRDDrawableRep* b, void* context);

/// The base of everything placed on a page. It keeps its placement relative to its container, its
/// graphic style, its flags, link and name, and weak links to its storage, layer and container.
/// Changes the user can undo register their inverse with the storage's undo manager, then
/// change, then post on the storage's centre; a drawable outside a storage posts nothing.
///
/// Subclasses make their instances through `initWithGeometry`, which checks the style against
/// `preferredStyleClass`.
class KRDDrawableInfo : public Object,
                        public KRSInspectable,
                        public KRDMutableGeometric,
                        public KRUDocumentObject,
                        public KRSStyleObserver,
                        public KRSStyledObject,
                        public KRAXMLCoding {
    TV_OBJECT(KRDDrawableInfo)
public:
    /// The class a style of this kind of drawable must be; the base raises.
    virtual const Class& preferredStyleClass() const;
    virtual bool acceptsNilStyles() const { return false; }

    /// The ten geometry keys.
    static Ref<Set> geometryProperties();
    /// A new set: the geometry keys that move the content (all but the aspect lock).
    static Ref<MutableSet> geometryPropertiesAffectingTransform();
    static Ref<Set> propertiesAffectingExteriorWrap();
    static Ref<Set> propertiesAffectingAttachmentLayout();
    /// A new style of `preferredStyleClass` without name or identifier under the parent, made by
    /// the stylesheet; none without one.
    Ref<KRSStyle> createAnonymousStyleWithParentIdentifier(const QString& parentIdentifier, KRSStylesheet* stylesheet) const;

    /// Appends the text storages of every drawable among `drawables`, each once.
    static void addTextStoragesForDrawables(const Array& drawables, MutableArray& array);
    /// Appends the drawable's text storages that are not in `exclusionSet` yet and adds them
    /// there (a set of this call alone when none is given).
    static void addTextStoragesForDrawable(const KRDDrawableInfo& drawable, MutableArray& array, MutableSet* exclusionSet);
    /// The drawables anchored in the storages, with the attachments of `tableClass` that hold
    /// none (tables); a new array.
    static Ref<MutableArray> drawablesWithinTextStorages(const Array& storages, const Class* tableClass);
    /// The same for the text storages of the drawables.
    static Ref<MutableArray> drawablesWithinDrawables(const Array& drawables, const Class* tableClass);

    // Geometry.
    Ref<KRDAffineGeometry> relativeGeometry() const override;
    Ref<KRDAffineGeometry> geometry() const override;
    /// The absolute geometry's transform, shared as the geometry shares it.
    KRRCOWAffineTransform* transform() const;
    virtual void setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo);
    void setRelativeGeometry(const KRDAffineGeometry& geometry) override { setRelativeGeometry(geometry, true); }
    /// An absolute geometry, brought into the container's coordinates first.
    void setGeometry(const KRDAffineGeometry& geometry, bool registerUndo);
    void setGeometry(const KRDAffineGeometry& geometry) override { setGeometry(geometry, true); }
    /// The same as the relative geometry here; drawables whose drawing reaches past their
    /// geometry (line ends, shadows) differ.
    virtual void setRelativeBoundingGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
    {
        setRelativeGeometry(geometry, registerUndo);
    }
    Ref<KRDAffineGeometry> placeholderGeometry() const;
    void setPlaceholderGeometry(const KRDAffineGeometry& geometry) { setGeometry(geometry); }
    /// The absolute geometry relative to the object's geometry; null without either.
    Ref<KRDAffineGeometry> geometryRelativeToObject(const KRDGeometric* object) const;
    float angleInRadians() const;
    void setAngleInRadians(float radians);
    /// Where a drawable in text stands relative to its line.
    Point inlineRelativeGeometryPosition() const;
    Size size() const;
    Size naturalSize() const;
    virtual Point position() const;
    virtual Rect bounds() const;
    Rect naturalBounds() const;
    float angleInDegrees() const;
    bool horizontalFlip() const;
    bool verticalFlip() const;
    bool sizesLocked() const;
    bool aspectRatioLocked() const;
    virtual void setSize(Size size);
    void setPosition(Point position);
    void setHorizontalFlip(bool flip);
    void setVerticalFlip(bool flip);
    void setAngleInDegrees(float degrees);
    /// Turns about the centre.
    void setAngleAboutFixedPointInDegrees(float degrees);
    void setAspectRatioLocked(bool locked);
    virtual Size minimumSize() const { return Size::make(1, 1); }
    /// 0: plain strokes only; 1: smart strokes too; 2 and above: picture frames as well.
    virtual int supportedStrokeTypes() const { return 0; }
    /// Whether each dimension reaches the minimum or the current one.
    virtual bool validateSize(Size size) const;
    void geometricContainerPropertiesChanged(const Set& properties) override;

    // Owners.
    KRDDrawableStorage* storage() const noexcept { return m_storage; }
    virtual void setStorage(KRDDrawableStorage* storage) { m_storage = storage; }
    KRDLayer* layer() const noexcept { return m_layer; }
    virtual void setLayer(KRDLayer* layer) { m_layer = layer; }
    Object* drawableContainer() const noexcept { return m_container; }
    void setDrawableContainer(Object* container, bool postingNotification = true);
    void setContainingInfo(KRDDrawableInfo* info) { setDrawableContainer(info); }
    /// Sets the container; when it changed, the old containing info comes back on undo.
    void setContainingInfoAndRegisterForUndo(KRDDrawableInfo* info);
    /// The container when it is a drawable (a group).
    KRDDrawableInfo* containingInfo() const;
    KRDGroupInfo* containingGroup() const;
    /// The outermost drawable up the container chain; the drawable itself when it has none.
    KRDDrawableInfo* topmostContainingInfo();
    /// The containing group's top-level group; none outside a group. A group answers itself
    /// when it is in no group.
    virtual KRDGroupInfo* topLevelGroup() const;
    /// The container when it is the attachment placing the drawable in text.
    KRDDrawableAttachment* owningAttachment() const;
    /// Places the drawable in text (or takes it out) without telling anyone: the attachment sets
    /// itself up when it takes the drawable.
    void setOwningAttachment(KRDDrawableAttachment* attachment);
    /// The container when it is a container with a geometry of its own; only such a container
    /// makes the relative geometry relative to something.
    Object* geometricContainer() const override;

    // Flags, link and name.
    /// The drawable's own lock, or the lock of the text it is placed in.
    bool isLocked() const;
    void setIsLocked(bool locked) { setIsLocked(locked, true); }
    virtual void setIsLocked(bool locked, bool applyToStyle);
    bool isVisible() const noexcept { return m_isVisible; }
    void setIsVisible(bool visible);
    bool isRedlined() const noexcept { return m_isRedlined; }
    void setIsRedlined(bool redlined);
    void postUnarchiveSetIsRedlined() noexcept { m_isRedlined = true; }
    bool isUserModifiable() const { return !isLocked() && !m_isRedlined; }
    const QUrl& url() const noexcept { return m_url; }
    void setURL(const QUrl& url);
    bool openInNewWindow() const noexcept { return m_openInNewWindow; }
    void setOpenInNewWindow(bool open) noexcept { m_openInNewWindow = open; }
    const QString& name() const noexcept { return m_name; }
    void setName(const QString& name);

    // Style.
    KRSStyle* style() const noexcept { return m_style.get(); }
    void setStyle(KRSStyle* style);
    virtual KRSStylesheet* determineStylesheet() const;
    /// Adds the style, when there is one.
    virtual void addUsedStylesToSet(MutableSet& styles) const;
    /// Takes the style that the map gives for the current one; a missing map or mapping is
    /// reported and changes nothing.
    void adoptStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) override;
    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;

    /// Whether the user may clear the style's own values: an editable drawable whose style
    /// overrides anything.
    virtual bool canClearStyleOverrides() const;
    virtual void clearStyleOverrides();
    void collapseStyleOverrides() { clearStyleOverrides(); }
    /// The "filters" value when the drawable inspects filters, else null.
    Ref<Object> filterInfos() const;
    /// Filters are shared values: a changed copy takes the filter's place in the graphic style,
    /// which answers it (null, after a report, without key, filter or graphic style).
    virtual KRRFilterInfo* setValueOnFilter(Ref<Object> value, const QString& key, KRRFilterInfo* filterInfo);
    virtual KRRFilterInfo* setIsVisibleOnFilter(bool visible, KRRFilterInfo* filterInfo);
    /// The "blendMode" value when the drawable inspects it, else 0.
    std::int32_t blendMode() const;

    bool isEditable() const { return isUserModifiable(); }
    /// Connection lines attach at the centre of the placed bounds.
    Point connectionAnchorPoint() const;
    virtual bool canBeConnected() const { return containingInfo() == nullptr; }
    const QString& axDescription() const noexcept { return m_axDescription; }
    void setAXDescription(const QString& description) { m_axDescription = description; }
    bool visibleUI() const noexcept { return !m_hiddenUI; }
    /// False when nothing changed.
    bool setVisibleUI(bool visible) noexcept;

    // Inspection: the sets are the subclasses' (none here).
    Ref<Set> inspectableProperties() const override { return nullptr; }
    Ref<Set> mutableProperties() const override { return nullptr; }
    virtual Ref<Set> styleProperties() const { return nullptr; }
    bool canInspectProperty(const QString& key) const override;
    bool canMutateProperty(const QString& key) const override;
    Ref<Object> valueForProperty(const QString& key) const override;
    Ref<Object> valueForProperty(const QString& key, Object* scope) const override { return valueForProperty(key); }
    Ref<Set> valuesForProperty(const QString& key) const override;
    Ref<Set> valuesForProperty(const QString& key, Object* scope) const override { return valuesForProperty(key); }
    Ref<Dictionary> valuesForProperties(const Set& keys, Object* scope) const override;
    void setValue(Ref<Object> value, const QString& key) override;
    void setValue(Ref<Object> value, const QString& key, Object* scope) override { setValue(std::move(value), key); }
    void setValuesForProperties(const Dictionary& values) override;
    void setValuesForProperties(const Dictionary& values, Object* scope) override { setValuesForProperties(values); }
    bool validateValue(const Object* value, const QString& key) const override;
    bool isStateMixedForProperty(const QString& key) const override { return false; }
    Ref<Dictionary> isStateMixedForProperties(const Set& keys, Object* scope) const override;
    bool canMutateViaAction(const QString& action) const override;
    /// "revertToNaturalSize" removes the shear and brings a drawable lying off its page back
    /// onto it, in one undo step.
    void mutateViaAction(const QString& action, Object* arguments) override;
    Object* document() const override;
    UndoManager* undoManager() const;
    virtual QString formatBarMode() const { return kKRWP_FBGraphicMode(); }

    void sendChangeNotificationForProperty(const QString& key);
    virtual void sendChangeNotificationForProperties(const Set& properties);

    // Editing.
    virtual void beginEditing() { ++m_editingCount; }
    /// Unbalanced calls are reported and keep the count at zero.
    virtual void endEditing();
    bool isEditing() const noexcept { return m_editingCount > 0; }
    std::uint32_t editingCount() const noexcept { return m_editingCount; }
    virtual void processEditing() {}
    void undoableBeginEditing();
    void undoableEndEditing();

    // Document membership: the style is counted and observed while the drawable is in one.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override {}
    void willBeRemovedFromDocument(Object* document) override {}
    void wasRemovedFromDocument(Object* document) override;
    // Owners that keep drawables across a change of membership tell them; nothing to do here.
    virtual void willBeOrphanedFromDocument(Object* document) {}
    virtual void wasOrphanedFromDocument(Object* document) {}
    virtual void willBeUnorphanedToDocument(Object* document) {}
    virtual void wasUnorphanedToDocument(Object* document) {}

    // Views and layout.
    /// The class of the drawable's views; the base raises.
    virtual const Class& preferredRepClass() const;
    /// A new view of the drawable, of `preferredRepClass`.
    Ref<KRDDrawableRep> createDrawableRep();
    /// Made on first use and owned.
    KRDDrawableLayoutManager* layoutManager();

    // The geometry on the general pasteboard.
    void copyGeometryToPasteboard() const;
    void pasteGeometryFromPasteboard();
    virtual void adjustNewGeometryBeforePasteGeometryOperation(KRDAffineGeometry& geometry) {}

    // Connections, grouping and the default answers subclasses override.
    /// Whether the storage's connection registry holds a connection to the drawable.
    bool isConnected() const;
    virtual bool canBeGrouped() const { return !isConnected(); }
    /// Whether the user may lock the drawable by itself: the containing group decides.
    bool canSetIsLocked() const;
    virtual std::int32_t elementKind() const { return 0; }
    virtual bool canApplyImageFilters() const { return false; }
    virtual bool isLineShape() const { return false; }
    virtual bool canAutoSize() const { return false; }
    virtual void setCanAutoSize(bool canAutoSize) {}
    virtual bool hasSearchPosition() const { return false; }
    virtual bool changeTrackingHasChanges() const { return false; }
    virtual bool wantsAlignmentGuides() const { return true; }
    virtual bool onlyChangingPositionForThisUserEvent() const { return true; }
    virtual bool syncChangeTrackingSessionsWithSessionManager(Object* manager) { return true; }
    virtual Ref<Object> searchPosition() const { return nullptr; }
    virtual Ref<Object> searchPositions() const { return nullptr; }
    virtual Ref<Object> associatedDrawables() const { return nullptr; }
    virtual Ref<Object> allChangesIncludingAttachments(bool includingAttachments) const { return nullptr; }
    /// Appends the storages of the texts the drawable holds (none here).
    virtual void addTextStoragesToArray(MutableArray& array) const {}
    /// Appends the search positions of the texts the drawable holds (none here).
    virtual void addSearchPositionsToArray(MutableArray& array) const {}
    /// Hands the document's text services to the texts the drawable holds (none here).
    virtual void setTextServices(KRUTextServices* services) {}
    virtual void updateSmartFieldsAndChangesWithPageIndex(std::uint32_t pageIndex) {}
    /// Leaves both flags as they are: the base holds neither.
    virtual void isOrContainsChart(bool* chart, bool* table) const {}
    virtual void acceptAllContainedChanges() {}
    virtual void rejectAllContainedChanges() {}
    virtual KRDDrawableInfo* drawableContainingAttachment() { return this; }
    /// Appends the drawable (groups append their members when asked to replace groups).
    virtual void flattenIntoArray(MutableArray& array, bool replacingGroups);
    /// Build (animation) chunking: the base builds in one piece.
    virtual bool reverseChunkingIsSupported() const { return false; }
    virtual std::uint32_t numberOfAnimationChunksWithChunkingStyle(std::int32_t chunkingStyle) const;
    virtual Ref<Object> krxLocalizedDeliveryOptionsForFilter(Object* filter) const { return nullptr; }
    /// "krx:standard" and "krx:notmovie".
    virtual Ref<Set> krxFilters() const;
    /// The geometry that bounds everything drawn: the absolute geometry here.
    virtual Ref<KRDAffineGeometry> boundingGeometry() const;
    Ref<KRDAffineGeometry> geometryForGhosts() const;

    // Wrap and connection outlines, in page coordinates, cached with the geometry they were built
    // for and moved, not rebuilt, when the drawable has only been moved.
    BezierPath* exteriorWrapPath();
    KRRWrapPolygon* exteriorWrapPolygon();
    BezierPath* exteriorConnectionPath();
    KRRWrapPolygon* exteriorConnectionPolygon();
    /// A new outline: the transformed natural rectangle, united with its shadow's copy when the
    /// shadow is more opaque than the settings' alpha threshold, grown by the margin with round
    /// joins. `selfIntersects` gets 0 (no), 1 (yes) or anything else to leave the polygon's setting.
    virtual Ref<BezierPath> buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects);
    /// Marks both outlines stale and the wrap bounds invalid.
    void invalidateExteriorWrapPath();
    /// The rectangle text must avoid, cached with the outline.
    Rect boundsInfluencingExteriorWrap();
    Rect boundsInfluencingExteriorWrapWithMargin(bool includeMargin);
    /// Half the stroke width for a stroke that draws, else 0.
    float gutterForRegularTextWrap() const;
    virtual BezierPath* interiorWrapPath() const { return nullptr; }
    virtual KRRWrapPolygon* interiorWrapPolygon() const { return nullptr; }
    Rect wrapBounds() const { return bounds(); }
    bool exteriorWrapPathFromArchive() const noexcept { return m_exteriorWrapPathFromArchive; }
    /// Whether the drawable sits in text (a drawable attachment as its container).
    bool isAttached() const;

    // Page storages.
    /// How many times a page's drawable storage took the drawable without giving it up since.
    std::int32_t addedToStorageCount() const noexcept { return m_addedToStorageCount; }
    void incrementAddedToStorageCount() noexcept { ++m_addedToStorageCount; }
    void decrementAddedToStorageCount() noexcept { --m_addedToStorageCount; }
    /// The kind of default graphic style the drawable's style descends from (0 shape, 1 line,
    /// 2 image …); a storage gives a drawable read without style that default.
    virtual std::int32_t graphicStyleType() const { return 0; }

    // The common part of every drawable's element.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the common part into the instance the class's factory made.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The geometry written: the relative one here (shapes and media write adjusted ones).
    virtual Ref<KRDAffineGeometry> archivedGeometryForArchiver(KRAXMLArchiver& archiver, KRAVersion version) const;
    /// After reading members: a drawable taken out of its container keeps its place on the page.
    virtual void applyArchivedContainerGeometry();
    void clearArchivedContainerGeometry();
    /// The library class an older reader substitutes for this one; none here.
    const Class* krClassAncestor() const override { return nullptr; }
    virtual void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) {}
    /// A degenerate drawable may be left out by writers of old formats.
    virtual bool isDegenerate() const { return false; }
    virtual void addNonWPStorageLocalizableStringsToDictionary(Object& dictionary) const {}

    // Writing for older readers. Drawables whose looks use what an older reader lacks (picture
    // frames, smart strokes, advanced gradients) are written as substitutes the archiver puts in
    // their place: an image of the whole drawable, or a group of a copy without the stroke and an
    // image of the stroke. Imaging changes the drawable only for its duration.

    /// Decides and installs the substitutes for the archiver's target.
    void downgradeGraphicFrameForArchiver(KRAXMLArchiver& archiver, KRAVersion version);
    /// A new image drawable showing the drawable (type 0: PDF, 1: PNG), or none when its view or
    /// its picture cannot be made. Shadow and reflection rendered need the fill rendered, else an
    /// internal-inconsistency exception is raised; any exception is passed on after the drawable
    /// is restored.
    Ref<KRDMediaInfo> downgradeImageWithArchiver(KRAXMLArchiver& archiver, int type = 0,
                                                 bool renderShadowAndReflection = false, bool renderFill = true,
                                                 bool drawsText = true);
    /// The picture frame alone drawn into an image and the page point of its top-left corner;
    /// a null image (origin (0, 0)) when the frame draws nothing here.
    QImage downgradeImageForFrameStroke(KRRFrame* frame, Point* origin);
    /// An image drawable showing the frame image at the origin.
    Ref<KRDMediaInfo> downgradeMediaForGraphicFrameStrokeImage(const QImage& image, Point origin, KRSStyle* style,
                                                               KRAXMLArchiver& archiver);
    /// The outline a frame or stroke is imaged around: the natural rectangle on the page.
    virtual Ref<BezierPath> pathForGraphicFrameDowngrade() const;
    /// A new drawable of the receiver's class made from it by `initCopyForDowngradeFromOriginal`;
    /// none for a class without a factory.
    Ref<KRDDrawableInfo> copyForDowngrade() const;
    /// Copies geometry, style (shared), lock and visibility, link, name and the wrap state.
    virtual void initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original);
    /// A new group without geometry or style.
    Ref<KRDGroupInfo> createGroupForGraphicFrameDowngrade() const;
    virtual bool isDowngradeImagingAllowed() const { return true; }
    virtual bool isDowngradeGroupingAllowed() const { return true; }
    /// A new view of `preferredRepClass` for drawing the drawable into an image.
    Ref<KRDDrawableRep> repForDowngradeImaging();
    /// Puts the drawable, for imaging, at the nearest right angle of its placement (the image then
    /// carries the rest) and answers the transform back to the page.
    AffineTransform setupDowngradeImageGeometry();
    /// Drops the imaging placement: the real one returns.
    void resetDowngradeImageGeometry();
    void applyDowngradeImagingTransform(const AffineTransform& transform, float angle, bool horizontalFlip,
                                        bool verticalFlip);
    /// Applies the transform after the geometry's own, turns it by the angle and flips it where
    /// the flags say (the geometry's own flips stay otherwise).
    static void applyDowngradeImagingTransform(const AffineTransform& transform, float angle, bool horizontalFlip,
                                               bool verticalFlip, KRDAffineGeometry& geometry);
    /// The right angle a drawable is imaged at: its angle to the nearest quarter turn, a half
    /// past the diagonal turning down (45 gives 0, 46 gives 90).
    static float downgradeImageRenderedAngleFromGeometry(const KRDAffineGeometry& geometry);
    /// The bitmap of the TIFF data in the file type (`BitmapImageRep::FileType`); empty when it
    /// cannot be read or written.
    static QByteArray convertBitmapDataForTiffData(const QByteArray& tiffData, int type, const Dictionary* properties);
    /// Reports an export warning about the drawable to the archiver's error report.
    static void reportGraphicFrameDowngradeWarningOnInfo(KRDDrawableInfo* info, const QString& description,
                                                         KRAXMLArchiver& archiver);

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    KRDDrawableInfo();
    ~KRDDrawableInfo() override;
    /// Fills a new instance: the geometry is copied (a default one without it); the style must
    /// be of `preferredStyleClass` and may be null only when `acceptsNilStyles`.
    void initWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style);
    /// Replaces the relative geometry as reading does: no undo, no notification.
    void p_setRelativeGeometryWhileReading(const KRDAffineGeometry& geometry);
    /// Sets a key the drawable or its style handles without checking that the key may change
    /// or that the value is valid: for subclasses that report those and go on. A geometry key
    /// given no number changes nothing; an unknown key still raises.
    void p_setValueUnchecked(Ref<Object> value, const QString& key);
    /// No geometry and no style; while a scripting command is handled every field stays empty (the
    /// command fills the drawable in), not even visible.
    void init();
    /// Registers the selector with the arguments when undo registration is enabled.
    void p_registerUndo(const char* selector, Arguments arguments);

private:
    const KRDAffineGeometry& p_absoluteGeometry() const;
    void p_dropGeometryCache();
    void p_post(const QString& name, Ref<Dictionary> userInfo = nullptr);
    bool p_styleIsObserved() const;

    Ref<KRDAffineGeometry> m_relativeGeometry;
    Ref<KRSStyle> m_style;
    bool m_isLocked = false;
    bool m_isVisible = true;
    bool m_isRedlined = false;
    bool m_openInNewWindow = false;
    QUrl m_url;
    QString m_name;
    KRDDrawableStorage* m_storage = nullptr;
    KRDLayer* m_layer = nullptr;
    Object* m_container = nullptr;
    mutable Ref<KRDAffineGeometry> m_geometry;
    std::uint32_t m_editingCount = 0;
    bool m_styleObserved = false;
    QString m_axDescription;
    bool m_hiddenUI = false;

    Ref<BezierPath> p_outline(bool wrap);
    Ref<BezierPath> m_exteriorWrapPath;
    Ref<KRRWrapPolygon> m_exteriorWrapPolygon;
    Ref<BezierPath> m_exteriorConnectionPath;
    Ref<KRRWrapPolygon> m_exteriorConnectionPolygon;
    Ref<KRDAffineGeometry> m_lastGeometryUsedForWrap;
    Ref<KRDAffineGeometry> m_lastGeometryUsedForConnection;
    bool m_exteriorWrapInvalid = true;
    bool m_exteriorConnectionInvalid = true;
    Rect m_boundsInfluencingWrap;
    bool m_boundsInfluencingWrapValid = false;
    bool m_exteriorWrapPathFromArchive = false;
    Ref<KRDAffineGeometry> m_archivedContainerGeometry;
    Ref<Object> m_layoutManager;
    std::int32_t m_addedToStorageCount = 0;
};

/// The argument at the index of a replayed message as a flag: false when it is missing or not a
/// number.
bool KRDBoolArgument(const Arguments& arguments, std::size_t index);
/// The keys as an immutable set of strings.
Ref<Set> KRDKeySet(std::initializer_list<QString> keys);
