#include "KRWPSection.h"

#include "KRWPSectionStyle.h"

TV_DEFINE_CLASS(KRWPSection, Object)

Ref<KRWPSection> KRWPSection::create(const QString& name, KRWPSectionStyle* style)
{
    auto section = Ref<KRWPSection>::adopt(new KRWPSection);
    section->m_name = name;
    section->m_style = Ref<KRWPSectionStyle>::retain(style);
    return section;
}

KRWPSection::~KRWPSection() = default;

Ref<Object> KRWPSection::copy() const
{
    return create(m_name, m_style.get());
}

QString KRWPSection::description() const
{
    return QStringLiteral("<KRWPSection %1>").arg(m_name);
}
