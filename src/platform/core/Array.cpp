#include "Array.h"

#include "CollectionDescription.h"
#include "CollectionValidation.h"
#include "Exception.h"
#include "MutableArray.h"
#include "String.h"

#include <algorithm>

TV_DEFINE_CLASS(Array, Object)

namespace {

std::vector<Ref<Object>> checkedMembers(std::vector<Ref<Object>> objects, const char* className)
{
    for (const Ref<Object>& object : objects) {
        if (!object) {
            raiseException(ExceptionName::InvalidArgument,
                QStringLiteral("*** -[%1 initWithObjects:count:]: attempt to insert nil object").arg(QLatin1String(className)));
        }
        detail::validateCollectionMember(object.get(), Array::staticClass());
    }
    return objects;
}

} // namespace

Array::Array(std::vector<Ref<Object>> objects) : m_objects(std::move(objects)) {}

Array::~Array()
{
    // The members go in their order, as the vector would release them; a released tree is
    // mostly out of the cache, so the next member is asked for while this one goes.
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count; ++i) {
#if defined(__GNUC__)
        if (i + 1 < count)
            __builtin_prefetch(m_objects[i + 1].get());
#endif
        m_objects[i].reset();
    }
}

Ref<Array> Array::make(std::initializer_list<Ref<Object>> objects)
{
    return make(std::vector<Ref<Object>>(objects));
}

Ref<Array> Array::make(std::vector<Ref<Object>> objects)
{
    return Ref<Array>::adopt(new Array(checkedMembers(std::move(objects), "Array")));
}

Ref<Array> Array::fromStrings(const QStringList& strings)
{
    std::vector<Ref<Object>> objects;
    objects.reserve(std::size_t(strings.size()));
    for (const QString& string : strings)
        objects.push_back(String::make(string));
    return Ref<Array>::adopt(new Array(std::move(objects)));
}

void Array::raiseIfOutOfBounds(std::size_t index, const char* selector) const
{
    if (index < m_objects.size())
        return;
    const QString bounds = m_objects.empty() ? QStringLiteral("for empty array")
                                             : QStringLiteral("beyond bounds [0 .. %1]").arg(m_objects.size() - 1);
    raiseException(ExceptionName::Range,
        QStringLiteral("*** -[%1 %2]: index %3 %4").arg(className(), QLatin1String(selector)).arg(index).arg(bounds));
}

const Ref<Object>& Array::objectAtIndex(std::size_t index) const
{
    raiseIfOutOfBounds(index, "objectAtIndex:");
    return m_objects[index];
}

std::uint32_t Array::indexOfObject(const Object* object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (objectsEqual(m_objects[i].get(), object))
            return std::uint32_t(i);
    }
    return Range::NotFound;
}

std::uint32_t Array::indexOfObjectIdenticalTo(const Object* object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == object)
            return std::uint32_t(i);
    }
    return Range::NotFound;
}

Ref<Array> Array::subarrayWithRange(Range range) const
{
    if (range.end() > m_objects.size()) {
        raiseException(ExceptionName::Range,
            QStringLiteral("*** -[%1 subarrayWithRange:]: range {%2, %3} extends beyond bounds [0 .. %4]")
                .arg(className())
                .arg(range.location)
                .arg(range.length)
                .arg(qint64(m_objects.size()) - 1));
    }
    auto first = m_objects.begin() + range.location;
    return Ref<Array>::adopt(new Array(std::vector<Ref<Object>>(first, first + range.length)));
}

Ref<Array> Array::arrayByAddingObject(Ref<Object> object) const
{
    std::vector<Ref<Object>> objects = m_objects;
    objects.push_back(std::move(object));
    return make(std::move(objects));
}

Ref<Array> Array::arrayByAddingObjectsFromArray(const Array& other) const
{
    std::vector<Ref<Object>> objects = m_objects;
    objects.insert(objects.end(), other.m_objects.begin(), other.m_objects.end());
    return Ref<Array>::adopt(new Array(std::move(objects)));
}

Ref<Array> Array::sortedArray(const std::function<bool(const Object&, const Object&)>& lessThan) const
{
    std::vector<Ref<Object>> objects = m_objects;
    std::stable_sort(objects.begin(), objects.end(),
        [&](const Ref<Object>& a, const Ref<Object>& b) { return lessThan(*a, *b); });
    return Ref<Array>::adopt(new Array(std::move(objects)));
}

QString Array::componentsJoinedByString(const QString& separator) const
{
    QString result;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (i > 0)
            result += separator;
        result += m_objects[i]->description();
    }
    return result;
}

bool Array::isEqual(const Object* other) const
{
    const auto* array = dynamic_cast<const Array*>(other);
    return array && isEqualToArray(*array);
}

bool Array::isEqualToArray(const Array& other) const
{
    if (&other == this)
        return true;
    if (other.m_objects.size() != m_objects.size())
        return false;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (!objectsEqual(m_objects[i].get(), other.m_objects[i].get()))
            return false;
    }
    return true;
}

QString Array::description() const
{
    return descriptionWithIndent(0);
}

QString Array::descriptionWithIndent(int level) const
{
    const QString outer = detail::indentation(level);
    const QString inner = detail::indentation(level + 1);
    QString text = QStringLiteral("(\n");
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        text += inner + detail::describeMember(m_objects[i].get(), level + 1);
        text += i + 1 < m_objects.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return text + outer + QLatin1Char(')');
}

Ref<Object> Array::copy() const
{
    return Ref<Object>::retain(const_cast<Array*>(this));
}

Ref<Object> Array::mutableCopy() const
{
    return MutableArray::make(m_objects);
}
