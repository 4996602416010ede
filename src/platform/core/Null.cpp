#include "Null.h"

TV_DEFINE_CLASS(Null, Object)

Null* Null::null()
{
    // Made once and kept with the count of its creation, so the last release never comes.
    static Null* instance = new Null();
    return instance;
}
