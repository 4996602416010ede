#pragma once

#include "Object.h"

#include <cstdint>
#include <vector>

class KRWPLineFragment;

/// The index of the line where a paragraph starting at the character begins: from the last line
/// back, the first line whose predecessor starts before the character; 0 when there is none.
/// The line array must not be empty (reported; then 0).
std::uint32_t KRWPFindLineIndexForParagraphStart(const std::vector<Ref<KRWPLineFragment>>& lines,
                                                 std::uint32_t charIndex);
