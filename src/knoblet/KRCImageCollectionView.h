#pragma once

#include "View.h"

#include "NotificationToken.h"
#include "Range.h"

#include <QImage>
#include <QString>

#include <vector>

class Array;
class ClipView;
class Color;
class KRCImageCollectionItem;
class KRCImageCollectionUpdateQueue;
class KRUPointerKeyDictionary;
class Layer;
class Notification;
class Timer;

/// From the picture's bottom edge to the top of its title box.
constexpr float kKRCImageCollectionTitleOffset = 10.0f;
/// The height of the title box.
constexpr float kKRCImageCollectionTitleHeight = 41.0f;
/// How far the title box reaches beyond the item box on each side.
constexpr float kKRCImageCollectionTitleOverhang = 9.0f;
constexpr float kKRCImageCollectionTitleFontSize = 11.0f;
extern const QString kKRCImageCollectionTitleFontName; // "LucidaGrande-Bold"

/// A scrolling grid of large preview pictures, each with its title below and a fading
/// reflection, from which the user picks one: the template chooser's browser.
///
/// One item per info (objects with the `KRCImageCollectionInfo` side), laid out in rows of
/// equal-width columns at a zoomable image height; at most one item selected, moved by click and
/// arrow keys; a double-click sends the choose action with the view; pictures are decoded on the
/// view's own update thread, visible ones first. Items are layers of the view's own layer tree
/// unless the user default "ImageCollectionViewDisableLayers" is on, in which case the view
/// draws them.
///
/// The view is flipped and must be the document view of a clip view (in a scroll view in layer
/// mode). It is enabled while in a window: entering one starts an update queue, leaving it stops
/// the queue and makes the view ignore infos, zoom, selection and events until it enters again.
///
/// A clip view too narrow for one item box still lays out one column, and a selection index
/// beyond the items is reported and selects nothing.
class KRCImageCollectionView : public View {
    TV_OBJECT(KRCImageCollectionView)
public:
    static Ref<KRCImageCollectionView> create(const Rect& frame);
    explicit KRCImageCollectionView(const Rect& frame);

    // Configuration, before the first `setImageHeight`.
    void setChooseTarget(Object* target, Selector action);
    Object* chooseTarget() const;
    Selector chooseAction() const noexcept { return m_chooseAction; }
    float maxImageHeight() const;
    void setMaxImageHeight(float height);
    float imageAspectRatio() const noexcept { return m_imageAspectRatio; }
    void setImageAspectRatio(float ratio);
    float verticalMargin() const noexcept { return m_verticalMargin; }
    void setVerticalMargin(float margin);
    float minHorizontalPadding() const noexcept { return m_minHorizontalPadding; }
    void setMinHorizontalPadding(float padding);
    float minVerticalPadding() const noexcept { return m_minVerticalPadding; }
    void setMinVerticalPadding(float padding);
    float minReflectionVerticalPadding() const noexcept { return m_minReflectionVerticalPadding; }
    void setMinReflectionVerticalPadding(float padding);
    float reflectionFraction() const noexcept { return m_reflectionFraction; }
    void setReflectionFraction(float fraction);
    /// The zoom: lays the items out again keeping the focused item in the middle and decodes
    /// every picture again at its new size.
    float imageHeight() const;
    void setImageHeight(float height);

    // Use.
    Ref<Array> infos() const;
    void setInfos(Array* infos);
    /// `Range::NotFound` when nothing is selected.
    std::uint32_t selectionIndex() const noexcept { return m_selectionIndex; }
    void setSelectionIndex(std::uint32_t index);
    bool isEnabled() const noexcept { return m_isEnabled; }
    void setEnabled(bool enabled);
    void waitUntilVisibleItemsAreUpdated();
    void scrollSelectionToVisible();
    /// The selected item's picture, decoded whole when `fullSize`; null without a selection.
    QImage selectedImageWithFullSize(bool fullSize) const;
    /// The selected item's picture frame on the screen; a zero rectangle without a selection.
    Rect selectedImageScreenFrame() const;
    Rect clipScreenFrame() const;
    /// The clip view's background colour, into which the reflections fade.
    Ref<Color> backgroundColor() const;

