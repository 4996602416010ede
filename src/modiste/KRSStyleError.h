#pragma once

#include "KRAErrorWrapper.h"

class KRSStyle;

/// An archive error reported while a style was read or written, carrying that style. Style
/// errors never nest: wrapping one wraps its root error instead.
class KRSStyleError : public KRAErrorWrapper {
    TV_OBJECT(KRSStyleError)
public:
    static Ref<KRSStyleError> make(KRAError* error, KRSStyle* style);

    KRSStyle* style() const { return m_style.get(); }

private:
    KRSStyleError(Ref<KRAError> rootError, Ref<KRSStyle> style);
    ~KRSStyleError() override;

    Ref<KRSStyle> m_style;
};
