#include "KRWPTabs.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"

#include "Format.h"

#include <libxml/tree.h>

#include <QStringList>

#include <algorithm>

TV_DEFINE_CLASS(KRWPTabs, Object)

Ref<KRWPTabs> KRWPTabs::tabs()
{
    return Ref<KRWPTabs>::adopt(new KRWPTabs);
}

KRWPTab* KRWPTabs::tabAtIndex(std::size_t index) const
{
    KRU_ASSERT(index < m_tabs.size(), "Tab index %zu beyond %zu", index, m_tabs.size());
    return index < m_tabs.size() ? m_tabs[index].get() : nullptr;
}

void KRWPTabs::removeTabAtIndex(std::size_t index)
{
    KRU_ASSERT(index < m_tabs.size(), "Tab index %zu beyond %zu", index, m_tabs.size());
    if (index < m_tabs.size())
        m_tabs.erase(m_tabs.begin() + std::ptrdiff_t(index));
}

void KRWPTabs::insertTab(KRWPTab* tab)
{
    if (!tab) {
        KRU_FAIL("Inserting a nil tab into KRWPTabs.");
        return;
    }
    const float position = tab->position();
    const auto at = std::find_if(m_tabs.begin(), m_tabs.end(),
                                 [position](const Ref<KRWPTab>& each) { return each->position() > position; });
    m_tabs.insert(at, Ref<KRWPTab>::retain(tab));
}

KRWPTab* KRWPTabs::tabAtPosition(float position) const
{
    for (const Ref<KRWPTab>& tab : m_tabs) {
        if (tab->position() == position)
            return tab.get();
    }
    return nullptr;
}

KRWPTab* KRWPTabs::tabAfterPosition(float position) const
{
    for (const Ref<KRWPTab>& tab : m_tabs) {
        if (tab->position() > position)
            return tab.get();
    }
    return nullptr;
}

bool KRWPTabs::isEqual(const Object* other) const
{
    const auto* tabs = dynamic_cast<const KRWPTabs*>(other);
    if (!tabs)
        return false;
    if (tabs == this)
        return true;
    return std::equal(m_tabs.begin(), m_tabs.end(), tabs->m_tabs.begin(), tabs->m_tabs.end(),
                      [](const Ref<KRWPTab>& a, const Ref<KRWPTab>& b) { return a->isEqual(b.get()); });
}

Ref<Object> KRWPTabs::copy() const
{
    Ref<KRWPTabs> tabs = KRWPTabs::tabs();
    tabs->m_tabs.reserve(m_tabs.size());
    for (const Ref<KRWPTab>& tab : m_tabs)
        tabs->m_tabs.push_back(objectCast<KRWPTab>(tab->copy()));
    return tabs;
}

QString KRWPTabs::description() const
{
    QStringList parts;
    for (const Ref<KRWPTab>& tab : m_tabs)
        parts.append(tab->description());
    return formatted("<%@: tabs=(%@)>", objectClass().name(), parts.join(QStringLiteral(", ")));
}

void KRWPTabs::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    for (const Ref<KRWPTab>& tab : m_tabs) {
        xmlNodePtr child = CreateNSElementOrRaise(node, KeyrackNamespace, "tabstop");
        tab->encodeWithXMLArchiver(archiver, child, version);
    }
}

Ref<Object> KRWPTabs::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    m_tabs.clear();
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (!xmlStrEqual(child->name, BAD_CAST "tabstop") && !xmlStrEqual(child->name, BAD_CAST "tab"))
            continue;
        Ref<KRWPTab> tab = KRWPTab::tab();
        tab->initWithXMLUnarchiver(unarchiver, child, version);
        insertTab(tab.get());
    }
    return Ref<Object>::retain(this);
}
