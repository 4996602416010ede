#include "KRCImageCollectionItem.h"

#include "KRCImageCollectionInfo.h"
#include "KRCImageCollectionView.h"

#include "KRAXMLBucketPoolMemoryManager.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Accessibility.h"
#include "Application.h"
#include "Event.h"
#include "ImageSource.h"
#include "Window.h"

#include "Exception.h"
#include "Number.h"
#include "String.h"
#include "Thread.h"
#include "Timer.h"
#include "UserDefaults.h"
#include "Value.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

TV_DEFINE_CLASS(KRCImageCollectionItem, Responder)

const float KRCImageCollectionItem::SelectionColorComponents[4] = {0.972549f, 0.8f, 0.235294f, 1.0f};
const float KRCImageCollectionItem::InactiveSelectionColorComponents[4] = {0.67451f, 0.733333f, 0.819608f, 1.0f};

namespace {

/// Holds the archive's bucket-pool lock for one load and lets it go on every way out.
class ImageCollectionItemPoolLock {
public:
    ImageCollectionItemPoolLock() { KRAXMLBucketPoolMemoryManager::lock(); }
    ~ImageCollectionItemPoolLock() { KRAXMLBucketPoolMemoryManager::unlock(); }
    ImageCollectionItemPoolLock(const ImageCollectionItemPoolLock&) = delete;
    ImageCollectionItemPoolLock& operator=(const ImageCollectionItemPoolLock&) = delete;
};

QImage imageCollectionThumbnail(const ImageSource& source, unsigned longestSide)
{
    ImageSourceThumbnailOptions options;
    options.maxPixelSize = longestSide;
    options.createFromFullImageAlways = true;
    options.createFromFullImageIfAbsent = true;
    options.shouldCache = true;
    return source.createThumbnailAtIndex(0, options);
}

} // namespace

KRCImageCollectionItem::KRCImageCollectionItem(Object* info, KRCImageCollectionView* view)
    : m_info(Ref<Object>::retain(info)), m_infoSide(dynamic_cast<KRCImageCollectionInfo*>(info)), m_view(view)
{
    initImageProperties();
}

KRCImageCollectionItem::~KRCImageCollectionItem()
{
    clearTracking();
    if (m_skimmingLoadTimer)
        m_skimmingLoadTimer->invalidate();
    if (m_skimmingStartTimer)
        m_skimmingStartTimer->invalidate();
}

void KRCImageCollectionItem::initImageProperties()
{
    m_maxImageSize = MissingImagePixelSize;
    if (!m_infoSide)
        return;
    Ref<ImageSource> source = m_infoSide->createImageSource();
    if (!source)
        return;
    const Size pixels = source->pixelSizeAtIndex(0);
    // A picture whose size cannot be read is treated as a missing one, so no size is ever 0.
    if (pixels.width > 0 && pixels.height > 0)
        m_maxImageSize = pixels;
}

Size KRCImageCollectionItem::imageSize() const
{
    if (!m_view)
        return {};
    const double a = m_view->imageAspectRatio();
    const double h = m_view->imageHeight();
    const double M = m_view->maxImageHeight();
    const double pw = m_maxImageSize.width;
    const double ph = m_maxImageSize.height;
    const double r = pw / ph;
    const bool stretch = m_infoSide && m_infoSide->shouldStretch();
    double width;
    double height;
    if (a > r) {
        height = h;
        if (!stretch && M > ph)
            height = ph / M * h;
        width = r * height;
    } else {
        width = a * h;
        if (!stretch && a * M > pw)
            width = a * h * pw / (a * M);
        height = width / r;
    }
    return Size{float(width), float(height)};
}

Size KRCImageCollectionItem::roundedImageSize() const
{
    const Size s = imageSize();
    const double m = std::round(std::max(s.width, s.height));
    const double pw = m_maxImageSize.width;
    const double ph = m_maxImageSize.height;
    const double f = m / std::max(pw, ph);
    return Size{float(std::min(std::floor(pw * f + 0.1), m)), float(std::min(std::floor(ph * f + 0.1), m))};
}

