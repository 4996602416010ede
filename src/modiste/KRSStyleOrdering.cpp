#include "KRSStyleOrdering.h"

#include "KRSAggregateStyle.h"
#include "KRSAnonymousStyleOrderingValue.h"
#include "KRSStyle.h"

#include "MutableDictionary.h"
#include "String.h"

namespace {

int compareText(const QString& a, const QString& b)
{
    const int result = QString::compare(a, b, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

QString orderingKey(const KRSStyle* style)
{
    const QString parentIdentifier = style->parentIdentifier();
    return parentIdentifier.isNull() ? QStringLiteral("") : parentIdentifier;
}

} // namespace

int KRSIndexOfAnonymousStyle(KRSStyle* style, MutableDictionary& orderingMap)
{
    const QString key = orderingKey(style);
    Ref<KRSAnonymousStyleOrderingValue> value = orderingMap.objectForKeyAs<KRSAnonymousStyleOrderingValue>(key);
    if (!value) {
        value = KRSAnonymousStyleOrderingValue::make();
        orderingMap.setObject(value, key);
    }
    return value->indexOfStyle(style);
}

unsigned KRSDepthOfStyleInStylesheet(const KRSStyle* style)
{
    unsigned depth = 0;
    for (const KRSStyle* ancestor = style ? style->parent() : nullptr; ancestor; ancestor = ancestor->parent()) {
        if (ancestor->stylesheet() == style->stylesheet())
            ++depth;
    }
    return depth;
}

int KRSCompareIdentifiedStylesForDiff(const KRSStyle* a, const KRSStyle* b, void*)
{
    const bool aAggregate = objectCast<const KRSAggregateStyle>(a) != nullptr;
    const bool bAggregate = objectCast<const KRSAggregateStyle>(b) != nullptr;
    if (bAggregate && !aAggregate)
        return -1;
    if (aAggregate && !bAggregate)
        return 1;
    const unsigned aDepth = KRSDepthOfStyleInStylesheet(a);
    const unsigned bDepth = KRSDepthOfStyleInStylesheet(b);
    if (aDepth != bDepth)
        return aDepth < bDepth ? -1 : 1;
    return compareText(a->identifier(), b->identifier());
}

int KRSCompareAnonymousStylesForDiff(KRSStyle* a, KRSStyle* b, MutableDictionary& orderingMap)
{
    if (a == b)
        return 0;
    const int byParent = compareText(orderingKey(a), orderingKey(b));
    if (byParent != 0)
        return byParent;
    return KRSIndexOfAnonymousStyle(a, orderingMap) < KRSIndexOfAnonymousStyle(b, orderingMap) ? -1 : 1;
}
