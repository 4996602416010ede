#pragma once

#include "Object.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class KRWPListLabel;
class KRWPListStyle;

/// The list numbers in force at the start of a container rebuilt from saved hints, so that
/// layout can resume there without laying out the text before it: for each list style, the
/// number and text of the label of each of its nine levels.
class KRWPTopicNumbersHint : public Object {
    TV_OBJECT(KRWPTopicNumbersHint)
public:
    /// One level's label: its number and its text; a level without label has 0 and a null text.
    using LevelLabel = std::pair<std::uint32_t, QString>;
    using LevelLabels = std::array<LevelLabel, 9>;

    static Ref<KRWPTopicNumbersHint> create();

    /// Appends the labels of one list style.
    void addStyleEntry(KRWPListStyle* style, const LevelLabels& labels);
    /// A new label remembered for the style at the level: from the first entry of that very style
    /// object; none when that entry has no label at the level or no entry has the style.
    Ref<KRWPListLabel> allocLabelForStyle(KRWPListStyle* style, int level) const;

    std::size_t entryCount() const { return mStyleEntries.size(); }

protected:
    KRWPTopicNumbersHint() = default;
    ~KRWPTopicNumbersHint() override;

private:
    struct PLabelEntry {
        Ref<KRWPListStyle> mStyle;
        LevelLabels mLabels;
    };
    std::vector<PLabelEntry> mStyleEntries;
};
