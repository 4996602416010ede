#include "RZPageRegionDrawablesContainer.h"

#include "RZDrawableInfoAdditions.h"
#include "RZPageInfo.h"
#include "RZPageModelLayoutEngine.h"
#include "RZPageRep.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableRep.h"
#include "KRDMediaGridInfo.h"
#include "KRDPageRep.h"
#include "KRUAssert.h"
#include "KRRUtility.h"

#include "MutableSet.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

#include <algorithm>

TV_DEFINE_CLASS(RZPageRegionDrawablesContainer, RZGridBagLayoutRegion)

namespace {

Ref<MutableSet> propertySet(std::initializer_list<const QString*> keys)
{
    Ref<MutableSet> set = MutableSet::make();
    for (const QString* key : keys)
        set->addObject(String::make(*key));
    return set;
}

} // namespace

RZPageRegionDrawablesContainer::RZPageRegionDrawablesContainer(const QString& layerType)
    : RZGridBagLayoutRegion(layerType)
{
}

RZPageRegionDrawablesContainer::~RZPageRegionDrawablesContainer() = default;

Ref<RZPageRegionDrawablesContainer> RZPageRegionDrawablesContainer::initWithRegionIdentifier(const QString& layerType)
{
    if (layerType.isNull()) {
        KRU_CFAIL("No region identifier name was specified.");
        return nullptr;
    }
    return Ref<RZPageRegionDrawablesContainer>::adopt(new RZPageRegionDrawablesContainer(layerType));
}

// Sets of drawables, by identity, each member retained.

bool RZPageRegionDrawablesContainer::setHolds(const DrawableSet& set, const KRDDrawableInfo& drawable)
{
    return std::any_of(set.begin(), set.end(), [&](const Ref<KRDDrawableInfo>& member) { return member.get() == &drawable; });
}

void RZPageRegionDrawablesContainer::setAdd(DrawableSet& set, KRDDrawableInfo& drawable)
{
    if (!setHolds(set, drawable))
        set.push_back(Ref<KRDDrawableInfo>::retain(&drawable));
}

void RZPageRegionDrawablesContainer::setRemove(DrawableSet& set, const KRDDrawableInfo& drawable)
{
    std::erase_if(set, [&](const Ref<KRDDrawableInfo>& member) { return member.get() == &drawable; });
}

// The layer and the page.

void RZPageRegionDrawablesContainer::setLayer(RZPageRegionLayerInfo* layer)
{
    if (layer == mLayer)
        return;
    if (mLayer && !layer) {
        releaseLayer();
        return;
    }
    if (mLayer) {
        for (const Ref<Object>& object : mLayer->drawableEnumerator())
            layerDidRemoveDrawable(*static_cast<KRDDrawableInfo*>(object.get()));
    }
    mLayer = layer;
    if (!mLayer)
        return;
    // Filing a drawable may change nothing of the layer, but walk a copy all the same.
    const std::vector<Ref<Object>> drawables = mLayer->drawableEnumerator();
    for (const Ref<Object>& object : drawables)
        layerDidAddDrawable(*static_cast<KRDDrawableInfo*>(object.get()));
}

void RZPageRegionDrawablesContainer::releaseLayer()
{
    if (mLayer) {
        for (const Ref<Object>& object : mLayer->drawableEnumerator()) {
            auto* drawable = static_cast<KRDDrawableInfo*>(object.get());
            if (drawable->drawableContainer() == this)
                drawable->setDrawableContainer(nullptr, false);
        }
    }
    mLayer = nullptr;
}

RZPageRegionTag RZPageRegionDrawablesContainer::regionTag() const
{
    return mLayer ? RZPageRegionTagForLayerType(mLayer->layerType()) : RZPageRegionTagUndefined;
}

RZPageInfo* RZPageRegionDrawablesContainer::pageInfo() const
{
    return mLayer ? objectCast<RZPageInfo>(mLayer->page()) : nullptr;
}

RZPageModel* RZPageRegionDrawablesContainer::pageModel() const
{
    RZPageInfo* page = pageInfo();
    return page ? page->pageModel() : nullptr;
}

