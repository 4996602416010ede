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

KRWPSelection::~KRWPSelection() = default;
