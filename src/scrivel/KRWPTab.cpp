#include "KRWPTab.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Format.h"

#include <libxml/tree.h>

#include <QHashFunctions>

#include <cmath>

TV_DEFINE_CLASS(KRWPTab, Object)

namespace {

const char* const kWPTabAlignmentNames[4] = {"left", "center", "right", "decimal"};

} // namespace

Ref<KRWPTab> KRWPTab::tab()
{
    return Ref<KRWPTab>::adopt(new KRWPTab);
}

Ref<KRWPTab> KRWPTab::make(float position, std::int32_t alignment, const QString& leader)
{
    Ref<KRWPTab> tab = Ref<KRWPTab>::adopt(new KRWPTab);
    tab->m_position = position;
    tab->m_alignment = alignment;
    tab->m_leader = leader;
    return tab;
}

void KRWPTab::setLeader(const QString& leader)
{
    KRU_ASSERT(!leader.isNull(), "Leader should not be nil.");
    m_leader = leader;
}

bool KRWPTab::isEqualToPosition(float position) const noexcept
{
    return std::fabs(m_position - position) <= kThreshold;
}

bool KRWPTab::isEqual(const Object* other) const
{
    const auto* tab = dynamic_cast<const KRWPTab*>(other);
    if (!tab)
        return false;
    return isEqualToPosition(tab->m_position) && m_alignment == tab->m_alignment && m_leader == tab->m_leader
        && m_leader.isNull() == tab->m_leader.isNull() && m_inDrag == tab->m_inDrag;
}

std::size_t KRWPTab::hash() const
{
    // Positions are equal within a tolerance, so they cannot take part in the hash.
    return qHash(m_alignment) ^ qHash(m_leader);
}

Ref<Object> KRWPTab::copy() const
{
    Ref<KRWPTab> tab = make(m_position, m_alignment, m_leader);
    tab->m_inDrag = m_inDrag;
    return tab;
}

const char* KRWPTab::alignmentName(std::int32_t alignment)
{
    if (alignment < 0 || alignment > 3)
        return kWPTabAlignmentNames[Left];
    return kWPTabAlignmentNames[alignment];
}

QString KRWPTab::description() const
{
    return formatted("<%@: position=%f; alignment=%s; leader=%@; inDrag=%d>", objectClass().name(), double(m_position),
                     alignmentName(m_alignment), m_leader, int(m_inDrag));
}

void KRWPTab::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    SetFloatValueOfNSAttributeOrRaise(node, KeyrackNamespace, "pos", double(m_position));
    SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "align", QString::fromLatin1(alignmentName(m_alignment)));
    if (!m_leader.isNull())
        SetStringValueOfNSAttributeOrRaise(node, KeyrackNamespace, "leader", m_leader);
}

Ref<Object> KRWPTab::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    m_position = float(FloatValueOfAttribute(node, nullptr, "pos", 0));
    m_alignment = std::max(0, IndexOfNSAttributeValue(4, kWPTabAlignmentNames, node, nullptr, "align"));
    xmlChar* leader = ValueOfAttribute(node, nullptr, "leader");
    if (leader) {
        // An empty leader is still a leader, unlike none at all.
        m_leader = QString::fromUtf8(reinterpret_cast<const char*>(leader));
        if (m_leader.isNull())
            m_leader = QStringLiteral("");
        xmlFree(leader);
    } else {
        m_leader = QString();
    }
    m_inDrag = false;
    return Ref<Object>::retain(this);
}
