#pragma once

#include <cstdint>

/// Follows the layout of a body text for its table of contents: told how far each run got.
class KRWPTOCDelegate {
public:
    virtual void layoutCompletedAtCharIndex(std::uint32_t charIndex) = 0;

protected:
    ~KRWPTOCDelegate() = default;
};
