#pragma once

#include "Object.h"
#include "Range.h"

class KRWPFrame;

/// One area that a layout manager fills with text: the run of characters laid into it and the
/// text box it belongs to.
class KRWPContainer : public Object {
    TV_OBJECT(KRWPContainer)
public:
    /// The frame is not retained: it owns its container.
    static Ref<KRWPContainer> make(KRWPFrame* frame = nullptr);

    /// The text box the container belongs to, or none.
    KRWPFrame* wpFrame() const { return m_frame; }
    void setWPFrame(KRWPFrame* frame) { m_frame = frame; }
    /// The characters laid into the container, as the last layout left them.
    Range characterRange() const { return m_characterRange; }
    void setCharacterRange(Range range) { m_characterRange = range; }

protected:
    KRWPContainer() = default;
    ~KRWPContainer() override = default;

private:
    KRWPFrame* m_frame = nullptr;
    Range m_characterRange{0, 0};
};
