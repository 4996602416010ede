#include "KRWPSelection.h"

#include "KRWPListStyle.h"

TV_DEFINE_CLASS(KRWPSelection, KRWPBaseSelection)

Ref<KRWPSelection> KRWPSelection::create(Range range, KRWPController* controller)
{
    auto selection = Ref<KRWPSelection>::adopt(new KRWPSelection);
    selection->addRange(range);
    selection->m_controller = controller;
    return selection;
}

Ref<KRWPSelection> KRWPSelection::create(const KRWPBaseSelection& other, KRWPController* controller)
{
    auto selection = Ref<KRWPSelection>::adopt(new KRWPSelection);
    selection->unionWithSelection(other);
    selection->m_controller = controller;
    return selection;
}

Ref<KRWPSelection> KRWPSelection::createEmpty(KRWPController* controller)
{
    auto selection = Ref<KRWPSelection>::adopt(new KRWPSelection);
    selection->m_controller = controller;
    return selection;
}

void KRWPSelection::setListStyle(KRWPListStyle* style)
{
    m_listStyle = Ref<KRWPListStyle>::retain(style);
}

std::uint32_t KRWPSelection::endPoint()
{
    if (isEndpointAmbiguous())
        m_endPoint = right();
    return m_endPoint;
}

void KRWPSelection::setEndPoint(std::uint32_t index)
{
    m_endPoint = index;
    if (index == Range::NotFound || rangeCount() == 0)
        return;
    // The range nearest the index: the last one starting before it, unless the first one at or
    // after it is strictly nearer.
    std::uint32_t chosen = 0;
    bool haveBefore = false;
    std::uint64_t beforeDistance = 0;
    for (std::uint32_t i = 0; i < rangeCount(); ++i) {
        const Range r = rangeAtIndex(i);
        if (r.location < index) {
            chosen = i;
            haveBefore = true;
            beforeDistance = index <= r.end() ? 0 : index - r.end();
            continue;
        }
        if (!haveBefore || std::uint64_t(r.location - index) < beforeDistance)
            chosen = i;
        break;
    }
    const Range r = rangeAtIndex(chosen);
    if (index == r.location || index == r.end())
        return;
    m_endPoint = index > r.end() ? std::uint32_t(r.end()) : r.location;
}

bool KRWPSelection::hintEndPointAtLeft(bool atLeft)
{
    if (!isEndpointAmbiguous())
        return false;
    setEndPoint(atLeft ? left() : right());
    return true;
}

KRWPSelection::~KRWPSelection() = default;
