#pragma once

#include "KRAXMLCoding.h"

#include "KRDDrawableStorage.h"

#include "KRUDocumentObject.h"

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Array;
class Error;
class KRDAlignmentGuideInfo;
class KRDDrawableInfo;
class KRDGraphicStyle;
class KRDLayer;
class KRDPathSource;
class KREDataManager;
class KRRFilteredImage;
class KRSStylesheet;
class KRUAddedToDocumentContext;
class KRUMutableRetainedPointerSet;
class KRUTextServices;
class MutableArray;
class MutableDictionary;
class MutableSet;
class RZPageInfo;
class RZPageModel;
class RZWidget;
class Set;

/// Posted on the process-wide centre with the storage as object, once per batch of drawables
/// that entered or left the page's layers. The page model hears it before any observer.
extern const QString RZDrawableStorageContentsDidChangeNotification;
/// The drawables that entered, in order; present only when some did.
extern const QString RZDrawableStorageContentsDidChangeAddedDrawablesKey;
/// The drawables that left, in order; present only when some did.
extern const QString RZDrawableStorageContentsDidChangeRemovedDrawablesKey;

/// The floating drawables of one loaded page: the one door through which drawables enter and
/// leave the page. It keeps them (by identity), files each in a layer of the page info by logical
/// layer index (0 navigation bar, 1 main body, 2 header, 3 footer, 4 sticky), tells them when they
/// join or leave the site document, announces every batch of changes once, and writes and reads
/// the page's drawables and guides.
///
/// The page model owns the storage and is not owned by it; everything else (stylesheet, document,
/// undo manager) is reached through the page model. The lists in a change notification are the
/// storage's own and are emptied right after delivery: an observer that keeps them copies them.
class RZDrawableStorage : public Object, public KRDDrawableStorage, public KRAXMLCoding, public KRUDocumentObject {
    TV_OBJECT(RZDrawableStorage)
public:
    static Ref<RZDrawableStorage> initWithPageModel(RZPageModel* pageModel);

    RZPageModel* page() const noexcept { return mPageModel; }
    /// The page model's page info, or none.
    RZPageInfo* pageInfo() const;
    KRSStylesheet* stylesheet() const override;
    /// The stylesheet's document; none while the page is in no document.
    Object* document() const override;
    UndoManager* undoManager() const override;
    NotificationCenter* notificationCenter() const override;

    // Queries.
    /// The set itself, unordered.
    const Set& drawables() const;
    /// Bottom layer first, each layer's drawables in its order; a new array.
    Ref<MutableArray> floatingDrawablesInZOrder() const;
    /// The drawables of the layer at the logical index; a new array (empty for no such layer).
    Ref<MutableArray> drawablesInLayer(std::uint32_t logicalIndex) const;
    bool hasAnyDrawables() const;
    bool hasAnyDrawablesOrGuides() const;
    /// A copy of the sticky layer's guides.
    Ref<MutableSet> guides() const;
    /// Hands every drawable of the set to the action, in no particular order. The action may add
    /// or remove drawables: it walks a snapshot of the set.
    void makeAllDrawablesPerform(const std::function<void(KRDDrawableInfo&)>& action) const;

    // Adding and removing.
    /// The context is not passed on to the drawable. Nil and drawables already here are
    /// reported and change nothing.
    void addDrawable(KRDDrawableInfo* drawable, std::uint32_t logicalIndex, KRUAddedToDocumentContext* context);
    /// In array order, announced once.
    void addDrawables(const Array& drawables, std::uint32_t logicalIndex, KRUAddedToDocumentContext* context);
    /// Nil and strangers are reported and change nothing; otherwise announced at once.
    void removeDrawable(KRDDrawableInfo* drawable);
    /// Skips the null placeholder; announced once.
    void removeDrawables(const Array& drawables);
    void removeAllDrawables();
    /// Removes every drawable and answers them in z-order, after telling the page model; when
    /// asked, `layerIndices` gets one unsigned number per drawable: its logical layer index (1
    /// when it had no layer). None, and `layerIndices` untouched, for an empty storage.
    Ref<MutableArray> extractDrawablesReturningLayerIndices(MutableArray* layerIndices);
    /// Gives the layer at the logical index the new order of its drawables.
    void setOrderingOfDrawables(const Array& drawables, std::uint32_t logicalIndex);
    /// A guide of any storage or layer is reported; it joins the sticky layer all the same.
    void addAlignmentGuide(KRDAlignmentGuideInfo& guide);
    /// A guide of another storage is reported; it leaves all the same.
    void removeAlignmentGuide(KRDAlignmentGuideInfo& guide);

