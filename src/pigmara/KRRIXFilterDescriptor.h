#pragma once

#include "KRAXMLCoding.h"

#include "Dictionary.h"
#include "Object.h"

#include <QString>
#include <QStringList>

/// One image filter the user can apply to a drawable or a picture: the engine's filter name and
/// its inputs with their defaults. Descriptors are shared: one object per filter name for the
/// life of the process, so holders compare them by identity, and reading one from a document
/// answers the shared object of its name.
class KRRIXFilterDescriptor : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRIXFilterDescriptor)
public:
    /// The registered descriptor of the engine filter name, or null.
    static KRRIXFilterDescriptor* descriptorWithFilterClassName(const QString& name);
    /// "KRIUReflection": "inputOpacity" (0.5) and "inputGlossiness" (0).
    static KRRIXFilterDescriptor* reflectionDescriptor();
    /// "KRIUDropShadow": "inputAngle" (315), "inputDistance" (4), "inputRadius" (6),
    /// "inputOpacity" (0.5) and "inputColor" (black).
    static KRRIXFilterDescriptor* dropShadowDescriptor();

    QString filterClassName() const { return m_filterClassName; }
    /// The input keys in the engine's order.
    QStringList inputKeys() const { return m_inputKeys; }
    /// The value an input has when the user set none, or null.
    Ref<Object> defaultValueForInputKey(const QString& key) const;

    QString description() const override;

    /// The attribute "filterClassName".
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// The shared descriptor of the stored name; nothing without the name or for an unknown one.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool kraCanBeCanonicalized() const override { return true; }
    static void registerArchivingFactories();

protected:
    KRRIXFilterDescriptor(QString filterClassName, QStringList inputKeys, Ref<Dictionary> defaults);
    ~KRRIXFilterDescriptor() override = default;

private:
    QString m_filterClassName;
    QStringList m_inputKeys;
    Ref<Dictionary> m_defaults;
};
