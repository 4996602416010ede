#pragma once

#include <cstdint>

/// What the owner of a text frame placed on a page master answers: the text shows on every page
/// of that master, and layout places its fields and changes on the first of them.
class KRWPPageMasterOwner {
public:
    /// The index of the first page that shows the page master holding the frame.
    virtual std::uint32_t firstPageIndexOnPageMaster() const = 0;

protected:
    ~KRWPPageMasterOwner() = default;
};
