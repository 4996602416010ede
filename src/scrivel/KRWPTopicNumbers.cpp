#include "KRWPTopicNumbers.h"

#include "KRWPContainer.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPListLabel.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbersHint.h"

#include "KRSStyle.h"

#include "KRUAssert.h"

#include "Number.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPTopicNumbers, Object)

KRWPTopicNumbers::KRWPTopicNumbers(KRWPLayoutManager* layoutMgr) : mLayoutMgr(layoutMgr) {}

KRWPTopicNumbers::~KRWPTopicNumbers() = default;

Ref<KRWPTopicNumbers> KRWPTopicNumbers::create(KRWPLayoutManager* layoutMgr)
{
    KRU_CASSERT(layoutMgr, "nil layoutmgr");
    return Ref<KRWPTopicNumbers>::adopt(new KRWPTopicNumbers(layoutMgr));
}

KRWPListStyle* KRWPTopicNumbers::canonize(KRWPListStyle* style)
{
    if (style && style->isAnonymous()) {
        if (auto* parent = dynamic_cast<KRWPListStyle*>(style->parent()))
            return parent;
    }
    return style;
}

void KRWPTopicNumbers::setCurContainerIndex(unsigned index)
{
    mContainerIndex = std::min(mContainerIndex, index);
}

std::size_t KRWPTopicNumbers::entryForListStyle(KRWPListStyle* style) const
{
    const KRWPListStyle* canonical = canonize(style);
    const auto found = std::lower_bound(mLists.begin(), mLists.end(), canonical,
                                        [](const PLabelsListEntry& entry, const KRWPListStyle* key) {
                                            return std::less<const KRWPListStyle*>()(entry.mListStyle, key);
                                        });
    return std::size_t(found - mLists.begin());
}

bool KRWPTopicNumbers::entryIsFor(std::size_t index, const KRWPListStyle* style) const
{
    return index < mLists.size() && mLists[index].mListStyle == style;
}

bool KRWPTopicNumbers::entryHoldsLabelAtOrAbove(std::size_t index, const KRWPListStyle* style, int level) const
{
    if (!entryIsFor(index, style))
        return false;
    for (int l = std::min(level, int(kLevelCount) - 1); l >= 0; --l) {
        if (mLists[index].mLabels[std::size_t(l)])
            return true;
    }
    return false;
}

std::size_t KRWPTopicNumbers::insertEntry(std::size_t index, KRWPListStyle* style)
{
    PLabelsListEntry entry;
    entry.mListStyle = style;
    mLists.insert(mLists.begin() + std::ptrdiff_t(index), std::move(entry));
    return index;
}

std::size_t KRWPTopicNumbers::entryForListStyle(KRWPListStyle* style, int searchLevel)
{
    KRWPListStyle* canonical = canonize(style);
    const std::size_t index = entryForListStyle(canonical);
    if (mContainerIndex == kUnsetContainerIndex)
        KRU_ASSERT(false, "KRWPTopicNumbers improperly initialized");
    if (mContainerIndex == 0 || mContainerIndex == kUnsetContainerIndex ||
        entryHoldsLabelAtOrAbove(index, canonical, searchLevel))
        return index;
    if (lookBack(canonical, searchLevel))
        return entryForListStyle(canonical);
    return index;
}

