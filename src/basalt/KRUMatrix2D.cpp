#include "KRUMatrix2D.h"

TV_DEFINE_CLASS(KRUMatrix2D, KRUNonretainedMatrix2D)

Ref<KRUMatrix2D> KRUMatrix2D::make(std::uint16_t tileSize)
{
    return Ref<KRUMatrix2D>::adopt(new KRUMatrix2D(tileSize));
}

KRUMatrix2D::~KRUMatrix2D()
{
    releaseAll();
}
