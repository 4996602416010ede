#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// The reflection a drawable shows below itself, as a style value: only the opacity of the
/// mirror image where it touches the object. Holders replace it rather than change it.
class KRRReflection : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRReflection)
public:
    /// Opacity 0.5.
    static Ref<KRRReflection> reflection();
    static Ref<KRRReflection> create(float opacity);

    float opacity() const noexcept { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }

    /// Reflections (of this class or a subclass) with exactly the same opacity.
    bool isEqual(const Object* other) const override;
    /// The opacity's 32-bit pattern rotated left by 11 bits.
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    /// "KRRReflection<address>".
    QString description() const override;

    /// The opacity in the kr namespace; a document version from before document generations
    /// (2005121899 or lower) is a programming error and raises.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// A missing or unreadable opacity reads as 0.5.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the class the factory the unarchiver makes it with, once however often asked.
    static void registerArchivingFactories();

protected:
    explicit KRRReflection(float opacity) : m_opacity(opacity) {}
    ~KRRReflection() override = default;

private:
    float m_opacity;
};