bool RZPageRegionDrawablesContainer::isTaggedDrawable(const KRDDrawableInfo& drawable) const
{
    const RZPageInfo* page = pageInfo();
    return page && !page->taggedDrawableKeyForDrawable(drawable).isNull();
}

bool RZPageRegionDrawablesContainer::regionAutolayoutEnabled() const
{
    return mLayoutEngine && mLayoutEngine->regionAutolayoutEnabled();
}

bool RZPageRegionDrawablesContainer::regionResizingEnabled() const
{
    return mLayoutEngine && mLayoutEngine->regionResizingEnabled();
}

// Bookkeeping.

bool RZPageRegionDrawablesContainer::isPermanentRegionDrawable(const KRDDrawableInfo& drawable) const
{
    const RZPageInfo* page = pageInfo();
    const RZPageRegionTag tag = regionTag();
    return page && tag != RZPageRegionTagUndefined && page->permanentRegionForDrawable(drawable) == tag;
}

bool RZPageRegionDrawablesContainer::isPermanentFittedRegionDrawable(const KRDDrawableInfo& drawable) const
{
    return isPermanentRegionDrawable(drawable) && isNonPermanentFittedDrawable(drawable);
}

bool RZPageRegionDrawablesContainer::isNonPermanentFittedDrawable(const KRDDrawableInfo& drawable) const
{
    // Named as the page editing code knows it: whether the region's size must fit the drawable.
    const RZPageInfo* page = pageInfo();
    const RZPageRegionTag tag = regionTag();
    return page && tag != RZPageRegionTagUndefined && page->fittedRegionForDrawable(drawable) == tag;
}

bool RZPageRegionDrawablesContainer::holdsPermanentDrawable(const KRDDrawableInfo& drawable) const
{
    return setHolds(mPermanentRegionDrawables, drawable);
}

bool RZPageRegionDrawablesContainer::holdsPermanentFittedDrawable(const KRDDrawableInfo& drawable) const
{
    return setHolds(mPermanentFittedRegionDrawables, drawable);
}

bool RZPageRegionDrawablesContainer::holdsNonPermanentFittedDrawable(const KRDDrawableInfo& drawable) const
{
    return setHolds(mNonPermanentFittedRegionDrawables, drawable);
}

void RZPageRegionDrawablesContainer::layerDidAddDrawable(KRDDrawableInfo& drawable)
{
    mPreferredSizeDirty = true;
    drawable.setDrawableContainer(this);
    if (isTaggedDrawable(drawable))
        ++mNumberOfTaggedDrawables;
    const bool fitted = isNonPermanentFittedDrawable(drawable);
    if (isPermanentRegionDrawable(drawable)) {
        setAdd(mPermanentRegionDrawables, drawable);
        if (fitted)
            setAdd(mPermanentFittedRegionDrawables, drawable);
    } else if (fitted) {
        setAdd(mNonPermanentFittedRegionDrawables, drawable);
    }
}

void RZPageRegionDrawablesContainer::layerDidRemoveDrawable(KRDDrawableInfo& drawable)
{
    mPreferredSizeDirty = true;
    drawable.setDrawableContainer(nullptr, false);
    // A drawable leaving the page has lost its tag by now; the count goes by what was filed.
    if (isTaggedDrawable(drawable) && mNumberOfTaggedDrawables > 0)
        --mNumberOfTaggedDrawables;
    setRemove(mPermanentRegionDrawables, drawable);
    setRemove(mPermanentFittedRegionDrawables, drawable);
    setRemove(mNonPermanentFittedRegionDrawables, drawable);
}

void RZPageRegionDrawablesContainer::markFittedRegionInfoSnapshot()
{
    mNonPermanentFittedRegionDrawablesSnapshot = mNonPermanentFittedRegionDrawables;
    mHasSnapshot = true;
}

void RZPageRegionDrawablesContainer::remarkFittedRegionSnapshotForDrawables(const std::vector<KRDDrawableInfo*>& drawables)
{
    for (KRDDrawableInfo* drawable : drawables) {
        if (!drawable)
            continue;
        if (drawable->drawableContainer() == this && !isPermanentRegionDrawable(*drawable)
            && isNonPermanentFittedDrawable(*drawable))
            setAdd(mNonPermanentFittedRegionDrawablesSnapshot, *drawable);
        else
            setRemove(mNonPermanentFittedRegionDrawablesSnapshot, *drawable);
    }
}