bool KRCImageCollectionItem::skimmingShown() const
{
    return m_isSkimming && !m_skimmingStartTimer && m_skimmingIndex != 0;
}

QImage KRCImageCollectionItem::image() const
{
    if (m_isSkimming && !m_skimmingStartTimer) {
        const std::size_t k = std::min<std::size_t>(m_skimmingImages.size(), m_skimmingIndex);
        if (k > 0)
            return m_skimmingImages[k - 1];
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_image;
}

QImage KRCImageCollectionItem::imageWithFullSize(bool fullSize) const
{
    if (!fullSize)
        return image();
    if (!m_infoSide)
        return {};
    Ref<ImageSource> source;
    const std::size_t loaded = std::min<std::size_t>(m_skimmingImages.size(), m_skimmingIndex);
    if (m_skimmingIndex == 0 || m_skimmingStartTimer || !m_isSkimming || loaded == 0)
        source = m_infoSide->createImageSource();
    else
        source = m_infoSide->createSkimmingImageSourceAtIndex(unsigned(loaded - 1));
    if (!source)
        return {};
    return source->createImageAtIndex(0);
}

void KRCImageCollectionItem::setShownImageSize(Size size)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_shownImageSize = size;
}

void KRCImageCollectionItem::backgroundUpdate()
{
    Size shown;
    std::uint32_t held = 0;
    {
        // The layout changes the shown size on the main thread; read it under the lock.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        shown = m_shownImageSize;
        if (!m_image.isNull())
            held = std::uint32_t(std::max(m_image.width(), m_image.height()));
    }
    const auto shownLongest = std::uint32_t(std::max(0.0f, std::max(shown.width, shown.height)));
    const auto pixelLongest = std::uint32_t(std::max(m_maxImageSize.width, m_maxImageSize.height));
    const std::uint32_t target = std::min(shownLongest, pixelLongest);
    if (held != 0 && held == target)
        return;
    if (!m_infoSide)
        return;

    QImage decoded;
    {
        ImageCollectionItemPoolLock poolLock;
        Ref<ImageSource> source = m_infoSide->createImageSource();
        if (!source)
            return;
        if (target >= pixelLongest)
            decoded = source->createImageAtIndex(0, true);
        else
            decoded = imageCollectionThumbnail(*source, target);
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_image = decoded;
        m_needsImageChange = true;
    }
    Ref<KRCImageCollectionItem> self = Ref<KRCImageCollectionItem>::retain(this);
    performOnMainThread([self]() { self->changeImageIfNeeded(); }, false);
}

void KRCImageCollectionItem::changeImageIfNeeded()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_needsImageChange)
        return;
    imageHasChanged();
    m_needsImageChange = false;
}

bool KRCImageCollectionItem::needsImageChange() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_needsImageChange;
}

const float* KRCImageCollectionItem::selectionColorComponents() const
{
    Window* window = m_view ? m_view->window() : nullptr;
    if (window && window->firstResponder() == m_view)
        return SelectionColorComponents;
    return InactiveSelectionColorComponents;
}

float KRCImageCollectionItem::reflectionTopAlpha()
{
    const float alpha = UserDefaults::standard().floatForKey(QStringLiteral("ImageCollectionReflectionTopAlpha"));
    return alpha > 0 ? alpha : 0.85f;
}

// --- Skimming ---------------------------------------------------------------------------------

void KRCImageCollectionItem::resetCursorRects()
{
    if (!m_infoSide || m_infoSide->skimmingImageCount() == 0)
        return;
    clearTracking();
    if (!m_view)
        return;
    const Rect r = intersectionRect(imageFrame(), m_view->visibleRect());
    if (!r.isEmpty())
        addTrackingForImageFrame(r);
    if (m_isSkimming && m_view->isEnabled()) {
        Window* window = m_view->window();
        const Point mouse = window ? m_view->convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr)
                                   : Point{-1e9f, -1e9f};
        if (!m_view->mouseInRect(mouse, r))
            stopSkimming();
    }
}

