#pragma once

// A small drawable for the tests of layers, outlines and the archive: it inspects the geometry
// keys and the link, and answers stroke, shadow and text-wrap values set on it directly, as a
// graphic style would.

#include "KRDDrawableInfo.h"

#include "MutableDictionary.h"


class TessaryTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(TessaryTestDrawable)
public:
    /// Without a style (the class accepts none), at the geometry or the default one.
    static Ref<TessaryTestDrawable> make(const KRDAffineGeometry* geometry = nullptr);
    /// Registers the element "test-drawable" once.
    static void registerArchiving();

    bool acceptsNilStyles() const override { return true; }
    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override { return inspectableProperties(); }
    Ref<Object> valueForProperty(const QString& key) const override;
    /// Sets a stroke, shadow or text-wrap value (null removes it) and announces it.
    void setStyleValue(const QString& key, Ref<Object> value);
    Ref<BezierPath> buildExteriorWrapPathWithParameters(const KRWPExternalTextWrap* settings, int* selfIntersects) override;

    int builds = 0;

protected:
    TessaryTestDrawable() = default;
    ~TessaryTestDrawable() override = default;

private:
    Ref<MutableDictionary> m_values = MutableDictionary::make();
};

