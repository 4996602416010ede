#pragma once

#include "Object.h"

#include <utility>
#include <vector>

class Array;
class KRSStyle;

/// Numbers the anonymous styles that share one parent identifier in the order they were first
/// seen, so that a stable archive keeps their order between saves. Styles are held and compared
/// by style equality: two equal styles share one index. Indexes start at 1 and are never reused.
class KRSAnonymousStyleOrderingValue : public Object {
    TV_OBJECT(KRSAnonymousStyleOrderingValue)
public:
    static Ref<KRSAnonymousStyleOrderingValue> make();

    /// The style's index, assigned on first use.
    int indexOfStyle(KRSStyle* style);
    Ref<Array> styles() const;
    void removeStyle(const KRSStyle* style);

private:
    KRSAnonymousStyleOrderingValue() = default;
    ~KRSAnonymousStyleOrderingValue() override = default;

    int m_nextIndex = 1;
    std::vector<std::pair<Ref<KRSStyle>, int>> m_styleIndexMap;
};