    // Coalescing: brackets nest; the outermost end posts what the bracket gathered.
    void beginCoalescingStorageContentsDidChangeNotifications();
    void endCoalescingStorageContentsDidChangeChangeNotifications();
    std::int32_t contentChangeCoalescingCount() const noexcept { return mContentChangeCoalescingCount; }

    // Document membership, passed to every drawable. A nil document is reported.
    void willBeAddedToDocument(Object* document, Object* context) override;
    /// Hands the document's text services to the drawables first.
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    bool didLateInitialization() const noexcept { return mDidLateInitialization; }
    /// Links the text-box chains read and drops them; the first `wasAddedToDocument` and the
    /// pasting code call it.
    void linkTextBoxChains();
    /// The chains read and not yet linked; none once linked.
    const MutableArray* pendingTextBoxChainArchives() const noexcept { return mTextBoxChainArchives.get(); }
    /// Passes the text services to every drawable that takes them.
    void setTextServices(KRUTextServices* textServices);
    /// After pasting: the services to every drawable and, in a document, `wasAddedToDocument`
    /// with the pasting context.
    void awakeFromPasteboardWithTextServices(KRUTextServices* textServices);

    // Archiving. The node given is the storage's own element.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Five layer elements (each with its region frame, also when empty), the subset's drawables
    /// (all for none) in layer order, then the guides when asked.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, const Set* drawableSubset, bool includingGuides);
    /// The drawables actually written.
    Ref<MutableSet> encodeDrawables(const Set& drawables, KRAXMLArchiver& archiver, xmlNodePtr node, bool includingGuides);
    /// A "textbox-chain" element under the node for each chain of linked text boxes among the
    /// drawables.
    void encodeTextBoxChainsForDrawables(const Set& drawables, KRAXMLArchiver& archiver, xmlNodePtr node);
    /// The storage is made by its page model, never by the archive: reported, and none.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the layers' drawables, region frames and the guides; true when everything was read.
    /// A damaged part is skipped and what was read stays; one announcement for all of it.
    bool readFromXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);

    // Factories: a new drawable in no storage, or none.
    /// A new anonymous style of the default style's class under the stylesheet's default graphic
    /// style of the type, with the overrides, unlocked; none when the type has no default.
    static Ref<KRDGraphicStyle> createChildOfDefaultGraphicStyleOfType(int type, KRSStylesheet& stylesheet,
                                                                       const MutableDictionary* propertyMap);
    /// An image drawable at the image's natural size (sizes free, aspect locked) at 0,0, in a new
    /// child of the image default style (type 2), not replaceable; none without an image.
    static Ref<KRDDrawableInfo> imageDrawableWithFilteredImage(KRRFilteredImage* image, KRSStylesheet& stylesheet);
    /// The same in the page's stylesheet; none without one.
    Ref<KRDDrawableInfo> imageDrawableWithFilteredImage(KRRFilteredImage* image) const;
    /// An image drawable of image file bytes in the stylesheet, the bytes kept by the data manager
    /// of the stylesheet's document (or of the page's). None for no bytes or no data manager, and
    /// none with `corrupt` (when given) set to true for bytes that decode as no picture.
    Ref<KRDDrawableInfo> imageDrawableWithData(const QByteArray& data, const QString& name, std::uint32_t type,
                                               KRSStylesheet& stylesheet, bool* corrupt) const;
    /// Whether a file is taken as an image: a still GIF is, an animated one is not; a file whose
    /// name says PNG but whose bytes do not is not; any other by its lower-case extension among the
    /// image binaries' file types.
    static bool supportsImageAtPath(const QString& path);
    /// Whether `imageOrMovieDrawableWithFilePath` can make something of the file: a picture it
    /// takes as an image, or a file the file-type binder names a model class for.
    bool canCreateImageOrMovieDrawableWithFilePath(const QString& path) const;
    /// The same without an error.
    Ref<KRDDrawableInfo> imageOrMovieDrawableWithFilePath(const QString& path, int styleType, bool* corrupt) const;
    /// A drawable of the file through the document's data manager: a picture taken as an image
    /// becomes an image drawable (style type 2 whatever `styleType` says); any other file, or a
    /// picture that gave none, is made by the media class the file-type binder names for it, in
    /// a new child of the default style of `styleType`, at 0,0 with the aspect locked. None
    /// outside a document or for a file nobody takes; none with `corrupt` (when given) true for
    /// a picture whose bytes do not decode, and with `error` (when given) for one that cannot be
    /// read.
    Ref<KRDDrawableInfo> imageOrMovieDrawableWithFilePath(const QString& path, int styleType, bool* corrupt,
                                                          Ref<Error>* error) const;
    /// A widget of the shared registry's widget of the identifier; none for an unknown one.
    Ref<KRDDrawableInfo> widgetDrawableWithIdentifier(const QString& identifier) const;
    /// A widget at the widget's default size (sizes locked, aspect free) at 0,0, in a new child
    /// of the image default style (type 2); none without a widget or a stylesheet.
    Ref<KRDDrawableInfo> widgetDrawableWithWidget(const RZWidget* widget) const;
    /// The blog summary and comments widgets; the argument is not used.
    Ref<KRDDrawableInfo> blogSummaryDrawable(Object* unused) const;
    Ref<KRDDrawableInfo> commentsWidgetDrawable(Object* unused) const;
    // Badges: the badge class's picture from the program's resources, held by the data manager, at
    // its natural size (sizes free, aspect locked) at 0,0 in a new child of the badge's default
    // style; none without a data manager or when the picture cannot be read.
    Ref<KRDDrawableInfo> counterDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> messageMeDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> rssDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> podcastSubscribeOfferDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> glintcastSubscribeOfferDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> mwkestrelDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> slideshowDrawable(KREDataManager* dataManager) const;
    /// A search field of the default size in a new child of the search-field default style
    /// (type 119); the argument is not used. None without a stylesheet.
    Ref<KRDDrawableInfo> searchFieldDrawable(Object* unused) const;
    /// The forthcoming-picture placeholder the designer replaces with a picture: the program's
    /// picture at its natural size (sizes free, aspect locked) in a new child of the generic
    /// picture default style (type 103). None without a data manager or the picture.
    Ref<KRDDrawableInfo> imagePlaceholderDrawable(KREDataManager* dataManager) const;
    /// The forthcoming-movie placeholder: the program's own short movie at its natural size (sizes
    /// free) at 0,0 in a new child of the generic picture default style (type 103), not
    /// replaceable. None without a data manager or the movie.
    Ref<KRDDrawableInfo> moviePlaceholderDrawable(KREDataManager* dataManager) const;
    /// The stand-in of the camera's picture: 400 by 225 when the camera is known to be wide, else
    /// 300 by 225, aspect locked, in a new child of the image default style (type 2), not
    /// replaceable. None without a data manager or the picture.
    Ref<KRDDrawableInfo> imageCaptureDrawable(KREDataManager* dataManager) const;
    /// The link pictures of the music store and of photo feeds, at their natural size (aspect
    /// locked) in a new child of the playlist-link default style (type 117); the photo-feed link
    /// keeps text 12 points away. A missing data manager or picture is reported and gives none.
    Ref<KRDDrawableInfo> sonarelLinkDrawable(KREDataManager* dataManager) const;
    Ref<KRDDrawableInfo> glintcastLinkDrawable(KREDataManager* dataManager) const;
    /// A template's picture grid as large as the main body region (sizes locked, aspect free) at
    /// 0,0 in a new child of the grid default style (type 8): one row of sample pictures,
    /// portrait and landscape in turn, each captioned, marked as placeholder. Its pictures are
    /// kept by the page's document or, for a page not yet in it, by the document of the tree it
    /// is being put into; none without either.
    Ref<KRDDrawableInfo> placeholderMediaGridDrawable() const;
    /// A shape of the path source in a new child of the default graphic style of the type; none
    /// without a stylesheet or when the shape refuses its parts.
    Ref<KRDDrawableInfo> createShapeDrawableWithGeometry(const KRDAffineGeometry* geometry, KRDPathSource* pathSource,
                                                         int styleType) const;
    // The shapes of the insert menu, in the shape default style (type 0) unless said otherwise.
    // Each has natural size = size = its outline's bounds, sizes locked, aspect free, at the
    // bounds' origin.
    Ref<KRDDrawableInfo> rectangleDrawable() const;
    Ref<KRDDrawableInfo> roundedRectangleDrawable() const;
    Ref<KRDDrawableInfo> ovalDrawable() const;
    Ref<KRDDrawableInfo> starDrawable() const;
    Ref<KRDDrawableInfo> polygonDrawable() const;
    Ref<KRDDrawableInfo> emptyPathDrawable() const;
    Ref<KRDDrawableInfo> calloutDrawable() const;
    Ref<KRDDrawableInfo> quoteBubbleDrawable() const;
    Ref<KRDDrawableInfo> doubleArrowDrawable() const;
    Ref<KRDDrawableInfo> arrowDrawable() const;
    Ref<KRDDrawableInfo> equilateralTriangleDrawable() const;
    Ref<KRDDrawableInfo> rightTriangleDrawable() const;
    Ref<KRDDrawableInfo> parallelogramDrawable() const;
    Ref<KRDDrawableInfo> diamondDrawable() const;
    Ref<KRDDrawableInfo> databaseDrawable() const;
    /// A 100 by 100 rectangle at 0,0 in a new child of the default graphic style of the type,
    /// marked as a text box that grows downward while its text is edited.
    Ref<KRDDrawableInfo> textBoxDrawable(int styleType) const;
    /// A line from the head (147, 0) to the tail (0, 0) in the line default style (type 1).
    Ref<KRDDrawableInfo> lineDrawable() const;
    /// The line with the filled arrow at its tail (unless the default gives one) and no head end.
    Ref<KRDDrawableInfo> lineWithArrowheadDrawable() const;
    /// The line with the filled arrow at each end that the default leaves without one.
    Ref<KRDDrawableInfo> lineWithDoubleArrowheadsDrawable() const;
    /// Always none; the flag is left alone.
    Ref<KRDDrawableInfo> boundDrawableWithFilePath(const QString& path, bool* corrupt) const;
    /// The drawables in their order: nothing is dropped yet.
    static Ref<MutableArray> filteredDrawablesWhichCanBeInsertedAsAttachments(const Array& drawables);

    /// Puts the layout style of a text drawable's style on the first character of its text, and
    /// that layout style's paragraph style with it, so that the text starts in the style's
    /// layout. Drawables without text, and styles without a layout style, are left alone.
    static void pFixLayoutStyleForDrawable(KRDDrawableInfo& drawable);

