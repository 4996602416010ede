#include "KRWPTopicNumbersHint.h"

#include "KRWPListLabel.h"
#include "KRWPListStyle.h"

TV_DEFINE_CLASS(KRWPTopicNumbersHint, Object)

KRWPTopicNumbersHint::~KRWPTopicNumbersHint() = default;

Ref<KRWPTopicNumbersHint> KRWPTopicNumbersHint::create()
{
    return Ref<KRWPTopicNumbersHint>::adopt(new KRWPTopicNumbersHint);
}

void KRWPTopicNumbersHint::addStyleEntry(KRWPListStyle* style, const LevelLabels& labels)
{
    mStyleEntries.push_back({Ref<KRWPListStyle>::retain(style), labels});
}

Ref<KRWPListLabel> KRWPTopicNumbersHint::allocLabelForStyle(KRWPListStyle* style, int level) const
{
    if (level < 0 || level >= int(std::tuple_size_v<LevelLabels>))
        return nullptr;
    for (const PLabelEntry& entry : mStyleEntries) {
        if (entry.mStyle.get() != style)
            continue;
        const LevelLabel& label = entry.mLabels[std::size_t(level)];
        if (label.second.isNull())
            return nullptr;
        return KRWPListLabel::createWithLevel(level, label.first, style, label.second);
    }
    return nullptr;
}
