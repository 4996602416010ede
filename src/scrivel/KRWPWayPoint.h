#pragma once

#include "KRAXMLTypes.h"

#include "Object.h"

#include <cstdint>

/// A character index kept across writing and reading a text: the writer puts an element for it
/// where the index falls in the text, and the reader gives back a way point at the index where
/// it found that element. The element carries nothing of the way point itself.
class KRWPWayPoint : public Object {
    TV_OBJECT(KRWPWayPoint)
public:
    static Ref<KRWPWayPoint> create(std::uint32_t charIndex);
    /// The way point the reader makes for an element met at the index; the element says only
    /// where the way point lies.
    static Ref<KRWPWayPoint> create(std::uint32_t charIndex, xmlNodePtr element);

    std::uint32_t charIndex() const { return mCharIndex; }
    void setCharIndex(std::uint32_t charIndex) { mCharIndex = charIndex; }
    /// Ascending by character index: −1, 0 or +1.
    int compare(const KRWPWayPoint& other) const
    {
        return mCharIndex < other.mCharIndex ? -1 : (mCharIndex > other.mCharIndex ? 1 : 0);
    }
    /// Adds nothing: the element's name and place say all there is.
    virtual void encodeInElement(xmlNodePtr element) const {}
    QString description() const override;

protected:
    explicit KRWPWayPoint(std::uint32_t charIndex) : mCharIndex(charIndex) {}
    ~KRWPWayPoint() override = default;

private:
    std::uint32_t mCharIndex = 0;
};
