#include "Image.h"

#include <QHash>
#include <QImageReader>

#include <mutex>

TV_DEFINE_CLASS(Image, Object)

namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, Ref<Image>> byName;
};

Registry& registry()
{
    static Registry* instance = new Registry; // images stay registered until the process ends
    return *instance;
}

} // namespace

Image::Image(const QImage& bitmap)
    : m_bitmap(bitmap), m_size(Size::make(float(bitmap.width()), float(bitmap.height())))
{
}

Ref<Image> Image::make(const QImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    return Ref<Image>::adopt(new Image(bitmap));
}

Ref<Image> Image::fromFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return make(reader.read());
}

Ref<Image> Image::named(const QString& name)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.byName.value(name);
}

bool Image::setName(const QString& name)
{
    if (name.isEmpty())
        return false;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    const Ref<Image> holder = r.byName.value(name);
    if (holder)
        return holder.get() == this;
    if (!m_name.isNull())
        r.byName.remove(m_name);
    m_name = name;
    r.byName.insert(name, Ref<Image>::retain(this));
    return true;
}

QString Image::name() const
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return m_name;
}