void RZPageRegionDrawablesContainer::clearFittedRegionInfoSnapshot()
{
    mNonPermanentFittedRegionDrawablesSnapshot.clear();
    mHasSnapshot = false;
}

// Keeping drawables inside.

bool RZPageRegionDrawablesContainer::allowsVerticalOverflow() const
{
    if (!regionResizingEnabled())
        return false;
    switch (regionTag()) {
    case RZPageRegionNavBarTag:
        return true;
    case RZPageRegionBodyTag:
    case RZPageRegionHeaderTag:
    case RZPageRegionFooterTag: {
        const RZPageInfo* page = pageInfo();
        const RZPageStyle* style = page ? page->pageStyle() : nullptr;
        const Ref<Number> resizable
            = style ? objectCast<Number>(style->valueForProperty(RZPageStyleBodyRegionHeightResizableProperty)) : nullptr;
        return resizable && resizable->boolValue();
    }
    default:
        return false;
    }
}

Rect RZPageRegionDrawablesContainer::pRectByConstrainingRelativeRectToRegionFrame(const Rect& rect,
                                                                                 bool allowOverflowForAutosizing) const
{
    const Rect region = frame();
    Rect constrained = rect;
    constrained.origin.x = std::max(rect.origin.x, 0.0f);
    constrained.origin.y = std::max(rect.origin.y, 0.0f);
    const float overflowX = std::max(
        std::min(constrained.origin.x + rect.size.width, constrained.origin.x + region.size.width) - region.size.width, 0.0f);
    const float overflowY
        = std::max(std::min(constrained.origin.y + rect.size.height, constrained.origin.y + region.size.height)
                       - region.size.height,
                   0.0f);
    constrained.origin.x -= overflowX;
    if (!(allowOverflowForAutosizing && allowsVerticalOverflow()))
        constrained.origin.y -= overflowY;
    return constrained;
}

void RZPageRegionDrawablesContainer::constrainDrawableToRegion(KRDDrawableInfo& drawable, bool overflow)
{
    if (!mLayoutEngine)
        KRU_FAIL("Here we assume that we have a layout engine.");
    const Rect region = frame();
    if (region.size == Size::zero())
        return;
    if (auto* grid = dynamic_cast<KRDMediaGridInfo*>(&drawable))
        grid->fitInContainerSize(region.size);
    const Rect bounds = quiverPageRegionLayoutBounds(drawable);
    const Rect relative = offsetRect(bounds, -region.origin.x, -region.origin.y);
    const Rect constrained = pRectByConstrainingRelativeRectToRegionFrame(relative, overflow);
    const Point shift = Point::make(constrained.origin.x - relative.origin.x, constrained.origin.y - relative.origin.y);
    if (KRRNearlyEqualPoints(shift, Point::zero()))
        return;
    Ref<KRDAffineGeometry> geometry = drawable.relativeGeometry();
    if (!geometry)
        return;
    const Point position = geometry->position();
    geometry->setPosition(Point::make(position.x + shift.x, position.y + shift.y));
    drawable.setRelativeGeometry(*geometry, true);
}

void RZPageRegionDrawablesContainer::pConstrainPermanentDrawableToRegion(KRDDrawableInfo& drawable)
{
    if (!holdsPermanentDrawable(drawable) || !mLayoutEngine)
        return;
    if (const UndoManager* undo = drawable.undoManager(); undo && (undo->isUndoing() || undo->isRedoing()))
        return;
    constrainDrawableToRegion(drawable, true);
}

