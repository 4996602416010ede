#include "Image.h"

#include "BitmapImageRep.h"
#include "Number.h"
#include "MutableDictionary.h"

#include <QHash>
#include <QImageReader>

#include <mutex>

TV_DEFINE_CLASS(Image, Object)

namespace {

// Guards the representations made on first use of an image made from a bitmap.
std::mutex& imageRepresentationsLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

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

Ref<Image> Image::makeWithRepresentations(std::vector<Ref<BitmapImageRep>> representations)
{
    std::erase_if(representations, [](const Ref<BitmapImageRep>& rep) { return !rep; });
    if (representations.empty())
        return nullptr;
    const QImage first = representations.front()->toImage();
    if (first.isNull())
        return nullptr;
    Ref<Image> image = Ref<Image>::adopt(new Image(first));
    image->m_size = representations.front()->size();
    image->m_representations = std::move(representations);
    return image;
}

std::vector<Ref<BitmapImageRep>> Image::representations() const
{
    std::lock_guard guard(imageRepresentationsLock());
    if (m_representations.empty()) {
        if (Ref<BitmapImageRep> rep = BitmapImageRep::fromImage(m_bitmap)) {
            rep->setSize(m_size);
            m_representations.push_back(std::move(rep));
        }
    }
    return m_representations;
}

QByteArray Image::tiffRepresentation() const
{
    const std::vector<Ref<BitmapImageRep>> reps = representations();
    return reps.empty() ? QByteArray() : reps.front()->tiffRepresentation();
}

QByteArray Image::jpegRepresentation(float compressionFactor) const
{
    const std::vector<Ref<BitmapImageRep>> reps = representations();
    if (reps.empty())
        return {};
    Ref<MutableDictionary> properties = MutableDictionary::make();
    properties->setObject(Number::fromFloat(compressionFactor), ImageProperty::CompressionFactor);
    return reps.front()->representationUsingType(BitmapImageRep::JPEG, properties.get());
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