void KRCImageCollectionItem::clearTracking()
{
    if (!m_trackingTags.empty() && !m_view)
        KRU_FAIL("Still have trackingRects but no collectionView");
    if (m_view) {
        for (int tag : m_trackingTags)
            m_view->removeTrackingRect(tag);
    }
    m_trackingTags.clear();
    m_trackingIndexes.clear();
}

void KRCImageCollectionItem::addTrackingForImageFrame(const Rect& r)
{
    m_trackingTags.push_back(m_view->addTrackingRect(r, this, nullptr, false));
    const unsigned n = m_infoSide->skimmingImageCount() + 1;
    const float stripWidth = r.size.width / float(n);
    for (unsigned k = 0; k < n; ++k) {
        Ref<Number> index = Number::fromUnsignedInt(k);
        const Rect strip = Rect::makeXYWH(r.origin.x + float(k) * stripWidth, r.origin.y, stripWidth, r.size.height);
        m_trackingTags.push_back(m_view->addTrackingRect(strip, this, index.get(), false));
        m_trackingIndexes.push_back(std::move(index));
    }
}

void KRCImageCollectionItem::mouseEntered(Event* event)
{
    if (!event || !m_view || !m_view->isEnabled())
        return;
    auto* strip = dynamic_cast<Number*>(event->userData());
    if (!strip)
        return; // the whole picture's rectangle
    m_skimmingIndex = strip->unsignedIntValue();
    if (m_isSkimming) {
        if (!m_skimmingStartTimer)
            imageHasChanged();
        return;
    }
    WeakRef<KRCImageCollectionItem> weak(this);
    m_skimmingLoadTimer = Timer::schedule(0.1, false, [weak](Timer&) {
        if (Ref<KRCImageCollectionItem> item = weak.lock())
            item->loadSkimming();
    });
    m_skimmingStartTimer = Timer::schedule(0.3, false, [weak](Timer&) {
        if (Ref<KRCImageCollectionItem> item = weak.lock())
            item->startSkimming();
    });
    m_isSkimming = true;
}

void KRCImageCollectionItem::mouseExited(Event* event)
{
    if (!event || event->userData() || !m_isSkimming || !m_view || !m_view->isEnabled())
        return;
    stopSkimming();
}

void KRCImageCollectionItem::loadSkimming()
{
    if (m_skimmingLoaded)
        KRU_FAIL("Skimming images are already loaded");
    m_skimmingLoadTimer = nullptr;
    std::vector<QImage> images;
    const Rect frame = imageFrame();
    const auto longest = unsigned(std::max(0.0f, std::max(frame.size.width, frame.size.height)));
    const unsigned count = m_infoSide ? m_infoSide->skimmingImageCount() : 0;
    for (unsigned i = 0; i < count; ++i) {
        Ref<ImageSource> source = m_infoSide->createSkimmingImageSourceAtIndex(i);
        if (!source)
            continue;
        QImage thumbnail = imageCollectionThumbnail(*source, longest);
        if (!thumbnail.isNull())
            images.push_back(std::move(thumbnail));
    }
    m_skimmingImages = std::move(images);
    m_skimmingLoaded = true;
}

void KRCImageCollectionItem::startSkimming()
{
    m_skimmingStartTimer = nullptr;
    if (m_skimmingIndex != 0)
        imageHasChanged();
}

void KRCImageCollectionItem::stopSkimming()
{
    m_isSkimming = false;
    const bool wasShown = m_skimmingIndex != 0 && !m_skimmingStartTimer;
    m_skimmingIndex = 0;
    if (wasShown)
        imageHasChanged();
    if (m_skimmingLoadTimer)
        m_skimmingLoadTimer->invalidate();
    if (m_skimmingStartTimer)
        m_skimmingStartTimer->invalidate();
    m_skimmingLoadTimer = nullptr;
    m_skimmingStartTimer = nullptr;
    m_skimmingImages.clear();
    m_skimmingLoaded = false;
}

