#pragma once

// Pages for the page body, header and note tests: pages and a page controller that keep what
// the paged layout manager tells them (every page visible, so a run lays out all of them at
// once), print settings with a page size and margins, and a document that hosts the stylesheet,
// keeps header and footer texts by identifier and answers the document properties.

#include "KRWPContainer.h"
#include "KRWPMargins.h"
#include "KRWPPage.h"
#include "KRWPPageController.h"
#include "KRWPPrintInfo.h"
#include "KRWPStorage.h"
#include "KRWPStylesheetHost.h"
#include "KRWPTypesetter.h"

#include "ScrivelPagedSupport.h"

#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Array.h"
#include "Class.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <QMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace pagebodytest {

/// A page that keeps what it is told, retaining the containers placed on it.
class BodyTestPage : public KRWPPage {
public:
    KRWPContainer* firstBodyContainer() const override { return body.empty() ? nullptr : body.front().get(); }
    KRWPContainer* lastBodyContainer() const override { return body.empty() ? nullptr : body.back().get(); }
    void removeBodyContainersWithInvalidation(bool invalidate) override
    {
        body.clear();
        invalidations += invalidate ? 1 : 0;
    }
    void containerAdded(KRWPContainer* container, KRWPPageContainerType type) override
    {
        Ref<KRWPContainer> kept = Ref<KRWPContainer>::retain(container);
        switch (type) {
        case KRWPPageContainerType::Body:
            body.push_back(kept);
            break;
        case KRWPPageContainerType::Header:
            header = kept;
            break;
        case KRWPPageContainerType::Footer:
            footer = kept;
            break;
        case KRWPPageContainerType::Footnote:
            footnotes.push_back(kept);
            break;
        }
    }
    void containerRemoved(KRWPContainer* container, KRWPPageContainerType type) override
    {
        const auto same = [container](const Ref<KRWPContainer>& each) { return each.get() == container; };
        if (type == KRWPPageContainerType::Body)
            body.erase(std::remove_if(body.begin(), body.end(), same), body.end());
        else if (type == KRWPPageContainerType::Header && header.get() == container)
            header = nullptr;
        else if (type == KRWPPageContainerType::Footer && footer.get() == container)
            footer = nullptr;
    }
    Range bodyTextRange() const override { return bodyRange; }
    void setBodyTextRange(Range range) override { bodyRange = range; }
    KRWPContainer* headerContainer() const override { return header.get(); }
    KRWPContainer* footerContainer() const override { return footer.get(); }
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

    std::vector<Ref<KRWPContainer>> body;
    Ref<KRWPContainer> header;
    Ref<KRWPContainer> footer;
    std::vector<Ref<KRWPContainer>> footnotes;
    Range bodyRange{0, 0};
    Rect footnoteArea;
    Range notes{0, 0};
    std::uint32_t autoNumber = 1;
    bool madeEmpty = false;
    int invalidations = 0;
};

/// Pages in a list, all of them visible.
class BodyTestPageController : public KRWPPageController {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("BodyTestPageController", &KRWPPageController::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<BodyTestPageController> make() { return Ref<BodyTestPageController>::adopt(new BodyTestPageController); }

    void setBodyLayoutManager(KRWPPagedLayoutManager*) override {}
    std::uint32_t pageCount() const override { return std::uint32_t(pages.size()); }
    KRWPPage* pageAtIndex(std::uint32_t index) const override { return page(index); }
    KRWPPage* pageAtIndex(std::uint32_t index, KRWPSection*, bool makeEmpty) override
    {
        while (pages.size() <= index)
            pages.push_back(std::make_unique<BodyTestPage>());
        pages[index]->madeEmpty = makeEmpty;
        return pages[index].get();
    }
    void removePagesForRange(Range range) override
    {
        if (range.location < pages.size())
            pages.resize(range.location);
    }
    std::uint32_t lastVisiblePage() const override { return pages.empty() ? Range::NotFound : 100000; }
    Range visiblePageRange() const override { return {0, 100000}; }
    bool pageIndexIsVisible(std::uint32_t) const override { return true; }
    void containerMoved(KRWPContainer*, KRWPPageContainerType, std::uint32_t) override {}
    void layoutManagerFinished() override {}

    BodyTestPage* page(std::uint32_t index) const { return index < pages.size() ? pages[index].get() : nullptr; }

    std::vector<std::unique_ptr<BodyTestPage>> pages;

protected:
    BodyTestPageController() = default;
    ~BodyTestPageController() override = default;
};

/// The paged layout tests' print settings of a page size and margins.
using BodyTestPrintInfo = scriveltest::TestPrintInfo;

/// The word processor's services answering the document properties of `values`.
class BodyTestServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override { return values->objectForKey(key).get(); }
    Object* document() const override { return owner; }
    std::uint32_t applicationKind() const override { return KRWPTypesetter::wordProcessorApplicationKind(); }
    KRUUndoManager* undoManager() const override { return undo; }

    Ref<MutableDictionary> values = MutableDictionary::make();
    Object* owner = nullptr;
    KRUUndoManager* undo = nullptr;
};

/// Hosts the stylesheet, keeps the print settings, and header and footer texts by identifier.
class BodyTestDocument : public Object, public KRSStylesheetHost, public KRWPStylesheetHost, public KRUTextServicesHolder {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("BodyTestDocument", &Object::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<BodyTestDocument> make()
    {
        auto document = Ref<BodyTestDocument>::adopt(new BodyTestDocument);
        document->services.owner = document.get();
        document->services.undo = document->manager.get();
        document->services.values->setObject(Number::fromBool(false), QStringLiteral("kKRWPShowOutlinerProperty"));
        return document;
    }

    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<BodyTestDocument*>(this); }
    KRUTextServices* textServices() const override { return const_cast<BodyTestServices*>(&services); }

    KRWPStorage* headerForIdentifier(const QString& identifier) const override { return headers_.value(identifier).get(); }
    KRWPStorage* footerForIdentifier(const QString& identifier) const override { return footers_.value(identifier).get(); }
    void addHeader(KRWPStorage* storage, const QString& identifier, Object*) override
    {
        headers_.insert(identifier, Ref<KRWPStorage>::retain(storage));
    }
    void addFooter(KRWPStorage* storage, const QString& identifier, Object*) override
    {
        footers_.insert(identifier, Ref<KRWPStorage>::retain(storage));
    }
    Ref<KRWPStorage> removeHeaderForIdentifier(const QString& identifier) override { return headers_.take(identifier); }
    Ref<KRWPStorage> removeFooterForIdentifier(const QString& identifier) override { return footers_.take(identifier); }
    KRWPStorage* removedHeaderForIdentifier(const QString&) const override { return nullptr; }
    KRWPStorage* removedFooterForIdentifier(const QString&) const override { return nullptr; }
    Ref<Array> headers() const override { return Array::make(); }
    Ref<Array> footers() const override { return Array::make(); }
    KRWPStorage* mainBodyText() const override { return nullptr; }
    Object* printInfo() const override { return print.get(); }
    void setPrintInfo(Object* info) override { print = Ref<Object>::retain(info); }
    void copySectionMasterDrawables(Object*, Object*) override {}

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    BodyTestServices services;
    Ref<Object> print;
    QMap<QString, Ref<KRWPStorage>> headers_;
    QMap<QString, Ref<KRWPStorage>> footers_;

protected:
    BodyTestDocument() = default;
    ~BodyTestDocument() override = default;
};

} // namespace pagebodytest
