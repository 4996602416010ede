#include "KRCImageCollectionView.h"

#include "KRCImageCollectionCocoaItem.h"
#include "KRCImageCollectionInfo.h"
#include "KRCImageCollectionItem.h"
#include "KRCImageCollectionLayerItem.h"
#include "KRCImageCollectionUpdateQueue.h"

#include "KRUAssert.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUSystem.h"

#include "Accessibility.h"
#include "Bindings.h"
#include "ClipView.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "Layer.h"
#include "LayerTransaction.h"
#include "ScrollView.h"
#include "Window.h"

#include "Array.h"
#include "Color.h"
#include "KeyValueCoding.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRCImageCollectionView, View)

const QString kKRCImageCollectionTitleFontName = QStringLiteral("LucidaGrande-Bold");

namespace {

[[maybe_unused]] const bool imageCollectionViewMethods = [] {
    Responder::addActionMethod<KRCImageCollectionView>("moveUp:", &KRCImageCollectionView::moveUp);
    Responder::addActionMethod<KRCImageCollectionView>("moveDown:", &KRCImageCollectionView::moveDown);
    Responder::addActionMethod<KRCImageCollectionView>("moveLeft:", &KRCImageCollectionView::moveLeft);
    Responder::addActionMethod<KRCImageCollectionView>("moveRight:", &KRCImageCollectionView::moveRight);
    KeyValueCoding::addProperty<KRCImageCollectionView>("selectionIndex", &KRCImageCollectionView::selectionIndex,
                                                        &KRCImageCollectionView::setSelectionIndex);
    KeyValueCoding::addGetter<KRCImageCollectionView>("infos", &KRCImageCollectionView::infos);
    KRCImageCollectionView::staticClass().addMethod(Selector("setInfos:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        Object* value = arguments.empty() ? nullptr : arguments.front().get();
        static_cast<KRCImageCollectionView&>(self).setInfos(dynamic_cast<Array*>(value));
        return nullptr;
    });
    return true;
}();

/// Opens a transaction with actions off for the scope, in layer mode only.
class ImageCollectionViewTransaction {
public:
    explicit ImageCollectionViewTransaction(bool open) : m_open(open)
    {
        if (!m_open)
            return;
        LayerTransaction::begin();
        LayerTransaction::setDisableActions(true);
    }
    ~ImageCollectionViewTransaction()
    {
        if (m_open)
            LayerTransaction::commit();
    }
    ImageCollectionViewTransaction(const ImageCollectionViewTransaction&) = delete;
    ImageCollectionViewTransaction& operator=(const ImageCollectionViewTransaction&) = delete;

private:
    bool m_open;
};

} // namespace

Ref<KRCImageCollectionView> KRCImageCollectionView::create(const Rect& frame)
{
    return makeRef<KRCImageCollectionView>(frame);
}

KRCImageCollectionView::KRCImageCollectionView(const Rect& frame)
    : View(frame), m_infos(Array::make()), m_itemCache(KRUPointerKeyDictionary::make()),
      m_updateQueue(KRCImageCollectionUpdateQueue::create())
{
    m_isUsingLayers = !UserDefaults::standard().boolForKey(QStringLiteral("ImageCollectionViewDisableLayers"))
                      && GetSystemVersion() > 0x000A0004;
}

KRCImageCollectionView::~KRCImageCollectionView()
{
    if (m_doneChangingTimer)
        m_doneChangingTimer->invalidate();
    if (m_firstResponderTimer)
        m_firstResponderTimer->invalidate();
    if (m_updateQueue)
        m_updateQueue->stop();
    m_updateQueue = nullptr;
    for (const Ref<KRCImageCollectionItem>& item : m_madeItems)
        item->invalidateCollectionView();
}

// --- Configuration ----------------------------------------------------------------------------

void KRCImageCollectionView::setChooseTarget(Object* target, Selector action)
{
    m_chooseTarget = WeakRef<Object>(target);
    m_chooseAction = action;
}

Object* KRCImageCollectionView::chooseTarget() const
{
    return m_chooseTarget.lock().get();
}

void KRCImageCollectionView::reportSetAfterImageHeight(const char* name)
{
    if (m_imageHeight != 0)
        KRU_FAIL("%s can't be set dynamically. Set before setting imageHeight", name);
}