Size RZPageRegionDrawablesContainer::calculatePreferredSizeIgnoringDrawables(
    const std::vector<KRDDrawableInfo*>* ignored) const
{
    std::vector<KRDDrawableInfo*> considered;
    for (const Ref<KRDDrawableInfo>& drawable : mPermanentFittedRegionDrawables)
        considered.push_back(drawable.get());
    if (RZShouldRegionsGrowToFitAllTextBoxes()) {
        const DrawableSet& fitted = mHasSnapshot ? mNonPermanentFittedRegionDrawablesSnapshot : mNonPermanentFittedRegionDrawables;
        for (const Ref<KRDDrawableInfo>& drawable : fitted)
            considered.push_back(drawable.get());
    }
    Rect united;
    bool any = false;
    for (KRDDrawableInfo* drawable : considered) {
        if (drawable->drawableContainer() != this)
            continue;
        if (ignored && std::find(ignored->begin(), ignored->end(), drawable) != ignored->end())
            continue;
        const Rect bounds = quiverPageRegionLayoutBounds(*drawable);
        if (bounds.isEmpty())
            continue;
        united = any ? unionRect(united, bounds) : bounds;
        any = true;
    }
    const Size minimum = minimumSize();
    if (!any)
        return minimum;
    const Rect region = frame();
    return Size::make(std::max(minimum.width, united.maxX() - region.origin.x),
                      std::max(minimum.height, united.maxY() - region.origin.y));
}

Point RZPageRegionDrawablesContainer::boundaryConstrainedOffsetForMovingDrawableRep(const KRDDrawableRep& rep,
                                                                                   Point offset) const
{
    const KRDDrawableInfo* drawable = rep.info();
    const Rect region = frame();
    if (!drawable || region.size == Size::zero())
        return offset;
    const KRDPageRep* pageRep = rep.page();
    Rect alignment = rep.alignmentBounds();
    if (pageRep)
        alignment = pageRep->convertRectToPage(alignment);

    if (holdsPermanentDrawable(*drawable)) {
        const Rect relative = offsetRect(alignment, -region.origin.x, -region.origin.y);
        const Rect moved = offsetRect(relative, offset.x, offset.y);
        const Rect constrained = pRectByConstrainingRelativeRectToRegionFrame(moved, true);
        const float dcx = constrained.origin.x - relative.origin.x;
        const float dcy = constrained.origin.y - relative.origin.y;
        const auto limit = [](float requested, float allowed) {
            return requested >= 0 ? std::min(requested, allowed) : std::max(requested, allowed);
        };
        return Point::make(limit(offset.x, dcx), limit(offset.y, dcy));
    }
    if (holdsNonPermanentFittedDrawable(*drawable) && !regionResizingEnabled()) {
        const auto* pagePresenter = dynamic_cast<const RZPageRep*>(pageRep);
        if (!pagePresenter)
            return offset;
        const float room = std::max(0.0f, pagePresenter->contentBounds().maxY() - alignment.maxY());
        return Point::make(offset.x, std::min(offset.y, room));
    }
    return offset;
}

// The layout region.

Size RZPageRegionDrawablesContainer::storedSizeIfVisible(Size stored) const
{
    if (!isVisible())
        return Size::zero();
    const RZPageInfo* page = pageInfo();
    return page ? page->validateSize(stored, *this) : stored;
}

Size RZPageRegionDrawablesContainer::minimumSize() const
{
    return storedSizeIfVisible(storedMinimumSize());
}

void RZPageRegionDrawablesContainer::recalculatePreferredSizeIfNeeded() const
{
    if (!mPreferredSizeDirty || !regionAutolayoutEnabled())
        return;
    // The preferred size is a cache of what the drawables need, refreshed when it is read.
    auto* self = const_cast<RZPageRegionDrawablesContainer*>(this);
    self->setPreferredSize(calculatePreferredSizeIgnoringDrawables(nullptr));
}

Size RZPageRegionDrawablesContainer::preferredSize() const
{
    recalculatePreferredSizeIfNeeded();
    return storedSizeIfVisible(storedPreferredSize());
}

Size RZPageRegionDrawablesContainer::maximumSize() const
{
    return storedSizeIfVisible(storedMaximumSize());
}

bool RZPageRegionDrawablesContainer::isVisible() const
{
    if (!RZGridBagLayoutRegion::isVisible())
        return false;
    return !mAutohideTracksTaggedDrawableVisibility || mNumberOfTaggedDrawables != 0;
}

