#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// A relative change of a float property used as a property value (a font size one point
/// bigger, kerning 0.01 tighter). Archived as the archive writes a float number, under the
/// element name "fdelta".
class KRWPFloatDelta : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPFloatDelta)
public:
    static Ref<KRWPFloatDelta> numberWithFloat(float delta);

    float floatValue() const noexcept { return m_delta; }
    /// "%g" of the delta.
    QString description() const override;
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// A number that cannot be read gives 0.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPFloatDelta() = default;
    ~KRWPFloatDelta() override = default;

private:
    friend class KRWPFloatDeltaAccess;
    float m_delta = 0;
};