float KRCImageCollectionView::maxImageHeight() const
{
    if (!(m_maxImageHeight > 0))
        KRU_FAIL("maxImageHeight hasn't been set");
    return m_maxImageHeight;
}

void KRCImageCollectionView::setMaxImageHeight(float height)
{
    reportSetAfterImageHeight("maxImageHeight");
    m_maxImageHeight = height;
}

void KRCImageCollectionView::setImageAspectRatio(float ratio)
{
    reportSetAfterImageHeight("imageAspectRatio");
    m_imageAspectRatio = ratio;
}

void KRCImageCollectionView::setVerticalMargin(float margin)
{
    reportSetAfterImageHeight("verticalMargin");
    m_verticalMargin = margin;
}

void KRCImageCollectionView::setMinHorizontalPadding(float padding)
{
    reportSetAfterImageHeight("minHorizontalPadding");
    m_minHorizontalPadding = padding;
}

void KRCImageCollectionView::setMinVerticalPadding(float padding)
{
    reportSetAfterImageHeight("minVerticalPadding");
    m_minVerticalPadding = padding;
}

void KRCImageCollectionView::setMinReflectionVerticalPadding(float padding)
{
    reportSetAfterImageHeight("minReflectionVerticalPadding");
    m_minReflectionVerticalPadding = padding;
}

void KRCImageCollectionView::setReflectionFraction(float fraction)
{
    reportSetAfterImageHeight("reflectionFraction");
    m_reflectionFraction = fraction;
}

float KRCImageCollectionView::imageHeight() const
{
    if (!(m_imageHeight > 0))
        KRU_FAIL("imageHeight hasn't been set");
    return m_imageHeight;
}

void KRCImageCollectionView::setImageHeight(float height)
{
    if (!(height > 0))
        KRU_FAIL("Don't set imageHeight to zero");
    if (!m_isEnabled)
        return;
    {
        ImageCollectionViewTransaction transaction(m_isUsingLayers);
        m_imageHeight = height;
        layoutItems();
        if (!m_items.empty() && m_clipView) {
            const std::uint32_t focused = focusedIndex();
            if (focused < m_items.size()) {
                const Rect frame = m_items[focused]->mainContentFrame();
                const float clipHeight = m_clipView->bounds().size.height;
                m_clipView->scrollToPoint(Point{0, frame.origin.y + frame.size.height / 2 - clipHeight / 2});
            }
        }
    }
    tellQueueVisibleRange();
    if (m_updateQueue)
        m_updateQueue->updateItems(m_items);
    if (m_doneChangingTimer)
        m_doneChangingTimer->invalidate();
    WeakRef<KRCImageCollectionView> weak(this);
    m_doneChangingTimer = RunLoop::current().performAfterDelay(
        [weak]() {
            if (Ref<KRCImageCollectionView> view = weak.lock())
                view->doneChangingImageHeight();
        },
        0);
}

