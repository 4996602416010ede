// Shapes in chains of linked text boxes, and the rest of what a shape with text does on a page.

#include "KRAppShapeInfo.h"

#include "KRAppDeferredShapeLayoutManager.h"

#include "KRDLayer.h"
#include "KRDPageInfo.h"

#include "KRWPFrame.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "Class.h"
#include "Exception.h"
#include "Number.h"
#include "Range.h"

#include <cmath>

const QString KRAppShapeLinksChangeProperty = QStringLiteral("MWShapeLinksChangeProperty");

namespace {

KRAppShapeInfo* ownerOf(const KRWPFrame* frame)
{
    return frame ? objectCast<KRAppShapeInfo>(frame->owner()) : nullptr;
}

const char* const kUnlinkSelector = "privateUnlinkShape:before:choppingTextAtCharIndex:";
const char* const kLinkSelector = "linkToShape:before:combiningText:";

// Undo replays a link change as the opposite message.
[[maybe_unused]] const bool gChainMethodsRegistered = [] {
    const Class& cls = KRAppShapeInfo::staticClass();
    cls.addMethod(Selector(kUnlinkSelector), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        auto* other = arguments.size() > 0 ? objectCast<KRAppShapeInfo>(arguments[0].get()) : nullptr;
        const auto* index = arguments.size() > 2 ? objectCast<Number>(arguments[2].get()) : nullptr;
        static_cast<KRAppShapeInfo&>(self).privateUnlinkShape(other, KRDBoolArgument(arguments, 1),
                                                              index ? index->unsignedIntValue() : Range::NotFound);
        return nullptr;
    });
    cls.addMethod(Selector(kLinkSelector), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        auto* other = arguments.size() > 0 ? objectCast<KRAppShapeInfo>(arguments[0].get()) : nullptr;
        static_cast<KRAppShapeInfo&>(self).linkToShape(other, KRDBoolArgument(arguments, 1),
                                                       KRDBoolArgument(arguments, 2));
        return nullptr;
    });
    return true;
}();

} // namespace

void KRAppShapeInfo::setIsLinkable(bool linkable)
{
    if (linkable)
        KRU_FAIL("don't call -[KRAppShapeInfo setIsLinkable:YES] in Quiver, it won't work");
    if (KRWPFrame* frame = textFrame())
        frame->setIsLinkable(linkable);
    if (linkable && !mIsImporting) {
        setCanAutoSizeHorizontally(false);
        setCanAutoSizeVertically(false);
    }
}

void KRAppShapeInfo::setMaxSizeScaleFactorForAttachments(Size factors)
{
    // Written so that a NaN fails every check.
    if (!(factors.height > 0))
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("factor must be > 0"));
    if (!(factors.height <= 1))
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("factor must be <= 1"));
    if (!(factors.width > 0))
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("factor must be > 0"));
    if (!(factors.width <= 1))
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("factor must be <= 1"));
    mMaxSizeScaleFactorForAttachments = factors;
}

Rect KRAppShapeInfo::horizontalAutoSizeLimitBounds() const
{
    const KRDLayer* shapeLayer = layer();
    const KRDPageInfo* page = shapeLayer ? shapeLayer->page() : nullptr;
    if (!page)
        return Rect();
    return Rect::make(Point::zero(), page->size());
}

void KRAppShapeInfo::postInitConfigurationHook()
{
    if (canAutoSizeVertically() && size().height == 0)
        setSize(Size::make(size().width, 1.0f));
    if (canAutoSizeHorizontally() && size().width == 0)
        setSize(Size::make(1.0f, size().height));
    KRDShapeInfo::postInitConfigurationHook();
}

KRAppShapeInfo* KRAppShapeInfo::nextLinkedShape() const
{
    const KRWPFrame* frame = textFrame();
    return frame ? ownerOf(frame->nextLink()) : nullptr;
}

KRAppShapeInfo* KRAppShapeInfo::previousLinkedShape() const
{
    const KRWPFrame* frame = textFrame();
    return frame ? ownerOf(frame->previousLink()) : nullptr;
}

KRAppShapeInfo* KRAppShapeInfo::headLinkedShape() const
{
    const KRWPFrame* frame = textFrame();
    return frame ? ownerOf(frame->head()) : nullptr;
}