void KRCImageCollectionItem::delaySkimmingForDoubleClick()
{
    if (!m_isSkimming || !m_skimmingStartTimer)
        return;
    const auto now = Timer::Clock::now();
    const auto later = now + std::chrono::duration_cast<Timer::Clock::duration>(
                                 std::chrono::duration<double>(Application::doubleClickInterval()));
    if (later <= m_skimmingStartTimer->fireDate())
        return;
    // A timer's date is fixed once scheduled: put a new one in its place at the later time.
    m_skimmingStartTimer->invalidate();
    WeakRef<KRCImageCollectionItem> weak(this);
    m_skimmingStartTimer = Timer::schedule(std::chrono::duration<double>(later - now).count(), false, [weak](Timer&) {
        if (Ref<KRCImageCollectionItem> item = weak.lock())
            item->startSkimming();
    });
}

void KRCImageCollectionItem::invalidateCollectionView()
{
    clearTracking();
    m_view = nullptr;
}

// --- What the presentations give ---------------------------------------------------------------

void KRCImageCollectionItem::setSelected(bool)
{
    KRU_FAIL("Abstract method");
}

void KRCImageCollectionItem::updateSelectionColor()
{
    KRU_FAIL("Abstract method");
}

void KRCImageCollectionItem::setHidden(bool)
{
    KRU_FAIL("Abstract method");
}

Rect KRCImageCollectionItem::imageFrame() const
{
    KRU_FAIL("Abstract method");
    return Rect::zero();
}

Rect KRCImageCollectionItem::mainContentFrame() const
{
    KRU_FAIL("Abstract method");
    return Rect::zero();
}

void KRCImageCollectionItem::imageHasChanged()
{
    KRU_FAIL("Abstract method");
}

void KRCImageCollectionItem::layoutAtCenterX(float, float)
{
    KRU_FAIL("Abstract method");
}

// --- Accessibility ----------------------------------------------------------------------------

QStringList KRCImageCollectionItem::accessibilityAttributeNames()
{
    static const QStringList names{
        AccessibilityAttribute::Role,    AccessibilityAttribute::RoleDescription, AccessibilityAttribute::Description,
        AccessibilityAttribute::Focused, AccessibilityAttribute::Enabled,         AccessibilityAttribute::Parent,
        AccessibilityAttribute::Window,  AccessibilityAttribute::TopLevelUIElement, AccessibilityAttribute::Position,
        AccessibilityAttribute::Size,
    };
    return names;
}

Ref<Object> KRCImageCollectionItem::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Image);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Image));
    if (attribute == AccessibilityAttribute::Description)
        return m_infoSide ? String::make(m_infoSide->title()) : nullptr;
    if (attribute == AccessibilityAttribute::Focused)
        return Number::fromBool(false);
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(true);
    if (!m_view)
        return nullptr;
    if (attribute == AccessibilityAttribute::Parent)
        return Ref<Object>::retain(static_cast<Object*>(m_view));
    if (attribute == AccessibilityAttribute::Window)
        return Ref<Object>::retain(static_cast<Object*>(m_view->window()));
    if (attribute == AccessibilityAttribute::TopLevelUIElement)
        return m_view->accessibilityAttributeValue(attribute);
    const Rect frame = mainContentFrame();
    const Rect screen = accessibilityScreenRectForView(m_view, frame);
    if (attribute == AccessibilityAttribute::Position)
        return accessibilityPositionValue(screen);
    if (attribute == AccessibilityAttribute::Size)
        return Value::fromSize(frame.size);
    return nullptr;
}

Ref<Object> KRCImageCollectionItem::accessibilityHitTest(Point)
{
    return Ref<Object>::retain(this);
}