std::uint32_t KRCImageCollectionView::focusedIndex()
{
    const Range visible = visibleItemRange();
    if (m_selectionIndex != Range::NotFound && visible.contains(m_selectionIndex)) {
        m_focusedIndex = m_selectionIndex;
    } else if (m_focusedIndex == Range::NotFound) {
        const Rect r = visibleRect();
        m_focusedIndex = itemIndexForPoint(Point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
    return m_focusedIndex;
}

void KRCImageCollectionView::doneChangingImageHeight()
{
    m_doneChangingTimer = nullptr;
    m_focusedIndex = Range::NotFound;
    if (!m_isUsingLayers)
        resetCursorRects();
}

// --- Layout -----------------------------------------------------------------------------------

void KRCImageCollectionView::layoutItems()
{
    if (!m_clipView)
        KRU_FAIL("Clip view hasn't been set yet");
    const std::size_t n = m_items.size();
    if (n == 0)
        return;
    const float W = m_clipView ? m_clipView->bounds().size.width : 0;
    const float w = m_imageHeight * m_imageAspectRatio;
    const float fit = (W - m_minHorizontalPadding) / (m_minHorizontalPadding + w);
    // A clip view narrower than one item box still shows one column, so that every row count,
    // boundary and hit test below has something to divide by.
    m_columnCount = std::max(1u, fit > 0 && std::isfinite(fit) ? unsigned(fit) : 0u);
    m_rowCount = unsigned((n + m_columnCount - 1) / m_columnCount);
    m_horizontalPadding = (W - w * float(m_columnCount)) / float(m_columnCount + 1);
    const float reflectionHeight = m_imageHeight * m_reflectionFraction;
    const float verticalPadding =
        std::max(m_minVerticalPadding, reflectionHeight + 1 + m_minReflectionVerticalPadding);
    m_verticalSelectionPadding = verticalPadding - kKRCImageCollectionTitleOffset - kKRCImageCollectionTitleHeight;
    m_rowBoundaries.assign(m_rowCount, 0.0f);
    const float height = m_isUsingLayers ? layoutLayerItems(verticalPadding, reflectionHeight)
                                         : layoutCocoaItems(verticalPadding, reflectionHeight);
    setFrameSize(Size{W, height});
    if (m_rootLayer) {
        m_rootLayer->setAnchorPoint({0, 0});
        m_rootLayer->setPosition({0, 0});
        m_rootLayer->setBounds(Rect::makeXYWH(0, 0, W, height));
    }
    setNeedsDisplay(true);
}

namespace {

float imageCollectionColumnCenter(unsigned column, float boxWidth, float padding)
{
    return float((column + 0.5) * double(boxWidth) + (column + 1.0) * double(padding));
}

} // namespace

float KRCImageCollectionView::layoutLayerItems(float verticalPadding, float reflectionHeight)
{
    ImageCollectionViewTransaction transaction(true);
    const std::size_t n = m_items.size();
    const float w = m_imageHeight * m_imageAspectRatio;
    float y = reflectionHeight + 1 + m_verticalMargin - verticalPadding;
    for (unsigned r = m_rowCount; r-- > 0;) {
        const float base = y + verticalPadding;
        float tallest = 0;
        const std::size_t first = std::size_t(r) * m_columnCount;
        const std::size_t last = std::min(first + m_columnCount, n);
        for (std::size_t i = first; i < last; ++i) {
            m_items[i]->layoutAtCenterX(imageCollectionColumnCenter(unsigned(i - first), w, m_horizontalPadding), base);
            tallest = std::max(tallest, m_items[i]->imageSize().height);
        }
        const float top = base + tallest;
        m_rowBoundaries[r] = top;
        y = top;
    }
    const float total = std::round(y + m_verticalMargin);
    for (float& boundary : m_rowBoundaries)
        boundary = total - boundary;
    return total;
}

float KRCImageCollectionView::layoutCocoaItems(float verticalPadding, float reflectionHeight)
{
    const std::size_t n = m_items.size();
    const float w = m_imageHeight * m_imageAspectRatio;
    float y = m_verticalMargin;
    for (unsigned r = 0; r < m_rowCount; ++r) {
        const std::size_t first = std::size_t(r) * m_columnCount;
        const std::size_t last = std::min(first + m_columnCount, n);
        float tallest = 0;
        for (std::size_t i = first; i < last; ++i)
            tallest = std::max(tallest, m_items[i]->imageSize().height);
        for (std::size_t i = first; i < last; ++i)
            m_items[i]->layoutAtCenterX(imageCollectionColumnCenter(unsigned(i - first), w, m_horizontalPadding),
                                        y + tallest);
        m_rowBoundaries[r] = y;
        y = y + verticalPadding + tallest;
    }
    return std::round(std::max(kKRCImageCollectionTitleOffset + kKRCImageCollectionTitleHeight, reflectionHeight + 1)
                      + (y - verticalPadding) + m_verticalMargin);
}

void KRCImageCollectionView::getRowColumnForPoint(unsigned* row, unsigned* column, Point point) const
{
    unsigned r = 0;
    unsigned c = 0;
    if (!m_items.empty() && m_columnCount > 0 && m_rowCount > 0) {
        const double w = double(m_imageHeight) * m_imageAspectRatio;
        const double fc = (point.x - 0.5 * m_horizontalPadding) / (w + m_horizontalPadding);
        const double truncated = std::trunc(fc);
        c = truncated < 0 || !std::isfinite(truncated) ? 0 : unsigned(std::min(truncated, double(m_columnCount - 1)));
        r = m_rowCount - 1;
        for (unsigned candidate = 0; candidate + 1 < m_rowCount; ++candidate) {
            if (m_rowBoundaries[candidate + 1] - 0.5f * m_verticalSelectionPadding > point.y) {
                r = candidate;
                break;
            }
        }
    }
    if (row)
        *row = r;
    if (column)
        *column = c;
}

std::uint32_t KRCImageCollectionView::itemIndexForPoint(Point point) const
{
    if (m_items.empty())
        return Range::NotFound;
    unsigned row = 0;
    unsigned column = 0;
    getRowColumnForPoint(&row, &column, point);
    return std::uint32_t(std::min<std::size_t>(std::size_t(m_columnCount) * row + column, m_items.size() - 1));
}

Range KRCImageCollectionView::visibleItemRange() const
{
    if (m_items.empty())
        return Range::make(0, 0);
    const Rect r = visibleRect();
    const std::uint32_t first = itemIndexForPoint(r.origin);
    const std::uint32_t last = itemIndexForPoint(Point{r.maxX(), r.maxY()});
    return Range::makeFirstLast(first, last);
}

void KRCImageCollectionView::tellQueueVisibleRange()
{
    if (m_updateQueue)
        m_updateQueue->setVisibleRange(visibleItemRange());
}

// --- Infos and selection ----------------------------------------------------------------------

Ref<Array> KRCImageCollectionView::infos() const
{
    return m_infos;
}

void KRCImageCollectionView::setInfos(Array* infos)
{
    if (!m_isEnabled)
        return;
    for (const Ref<KRCImageCollectionItem>& item : m_items)
        item->setHidden(true);
    m_items.clear();
    std::vector<Ref<Object>> kept;
    if (infos) {
        for (const Ref<Object>& info : infos->objects()) {
            Ref<KRCImageCollectionItem> item = objectCast<KRCImageCollectionItem>(m_itemCache->objectForKey(info.get()));
            if (!item) {
                item = m_isUsingLayers ? Ref<KRCImageCollectionItem>(KRCImageCollectionLayerItem::create(info.get(), this))
                                       : Ref<KRCImageCollectionItem>(KRCImageCollectionCocoaItem::create(info.get(), this));
                m_itemCache->setObject(item, info);
                m_madeItems.push_back(item);
            }
            m_items.push_back(item);
            kept.push_back(info);
        }
    }
    m_infos = Array::make(std::move(kept));
    for (const Ref<KRCImageCollectionItem>& item : m_items) {
        item->setSelected(false);
        item->setHidden(false);
    }
    layoutItems();
    m_selectionIndex = Range::NotFound;
    for (const Ref<KRCImageCollectionItem>& item : m_items)
        item->resetCursorRects();
    tellQueueVisibleRange();
    if (m_updateQueue)
        m_updateQueue->updateItems(m_items);
}

void KRCImageCollectionView::setSelectionIndex(std::uint32_t index)
{
    if (!m_isEnabled || index == m_selectionIndex)
        return;
    const bool hadSelection = m_selectionIndex != Range::NotFound;
    if (hadSelection && m_selectionIndex < m_items.size())
        m_items[m_selectionIndex]->setSelected(false);
    m_selectionIndex = index;
    if (index != Range::NotFound && index >= m_items.size()) {
        // Reported, and kept from addressing any item: the view then has no selection.
        KRU_FAIL("Invalid selection index");
        m_selectionIndex = Range::NotFound;
    }
    accessibilityPostNotification(this, AccessibilityNotification::SelectedChildrenChanged);
    if (m_selectionIndex != Range::NotFound)
        m_items[m_selectionIndex]->setSelected(true);
    if (!hadSelection)
        scrollSelectionToVisible();
}

void KRCImageCollectionView::setBoundSelectionIndex(std::uint32_t index)
{
    Ref<Dictionary> info = infoForBinding(this, QStringLiteral("selectionIndex"));
    if (!info) {
        setSelectionIndex(index);
        return;
    }
    Ref<Object> observed = info->objectForKey(BindingInfoKey::ObservedObject);
    Ref<String> keyPath = info->objectForKeyAs<String>(BindingInfoKey::ObservedKeyPath);
    if (observed && keyPath)
        setValueForKeyPath(observed.get(), Number::fromUnsignedInt(index), keyPath->string());
}

void KRCImageCollectionView::scrollSelectionToVisible()
{
    if (m_rowCount == 0 || m_selectionIndex == Range::NotFound || m_selectionIndex >= m_items.size())
        return;
    const unsigned row = m_selectionIndex / m_columnCount;
    if (row >= m_rowCount) {
        KRU_FAIL("Invalid row");
        return;
    }
    const float top = row == 0 ? 0 : m_rowBoundaries[row] - 0.5f * m_verticalSelectionPadding;
    const float bottom = row + 1 == m_rowCount ? bounds().maxY()
                                               : m_rowBoundaries[row + 1] - 0.5f * m_verticalSelectionPadding;
    if (m_clipView)
        m_clipView->scrollRectToVisible(Rect::makeXYWH(0, top, 1, bottom - top));
    tellQueueVisibleRange();
}

bool KRCImageCollectionView::isEnabledAndHasSelection() const
{
    return m_isEnabled && m_selectionIndex < m_items.size();
}

void KRCImageCollectionView::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    if (enabled && !m_updateQueue) {
        m_updateQueue = KRCImageCollectionUpdateQueue::create();
        return;
    }
    if (!enabled && m_updateQueue) {
        m_updateQueue->stop();
        m_updateQueue = nullptr;
    }
}

void KRCImageCollectionView::waitUntilVisibleItemsAreUpdated()
{
    if (m_updateQueue)
        m_updateQueue->waitUntilVisibleItemsAreUpdated();
}

QImage KRCImageCollectionView::selectedImageWithFullSize(bool fullSize) const
{
    if (m_selectionIndex >= m_items.size())
        return {};
    return m_items[m_selectionIndex]->imageWithFullSize(fullSize);
}

Rect KRCImageCollectionView::selectedImageScreenFrame() const
{
    if (m_selectionIndex >= m_items.size())
        return Rect::zero();
    Rect frame = convertRectToView(m_items[m_selectionIndex]->imageFrame(), nullptr);
    if (Window* w = window())
        frame.origin = w->convertBaseToScreen(frame.origin);
    return frame;
}

Rect KRCImageCollectionView::clipScreenFrame() const
{
    if (!m_clipView)
        return Rect::zero();
    Rect frame = m_clipView->superview() ? m_clipView->superview()->convertRectToView(m_clipView->frame(), nullptr)
                                         : m_clipView->frame();
    if (Window* w = window())
        frame.origin = w->convertBaseToScreen(frame.origin);
    return frame;
}

Ref<Color> KRCImageCollectionView::backgroundColor() const
{
    if (m_clipView && m_clipView->backgroundColor())
        return Ref<Color>::retain(m_clipView->backgroundColor());
    return Color::black();
}

Layer* KRCImageCollectionView::rootLayer() const
{
    return m_rootLayer.get();
}

// --- Events -----------------------------------------------------------------------------------

bool KRCImageCollectionView::becomeFirstResponder()
{
    updateForFirstResponderChange();
    return true;
}

bool KRCImageCollectionView::resignFirstResponder()
{
    // Once the new first responder is in place, so the colour follows it.
    if (m_firstResponderTimer)
        m_firstResponderTimer->invalidate();
    WeakRef<KRCImageCollectionView> weak(this);
    m_firstResponderTimer = RunLoop::current().performAfterDelay(
        [weak]() {
            if (Ref<KRCImageCollectionView> view = weak.lock()) {
                view->m_firstResponderTimer = nullptr;
                view->updateForFirstResponderChange();
            }
        },
        0);
    return true;
}

void KRCImageCollectionView::updateForFirstResponderChange()
{
    if (isEnabledAndHasSelection())
        m_items[m_selectionIndex]->updateSelectionColor();
}

void KRCImageCollectionView::mouseDown(Event* event)
{
    if (!event)
        return;
    if (Window* w = window(); w && w->isKeyWindow()) {
        if (!w->makeFirstResponder(this))
            return;
    }
    if (!m_isEnabled)
        return;
    const Point point = convertPointFromView(event->locationInWindow(), nullptr);
    const std::uint32_t index = itemIndexForPoint(point);
    if (index != Range::NotFound)
        setBoundSelectionIndex(index);
    scrollSelectionToVisible();
    if (event->clickCount() > 1) {
        if (Object* target = chooseTarget()) {
            Ref<Object> keep = Ref<Object>::retain(target);
            performSelector(target, m_chooseAction, {Ref<Object>::retain(static_cast<Object*>(this))});
            return;
        }
    }
    if (m_selectionIndex < m_items.size())
        m_items[m_selectionIndex]->delaySkimmingForDoubleClick();
}

void KRCImageCollectionView::keyDown(Event* event)
{
    if (!event || !m_isEnabled)
        return;
    const QString characters = event->charactersIgnoringModifiers();
    if (characters.size() == 1) {
        const char16_t c = characters.at(0).unicode();
        // Return, enter, tab and back-tab keep working for default buttons and the key-view loop.
        if (c == 13 || c == 3 || c == 9 || c == 25) {
            if (Responder* next = nextResponder())
                next->keyDown(event);
            return;
        }
    }
    interpretKeyEvents({Ref<Event>::retain(event)});
}

void KRCImageCollectionView::moveSelectionTo(std::uint32_t index)
{
    setBoundSelectionIndex(index);
    scrollSelectionToVisible();
}

void KRCImageCollectionView::moveLeft(Object*)
{
    if (m_selectionIndex >= m_items.size() || m_selectionIndex == 0)
        return;
    moveSelectionTo(m_selectionIndex - 1);
}

void KRCImageCollectionView::moveRight(Object*)
{
    if (m_selectionIndex >= m_items.size() || m_selectionIndex + 1 >= m_items.size())
        return;
    moveSelectionTo(m_selectionIndex + 1);
}

void KRCImageCollectionView::moveUp(Object*)
{
    if (m_selectionIndex >= m_items.size() || m_selectionIndex < m_columnCount)
        return;
    moveSelectionTo(m_selectionIndex - m_columnCount);
}

void KRCImageCollectionView::moveDown(Object*)
{
    if (m_selectionIndex >= m_items.size() || std::size_t(m_selectionIndex) + m_columnCount >= m_items.size())
        return;
    moveSelectionTo(m_selectionIndex + m_columnCount);
}

void KRCImageCollectionView::scrollWheel(Event* event)
{
    if (m_isEnabled)
        View::scrollWheel(event);
}

// --- The view tree ----------------------------------------------------------------------------

void KRCImageCollectionView::viewWillMoveToSuperview(View* newSuperview)
{
    m_clipFrameToken.reset();
    m_clipView = nullptr;
    View::viewWillMoveToSuperview(newSuperview);
}

void KRCImageCollectionView::viewDidMoveToSuperview()
{
    View::viewDidMoveToSuperview();
    View* super = superview();
    if (!super)
        return;
    auto* clip = dynamic_cast<ClipView*>(super);
    if (!clip) {
        KRU_FAIL("%@ must be put in a clip view", objectClass().name());
        return;
    }
    m_clipView = clip;
    WeakRef<KRCImageCollectionView> weak(this);
    m_clipFrameToken = NotificationCenter::defaultCenter().addObserver(
        ViewNotification::FrameDidChange, clip, [weak](Notification& notification) {
            if (Ref<KRCImageCollectionView> view = weak.lock())
                view->clipViewFrameChanged(&notification);
        });
    if (m_isUsingLayers) {
        m_rootLayer = Layer::create();
        m_rootLayer->setAnchorPoint({0, 0});
        m_rootLayer->setBounds(bounds());
        m_rootLayer->setHostView(this);
        if (!dynamic_cast<ScrollView*>(clip->superview()))
            KRU_FAIL("%@ must be put in a scroll view", objectClass().name());
    } else {
        clip->setCopiesOnScroll(true);
    }
}

void KRCImageCollectionView::clipViewFrameChanged(Notification*)
{
    layoutItems();
}

void KRCImageCollectionView::viewWillMoveToWindow(Window* newWindow)
{
    setEnabled(newWindow != nullptr);
    View::viewWillMoveToWindow(newWindow);
}

void KRCImageCollectionView::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (m_isUsingLayers) {
        if (!context || !m_rootLayer)
            return;
        // The layer tree runs y up from the view's bottom edge.
        context->saveGState();
        context->translateCTM(0, bounds().maxY() + bounds().minY());
        context->scaleCTM(1, -1);
        m_rootLayer->renderInContext(*context);
        context->restoreGState();
        return;
    }
    const std::size_t n = m_items.size();
    for (unsigned r = 0; r < m_rowCount && dirtyRect.maxY() > m_rowBoundaries[r] - 5; ++r) {
        const float bottom = (r + 1 < m_rowCount ? m_rowBoundaries[r + 1] - m_minReflectionVerticalPadding
                                                 : bounds().size.height - m_verticalMargin)
                             + 1;
        if (!(bottom > dirtyRect.minY()))
            continue;
        const std::size_t first = std::size_t(r) * m_columnCount;
        for (std::size_t i = first; i < std::min(first + m_columnCount, n); ++i) {
            if (auto* item = dynamic_cast<KRCImageCollectionCocoaItem*>(m_items[i].get()))
                item->drawRect(dirtyRect);
        }
    }
}

