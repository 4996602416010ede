#include "KRSAnonymousStyleOrderingValue.h"

#include "KRSStyle.h"

#include "MutableArray.h"

#include <algorithm>

TV_DEFINE_CLASS(KRSAnonymousStyleOrderingValue, Object)

Ref<KRSAnonymousStyleOrderingValue> KRSAnonymousStyleOrderingValue::make()
{
    return Ref<KRSAnonymousStyleOrderingValue>::adopt(new KRSAnonymousStyleOrderingValue);
}

int KRSAnonymousStyleOrderingValue::indexOfStyle(KRSStyle* style)
{
    const std::size_t hash = style ? style->hash() : 0;
    for (const auto& [known, index] : m_styleIndexMap) {
        if (known.get() == style || (style && known->hash() == hash && known->isEqual(style)))
            return index;
    }
    const int index = m_nextIndex++;
    m_styleIndexMap.emplace_back(Ref<KRSStyle>::retain(style), index);
    return index;
}

Ref<Array> KRSAnonymousStyleOrderingValue::styles() const
{
    Ref<MutableArray> result = MutableArray::make();
    for (const auto& [style, index] : m_styleIndexMap)
        result->addObject(style);
    return result;
}

void KRSAnonymousStyleOrderingValue::removeStyle(const KRSStyle* style)
{
    std::erase_if(m_styleIndexMap, [style](const auto& entry) {
        return entry.first.get() == style || (style && entry.first->isEqual(style));
    });
}
