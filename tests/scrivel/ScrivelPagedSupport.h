#pragma once

// What the paged layout tests build the same way: pages and a page controller that keep what the
// layout manager tells them, print settings with a page size and margins, and a document whose
// stylesheet host hands those settings to the section styles and answers the document
// properties paged layout reads.

#include "KRWPContainer.h"
#include "KRWPMargins.h"
#include "KRWPPage.h"
#include "KRWPPageController.h"
#include "KRWPPrintInfo.h"
#include "KRWPStorage.h"
#include "KRWPStylesheetHost.h"

#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUTextWrapController.h"
#include "KRUUndoManager.h"

#include "Array.h"
#include "Class.h"
#include "FourCharCode.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace scriveltest {

/// A page that remembers what it is told.
class TestPage : public KRWPPage {
public:
    KRWPContainer* firstBodyContainer() const override { return body.empty() ? nullptr : body.front(); }
    KRWPContainer* lastBodyContainer() const override { return body.empty() ? nullptr : body.back(); }
    void removeBodyContainersWithInvalidation(bool invalidate) override
    {
        body.clear();
        if (invalidate)
            ++invalidations;
    }
    void containerAdded(KRWPContainer* container, KRWPPageContainerType type) override
    {
        if (type == KRWPPageContainerType::Body) {
            body.push_back(container);
            container->setDelegate(this);
        } else if (type == KRWPPageContainerType::Header) {
            header = container;
        } else if (type == KRWPPageContainerType::Footer) {
            footer = container;
        } else {
            footnotes.push_back(container);
        }
    }
    void containerRemoved(KRWPContainer* container, KRWPPageContainerType type) override
    {
        if (type == KRWPPageContainerType::Body)
            body.erase(std::remove(body.begin(), body.end(), container), body.end());
        else if (type == KRWPPageContainerType::Header && header == container)
            header = nullptr;
        else if (type == KRWPPageContainerType::Footer && footer == container)
            footer = nullptr;
    }
    Range bodyTextRange() const override { return bodyRange; }
    void setBodyTextRange(Range range) override { bodyRange = range; }
    KRWPContainer* headerContainer() const override { return header; }
    KRWPContainer* footerContainer() const override { return footer; }
    Rect footnoteAreaRect() const override { return footnoteArea; }
    void setFootnoteAreaRect(const Rect& rect) override { footnoteArea = rect; }
    Range footnoteRange() const override { return notes; }
    void setFootnoteRange(Range range) override { notes = range; }
    std::uint32_t footnoteAutoNumber() const override { return autoNumber; }
    void setFootnoteAutoNumber(std::uint32_t number) override { autoNumber = number; }
    void removeFootnotes() override { footnotes.clear(); }
    void removeFootnotesFromEnd(std::uint32_t count) override
    {
        footnotes.resize(footnotes.size() > count ? footnotes.size() - count : 0);
    }
    void invalidateRect(const Rect&) override { ++invalidations; }
    void didInvalidateContainer(KRWPContainer*, const Rect&) override { ++containerRedraws; }

    bool madeEmpty = false;
    std::vector<KRWPContainer*> body;
    KRWPContainer* header = nullptr;
    KRWPContainer* footer = nullptr;
    std::vector<KRWPContainer*> footnotes;
    Range bodyRange{0, 0};
    Rect footnoteArea;
    Range notes{0, 0};
    std::uint32_t autoNumber = 1;
    int invalidations = 0;
    int containerRedraws = 0;
};

