#pragma once

#include "KRWPPage.h"

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRWPContainer;
class KRWPPagedLayoutManager;
class KRWPSection;

/// The application's keeper of the pages of a paged text: it makes and removes pages when the
/// layout manager asks and tells what the user sees. Main thread only. The paged layout manager
/// retains it.
class KRWPPageController : public Object {
    TV_OBJECT(KRWPPageController)
public:
    /// Told once, when the manager is made; not retained.
    virtual void setBodyLayoutManager(KRWPPagedLayoutManager* layoutManager) = 0;
    virtual std::uint32_t pageCount() const = 0;
    /// The existing page at the index, or none.
    virtual KRWPPage* pageAtIndex(std::uint32_t index) const = 0;
    /// The page at the index, made when it does not exist yet (and every page before it);
    /// `makeEmpty` asks for a page without body text (a blank page inserted before a section
    /// start). Never answers none.
    virtual KRWPPage* pageAtIndex(std::uint32_t index, KRWPSection* section, bool makeEmpty) = 0;
    /// Removes the pages of the range, which reaches the last page.
    virtual void removePagesForRange(Range range) = 0;
    /// The index of the last page the user sees; the not-found index without pages.
    virtual std::uint32_t lastVisiblePage() const = 0;
    /// The indexes of the pages the user sees.
    virtual Range visiblePageRange() const = 0;
    virtual bool pageIndexIsVisible(std::uint32_t index) const = 0;
    /// A reused container got a new frame or moved to another page.
    virtual void containerMoved(KRWPContainer* container, KRWPPageContainerType type, std::uint32_t pageIndex) = 0;
    /// Told at the end of every layout run that reached the end of the text or met the old
    /// layout.
    virtual void layoutManagerFinished() = 0;

protected:
    KRWPPageController() = default;
    ~KRWPPageController() override = default;
};
