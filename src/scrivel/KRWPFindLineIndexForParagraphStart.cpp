#include "KRWPFindLineIndexForParagraphStart.h"

#include "KRWPLineFragment.h"

#include "KRUAssert.h"

std::uint32_t KRWPFindLineIndexForParagraphStart(const std::vector<Ref<KRWPLineFragment>>& lines,
                                                 std::uint32_t charIndex)
{
    if (lines.empty()) {
        KRU_CFAIL("Empty line fragment array");
        return 0;
    }
    std::uint32_t index = std::uint32_t(lines.size() - 1);
    while (index > 0 && lines[index - 1]->startCharIndex() >= charIndex)
        --index;
    return index;
}
