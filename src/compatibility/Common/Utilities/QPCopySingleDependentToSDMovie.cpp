#include "QPCopySingleDependentToSDMovie.h"

#include "QPMovieDataDocument.h"
#include "QPMovieUtilities.h"

TV_DEFINE_CLASS(QPCopySingleDependentToSDMovie, Object)

QPCopySingleDependentToSDMovie::~QPCopySingleDependentToSDMovie() = default;

Ref<QPCopySingleDependentToSDMovie> QPCopySingleDependentToSDMovie::create(QPMovieDataDocument* movieDocument)
{
    return Ref<QPCopySingleDependentToSDMovie>::adopt(new QPCopySingleDependentToSDMovie(movieDocument));
}

QString QPCopySingleDependentToSDMovie::copySingleDependent(const QString& path)
{
    return QPCopyDependentIntoMovieDocument(m_adMovie, path);
}
