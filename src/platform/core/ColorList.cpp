#include "ColorList.h"

#include <QHash>

#include <mutex>

TV_DEFINE_CLASS(ColorList, Object)

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, Ref<ColorList>> lists;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

Ref<ColorList> ColorList::create(const QString& name)
{
    return Ref<ColorList>::adopt(new ColorList(name));
}

Ref<ColorList> ColorList::named(const QString& name)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.lists.value(name);
}

void ColorList::registerList(const Ref<ColorList>& list)
{
    if (!list)
        return;
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.lists.insert(list->name(), list);
}

void ColorList::unregisterList(const QString& name)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.lists.remove(name);
}

void ColorList::setColor(const QString& key, const Ref<Color>& color)
{
    const qsizetype index = m_keys.indexOf(key);
    if (index >= 0) {
        m_colors[index] = color;
        return;
    }
    m_keys.append(key);
    m_colors.append(color);
}

void ColorList::removeColor(const QString& key)
{
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0)
        return;
    m_keys.removeAt(index);
    m_colors.removeAt(index);
}

Ref<Color> ColorList::color(const QString& key) const
{
    const qsizetype index = m_keys.indexOf(key);
    if (index < 0)
        return nullptr;
    return Color::named(m_name, key, m_colors[index]);
}
