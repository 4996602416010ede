#include "CollectionTestObjects.h"

#include "Array.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

namespace collectiontest {

TV_DEFINE_CLASS(Responder, Object)
TV_DEFINE_CLASS(EquivalentResponder, Responder)
TV_DEFINE_CLASS(Mute, Object)

namespace {

Responder& self(Object& object)
{
    return static_cast<Responder&>(object);
}

QString describeArgument(const Arguments& arguments, std::size_t index)
{
    if (index >= arguments.size() || !arguments[index])
        return QStringLiteral("nil");
    return arguments[index]->description();
}

const bool registered = [] {
    const Class& responder = Responder::staticClass();
    responder.addMethod(Selector("name"), [](Object& object, const Arguments&) -> Ref<Object> {
        return String::make(self(object).name);
    });
    responder.addMethod(Selector("nameOrNil"), [](Object& object, const Arguments&) -> Ref<Object> {
        return self(object).name.isEmpty() ? nullptr : String::make(self(object).name);
    });
    responder.addMethod(Selector("isVisible"), [](Object& object, const Arguments&) -> Ref<Object> {
        return Number::fromBool(self(object).visible);
    });
    responder.addMethod(Selector("isVisibleTo:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
        return Number::fromBool(self(object).visible && describeArgument(arguments, 0) == QLatin1String("viewer"));
    });
    responder.addMethod(Selector("setVisible:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
        const auto* flag = arguments.empty() ? nullptr : objectCast<Number>(arguments[0].get());
        self(object).visible = flag && flag->boolValue();
        return nullptr;
    });
    responder.addMethod(Selector("record:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
        self(object).calls << describeArgument(arguments, 0);
        return nullptr;
    });
    responder.addMethod(Selector("record:with:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
        self(object).calls << describeArgument(arguments, 0) + QLatin1Char('+') + describeArgument(arguments, 1);
        return nullptr;
    });
    responder.addMethod(Selector("boolValue"), [](Object& object, const Arguments&) -> Ref<Object> {
        return Number::fromBool(self(object).visible);
    });
    EquivalentResponder::staticClass().addMethod(
        Selector("isEquivalent:"), [](Object& object, const Arguments& arguments) -> Ref<Object> {
            return Number::fromBool(describeArgument(arguments, 0) == self(object).equivalentTo);
        });
    return true;
}();

} // namespace

Ref<Responder> Responder::make(const QString& name, bool visible)
{
    auto responder = Ref<Responder>::adopt(new Responder);
    responder->name = name;
    responder->visible = visible;
    return responder;
}

bool Responder::isEqual(const Object* other) const
{
    const auto* responder = dynamic_cast<const Responder*>(other);
    return responder && responder->name == name;
}

std::size_t Responder::hash() const
{
    return qHash(name);
}

Ref<EquivalentResponder> EquivalentResponder::make(const QString& name, const QString& equivalentTo)
{
    auto responder = Ref<EquivalentResponder>::adopt(new EquivalentResponder);
    responder->name = name;
    responder->equivalentTo = equivalentTo;
    return responder;
}

QStringList describe(const Object* collection)
{
    QStringList descriptions;
    if (const auto* array = dynamic_cast<const Array*>(collection)) {
        for (const Ref<Object>& element : *array)
            descriptions << element->description();
    } else if (const auto* set = dynamic_cast<const Set*>(collection)) {
        for (Object* member : *set)
            descriptions << member->description();
    }
    return descriptions;
}

} // namespace collectiontest
