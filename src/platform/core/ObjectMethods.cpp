#include "ObjectMethods.h"

#include <cstddef>
#include <cstring>

namespace {

/// In the Itanium C++ ABI (GCC and Clang on every platform we build for) a pointer to a virtual
/// member function holds 1 + the byte offset of its slot in the virtual table, and every object
/// begins, at the start of each polymorphic base, with a pointer to that base's virtual table.
/// Reading the slot through the Object part of an object gives the final overrider, or a thunk
/// to it when Object is not the primary base, and the root's own function when nothing overrides.
template <class Method>
const void* slot(const Object& object, Method method)
{
    struct Representation {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Method) == sizeof(Representation));
    Representation representation;
    std::memcpy(&representation, &method, sizeof representation);
    const auto* table = *reinterpret_cast<const char* const*>(&object);
    const void* entry;
    std::memcpy(&entry, table + (representation.pointer - 1), sizeof entry);
    return entry;
}

class Plain final : public Object {};

} // namespace

const void* implementationOf(const Object& object, RootMethod method)
{
    switch (method) {
    case RootMethod::IsEqual: return slot(object, &Object::isEqual);
    case RootMethod::Hash: return slot(object, &Object::hash);
    }
    return nullptr;
}

const void* rootImplementation(RootMethod method)
{
    static const Object* const plain = new Plain; // lives for the process
    return implementationOf(*plain, method);
}
