#include "KRYChange.h"

#include "KRUAssert.h"
#include "KRUCalendarDateAdditions.h"
#include "KRYChangeAuthorProtocol.h"
#include "KRYChangeTrackingSessionManager.h"
#include "KRYSession.h"

#include "Array.h"
#include "AttributedString.h"
#include "CalendarDate.h"
#include "Dictionary.h"
#include "Font.h"
#include "Format.h"
#include "MutableArray.h"
#include "String.h"

#include <QTimeZone>

TV_DEFINE_CLASS(KRYChange, Object)

namespace {

int order(float a, float b)
{
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

// A zero width or height becomes 1 so that a point-like bubble anchor can still intersect.
Rect withUnitMinimum(Rect r)
{
    if (r.size.width == 0)
        r.size.width = 1.0f;
    if (r.size.height == 0)
        r.size.height = 1.0f;
    return r;
}

bool isInHierarchy(const KRYChange& change)
{
    return change.parentChange() || change.firstChildLeaf();
}

const KRYChange& hierarchyAnchor(const KRYChange& change)
{
    KRYChange* parent = change.parentChange();
    return change.hierarchyLevel() > 1 && parent ? *parent : change;
}

} // namespace

KRYChange::KRYChange(Ref<KRYSession> session, Ref<CalendarDate> date)
    : mSession(std::move(session)), mDate(date ? std::move(date) : CalendarDate::now())
{
}

KRYChange::~KRYChange() = default;

Ref<KRYChange> KRYChange::create(Ref<KRYSession> session, Ref<CalendarDate> date, const Object*)
{
    return Ref<KRYChange>::adopt(new KRYChange(std::move(session), std::move(date)));
}

void KRYChange::setDate(Ref<CalendarDate> date)
{
    if (date)
        mDate = std::move(date);
}

void KRYChange::setSession(Ref<KRYSession> session)
{
    if (session.get() == mSession.get())
        return;
    mSession = std::move(session);
}

bool KRYChange::syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager& manager)
{
    Ref<KRYSession> matching = manager.changeTrackingSessionMatchingSession(mSession.get());
    if (!matching)
        return false;
    setSession(std::move(matching));
    return true;
}

KRYChangeAuthorProtocol* KRYChange::author() const
{
    return mSession ? mSession->author() : nullptr;
}

Ref<Object> KRYChange::colorSet() const
{
    KRYChangeAuthorProtocol* who = author();
    return who ? who->colorSet() : nullptr;
}

void KRYChange::touch()
{
    mDate = CalendarDate::now();
}

ComparisonResult KRYChange::dateCompare(const KRYChange& other) const
{
    return mDate->compare(*other.mDate);
}

ComparisonResult KRYChange::reverseDateCompare(const KRYChange& other) const
{
    return other.mDate->compare(*mDate);
}

bool KRYChange::isNewerThanChange(const KRYChange& other) const
{
    return mDate->timeIntervalSinceReferenceDate() > other.mDate->timeIntervalSinceReferenceDate();
}

int KRYChange::bubbleOrderCompare(const KRYChange& other) const
{
    const KRYChange& a = *this;
    const KRYChange& b = other;
    if (&a == &b)
        return 0;

    const std::uint32_t pageA = a.pageIndex();
    const std::uint32_t pageB = b.pageIndex();
    if (pageA != pageB)
        return pageA < pageB ? -1 : 1;

    if (a.isAncestorOfChange(&b))
        return -1;
    if (b.isAncestorOfChange(&a))
        return 1;

    const std::uint32_t levelA = a.hierarchyLevel();
    const std::uint32_t levelB = b.hierarchyLevel();
    KRYChange* parentA = a.parentChange();
    KRYChange* parentB = b.parentChange();
    if (levelA != levelB) {
        const int result = levelA > levelB ? (parentA ? parentA->bubbleOrderCompare(b) : 0)
                                           : (parentB ? a.bubbleOrderCompare(*parentB) : 0);
        if (result != 0)
            return result;
    } else if (parentA && parentB && parentA != parentB) {
        const int result = parentA->bubbleOrderCompare(*parentB);
        if (result != 0)
            return result;
    }

    const Rect containerA = a.containerBounds();
    const Rect containerB = b.containerBounds();
    const Rect pageBoundsA = a.boundsOnPage();
    const Rect pageBoundsB = b.boundsOnPage();
    const bool hierarchyA = isInHierarchy(a);
    const bool hierarchyB = isInHierarchy(b);
    if (hierarchyA != hierarchyB) {
        if (hierarchyA) {
            if (intersectsRect(withUnitMinimum(pageBoundsB), hierarchyAnchor(a).hierarchicalBoundsOnPage()))
                return 1;
        } else if (intersectsRect(withUnitMinimum(pageBoundsA), hierarchyAnchor(b).hierarchicalBoundsOnPage())) {
            return -1;
        }
    }

    if (const int r = order(containerA.origin.y, containerB.origin.y))
        return r;
    if (const int r = order(containerA.origin.x, containerB.origin.x))
        return r;
    if (const int r = order(pageBoundsA.origin.y, pageBoundsB.origin.y))
        return r;
    if (const int r = order(pageBoundsA.origin.x, pageBoundsB.origin.x))
        return r;
    return int(a.dateCompare(b));
}

