#include "KRWPFontError.h"

TV_DEFINE_CLASS(KRWPFontError, KRAError)

Ref<KRWPFontError> KRWPFontError::errorWithName(const QString& name, const QString& description,
                                                const QString& missingFontName, int severity, Ref<Object> info)
{
    Ref<KRWPFontError> error = Ref<KRWPFontError>::adopt(new KRWPFontError(name, description, severity, std::move(info)));
    error->setMissingFontName(missingFontName);
    return error;
}
