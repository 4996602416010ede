#include "RZThemeDocument.h"

TV_DEFINE_CLASS(RZThemeDocument, RZDocument)

Ref<RZThemeDocument> RZThemeDocument::create()
{
    return Ref<RZThemeDocument>::adopt(new RZThemeDocument);
}
