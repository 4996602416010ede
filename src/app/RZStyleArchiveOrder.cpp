#include "RZStyleArchiveOrder.h"

#include "KRDGraphicStyle.h"
#include "KRSAggregateStyle.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "KRULog.h"

#include "Class.h"

#include <vector>

int RZStyleArchiveNamePriority(const QString& name)
{
    if (name.isEmpty())
        return 0;
    if (name == QLatin1String("[Null]"))
        return 1;
    if (name == QLatin1String("Free Form"))
        return 2;
    return 3;
}

namespace {

// Grows as other style classes are met, so their order is the order of first meeting.
std::vector<const Class*>& classOrder()
{
    static std::vector<const Class*> order{
        &KRWPCharacterStyle::staticClass(), &KRWPListStyle::staticClass(),    &KRWPParagraphStyle::staticClass(),
        &KRWPLayoutStyle::staticClass(),    &KRWPSectionStyle::staticClass(), &KRDGraphicStyle::staticClass(),
    };
    return order;
}

std::size_t classPosition(const Class& cls)
{
    std::vector<const Class*>& order = classOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == &cls)
            return i;
    }
    KRULog(100, "No class order for %@", cls.name());
    order.push_back(&cls);
    return order.size() - 1;
}

bool isAncestor(const KRSStyle& ancestor, const KRSStyle& style)
{
    for (const KRSStyle* parent = style.parent(); parent; parent = parent->parent()) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}

QString archiveName(const KRSStyle& style)
{
    return style.name().isEmpty() ? style.identifier() : style.name();
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int RZStyleArchiveOrderCompare(const KRSStyle& a, const KRSStyle& b)
{
    const Class& classA = a.objectClass();
    const Class& classB = b.objectClass();
    if (&classA == &classB) {
        if (!a.parent() && b.parent())
            return -1;
        if (a.parent() && !b.parent())
            return 1;
        if (a.parent() && b.parent()) {
            if (isAncestor(a, b))
                return -1;
            if (isAncestor(b, a))
                return 1;
        }
        const QString nameA = archiveName(a);
        const QString nameB = archiveName(b);
        const int priorityA = RZStyleArchiveNamePriority(nameA);
        const int priorityB = RZStyleArchiveNamePriority(nameB);
        if (priorityA != priorityB)
            return priorityA < priorityB ? -1 : 1;
        return sign(QString::compare(nameA, nameB));
    }
    const bool aggregateA = classA.isSubclassOf(KRSAggregateStyle::staticClass());
    const bool aggregateB = classB.isSubclassOf(KRSAggregateStyle::staticClass());
    if (aggregateA != aggregateB)
        return aggregateA ? 1 : -1;
    const std::size_t positionA = classPosition(classA);
    const std::size_t positionB = classPosition(classB);
    if (positionA == positionB)
        return 0;
    return positionA < positionB ? -1 : 1;
}

void RZInstallStyleArchiveOrder()
{
    KRSStylesheet::setStyleArchiveOrderHook(
        [](const KRSStyle& a, const KRSStyle& b) { return RZStyleArchiveOrderCompare(a, b) < 0; });
}