void KRCImageCollectionView::resetCursorRects()
{
    View::resetCursorRects();
    for (const Ref<KRCImageCollectionItem>& item : m_items)
        item->resetCursorRects();
    tellQueueVisibleRange();
}

// --- Accessibility ----------------------------------------------------------------------------

QStringList KRCImageCollectionView::accessibilityAttributeNames()
{
    static const QStringList names = [this] {
        QStringList all = View::accessibilityAttributeNames();
        all << AccessibilityAttribute::Enabled << AccessibilityAttribute::RowCount
            << AccessibilityAttribute::ColumnCount << AccessibilityAttribute::SelectedChildren
            << AccessibilityAttribute::VisibleChildren << AccessibilityAttribute::OrderedByRow
            << AccessibilityAttribute::Orientation;
        return all;
    }();
    return names;
}

Ref<Object> KRCImageCollectionView::accessibilityAttributeValue(const QString& attribute)
{
    auto itemArray = [this](std::size_t first, std::size_t end) {
        std::vector<Ref<Object>> objects;
        for (std::size_t i = first; i < end && i < m_items.size(); ++i)
            objects.push_back(m_items[i]);
        return Array::make(std::move(objects));
    };
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Grid);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::Grid));
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(true);
    if (attribute == AccessibilityAttribute::RowCount)
        return Number::fromUnsignedInt(m_rowCount);
    if (attribute == AccessibilityAttribute::ColumnCount)
        return Number::fromUnsignedInt(m_columnCount);
    if (attribute == AccessibilityAttribute::Children)
        return itemArray(0, m_items.size());
    if (attribute == AccessibilityAttribute::SelectedChildren)
        return m_selectionIndex < m_items.size() ? itemArray(m_selectionIndex, m_selectionIndex + 1) : Array::make();
    if (attribute == AccessibilityAttribute::VisibleChildren) {
        const Range visible = visibleItemRange();
        return itemArray(visible.location, std::size_t(visible.end()));
    }
    if (attribute == AccessibilityAttribute::OrderedByRow)
        return Number::fromBool(true);
    if (attribute == AccessibilityAttribute::Orientation)
        return String::make(AccessibilityOrientationValue::Horizontal);
    return View::accessibilityAttributeValue(attribute);
}