/// Pages in a list; the visible ones are the first `visibleCount` (all when negative).
class TestPageController : public KRWPPageController {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("TestPageController", &KRWPPageController::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<TestPageController> make() { return Ref<TestPageController>::adopt(new TestPageController); }

    void setBodyLayoutManager(KRWPPagedLayoutManager* manager) override { bodyManager = manager; }
    std::uint32_t pageCount() const override { return std::uint32_t(pages.size()); }
    KRWPPage* pageAtIndex(std::uint32_t index) const override
    {
        return index < pages.size() ? pages[index].get() : nullptr;
    }
    KRWPPage* pageAtIndex(std::uint32_t index, KRWPSection*, bool makeEmpty) override
    {
        while (pages.size() <= index) {
            pages.push_back(std::make_unique<TestPage>());
            ++made;
        }
        pages[index]->madeEmpty = makeEmpty;
        return pages[index].get();
    }
    void removePagesForRange(Range range) override
    {
        removed.push_back(range);
        if (range.location < pages.size())
            pages.resize(range.location);
    }
    std::uint32_t lastVisiblePage() const override
    {
        if (pages.empty())
            return Range::NotFound;
        const std::uint32_t count = visibleCount < 0 ? pageCount() : std::uint32_t(visibleCount);
        return count == 0 ? 0 : std::min(count, pageCount()) - 1;
    }
    Range visiblePageRange() const override
    {
        return {0, visibleCount < 0 ? pageCount() : std::uint32_t(visibleCount)};
    }
    bool pageIndexIsVisible(std::uint32_t index) const override { return visiblePageRange().contains(index); }
    void containerMoved(KRWPContainer* container, KRWPPageContainerType, std::uint32_t pageIndex) override
    {
        ++moves;
        if (KRWPPage* page = pageAtIndex(pageIndex))
            container->setDelegate(page);
    }
    void layoutManagerFinished() override { ++finished; }

    TestPage* page(std::uint32_t index) const { return index < pages.size() ? pages[index].get() : nullptr; }

    KRWPPagedLayoutManager* bodyManager = nullptr;
    std::vector<std::unique_ptr<TestPage>> pages;
    std::vector<Range> removed;
    int visibleCount = -1;
    int made = 0;
    int moves = 0;
    int finished = 0;

protected:
    TestPageController() = default;
    ~TestPageController() override = default;
};

/// Print settings of a page size and margins.
class TestPrintInfo : public Object, public KRWPPrintInfo {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("TestPrintInfo", &Object::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<TestPrintInfo> make(Size size, Ref<KRWPMargins> margins)
    {
        auto info = Ref<TestPrintInfo>::adopt(new TestPrintInfo);
        info->size = size;
        info->margins = margins;
        return info;
    }
    Size pageSize() const override { return size; }
    KRWPMargins* pageMargins() const override { return margins.get(); }

    Size size;
    Ref<KRWPMargins> margins;

protected:
    TestPrintInfo() = default;
    ~TestPrintInfo() override = default;
};

/// Text services of the word processor's kind that answer the document properties in `values`.
class PagedTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override { return values->objectForKey(key).get(); }
    Object* document() const override { return owner; }
    std::uint32_t applicationKind() const override { return kind; }
    KRUUndoManager* undoManager() const override { return undo; }
    KRUTextWrapController* textWrapController() const override { return wrapper; }

    KRUTextWrapController* wrapper = nullptr;
    Ref<MutableDictionary> values = MutableDictionary::make();
    Object* owner = nullptr;
    KRUUndoManager* undo = nullptr;
    std::uint32_t kind = fourCharCode("QVRN");
};

/// A document that hosts a stylesheet, keeps its print settings for the section styles, and
/// hands out its text services.
class PagedTestDocument : public Object,
                          public KRSStylesheetHost,
                          public KRWPStylesheetHost,
                          public KRUTextServicesHolder {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("PagedTestDocument", &Object::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<PagedTestDocument> make()
    {
        auto document = Ref<PagedTestDocument>::adopt(new PagedTestDocument);
        document->services.owner = document.get();
        document->services.undo = document->manager.get();
        document->services.values->setObject(Number::fromBool(false), QStringLiteral("kKRWPShowOutlinerProperty"));
        return document;
    }

    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<PagedTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<PagedTestServices*>(&services); }

    KRWPStorage* headerForIdentifier(const QString& identifier) const override
    {
        const auto found = headerTexts.find(identifier);
        return found == headerTexts.end() ? nullptr : found->second.get();
    }
    KRWPStorage* footerForIdentifier(const QString&) const override { return nullptr; }
    void addHeader(KRWPStorage*, const QString&, Object*) override {}
    void addFooter(KRWPStorage*, const QString&, Object*) override {}
    Ref<KRWPStorage> removeHeaderForIdentifier(const QString&) override { return nullptr; }
    Ref<KRWPStorage> removeFooterForIdentifier(const QString&) override { return nullptr; }
    KRWPStorage* removedHeaderForIdentifier(const QString&) const override { return nullptr; }
    KRWPStorage* removedFooterForIdentifier(const QString&) const override { return nullptr; }
    Ref<Array> headers() const override { return Array::make(); }
    Ref<Array> footers() const override { return Array::make(); }
    KRWPStorage* mainBodyText() const override { return nullptr; }
    Object* printInfo() const override { return print.get(); }
    void setPrintInfo(Object* info) override { print = Ref<Object>::retain(info); }
    void copySectionMasterDrawables(Object*, Object*) override { ++masterCopies; }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    PagedTestServices services;
    Ref<Object> print;
    /// The header texts by identifier.
    std::map<QString, Ref<KRWPStorage>> headerTexts;
    int masterCopies = 0;

protected:
    PagedTestDocument() = default;
    ~PagedTestDocument() override = default;
};

/// Ten pages of one word each, ended by page breaks.
inline QString tenPages()
{
    QString text;
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            text += QChar(0x0005);
        text += QStringLiteral("p%1").arg(i);
    }
    return text;
}

} // namespace scriveltest
