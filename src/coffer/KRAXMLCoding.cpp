#include "KRAXMLCoding.h"

#include "KRAXMLCodingAddition.h"

#include "KRANSValuePlaceholder.h"

#include "Color.h"
#include "Null.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

const Class& KRAXMLCoding::classForCoder() const
{
    return dynamic_cast<const Object&>(*this).objectClass();
}

KRAXMLCoding* kraxmlCodingOf(Object* object)
{
    return dynamic_cast<KRAXMLCoding*>(object);
}

const KRAXMLCoding* kraxmlCodingOf(const Object* object)
{
    return dynamic_cast<const KRAXMLCoding*>(object);
}

const Class& kraClassForCoder(const Object& object)
{
    if (const KRAXMLCoding* coding = kraxmlCodingOf(&object))
        return coding->classForCoder();
    if (const KRAXMLCodingAddition* addition = kraxmlCodingAdditionForClass(object.objectClass()))
        return addition->classForCoder(object);
    return object.objectClass();
}

bool kraxmlClassTakesNoIdentifier(const Class& cls)
{
    return cls.isSubclassOf(Color::staticClass()) || cls.isSubclassOf(Null::staticClass())
        || cls.isSubclassOf(Value::staticClass()) || cls.isSubclassOf(Number::staticClass())
        || cls.isSubclassOf(String::staticClass()) || cls.isSubclassOf(KRANSValuePlaceholder::staticClass());
}
