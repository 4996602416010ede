#pragma once

#include "Object.h"

class KRWPCharacterStyle;

/// The character style that typing takes next, as the editing controller keeps it between key
/// presses.
class KRWPInsertionController : public Object {
    TV_OBJECT(KRWPInsertionController)
public:
    static Ref<KRWPInsertionController> create();

    KRWPCharacterStyle* charStyle() const { return m_charStyle.get(); }
    void setCharStyle(KRWPCharacterStyle* style);
    void clearInsertionStyle() { setCharStyle(nullptr); }

protected:
    KRWPInsertionController() = default;
    ~KRWPInsertionController() override;

private:
    Ref<KRWPCharacterStyle> m_charStyle;
};
