#include "ObjectController.h"

#include "Array.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"

TV_DEFINE_CLASS(ObjectController, Object)

namespace {

[[maybe_unused]] const bool objectControllerKeys = [] {
    KeyValueCoding::addProperty<ObjectController>("content", &ObjectController::content, &ObjectController::setContent);
    KeyValueCoding::addGetter<ObjectController>("selection", &ObjectController::selection);
    KeyValueCoding::addGetter<ObjectController>("selectedObjects", &ObjectController::selectedObjects);
    setKeyPathsForValuesAffectingKey(ObjectController::staticClass(), "selection", {"content"});
    setKeyPathsForValuesAffectingKey(ObjectController::staticClass(), "selectedObjects", {"content"});
    return true;
}();

} // namespace

Ref<ObjectController> ObjectController::create(Object* content)
{
    return Ref<ObjectController>::adopt(new ObjectController(content));
}

ObjectController::ObjectController(Object* content) : m_content(Ref<Object>::retain(content))
{
}

ObjectController::~ObjectController() = default;

void ObjectController::setContent(Object* content)
{
    changeValueForKey(this, "content", [&] { m_content = Ref<Object>::retain(content); });
}

Ref<Object> ObjectController::selection() const
{
    return m_content;
}

Ref<Array> ObjectController::selectedObjects() const
{
    return m_content ? Array::make({m_content}) : Array::make();
}
