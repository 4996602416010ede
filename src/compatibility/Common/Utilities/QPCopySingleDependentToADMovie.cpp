#include "QPCopySingleDependentToADMovie.h"

#include "QPMovieDataDocument.h"
#include "QPMovieUtilities.h"

TV_DEFINE_CLASS(QPCopySingleDependentToADMovie, Object)

QPCopySingleDependentToADMovie::~QPCopySingleDependentToADMovie() = default;

Ref<QPCopySingleDependentToADMovie> QPCopySingleDependentToADMovie::create(QPMovieDataDocument* movieDocument)
{
    return Ref<QPCopySingleDependentToADMovie>::adopt(new QPCopySingleDependentToADMovie(movieDocument));
}

QString QPCopySingleDependentToADMovie::copySingleDependent(const QString& path)
{
    return QPCopyDependentIntoMovieDocument(m_adMovie, path);
}