    // What the layout made, and the parts the items reach.
    bool isUsingLayers() const noexcept { return m_isUsingLayers; }
    Layer* rootLayer() const;
    ClipView* clipView() const noexcept { return m_clipView; }
    const std::vector<Ref<KRCImageCollectionItem>>& items() const noexcept { return m_items; }
    KRCImageCollectionUpdateQueue* updateQueue() const noexcept { return m_updateQueue.get(); }
    unsigned columnCount() const noexcept { return m_columnCount; }
    unsigned rowCount() const noexcept { return m_rowCount; }
    float horizontalPadding() const noexcept { return m_horizontalPadding; }
    float verticalSelectionPadding() const noexcept { return m_verticalSelectionPadding; }
    /// For each row, the y of the top of its tallest picture from the top of the view.
    const std::vector<float>& rowBoundaries() const noexcept { return m_rowBoundaries; }

    void layoutItems();
    Range visibleItemRange() const;
    std::uint32_t itemIndexForPoint(Point point) const;
    void getRowColumnForPoint(unsigned* row, unsigned* column, Point point) const;
    /// The item kept in the middle while zooming, chosen on first use in a zoom gesture.
    std::uint32_t focusedIndex();
    /// A change the user makes: through the "selectionIndex" binding when there is one.
    void setBoundSelectionIndex(std::uint32_t index);
    /// Forgets the focused item once a zoom gesture is over.
    void doneChangingImageHeight();
    void updateForFirstResponderChange();

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void viewWillMoveToSuperview(View* newSuperview) override;
    void viewDidMoveToSuperview() override;
    void viewWillMoveToWindow(Window* newWindow) override;
    void drawRect(const Rect& dirtyRect) override;
    void resetCursorRects() override;
    void mouseDown(Event* event) override;
    void keyDown(Event* event) override;
    void moveUp(Object* sender);
    void moveDown(Object* sender);
    void moveLeft(Object* sender);
    void moveRight(Object* sender);
    void scrollWheel(Event* event) override;

    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    Ref<Object> accessibilityHitTest(Point point) override;

protected:
    ~KRCImageCollectionView() override;

private:
    float layoutLayerItems(float verticalPadding, float reflectionHeight);
    float layoutCocoaItems(float verticalPadding, float reflectionHeight);
    void clipViewFrameChanged(Notification* notification);
    void reportSetAfterImageHeight(const char* name);
    void moveSelectionTo(std::uint32_t index);
    void tellQueueVisibleRange();
    bool isEnabledAndHasSelection() const;

    WeakRef<Object> m_chooseTarget;
    Selector m_chooseAction;
    Ref<Array> m_infos;
    std::vector<Ref<KRCImageCollectionItem>> m_items;
    Ref<KRUPointerKeyDictionary> m_itemCache;
    std::vector<Ref<KRCImageCollectionItem>> m_madeItems; // every item of the cache, in the order made
    Ref<KRCImageCollectionUpdateQueue> m_updateQueue;
    std::uint32_t m_selectionIndex = 0;
    std::uint32_t m_focusedIndex = Range::NotFound;
    float m_imageAspectRatio = 1.0f;
    float m_verticalMargin = 24.0f;
    float m_minHorizontalPadding = 25.0f;
    float m_minVerticalPadding = 60.0f;
    float m_minReflectionVerticalPadding = 6.0f;
    float m_reflectionFraction = 0.3f;
    float m_maxImageHeight = 0;
    float m_imageHeight = 0;
    bool m_isUsingLayers = false;
    ClipView* m_clipView = nullptr;
    NotificationToken m_clipFrameToken;
    unsigned m_columnCount = 0;
    unsigned m_rowCount = 0;
    float m_horizontalPadding = 0;
    float m_verticalSelectionPadding = 0;
    std::vector<float> m_rowBoundaries;
    bool m_isEnabled = true;
    Ref<Layer> m_rootLayer;
    Ref<Timer> m_doneChangingTimer;
    Ref<Timer> m_firstResponderTimer;
};