QString KRYChange::changeDescriptionWithKind(std::int32_t) const
{
    KRU_FAIL("Must be overridded");
    return QStringLiteral("");
}

QString KRYChange::changeTextWithCharLimit(std::uint32_t) const
{
    return QStringLiteral("?");
}

QString KRYChange::originalChangeTextWithCharLimit(std::uint32_t) const
{
    return QString();
}

Ref<AttributedString> KRYChange::toolTipText() const
{
    static Ref<Dictionary> plain =
        Dictionary::make({{str(AttributeName::Font), Font::systemFont(Font::systemFontSize())}});
    static Ref<Dictionary> bold =
        Dictionary::make({{str(AttributeName::Font), Font::boldSystemFont(Font::systemFontSize())}});

    mDate->setTimeZone(QTimeZone::systemTimeZone());
    KRYChangeAuthorProtocol* who = author();
    QString text = who ? who->name() : QString();
    text += QStringLiteral("   ") + shortDateTimeString(*mDate) + u'\n';
    const qsizetype boldStart = text.size();
    text += changeDescription() + u':';
    const qsizetype boldEnd = text.size();
    text += u' ' + changeTextWithCharLimit(200);

    const Ref<MutableAttributedString> tip = MutableAttributedString::make(text, plain);
    tip->setAttributes(bold, Range{std::uint32_t(boldStart), std::uint32_t(boldEnd - boldStart)});
    return tip;
}

bool KRYChange::setVisibleUI(bool visible)
{
    const bool hidden = !visible;
    if (hidden == mHiddenUI)
        return false;
    mHiddenUI = hidden;
    return true;
}

std::uint32_t KRYChange::hierarchyLevel() const
{
    std::uint32_t level = 0;
    for (const KRYChange* parent = parentChange(); parent; parent = parent->parentChange())
        ++level;
    return level;
}

bool KRYChange::isAncestorOfChange(const KRYChange* other) const
{
    if (!other)
        return false;
    for (const KRYChange* parent = other->parentChange(); parent; parent = parent->parentChange())
        if (parent == this)
            return true;
    return false;
}

KRYChange* KRYChange::firstChildLeaf() const
{
    const Ref<Array> children = childChanges();
    if (!children)
        return nullptr;
    for (std::size_t i = 0; i < children->count(); ++i) {
        auto* child = objectCast<KRYChange>(children->objectAtIndex(i).get());
        if (!child)
            continue;
        KRYChange* leaf = nullptr;
        if (child->childChanges())
            leaf = child->firstChildLeaf();
        else if (!child->isUmbrellaChange())
            leaf = child;
        if (leaf)
            return leaf;
    }
    return nullptr;
}

KRYChange* KRYChange::rootChange() const
{
    KRYChange* parent = parentChange();
    if (!parent)
        return childChanges() ? const_cast<KRYChange*>(this) : nullptr;
    while (KRYChange* above = parent->parentChange())
        parent = above;
    return parent;
}

bool KRYChange::isLeafChange() const
{
    return parentChange() && !childChanges();
}

bool KRYChange::hasOnlyOneLeaf() const
{
    const Ref<Array> children = childChanges();
    if (!children || children->count() != 1)
        return false;
    auto* child = objectCast<KRYChange>(children->objectAtIndex(0).get());
    if (!child)
        return false;
    if (!child->childChanges())
        return true;
    return child->hasOnlyOneLeaf();
}

bool KRYChange::hasMixedAuthors(const KRYChangeAuthorProtocol* otherAuthor, MutableArray* colorSets) const
{
    const Ref<Array> children = childChanges();
    if (!children || children->count() == 0) {
        KRYChangeAuthorProtocol* mine = author();
        const bool mixed = !(mine && mine->isEqualToAuthor(otherAuthor));
        if (mixed && colorSets) {
            if (colorSets->count() == 0 && otherAuthor)
                if (Ref<Object> first = otherAuthor->colorSet())
                    colorSets->addObject(std::move(first));
            if (Ref<Object> own = colorSet(); own && !colorSets->containsObject(own.get()))
                colorSets->addObject(std::move(own));
        }
        return mixed;
    }
    bool mixed = false;
    for (std::size_t i = 0; i < children->count(); ++i) {
        auto* child = objectCast<KRYChange>(children->objectAtIndex(i).get());
        if (!child || !child->hasMixedAuthors(otherAuthor, colorSets))
            continue;
        mixed = true;
        if (!colorSets)
            break;
    }
    return mixed;
}

QString KRYChange::levelDescription() const
{
    const std::uint32_t level = hierarchyLevel();
    return level ? formatted(" Level: %d", int(level)) : QStringLiteral("");
}

QString KRYChange::description() const
{
    const auto address = [](const void* p) { return quintptr(p); };
    return formatted("%@ 0x%08x [%@] %@%@ Parent: 0x%08x %@%@", className(), address(this), mSession,
                     shortDateTimeString(*mDate), levelDescription(), address(parentChange()), changeDescription(),
                     supplementalDescription());
}
