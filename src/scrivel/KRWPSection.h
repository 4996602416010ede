#pragma once

#include "KRWPUsageCountedObject.h"

#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

#include <functional>

class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRSStyle;
class KRWPSectionStyle;
class KRWPStorage;

/// One section of a body text: a name and a section style, held by the section table over the
/// text from its section break on.
class KRWPSection : public Object, public KRWPUsageCountedObject {
    TV_OBJECT(KRWPSection)
public:
    static Ref<KRWPSection> create(const QString& name, KRWPSectionStyle* style);
    /// Finds a style by the identifier a style reference attribute holds; null when none.
    using StyleLookup = std::function<Ref<KRSStyle>(const QString& identifier)>;
    /// The section a "section" element describes: its "name" and the section style its "style"
    /// reference names, found through the lookup. None when the reference is missing or names no
    /// section style, since a section without its style cannot lay out pages.
    static Ref<KRWPSection> createWithXMLElement(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                 const StyleLookup& lookupStyle);
    /// Writes the name (in the element's own namespace) and the section style's reference
    /// "style"; the section's text is written by the storage archiver around it.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node) const;

    QString name() const { return m_name; }
    KRWPSectionStyle* sectionStyle() const { return m_style.get(); }
    virtual void didAddToStorage(KRWPStorage* storage) {}
    virtual void didRemoveFromStorage(KRWPStorage* storage) {}
    Ref<Object> copy() const override;
    QString description() const override;

protected:
    KRWPSection() = default;
    ~KRWPSection() override;

private:
    QString m_name;
    Ref<KRWPSectionStyle> m_style;
};