protected:
    explicit RZDrawableStorage(RZPageModel* pageModel);
    ~RZDrawableStorage() override;

private:
    Ref<KRDDrawableInfo> pShapeDrawableWithBezierSource(Ref<KRDPathSource> source) const;
    KRDLayer* layerAtLogicalIndex(std::uint32_t logicalIndex) const;
    Ref<KRDDrawableInfo> pLineDrawable(bool tailArrow, bool headArrow) const;
    /// The badge of the graphic style type with the picture; a type that names no badge is
    /// reported and gives none.
    /// The program's picture as an image drawable at its natural size (sizes free, aspect
    /// locked) at 0,0 in a new child of the default style of the type; none without a stylesheet,
    /// a data manager or the picture. A given size replaces the natural one as the size.
    Ref<KRDDrawableInfo> pProgramImageDrawable(const QString& name, const QString& type, int styleType,
                                               bool replaceable, KREDataManager* dataManager,
                                               const MutableDictionary* styleOverrides, std::optional<Size> size) const;
    /// A link picture (a program PNG) in a new child of the playlist-link default style; a
    /// missing data manager or picture is reported and gives none.
    Ref<KRDDrawableInfo> pLinkDrawable(const QString& name, KREDataManager* dataManager,
                                       const MutableDictionary* styleOverrides) const;
    /// The data manager of the page's document, else of the nearest document model above the
    /// page; none without either.
    KREDataManager* pPlaceholderDataManager() const;
    Ref<KRDDrawableInfo> pBadgeForSubscription(const QString& imageName, int graphicStyleType,
                                               KREDataManager* dataManager) const;
    void pNoteDrawableAdded(KRDDrawableInfo& drawable);
    void pNoteDrawableRemoved(KRDDrawableInfo& drawable);
    void pPostContentsDidChangeIfNeeded();
    void pRepairStyleOfReadDrawable(KRDDrawableInfo& drawable);
    bool pReadLayerElement(KRAXMLUnarchiver& unarchiver, xmlNodePtr layerNode, std::uint32_t logicalIndex);

    RZPageModel* mPageModel = nullptr;
    Ref<KRUMutableRetainedPointerSet> mDrawableSet;
    std::int32_t mContentChangeCoalescingCount = 0;
    Ref<MutableArray> mNotificationInfoAddedDrawables;
    Ref<MutableArray> mNotificationInfoRemovedDrawables;
    Ref<MutableArray> mTextBoxChainArchives;
    bool mDidLateInitialization = false;
};