bool KRCImageCollectionView::accessibilityIsAttributeSettable(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::SelectedChildren)
        return true;
    if (attribute == AccessibilityAttribute::Enabled || attribute == AccessibilityAttribute::RowCount
        || attribute == AccessibilityAttribute::ColumnCount || attribute == AccessibilityAttribute::VisibleChildren
        || attribute == AccessibilityAttribute::OrderedByRow || attribute == AccessibilityAttribute::Orientation)
        return false;
    return View::accessibilityIsAttributeSettable(attribute);
}

void KRCImageCollectionView::accessibilitySetValue(Object* value, const QString& attribute)
{
    if (attribute != AccessibilityAttribute::SelectedChildren) {
        View::accessibilitySetValue(value, attribute);
        return;
    }
    auto* array = dynamic_cast<Array*>(value);
    if (!array || array->count() == 0)
        return;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == array->objectAtIndex(0).get()) {
            setSelectionIndex(std::uint32_t(i));
            return;
        }
    }
}

Ref<Object> KRCImageCollectionView::accessibilityHitTest(Point point)
{
    if (m_items.empty())
        return accessibilityUnignoredAncestor(this);
    Point base = point;
    if (Window* w = window())
        base = w->convertScreenToBase(point);
    const std::uint32_t index = itemIndexForPoint(convertPointFromView(base, nullptr));
    return m_items[index];
}
