#include "KRSStyleError.h"

#include "KRSStyle.h"

TV_DEFINE_CLASS(KRSStyleError, KRAErrorWrapper)

KRSStyleError::KRSStyleError(Ref<KRAError> rootError, Ref<KRSStyle> style)
    : KRAErrorWrapper(std::move(rootError)), m_style(std::move(style))
{
}

KRSStyleError::~KRSStyleError() = default;

Ref<KRSStyleError> KRSStyleError::make(KRAError* error, KRSStyle* style)
{
    Ref<KRAError> root = Ref<KRAError>::retain(error);
    if (auto* styleError = objectCast<KRSStyleError>(error))
        root = styleError->rootError();
    return Ref<KRSStyleError>::adopt(new KRSStyleError(std::move(root), Ref<KRSStyle>::retain(style)));
}
