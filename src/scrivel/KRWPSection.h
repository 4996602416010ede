#pragma once

#include "KRWPUsageCountedObject.h"

#include "Object.h"

#include <QString>

class KRWPSectionStyle;
class KRWPStorage;

/// One section of a body text: a name and a section style, held by the section table over the
/// text from its section break on.
class KRWPSection : public Object, public KRWPUsageCountedObject {
    TV_OBJECT(KRWPSection)
public:
    static Ref<KRWPSection> create(const QString& name, KRWPSectionStyle* style);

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
