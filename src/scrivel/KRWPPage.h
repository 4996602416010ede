#pragma once

#include "KRWPContainer.h"

#include "Geometry.h"
#include "Range.h"

#include <cstdint>

/// What a page container is to its page, passed with `containerAdded` and `containerRemoved`.
enum class KRWPPageContainerType : int {
    Body = 0,
    Footer = 2,
    Header = 3,
    Footnote = 4,
};

/// One page of paged text, as the application that shows it keeps it. The page is the delegate
/// of the footnote containers placed on it, so it is a container delegate too. It keeps what it
/// is told and answers it unchanged; rectangles are in page coordinates (points, origin top
/// left, y growing downwards).
class KRWPPage : public KRWPContainerDelegate {
public:
    virtual KRWPContainer* firstBodyContainer() const = 0;
    virtual KRWPContainer* lastBodyContainer() const = 0;
    /// Forgets its body containers (the layout manager keeps them); with invalidation it draws
    /// where they were again.
    virtual void removeBodyContainersWithInvalidation(bool invalidate) = 0;
    virtual void containerAdded(KRWPContainer* container, KRWPPageContainerType type) = 0;
    virtual void containerRemoved(KRWPContainer* container, KRWPPageContainerType type) = 0;
    /// The body text laid out on the page.
    virtual Range bodyTextRange() const = 0;
    virtual void setBodyTextRange(Range range) = 0;
    virtual KRWPContainer* headerContainer() const = 0;
    virtual KRWPContainer* footerContainer() const = 0;
    virtual Rect footnoteAreaRect() const = 0;
    virtual void setFootnoteAreaRect(const Rect& rect) = 0;
    /// First footnote index and count of the notes at the foot of the page.
    virtual Range footnoteRange() const = 0;
    virtual void setFootnoteRange(Range range) = 0;
    virtual std::uint32_t footnoteAutoNumber() const = 0;
    virtual void setFootnoteAutoNumber(std::uint32_t number) = 0;
    /// Forgets every footnote container placed on it.
    virtual void removeFootnotes() = 0;
    /// Forgets the last `count` footnote containers placed on it.
    virtual void removeFootnotesFromEnd(std::uint32_t count) = 0;
    virtual void invalidateRect(const Rect& rect) = 0;

protected:
    ~KRWPPage() = default;
};
