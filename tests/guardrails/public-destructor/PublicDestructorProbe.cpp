// An object class whose destructor anybody may call: `delete` would bypass its count, so making
// one must not compile.
#include "Object.h"

class PublicDestructorProbe : public Object {
    TV_OBJECT(PublicDestructorProbe)
public:
    ~PublicDestructorProbe() override = default;
};

TV_DEFINE_CLASS(PublicDestructorProbe, Object)

Ref<PublicDestructorProbe> makePublicDestructorProbe()
{
    return makeRef<PublicDestructorProbe>();
}
