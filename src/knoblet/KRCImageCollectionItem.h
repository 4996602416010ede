#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Responder.h"

#include <QImage>

#include <mutex>
#include <vector>

class Color;
class Event;
class KRCImageCollectionInfo;
class KRCImageCollectionView;
class Number;
class Timer;

/// One item of the image collection view: it knows its info's pixel size, works out the size the
/// picture is shown at the view's zoom, holds the picture the update thread decoded for that size
/// and hands it to the main thread, lets the mouse skim through extra preview pictures, and
/// answers accessibility as one cell of the grid.
///
/// The base is abstract: the layer item and the drawn item place and show it. The update thread
/// calls only `backgroundUpdate`; it shares the picture, the change flag and the shown size with
/// the main thread under the item's recursive lock, which the main thread also takes whenever it
/// reads the picture to show it.
class KRCImageCollectionItem : public Responder {
    TV_OBJECT(KRCImageCollectionItem)
public:
    /// The pixel size used for an info without a picture.
    static constexpr Size MissingImagePixelSize{200, 150};

    /// The info must also be an `Object`; it is retained. The view is not.
    KRCImageCollectionItem(Object* info, KRCImageCollectionView* view);

    Object* infoObject() const noexcept { return m_info.get(); }
    KRCImageCollectionInfo* info() const noexcept { return m_infoSide; }
    KRCImageCollectionView* view() const noexcept { return m_view; }
    /// The pixel size of the info's picture, read once.
    Size maxImageSize() const noexcept { return m_maxImageSize; }

    /// The picture's size at the view's zoom, in points, unrounded.
    Size imageSize() const;
    /// The same in whole points, the longer side rounded and the shorter following the aspect.
    Size roundedImageSize() const;
    /// The picture to show now: a skimming picture while one is on show, else the main one.
    QImage image() const;
    /// With `fullSize`, the shown picture (main or skimming) decoded whole from its source; else
    /// `image()`. Null when there is no source.
    QImage imageWithFullSize(bool fullSize) const;

    /// Decodes the picture at the size now shown, unless it is held at that size already.
    /// Update thread only.
    void backgroundUpdate();
    /// Shows a newly decoded picture, if any (main thread).
    void changeImageIfNeeded();
    /// Whether a decoded picture waits to be shown.
    bool needsImageChange() const;

    /// The selection border colour: active while the view is its window's first responder.
    const float* selectionColorComponents() const;
    static const float SelectionColorComponents[4];
    static const float InactiveSelectionColorComponents[4];

    // Skimming, driven by the view's tracking rectangles.
    void resetCursorRects();
    void mouseEntered(Event* event) override;
    void mouseExited(Event* event) override;
    void delaySkimmingForDoubleClick();
    bool isSkimming() const noexcept { return m_isSkimming; }
    unsigned skimmingIndex() const noexcept { return m_skimmingIndex; }
    /// The pending timers (null once fired or cancelled), for those who drive time by hand.
    Timer* skimmingLoadTimer() const noexcept { return m_skimmingLoadTimer.get(); }
    Timer* skimmingStartTimer() const noexcept { return m_skimmingStartTimer.get(); }
    std::size_t skimmingImageCount() const noexcept { return m_skimmingImages.size(); }
    const std::vector<int>& trackingTags() const noexcept { return m_trackingTags; }

    /// Drops the tracking rectangles and forgets the view (the view is going away).
    void invalidateCollectionView();

    /// The user default "ImageCollectionReflectionTopAlpha", or 0.85 when missing or not above 0.
    static float reflectionTopAlpha();

    // What the presentations provide; the base reports "Abstract method".
    virtual void setSelected(bool selected);
    virtual void updateSelectionColor();
    virtual void setHidden(bool hidden);
    /// The picture's rectangle in the view's coordinates.
    virtual Rect imageFrame() const;
    /// The rectangle the zoom keeps centred and accessibility reports.
    virtual Rect mainContentFrame() const;
    virtual void imageHasChanged();
    virtual void layoutAtCenterX(float centerX, float baseY);

    // Accessibility: one image of the grid.
    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString&) override { return false; }
    QStringList accessibilityActionNames() override { return {}; }
    Ref<Object> accessibilityHitTest(Point point) override;

protected:
    ~KRCImageCollectionItem() override;

    /// What the layout placed, read by the update thread under the lock; the presentations call
    /// it from `layoutAtCenterX`.
    void setShownImageSize(Size size);
    std::recursive_mutex& lock() const noexcept { return m_lock; }
    /// The main picture; callers hold the lock.
    const QImage& heldImage() const noexcept { return m_image; }

private:
    void initImageProperties();
    void clearTracking();
    void addTrackingForImageFrame(const Rect& rect);
    void loadSkimming();
    void startSkimming();
    void stopSkimming();
    bool skimmingShown() const;

    Ref<Object> m_info;
    KRCImageCollectionInfo* m_infoSide = nullptr;
    KRCImageCollectionView* m_view = nullptr;
    Size m_maxImageSize;

    mutable std::recursive_mutex m_lock;
    QImage m_image;             // guarded by m_lock
    bool m_needsImageChange = false; // guarded by m_lock
    Size m_shownImageSize;      // guarded by m_lock

    std::vector<int> m_trackingTags;
    std::vector<Ref<Number>> m_trackingIndexes;
    Ref<Timer> m_skimmingLoadTimer;
    Ref<Timer> m_skimmingStartTimer;
    bool m_isSkimming = false;
    unsigned m_skimmingIndex = 0;
    bool m_skimmingLoaded = false;
    std::vector<QImage> m_skimmingImages;
};
