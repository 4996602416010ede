#pragma once

#include "Enumerator.h"
#include "Geometry.h"
#include "MutableArray.h"
#include "Object.h"

/// A growing set of rectangles that collapses to their union, for gathering the areas a frame
/// changed. Rectangles of zero width or height add nothing to a union.
class KRXRectCollection : public Object {
    TV_OBJECT(KRXRectCollection)
public:
    static Ref<KRXRectCollection> rectCollection();

    void addRect(Rect rect);
    /// The union of all rectangles; the collection then holds that union alone. An empty
    /// collection answers the zero rectangle and stays empty.
    Rect collapse();
    /// Collapses this collection and the other one (when not null) and answers the union of both.
    Rect unionWith(KRXRectCollection* other);
    /// The KRXRectWrapper members in the order they were added.
    Ref<Enumerator> objectEnumerator() const;
    std::size_t count() const noexcept { return m_rects->count(); }

    /// "KRXRectCollection (<the array's description>)".
    QString description() const override;

private:
    KRXRectCollection();

    Ref<MutableArray> m_rects;

protected:
    ~KRXRectCollection() override = default;
};
