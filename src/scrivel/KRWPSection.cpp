#include "KRWPSection.h"

#include "KRWPSectionStyle.h"
#include "KRWPStyles.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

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

Ref<KRWPSection> KRWPSection::createWithXMLElement(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                   const StyleLookup& lookupStyle)
{
    Q_UNUSED(unarchiver);
    if (!node || !lookupStyle)
        return nullptr;
    QString name = StringValueOfAttribute(node, node->ns, "name", QString());
    if (name.isNull())
        name = StringValueOfAttribute(node, nullptr, "name", QString());
    QString styleId = StringValueOfAttribute(node, KeyrackNamespace, "style", QString());
    if (styleId.isNull())
        styleId = StringValueOfAttribute(node, nullptr, "style", QString());
    if (styleId.isEmpty())
        return nullptr;
    Ref<KRSStyle> style = lookupStyle(styleId);
    auto* sectionStyle = dynamic_cast<KRWPSectionStyle*>(style.get());
    if (!sectionStyle)
        return nullptr;
    return create(name, sectionStyle);
}

void KRWPSection::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node) const
{
    SetStringValueOfNSAttributeOrRaise(node, node->ns, "name", m_name);
    if (m_style)
        KRWPStyleArchiveForWP(*m_style, archiver, node, "style");
}
