// A header that only holds references to classes it forward-declares includes Ref.h; this file is
// compiled with nothing but the standard library and Ref.h's own folder on the include path, so a
// heavier include creeping into Ref.h fails it.
#include "Ref.h"

class LightRefProbeTarget;

struct LightRefProbeHolder {
    Ref<LightRefProbeTarget> target;
};