bool KRAppShapeInfo::isInSameChainAsShape(const KRAppShapeInfo* shape) const
{
    if (!shape)
        return false;
    for (const KRAppShapeInfo* member = headLinkedShape(); member; member = member->nextLinkedShape()) {
        if (member == shape)
            return true;
    }
    return false;
}

void KRAppShapeInfo::linkToShape(KRAppShapeInfo* other, bool before, bool combiningText, bool disablingLayout)
{
    if (!other)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("should actually be linking to something"));
    KRWPFrame* frame = textFrame();
    KRWPFrame* otherFrame = other->textFrame();
    if (!frame || !otherFrame)
        return;
    // Undoing a combined link splits the text where the text of the shape that came first ended.
    std::uint32_t boundary = Range::NotFound;
    if (combiningText) {
        const KRWPStorage* first = before ? other->textStorage() : textStorage();
        boundary = first ? first->length() : 0;
    }
    frame->addLink(otherFrame, before, combiningText, false);
    if (!disablingLayout)
        KRAppDeferredShapeLayoutManager::instance().queueLayoutOfShape(*this);
    p_registerUndo(kUnlinkSelector,
                   {Ref<Object>::retain(other), Number::fromBool(before), Number::fromUnsignedInt(boundary)});
}

void KRAppShapeInfo::unlinkFrameBefore(bool before, bool choppingText)
{
    KRAppShapeInfo* neighbour = before ? previousLinkedShape() : nextLinkedShape();
    if (!neighbour)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("can't unlink when there is no linked shape"));
    std::uint32_t index = Range::NotFound;
    if (choppingText) {
        // The earlier box keeps what it shows.
        const KRWPFrame* earlier = before ? neighbour->textFrame() : textFrame();
        if (earlier)
            index = earlier->range().location + earlier->range().length;
    }
    privateUnlinkShape(neighbour, before, index);
}

void KRAppShapeInfo::privateUnlinkShape(KRAppShapeInfo* shape, bool before, std::uint32_t choppingTextAtCharIndex)
{
    if (!shape)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("must specify a shape to unlink"));
    KRWPFrame* frame = textFrame();
    if (!frame)
        return;
    if (choppingTextAtCharIndex != Range::NotFound)
        frame->unlinkBefore(before, choppingTextAtCharIndex, nullptr);
    else
        frame->unlinkBefore(before);
    KRAppDeferredShapeLayoutManager::instance().queueLayoutOfShape(*this);
    KRAppDeferredShapeLayoutManager::instance().queueLayoutOfShape(*shape);
    p_registerUndo(kLinkSelector, {Ref<Object>::retain(shape), Number::fromBool(before),
                                   Number::fromBool(choppingTextAtCharIndex != Range::NotFound)});
}

void KRAppShapeInfo::cancelQueuedLayout()
{
    KRAppDeferredShapeLayoutManager::instance().cancelLayoutOfShape(*this);
}

void KRAppShapeInfo::willBeRemovedFromDocument(Object* document)
{
    // The boxes around a leaving one stay linked to each other, their text whole.
    KRAppShapeInfo* previous = previousLinkedShape();
    KRAppShapeInfo* next = nextLinkedShape();
    if (previous && next) {
        unlinkFrameBefore(false, false);
        previous->unlinkFrameBefore(false, false);
        previous->linkToShape(next, false, false);
    } else if (previous) {
        previous->unlinkFrameBefore(false, false);
    } else if (next) {
        next->unlinkFrameBefore(true, false);
    }
    KRDShapeInfo::willBeRemovedFromDocument(document);
}

void KRAppShapeInfo::frameDidLayoutText(KRWPFrame& frame)
{
    KRDShapeInfo::frameDidLayoutText(frame);
    for (KRAppShapeInfo* member = nextLinkedShape(); member && member != this; member = member->nextLinkedShape())
        member->sendChangeNotificationForProperty(KRDTextProperty);
}

void KRAppShapeInfo::frameDidChangeLinks(KRWPFrame& frame)
{
    Q_UNUSED(frame);
    sendChangeNotificationForProperty(KRAppShapeLinksChangeProperty);
}
