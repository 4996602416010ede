#pragma once

#include "KRWPTab.h"

#include "KRAXMLCoding.h"

#include "Object.h"

#include <vector>

/// The explicit tab stops of a paragraph style, kept in ascending position order; the list owns
/// its tabs. Archived as "tabs" with one "tabstop" child per tab.
class KRWPTabs : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPTabs)
public:
    static Ref<KRWPTabs> tabs();

    std::size_t count() const noexcept { return m_tabs.size(); }
    /// The index must be below the count.
    KRWPTab* tabAtIndex(std::size_t index) const;
    void removeTabAtIndex(std::size_t index);
    /// Inserted before the first tab further right, so tabs at one position keep the order they
    /// came in; a null tab is a programming error and inserts nothing.
    void insertTab(KRWPTab* tab);
    /// The first tab at exactly this position.
    KRWPTab* tabAtPosition(float position) const;
    /// The first tab strictly right of the position.
    KRWPTab* tabAfterPosition(float position) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return m_tabs.size(); }
    /// A list of copies of the tabs.
    Ref<Object> copy() const override;
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Children named "tabstop" or, in older documents, "tab" (in any namespace) are read and
    /// inserted in order, so the list is sorted even when the file was not.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPTabs() = default;
    ~KRWPTabs() override = default;

private:
    std::vector<Ref<KRWPTab>> m_tabs;
};
