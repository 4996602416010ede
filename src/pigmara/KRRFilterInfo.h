#pragma once

#include "KRAXMLCoding.h"

#include "MutableDictionary.h"
#include "Object.h"

#include <QString>

class KRRIXFilterDescriptor;

/// One filter the user applied: a shared descriptor, the parameter values that differ from its
/// defaults, and whether it shows. Holders keep filter infos in lists and replace them rather
/// than change them once they are shared.
class KRRFilterInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRFilterInfo)
public:
    /// Visible, no values of its own; null without a descriptor.
    static Ref<KRRFilterInfo> filterInfoWithDescriptor(KRRIXFilterDescriptor* descriptor);

    KRRIXFilterDescriptor* descriptor() const noexcept { return m_descriptor.get(); }
    bool isVisible() const noexcept { return m_visible; }
    void setIsVisible(bool visible) noexcept { m_visible = visible; }

    /// The value set for the input, else the descriptor's default, else null.
    Ref<Object> valueForKey(const QString& key) const;
    /// A null value forgets the value set, so the default applies again.
    void setValueForKey(Ref<Object> value, const QString& key);
    /// The values set, or null when none was ever set.
    Dictionary* overriddenValues() const noexcept { return m_overrides.get(); }

    /// Passed on to every value set that counts its users (pictures used as parameters), so that
    /// they stay in the document while the filter uses them.
    void incrementUsageCount();
    void decrementUsageCount();

    /// The same descriptor and visibility, a copy of the values set.
    Ref<Object> copy() const override;
    /// The same class and descriptor, visibility, and equal values for every input.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

    /// The descriptor as a child, an "overrides" child when values were set, "filter_visibility"
    /// only when hidden.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing without a descriptor the process knows.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    static void registerArchivingFactories();

protected:
    explicit KRRFilterInfo(KRRIXFilterDescriptor* descriptor);
    ~KRRFilterInfo() override;
    /// An info of the receiver's kind without descriptor, for copies.
    virtual Ref<KRRFilterInfo> makeBlank() const;

private:
    Ref<KRRIXFilterDescriptor> m_descriptor;
    Ref<MutableDictionary> m_overrides;
    bool m_visible = true;
};