bool KRWPTopicNumbers::lookBack(KRWPListStyle* style, int searchLevel)
{
    if (!mLayoutMgr)
        return false;
    const auto& containers = mLayoutMgr->containers();
    bool inserted = false;
    bool noted = false;
    std::uint32_t notedCharIndex = 0;
    const unsigned from = std::min<unsigned>(mContainerIndex, unsigned(containers.size()));
    for (unsigned c = from; c-- > 0;) {
        KRWPContainer* container = containers[c].get();
        if (!container || !(container->layoutResultFlags() & KRWPContainer::ShowsNumberedLabel))
            continue;
        if (auto* hint = dynamic_cast<KRWPTopicNumbersHint*>(container->topicNumbersHint())) {
            const Ref<KRWPListLabel> label = hint->allocLabelForStyle(style, searchLevel);
            if (label && label->isNumeric()) {
                const std::size_t index = entryForListStyle(style);
                if (entryIsFor(index, style)) {
                    Ref<KRWPListLabel>& slot = mLists[index].mLabels[std::size_t(searchLevel)];
                    if (!slot)
                        slot = label;
                } else {
                    insertEntry(index, style);
                    mLists[index].mLabels[std::size_t(searchLevel)] = label;
                    inserted = true;
                }
            }
            break;
        }
        // The state now covers this container: its labels are taken in from the last line back.
        mContainerIndex = c;
        bool found = false;
        const auto& lines = container->lineFragmentArray();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            KRWPListLabel* label = (*line)->listLabel();
            if (!label)
                continue;
            KRWPListStyle* labelStyle = canonize(label->listStyle());
            const int level = label->level();
            if (level < 0 || level >= int(kLevelCount))
                continue;
            const std::size_t index = entryForListStyle(labelStyle);
            const bool exists = entryIsFor(index, labelStyle);
            if (exists) {
                if (!entryHoldsLabelAtOrAbove(index, labelStyle, level) && label->isNumeric())
                    mLists[index].mLabels[std::size_t(level)] = Ref<KRWPListLabel>::retain(label);
            } else {
                insertEntry(index, labelStyle);
                inserted = true;
                if (label->isNumeric()) {
                    mLists[index].mLabels[std::size_t(level)] = Ref<KRWPListLabel>::retain(label);
                    mLists[index].mCurrentLevel = level;
                }
            }
            if (labelStyle == style && level <= searchLevel) {
                noted = true;
                notedCharIndex = (*line)->startCharIndex();
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    if (noted && (mLayoutMgr->layoutConfigFlags() & KRWPLayoutManager::OutlineMode))
        skipHiddenParagraphsFrom(notedCharIndex);
    return inserted;
}

void KRWPTopicNumbers::skipHiddenParagraphsFrom(std::uint32_t charIndex)
{
    KRWPStorage* storage = mLayoutMgr->storage();
    if (!storage)
        return;
    const std::uint32_t first = storage->parIndexAtCharIndex(charIndex);
    const std::uint32_t last = storage->parIndexAtCharIndex(mLayoutMgr->layoutState()->mCharIndex);
    if (first == Range::NotFound || last == Range::NotFound)
        return;
    for (std::uint32_t par = first; par <= last && par < storage->paragraphCount(); ++par) {
        if (!storage->paragraphHiddenAtParIndex(par))
            continue;
        KRSStyle* parStyle = storage->visibleParagraphStyleAtParIndex(par);
        auto* list = parStyle ? dynamic_cast<KRWPListStyle*>(
                                    parStyle->valueForProperty(KRWPListStyleProperty()).get())
                              : nullptr;
        if (!list)
            continue;
        const unsigned level = storage->visibleParagraphLevelAtParIndex(par);
        skipTopicNumberForList(list, int(level), std::uint32_t(list->firstTopicForLevel(level)));
    }
}

std::uint32_t KRWPTopicNumbers::topicNumberForList(KRWPListStyle* list, int level, std::uint32_t start)
{
    KRWPListStyle* canonical = canonize(list);
    if (level < 0 || level >= int(kLevelCount))
        return start;
    const std::size_t index = entryForListStyle(canonical, level);
    if (!entryIsFor(index, canonical))
        return start;
    const PLabelsListEntry& entry = mLists[index];
    if (const KRWPListLabel* label = entry.mLabels[std::size_t(level)].get())
        return label->topicNumber() + 1;
    // The list went deeper before this level was ever numbered, so this level counts as begun.
    return level < entry.mCurrentLevel ? start + 1 : start;
}

void KRWPTopicNumbers::setListLabelForList(KRWPListStyle* list, int level, KRWPListLabel* label)
{
    KRWPListStyle* canonical = canonize(list);
    if (level < 0 || level >= int(kLevelCount))
        return;
    std::size_t index = entryForListStyle(canonical);
    if (!entryIsFor(index, canonical))
        insertEntry(index, canonical);
    PLabelsListEntry& entry = mLists[index];
    Ref<KRWPListLabel> displaced;
    if (label && label->isNumeric()) {
        displaced = std::move(entry.mLabels[std::size_t(level)]);
        entry.mLabels[std::size_t(level)] = Ref<KRWPListLabel>::retain(label);
        entry.mCurrentLevel = level;
    }
    for (unsigned deeper = unsigned(level) + 1; deeper < kLevelCount; ++deeper)
        entry.mLabels[deeper] = nullptr;
    for (unsigned i = 0; i + 1 < kBackupDepth; ++i)
        mBackupQueue[i] = std::move(mBackupQueue[i + 1]);
    mBackupQueue[kBackupDepth - 1] = {Ref<KRWPListLabel>::retain(label), std::move(displaced)};
}

void KRWPTopicNumbers::backUpByOne()
{
    BackupPair pair = std::move(mBackupQueue[kBackupDepth - 1]);
    for (unsigned i = kBackupDepth - 1; i > 0; --i)
        mBackupQueue[i] = std::move(mBackupQueue[i - 1]);
    mBackupQueue[0] = {};

    KRWPListLabel* label = pair.mCurLabel.get();
    if (!label || !label->isNumeric())
        return;
    if (mLists.empty()) {
        KRU_ASSERT(false, "Backing up in empty topicNumbers table");
        return;
    }
    KRWPListStyle* canonical = canonize(label->listStyle());
    const int level = label->level();
    const std::size_t index = entryForListStyle(canonical);
    if (!entryIsFor(index, canonical) || level < 0 || level >= int(kLevelCount)) {
        KRU_ASSERT(false, "Inconsistent state while backing up");
        return;
    }
    PLabelsListEntry& entry = mLists[index];
    entry.mLabels[std::size_t(level)] = nullptr;
    for (int l = level - 1; l >= 0; --l) {
        if (entry.mLabels[std::size_t(l)]) {
            entry.mCurrentLevel = l;
            break;
        }
    }
    if (KRWPListLabel* previous = pair.mPrevLabel.get()) {
        KRWPListStyle* previousStyle = canonize(previous->listStyle());
        const std::size_t previousIndex = entryForListStyle(previousStyle);
        const int previousLevel = previous->level();
        if (!entryIsFor(previousIndex, previousStyle) || previousLevel < 0 ||
            previousLevel >= int(kLevelCount)) {
            KRU_ASSERT(false, "Inconsistent state(2) while backing up");
            return;
        }
        mLists[previousIndex].mLabels[std::size_t(previousLevel)] = pair.mPrevLabel;
        mLists[previousIndex].mCurrentLevel = previousLevel;
    }
}

KRWPListLabel* KRWPTopicNumbers::parentForLabel(const KRWPListLabel* label)
{
    if (!label || label->level() <= 0)
        return nullptr;
    KRWPListStyle* canonical = canonize(label->listStyle());
    const int level = std::min(label->level(), int(kLevelCount));
    const std::size_t index = entryForListStyle(canonical, level - 1);
    if (!entryIsFor(index, canonical))
        return nullptr;
    for (int l = level - 1; l >= 0; --l) {
        if (KRWPListLabel* parent = mLists[index].mLabels[std::size_t(l)].get())
            return parent;
    }
    return nullptr;
}

void KRWPTopicNumbers::skipTopicNumberForList(KRWPListStyle* list, int level, std::uint32_t start)
{
    if (!mLayoutMgr || !(mLayoutMgr->layoutConfigFlags() & KRWPLayoutManager::OutlineMode)) {
        KRU_ASSERT(false, "Shouldn't skip topic numbers except in outline view");
        return;
    }
    const std::uint32_t number = topicNumberForList(list, level, start);
    const Ref<KRWPListLabel> label = KRWPListLabel::createWithLevel(level, number, list, QString());
    setListLabelForList(list, level, label.get());
}

bool KRWPTopicNumbers::currentLabelTextIndent(float* indent, std::uint32_t charIndex) const
{
    if (!mLayoutMgr)
        return false;
    for (const Ref<KRWPContainer>& container : mLayoutMgr->containers()) {
        const Range range = container->characterRange();
        if (charIndex < range.location || charIndex > range.location + range.length)
            continue;
        for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
            const Range lineRange = line->range();
            if (charIndex < lineRange.location || charIndex >= lineRange.location + std::max(lineRange.length, 1u))
                continue;
            KRWPListLabel* label = line->listLabel();
            if (!label)
                return false;
            if (indent)
                *indent = label->adjustedTextIndent() + line->boundsRect().origin.x - container->frameBounds().origin.x;
            return true;
        }
    }
    return false;
}

Ref<KRWPTopicNumbersHint> KRWPTopicNumbers::allocHint() const
{
    Ref<KRWPTopicNumbersHint> hint = KRWPTopicNumbersHint::create();
    for (const PLabelsListEntry& entry : mLists) {
        KRWPTopicNumbersHint::LevelLabels labels;
        for (unsigned level = 0; level < kLevelCount; ++level) {
            if (const KRWPListLabel* label = entry.mLabels[level].get())
                labels[level] = {label->topicNumber(), label->string()};
        }
        hint->addStyleEntry(entry.mListStyle, labels);
    }
    return hint;
}

Ref<Object> KRWPTopicNumbers::copy() const
{
    auto numbers = Ref<KRWPTopicNumbers>::adopt(new KRWPTopicNumbers(mLayoutMgr));
    numbers->mContainerIndex = mContainerIndex;
    numbers->mLists = mLists;
    numbers->mBackupQueue = mBackupQueue;
    return numbers;
}

KRWPListLabel* KRWPTopicNumbers::labelForList(KRWPListStyle* list, int level) const
{
    KRWPListStyle* canonical = canonize(list);
    const std::size_t index = entryForListStyle(canonical);
    if (!entryIsFor(index, canonical) || level < 0 || level >= int(kLevelCount))
        return nullptr;
    return mLists[index].mLabels[std::size_t(level)].get();
}

int KRWPTopicNumbers::currentLevelForList(KRWPListStyle* list) const
{
    KRWPListStyle* canonical = canonize(list);
    const std::size_t index = entryForListStyle(canonical);
    if (!entryIsFor(index, canonical))
        return -1;
    return mLists[index].mCurrentLevel;
}
