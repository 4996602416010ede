#include "KRAXMLCoding.h"

#include "KRAXMLCodingAddition.h"

#include "KRANSValuePlaceholder.h"

#include "Coding.h"
#include "Color.h"
#include "Null.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace {

/// Where the coding interface sits in an object of one complete type, relative to its Object: a
/// fixed distance for every object of that type, so one cast per type answers for all of them.
/// The archiver asks this several times for every object it writes, and a cast across the shared
/// libraries' class hierarchies is a walk with string comparisons. Modules are never unloaded, so
/// a type's record never moves to another type.
struct CodingPlacement {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0; // from the Object to the coding interface
    bool isCoding = false;
};

constexpr std::size_t PlacementSlots = 64;

CodingPlacement& placementSlot(const std::type_info& type)
{
    thread_local CodingPlacement placements[PlacementSlots];
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    return placements[(key >> 4) % PlacementSlots];
}

const CodingPlacement& placementOf(const Object* object)
{
    const std::type_info& type = typeid(*object);
    CodingPlacement& slot = placementSlot(type);
    if (slot.type != &type) {
        const auto* coding = dynamic_cast<const KRAXMLCoding*>(object);
        slot.type = &type;
        slot.isCoding = coding != nullptr;
        slot.offset = coding ? reinterpret_cast<const char*>(coding) - reinterpret_cast<const char*>(object) : 0;
    }
    return slot;
}

} // namespace

const Class& KRAXMLCoding::classForCoder() const
{
    const std::type_info& type = typeid(*this);
    const CodingPlacement& slot = placementSlot(type);
    if (slot.type == &type && slot.isCoding)
        return reinterpret_cast<const Object*>(reinterpret_cast<const char*>(this) - slot.offset)->objectClass();
    return dynamic_cast<const Object&>(*this).objectClass();
}

KRAXMLCoding* kraxmlCodingOf(Object* object)
{
    return const_cast<KRAXMLCoding*>(kraxmlCodingOf(static_cast<const Object*>(object)));
}

const KRAXMLCoding* kraxmlCodingOf(const Object* object)
{
    if (!object)
        return nullptr;
    const CodingPlacement& slot = placementOf(object);
    if (!slot.isCoding)
        return nullptr;
    return reinterpret_cast<const KRAXMLCoding*>(reinterpret_cast<const char*>(object) + slot.offset);
}

const Class& kraClassForCoder(const Object& object)
{
    if (const KRAXMLCoding* coding = kraxmlCodingOf(&object))
        return coding->classForCoder();
    if (const KRAXMLCodingAddition* addition = kraxmlCodingAdditionForClass(object.objectClass()))
        return addition->classForCoder(object);
    // The platform's own class for coding stands for the object in every archive.
    if (const auto* platformCoding = dynamic_cast<const Coding*>(&object)) {
        if (const Class* cls = platformCoding->classForCoder())
            return *cls;
    }
    return object.objectClass();
}

bool kraxmlClassTakesNoIdentifier(const Class& cls)
{
    return cls.isSubclassOf(Color::staticClass()) || cls.isSubclassOf(Null::staticClass())
        || cls.isSubclassOf(Value::staticClass()) || cls.isSubclassOf(Number::staticClass())
        || cls.isSubclassOf(String::staticClass()) || cls.isSubclassOf(KRANSValuePlaceholder::staticClass());
}
