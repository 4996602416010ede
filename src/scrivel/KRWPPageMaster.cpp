#include "KRWPPageMaster.h"

#include "KRWPlibxmlUtils.h"

#include "Format.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(KRWPPageMaster, Object)

namespace {

QString identifierText(const QString& identifier)
{
    return identifier.isNull() ? QStringLiteral("(null)") : identifier;
}

} // namespace

Ref<KRWPPageMaster> KRWPPageMaster::make(const QString& headerIdentifier, const QString& footerIdentifier)
{
    Ref<KRWPPageMaster> master = Ref<KRWPPageMaster>::adopt(new KRWPPageMaster);
    master->m_header = headerIdentifier;
    master->m_footer = footerIdentifier;
    return master;
}

Ref<Object> KRWPPageMaster::copy() const
{
    return make(m_header, m_footer);
}

bool KRWPPageMaster::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* master = dynamic_cast<const KRWPPageMaster*>(other);
    return master && master->m_header.isNull() == m_header.isNull() && master->m_header == m_header
        && master->m_footer.isNull() == m_footer.isNull() && master->m_footer == m_footer;
}

std::size_t KRWPPageMaster::hash() const
{
    return qHash(m_header) ^ (qHash(m_footer) << 1);
}

QString KRWPPageMaster::description() const
{
    return formatted("<%@: headerIdentifier=%@; footerIdentifier=%@>", className(), identifierText(m_header),
                     identifierText(m_footer));
}

void KRWPPageMaster::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    if (!m_header.isNull())
        SetStringValueOfAttributeOrRaise(node, "header", m_header);
    if (!m_footer.isNull())
        SetStringValueOfAttributeOrRaise(node, "footer", m_footer);
}

Ref<Object> KRWPPageMaster::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_header = StringValueOfAttribute(node, nullptr, "header");
    m_footer = StringValueOfAttribute(node, nullptr, "footer");
    return Ref<Object>::retain(this);
}