void RZPageRegionDrawablesContainer::setFrame(const Rect& newFrame)
{
    const Rect oldFrame = frame();
    if (newFrame == oldFrame)
        return;
    RZGridBagLayoutRegion::setFrame(newFrame);
    // Keep the engine, which a page may let go while its regions are told of the change.
    Ref<RZPageModelLayoutEngine> engine = Ref<RZPageModelLayoutEngine>::retain(mLayoutEngine);
    if (engine)
        engine->disableRegionAutolayout();
    sendChangeNotificationForProperties(*geometryPropertiesForChangingFromFrame(oldFrame, newFrame));
    const DrawableSet permanentFitted = mPermanentFittedRegionDrawables;
    for (const Ref<KRDDrawableInfo>& drawable : permanentFitted)
        pConstrainPermanentDrawableToRegion(*drawable);
    if (engine)
        engine->enableRegionAutolayout();
}

void RZPageRegionDrawablesContainer::drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set&)
{
    if (mPostingFrameChangeNotification)
        return;
    mPreferredSizeDirty = true;
    pConstrainPermanentDrawableToRegion(drawable);
    recalculatePreferredSizeIfNeeded();
}

// Geometry.

Ref<KRDAffineGeometry> RZPageRegionDrawablesContainer::geometry() const
{
    const Rect region = frame();
    // The region only moves its drawables, never scales them: natural size and size are equal.
    // A region not laid out yet has no size, and a zero natural size gives no transform at all,
    // so such a side counts as one point.
    const Size size = Size::make(region.size.width > 0 ? region.size.width : 1, region.size.height > 0 ? region.size.height : 1);
    Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    geometry->setSizesLocked(false);
    geometry->setNaturalSize(size);
    geometry->setSize(size);
    geometry->setPosition(region.origin);
    return geometry;
}

Ref<KRDAffineGeometry> RZPageRegionDrawablesContainer::relativeGeometry() const
{
    return geometry();
}

Ref<KRDAffineGeometry> RZPageRegionDrawablesContainer::geometryRelativeToObject(const KRDGeometric* object) const
{
    Ref<KRDAffineGeometry> other = object ? object->geometry() : nullptr;
    return other ? geometry()->geometryRelativeToGeometry(other.get()) : geometry();
}

Ref<Set> RZPageRegionDrawablesContainer::geometricPropertiesAffectingContents() const
{
    return propertySet({&KRDPositionXProperty, &KRDPositionYProperty});
}

Ref<Set> RZPageRegionDrawablesContainer::geometryProperties() const
{
    return propertySet({&KRDPositionXProperty, &KRDPositionYProperty, &KRDWidthProperty, &KRDHeightProperty,
                        &KRDAspectRatioLockedProperty, &KRDHorizontalFlipProperty, &KRDVerticalFlipProperty,
                        &KRDAngleProperty, &KRDShearXAngleProperty, &KRDShearYAngleProperty});
}

Ref<Set> RZPageRegionDrawablesContainer::geometryPropertiesAffectingTransform() const
{
    return propertySet({&KRDPositionXProperty, &KRDPositionYProperty, &KRDWidthProperty, &KRDHeightProperty,
                        &KRDHorizontalFlipProperty, &KRDVerticalFlipProperty, &KRDAngleProperty,
                        &KRDShearXAngleProperty, &KRDShearYAngleProperty});
}

Ref<Set> RZPageRegionDrawablesContainer::geometryPropertiesForChangingFromFrame(const Rect& from, const Rect& to) const
{
    const bool sizeChanged = !(from.size == to.size);
    const bool originChanged = !(from.origin == to.origin);
    if (sizeChanged && originChanged)
        return propertySet({&KRDPositionXProperty, &KRDPositionYProperty, &KRDWidthProperty, &KRDHeightProperty});
    if (sizeChanged)
        return propertySet({&KRDWidthProperty, &KRDHeightProperty});
    if (originChanged)
        return propertySet({&KRDPositionXProperty, &KRDPositionYProperty});
    return MutableSet::make();
}

void RZPageRegionDrawablesContainer::sendChangeNotificationForProperties(const Set& properties)
{
    if (!mLayer)
        return;
    mPostingFrameChangeNotification = true;
    const std::vector<Ref<Object>> drawables = mLayer->drawableEnumerator();
    for (const Ref<Object>& object : drawables)
        static_cast<KRDDrawableInfo*>(object.get())->geometricContainerPropertiesChanged(properties);
    mPostingFrameChangeNotification = false;
}
