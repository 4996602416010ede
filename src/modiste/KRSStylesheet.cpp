#include "KRSStylesheet.h"

#include "KRSAggregateStyle.h"
#include "KRSAnonymousStyleOrderingValue.h"
#include "KRSArchiving.h"
#include "KRSDowngradeStylesheet.h"
#include "KRSImplementationSupport.h"
#include "KRSStyleOrdering.h"
#include "KRSXMLNodeHandle.h"
#include "KRSStyle.h"
#include "KRSStylesheetHost.h"
#include "KRSStylesheetObserver.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRUCountedPointerSet.h"
#include "KRUPair.h"
#include "KRULog.h"
#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUSetAdditions.h"

#include "Array.h"
#include "AssertionHandler.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

#include <libxml/tree.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>

const QString KRSStylesheetStyleAddedNotification = QStringLiteral("KRSStylesheetStyleAddedNotification");
const QString KRSStylesheetStyleRemovedNotification = QStringLiteral("KRSStylesheetStyleRemovedNotification");
const QString KRSStylesheetParentChangedNotification = QStringLiteral("KRSStylesheetParentChangedNotification");
const QString KRSStylesheetNotificationStyleKey = QStringLiteral("style");

TV_DEFINE_CLASS(KRSStylesheet, Object)

namespace {

using krs_detail::sameString;
using krs_detail::currentMembers;
using krs_detail::objectArgument;
using krs_detail::retainedMembers;
using krs_detail::stringArgument;

KRSStylesheet& sheetOf(Object& self)
{
    return static_cast<KRSStylesheet&>(self);
}

bool sameOrEqualMap(const Dictionary* a, const Dictionary* b)
{
    if (a && a->isEmpty())
        a = nullptr;
    if (b && b->isEmpty())
        b = nullptr;
    return a == b || (a && b && a->isEqual(b));
}

const Selector& cleanupSelector()
{
    static const Selector selector("p_cleanupUnusedStylesOnUndoGroupClose:");
    return selector;
}

const bool stylesheetMethodsInstalled = [] {
    const Class& cls = KRSStylesheet::staticClass();
    cls.addMethod(Selector("addStyle:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        sheetOf(self).addStyle(objectArgument<KRSStyle>(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("removeStyle:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        sheetOf(self).removeStyle(objectArgument<KRSStyle>(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("identifyStyle:withIdentifier:keepChildren:"),
                  [](Object& self, const Arguments& a) -> Ref<Object> {
                      const Set* keep = objectArgument<Set>(a, 2);
                      sheetOf(self).identifyStyle(objectArgument<KRSStyle>(a, 0), stringArgument(a, 1), keep);
                      return nullptr;
                  });
    cls.addMethod(Selector("anonymizeStyle:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        sheetOf(self).anonymizeStyle(objectArgument<KRSStyle>(a, 0));
        return nullptr;
    });
    cls.addMethod(cleanupSelector(), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (auto* notification = a.empty() ? nullptr : objectCast<Notification>(a[0].get()))
            sheetOf(self).p_cleanupUnusedStylesOnUndoGroupClose(*notification);
        return nullptr;
    });
    KRSStylesheet::staticClass().setFactory([] { return Ref<Object>(KRSStylesheet::make()); });
    return true;
}();

bool gSortXMLStyles = false;

} // namespace

KRSStylesheet::KRSStylesheet()
    : m_children(KRUMutablePointerSet::make()), m_identifiedStyles(MutableDictionary::make()),
      m_anonymousStyles(KRUMutableRetainedPointerSet::make()), m_observers(KRUMutablePointerSet::make())
{
    (void)stylesheetMethodsInstalled;
}

namespace {

/// Calls `visit` for every style the value holds a reference to: itself when it is a style, and
/// the styles inside a collection that nothing but its holder keeps (one kept elsewhere as well
/// makes its styles reachable from outside, which is the safe assumption), or inside any
/// collection when `evenShared`.
void visitStylesHeldInStyleValue(Object* value, const std::function<void(KRSStyle*)>& visit, bool evenShared = false)
{
    if (!value)
        return;
    if (auto* style = objectCast<KRSStyle>(value)) {
        visit(style);
        return;
    }
    if (!evenShared && value->refCount() != 1)
        return;
    if (auto* array = objectCast<Array>(value)) {
        for (const Ref<Object>& member : *array)
            visitStylesHeldInStyleValue(member.get(), visit, evenShared);
    } else if (auto* dictionary = objectCast<Dictionary>(value)) {
        for (const auto& [key, member] : *dictionary)
            visitStylesHeldInStyleValue(member.get(), visit, evenShared);
    } else if (auto* set = objectCast<Set>(value)) {
        for (Object* member : *set)
            visitStylesHeldInStyleValue(member, visit, evenShared);
    }
}

/// The styles a style holds references to: its parent and those among its own values.
void visitStylesHeldByStyle(const KRSStyle& style, const std::function<void(KRSStyle*)>& visit)
{
    if (style.parent())
        visit(style.parent());
    if (style.p_ownMap())
        visitStylesHeldInStyleValue(style.p_ownMap().get(), visit);
}

/// Styles can hold each other (a paragraph style that follows itself, an aggregate that lists
/// itself), and such a ring keeps itself alive after its stylesheet is gone. When the sheet
/// dies, every style that only the sheet and its fellow styles still reach lets go of its own
/// values, which breaks the rings; a style anyone else holds keeps everything it reaches. The
/// values the sheet's styles dropped while it was read count as held by the sheet too.
void releaseStyleRingsOfDyingSheet(const std::vector<Ref<KRSStyle>>& identified,
                                   const std::vector<Ref<KRSStyle>>& anonymous,
                                   const std::vector<Ref<Object>>& droppedValues)
{
    // Every style reachable from the sheet, with the references to it that the sheet, the two
    // lists and the reached styles account for.
    std::unordered_map<KRSStyle*, int> held;
    std::vector<KRSStyle*> order;
    const auto reach = [&](KRSStyle* style, int references) {
        auto [entry, isNew] = held.try_emplace(style, 0);
        entry->second += references;
        if (isNew)
            order.push_back(style);
    };
    // Each listed style is held by its list and by the sheet's table.
    for (const auto* list : {&identified, &anonymous})
        for (const Ref<KRSStyle>& style : *list)
            reach(style.get(), 2);
    for (const Ref<Object>& value : droppedValues)
        visitStylesHeldInStyleValue(value.get(), [&](KRSStyle* reached) { reach(reached, 1); });
    for (std::size_t index = 0; index < order.size(); ++index)
        visitStylesHeldByStyle(*order[index], [&](KRSStyle* reached) { reach(reached, 1); });

    std::unordered_set<KRSStyle*> alive;
    std::vector<KRSStyle*> pending;
    for (KRSStyle* style : order) {
        if (style->refCount() > held[style] && alive.insert(style).second)
            pending.push_back(style);
    }
    while (!pending.empty()) {
        KRSStyle* style = pending.back();
        pending.pop_back();
        visitStylesHeldByStyle(*style, [&](KRSStyle* reached) {
            if (alive.insert(reached).second)
                pending.push_back(reached);
        });
    }
    // The lists keep every listed style alive until the sheet is done; a reached style that is
    // not listed is kept here while the others let go.
    std::vector<Ref<KRSStyle>> unreachable;
    for (KRSStyle* style : order) {
        if (!alive.count(style))
            unreachable.push_back(Ref<KRSStyle>::retain(style));
    }
    for (const Ref<KRSStyle>& style : unreachable)
        style->p_releaseOwnValues();
}

} // namespace

KRSStylesheet::~KRSStylesheet()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The ring check counts the references of the sheet's own tables, so it runs while they
    // still hold the styles.
    releaseStyleRingsOfDyingSheet(identifiedStyleList(), anonymousStyleList(), m_valuesDroppedWhileReading);
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->cleanup();
    if (m_parent && m_parent->m_children->containsObject(this))
        m_parent->m_children->removeObject(this);
}

Ref<KRSStylesheet> KRSStylesheet::make(Object* host)
{
    Ref<KRSStylesheet> sheet = Ref<KRSStylesheet>::adopt(new KRSStylesheet);
    sheet->setHost(host);
    return sheet;
}

// ---- identity ------------------------------------------------------------------------------------

bool KRSStylesheet::isEqual(const Object* otherObject) const
{
    if (otherObject == this)
        return true;
    const auto* other = objectCast<const KRSStylesheet>(otherObject);
    if (!other || &other->objectClass() != &objectClass() || other->m_host != m_host)
        return false;
    if (!m_identifiedStyles->isEqual(other->m_identifiedStyles.get()))
        return false;
    if (!isEqualToContentsOfSet(*m_anonymousStyles, *other->m_anonymousStyles))
        return false;
    return m_parent.get() == other->m_parent.get() || (m_parent && m_parent->isEqual(other->m_parent.get()));
}

std::size_t KRSStylesheet::hash() const
{
    return m_identifiedStyles->hash();
}

void KRSStylesheet::forEachIdentifiedStyleParentsFirst(const KRSStylesheet& sheet,
                                                       const std::function<bool(const KRSStyle&)>& isRoot,
                                                       const std::function<bool(const KRSStyle&)>& admitsChild,
                                                       const std::function<void(KRSStyle&)>& visit)
{
    std::deque<KRSStyle*> queue;
    for (const Ref<KRSStyle>& style : sheet.identifiedStyleList()) {
        if (isRoot(*style))
            queue.push_back(style.get());
    }
    std::unordered_set<const KRSStyle*> done;
    while (!queue.empty()) {
        KRSStyle* style = queue.front();
        queue.pop_front();
        if (!done.insert(style).second)
            continue;
        visit(*style);
        for (Object* member : *style->children()) {
            auto* child = static_cast<KRSStyle*>(member);
            if (child->isIdentified() && admitsChild(*child))
                queue.push_back(child);
        }
    }
}

void KRSStylesheet::copyIdentifiedStylesInto(KRSStylesheet& target) const
{
    // From the styles whose parent lies outside this stylesheet, so every copy is attached after
    // its parent's copy.
    forEachIdentifiedStyleParentsFirst(
        *this, [this](const KRSStyle& style) { return !style.parent() || style.parent()->stylesheet() != this; },
        [this](const KRSStyle& child) {
            return child.stylesheet() == this && styleWithIdentifier(child.identifier()) == &child;
        },
        [&target](KRSStyle& style) {
            Ref<KRSStyle> styleCopy = objectCast<KRSStyle>(style.copy());
            if (!styleCopy)
                return;
            target.m_identifiedStyles->setObject(styleCopy, str(styleCopy->identifier()));
            styleCopy->setStylesheet(&target);
        });
}

Ref<Object> KRSStylesheet::copy() const
{
    Ref<KRSStylesheet> result = make();
    result->setParent(m_parent.get());
    result->p_setHost(m_host);
    copyIdentifiedStylesInto(*result);
    // The copy gets anonymous styles of its own: sharing the source's mutable styles would let an
    // edit in one stylesheet change the other and leave the copy's styles pointing at the source.
    for (const Ref<KRSStyle>& style : anonymousStyleList()) {
        Ref<KRSStyle> styleCopy = objectCast<KRSStyle>(style->copy());
        if (!styleCopy)
            continue;
        result->m_anonymousStyles->addObject(styleCopy);
        styleCopy->setStylesheet(result.get());
    }
    return result;
}

QString KRSStylesheet::description() const
{
    QString text = formatted("KRSStylesheet: %#x\nIdentified Styles: %d\n",
                             static_cast<unsigned>(reinterpret_cast<quintptr>(this)), int(m_identifiedStyles->count()));
    for (const Ref<KRSStyle>& style : identifiedStyleList())
        text += formatted("\t%#x   %@    %@    id: %@    parent id:%@    usage:%d\n",
                          static_cast<unsigned>(reinterpret_cast<quintptr>(style.get())), style->className(),
                          style->name(), style->identifier(), style->parentIdentifier(), style->usageCount());
    text += formatted("Anonymous Styles: %d\n", int(m_anonymousStyles->count()));
    for (const Ref<KRSStyle>& style : anonymousStyleList())
        text += formatted("\t%#x   %@    %@    id: %@    parent id:%@    usage :%d\n",
                          static_cast<unsigned>(reinterpret_cast<quintptr>(style.get())), style->className(),
                          style->name(), style->identifier(), style->parentIdentifier(), style->usageCount());
    return text;
}

// ---- tree ----------------------------------------------------------------------------------------

bool KRSStylesheet::isAncestorOfStylesheet(const KRSStylesheet* other) const
{
    for (const KRSStylesheet* sheet = other ? other->m_parent.get() : nullptr; sheet; sheet = sheet->m_parent.get()) {
        if (sheet == this)
            return true;
    }
    return false;
}

bool KRSStylesheet::isDescendantOfStylesheet(const KRSStylesheet* other) const
{
    return other && other->isAncestorOfStylesheet(this);
}

void KRSStylesheet::p_setParent(KRSStylesheet* parent)
{
    m_parent = Ref<KRSStylesheet>::retain(parent);
}

void KRSStylesheet::p_addChild(KRSStylesheet* child)
{
    if (child)
        m_children->addObject(Ref<Object>::retain(child));
}

void KRSStylesheet::p_removeChild(KRSStylesheet* child)
{
    if (child)
        m_children->removeObject(child);
}

std::vector<KRSStylesheet*> KRSStylesheet::subtreeBreadthFirst()
{
    std::vector<KRSStylesheet*> order{this};
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (Object* child : *order[i]->m_children)
            order.push_back(static_cast<KRSStylesheet*>(child));
    }
    return order;
}

void KRSStylesheet::setParent(KRSStylesheet* parent)
{
    if (parent == m_parent.get())
        return;
    if (parent == this)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Attempt to set a stylesheet's parent to self."));
    if (parent && parent->isDescendantOfStylesheet(this))
        raiseException(ExceptionName::InvalidArgument,
                       QStringLiteral("Attempt to set a stylesheet's parent to one of its descendants."));
    Ref<KRSStylesheet> keep = Ref<KRSStylesheet>::retain(this);
    if (m_parent)
        m_parent->p_removeChild(this);
    m_parent = Ref<KRSStylesheet>::retain(parent);
    if (parent)
        parent->p_addChild(this);
    for (KRSStylesheet* sheet : subtreeBreadthFirst()) {
        for (const Ref<KRSStyle>& style : sheet->orderedStyles())
            style->updateParent();
    }
    if (!m_isChangeCommunicationEnabled)
        return;
    p_invokeOnObservers([this](KRSStylesheetObserver& observer) { observer.changedParentOfStylesheet(this); }, true);
    NotificationCenter::defaultCenter().postNotificationName(KRSStylesheetParentChangedNotification, this);
}

// ---- host ----------------------------------------------------------------------------------------

void KRSStylesheet::setHost(Object* host)
{
    m_host = host;
    m_changeTrackingHost = nullptr;
    if (dynamic_cast<KRYTrackable*>(host)) {
        m_changeTrackingHost = host;
    } else if (KRSStylesheetHost* hostInterface = dynamic_cast<KRSStylesheetHost*>(host)) {
        Object* doc = hostInterface->document();
        if (dynamic_cast<KRYTrackable*>(doc))
            m_changeTrackingHost = doc;
    }
}

KRSStylesheetHost* KRSStylesheet::hostInterface() const
{
    return dynamic_cast<KRSStylesheetHost*>(m_host);
}

UndoManager* KRSStylesheet::undoManager() const
{
    KRSStylesheetHost* host = hostInterface();
    return host ? host->undoManager() : nullptr;
}

Object* KRSStylesheet::document() const
{
    KRSStylesheetHost* host = hostInterface();
    return host ? host->document() : nullptr;
}

bool KRSStylesheet::isTrackingChanges() const
{
    const auto* trackable = dynamic_cast<KRYTrackable*>(m_changeTrackingHost);
    return trackable && trackable->isTrackingChanges();
}

Ref<Object> KRSStylesheet::currentChangeTrackingSession() const
{
    const auto* trackable = dynamic_cast<KRYTrackable*>(m_changeTrackingHost);
    return trackable ? trackable->currentChangeTrackingSession() : nullptr;
}

void KRSStylesheet::registerUndo(Selector selector, Arguments arguments, bool askFirst)
{
    UndoManager* manager = undoManager();
    if (!manager || (askFirst && !manager->isUndoRegistrationEnabled()))
        return;
    manager->prepareWithInvocationTarget(this).perform(selector, std::move(arguments));
}

// ---- lookup --------------------------------------------------------------------------------------

KRSStyle* KRSStylesheet::styleWithIdentifier(const QString& identifier) const
{
    if (identifier.isNull())
        return nullptr;
    return objectCast<KRSStyle>(m_identifiedStyles->objectForKey(identifier).get());
}

KRSStyle* KRSStylesheet::cascadedStyleWithIdentifier(const QString& identifier) const
{
    for (const KRSStylesheet* sheet = this; sheet; sheet = sheet->m_parent.get()) {
        if (KRSStyle* style = sheet->styleWithIdentifier(identifier))
            return style;
    }
    return nullptr;
}

Ref<Array> KRSStylesheet::stylesWithIdentifiers(const Array& identifiers) const
{
    Ref<MutableArray> result = MutableArray::make();
    for (std::size_t i = 0; i < identifiers.count(); ++i) {
        const auto* identifier = objectCast<String>(identifiers.objectAtIndex(i).get());
        KRSStyle* style = identifier ? styleWithIdentifier(identifier->string()) : nullptr;
        result->addObject(style ? Ref<Object>::retain(style) : Ref<Object>(Null::ref()));
    }
    return result;
}

std::vector<Ref<KRSStyle>> KRSStylesheet::identifiedStyleList() const
{
    std::vector<Ref<KRSStyle>> result;
    for (const auto& [key, value] : *m_identifiedStyles)
        result.push_back(objectCast<KRSStyle>(value));
    return result;
}

std::vector<Ref<KRSStyle>> KRSStylesheet::anonymousStyleList() const
{
    std::vector<Ref<KRSStyle>> result;
    for (Object* member : *m_anonymousStyles)
        result.push_back(Ref<KRSStyle>::retain(static_cast<KRSStyle*>(member)));
    return result;
}

std::vector<Ref<KRSStyle>> KRSStylesheet::orderedStyles() const
{
    std::vector<Ref<KRSStyle>> result = identifiedStyleList();
    for (Ref<KRSStyle>& style : anonymousStyleList())
        result.push_back(std::move(style));
    return result;
}

Ref<Set> KRSStylesheet::identifiedStyles() const
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    for (const Ref<KRSStyle>& style : identifiedStyleList())
        result->addObject(style);
    return result;
}

Ref<Set> KRSStylesheet::styles() const
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    for (const Ref<KRSStyle>& style : orderedStyles())
        result->addObject(style);
    return result;
}

bool KRSStylesheet::containsStyle(const KRSStyle* style) const
{
    if (!style)
        return false;
    if (style->isIdentified())
        return styleWithIdentifier(style->identifier()) == style;
    return m_anonymousStyles->containsObject(style);
}

namespace {

Ref<Set> stylesMatching(const std::vector<Ref<KRSStyle>>& styles, const std::function<bool(const KRSStyle&)>& test)
{
    Ref<KRUMutableRetainedPointerSet> result = KRUMutableRetainedPointerSet::make();
    for (const Ref<KRSStyle>& style : styles) {
        if (test(*style))
            result->addObject(style);
    }
    return result;
}

/// The test of a style being of exactly the class (not of a subclass).
auto ofClass(const Class& cls)
{
    return [&cls](const KRSStyle& style) { return &style.objectClass() == &cls; };
}

} // namespace

Ref<Set> KRSStylesheet::stylesOfClass(const Class& cls) const
{
    return stylesMatching(orderedStyles(), ofClass(cls));
}

Ref<Set> KRSStylesheet::identifiedStylesOfClass(const Class& cls) const
{
    return stylesMatching(identifiedStyleList(), ofClass(cls));
}

Ref<Set> KRSStylesheet::anonymousStylesOfClass(const Class& cls) const
{
    return stylesMatching(anonymousStyleList(), ofClass(cls));
}

Ref<Set> KRSStylesheet::stylesOfClass(const Class* cls, const QString& name) const
{
    KRU_PARAMETER_ASSERT(cls);
    KRU_PARAMETER_ASSERT(name);
    KRU_ASSERT(name.isNull() || !name.isEmpty(), "invalid nil value for variable/parameter %s", "name");
    return stylesMatching(orderedStyles(), [cls, &name](const KRSStyle& style) {
        return &style.objectClass() == cls && sameString(style.name(), name);
    });
}

Ref<Set> KRSStylesheet::orphanStyles() const
{
    return stylesMatching(orderedStyles(),
                          [](const KRSStyle& style) { return !style.parent() && !style.parentIdentifier().isNull(); });
}

void KRSStylesheet::updateParentForOrphanStyles()
{
    for (const Ref<KRSStyle>& style : orderedStyles()) {
        if (!style->parent() && !style->parentIdentifier().isNull())
            style->updateParent();
    }
}

void KRSStylesheet::makeStylesPerformSelector(Selector selector, const Arguments& arguments)
{
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->perform(selector, arguments);
}

// ---- storing -------------------------------------------------------------------------------------

void KRSStylesheet::storeIdentifiedStyle(KRSStyle* style)
{
    m_identifiedStyles->setObject(Ref<Object>::retain(style), str(style->identifier()));
}

void KRSStylesheet::storeAnonymousStyle(KRSStyle* style)
{
    m_anonymousStyles->addObject(Ref<Object>::retain(style));
}

void KRSStylesheet::forgetIdentifiedStyle(const QString& identifier)
{
    m_identifiedStyles->removeObjectForKey(identifier);
}

void KRSStylesheet::forgetAnonymousStyle(KRSStyle* style)
{
    m_anonymousStyles->removeObject(style);
}

// ---- adding and removing -----------------------------------------------------------------------

void KRSStylesheet::addStyle(KRSStyle* style, Object* context)
{
    if (!style) {
        KRU_FAIL("Attempt to add nil style to stylesheet <%@>", this);
        return;
    }
    Ref<KRSStyle> replaced
        = style->isIdentified() ? Ref<KRSStyle>::retain(styleWithIdentifier(style->identifier())) : nullptr;
    if (replaced.get() == style || (style->isAnonymous() && m_anonymousStyles->containsObject(style))) {
        KRU_FAIL("Attempt to re-add style <%@ %p> with identifier '%@' to its stylesheet <%p>.", style->className(),
                 static_cast<const void*>(style), style->identifier(), static_cast<const void*>(this));
        return;
    }
    if (style->stylesheet() && style->stylesheet() != this) {
        KRU_FAIL("Attempt to add a style <%@ %p> with stylesheet <%p> to stylesheet <%p>.", style->className(),
                 static_cast<const void*>(style), static_cast<const void*>(style->stylesheet()),
                 static_cast<const void*>(this));
        return;
    }
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    Ref<KRSStylesheet> keepSelf = Ref<KRSStylesheet>::retain(this);
    if (replaced)
        registerUndo(Selector("addStyle:"), {replaced});
    else
        registerUndo(Selector("removeStyle:"), {keep});
    Object* doc = document();
    if (doc) {
        if (replaced)
            replaced->willBeRemovedFromDocument(doc);
        style->willBeAddedToDocument(doc, context);
    }
    if (style->isAnonymous())
        storeAnonymousStyle(style);
    else
        storeIdentifiedStyle(style);
    style->setStylesheet(this);
    if (style->isIdentified()) {
        if (replaced) {
            replaced->makeChildrenPerformSelector(Selector("updateParent"));
            replaced->setStylesheet(nullptr);
        } else if (KRSStyle* shadowed
                   = m_parent ? m_parent->cascadedStyleWithIdentifier(style->identifier()) : nullptr) {
            shadowed->makeChildrenPerformSelector(Selector("updateParent"));
        } else {
            for (KRSStylesheet* sheet : subtreeBreadthFirst())
                sheet->updateParentForOrphanStyles();
        }
    }
    if (doc) {
        if (replaced)
            replaced->wasRemovedFromDocument(doc);
        style->wasAddedToDocument(doc, context);
    }
    if (!m_isChangeCommunicationEnabled)
        return;
    p_invokeOnObservers([this, style](KRSStylesheetObserver& observer) { observer.addedStyle(style, this); }, true);
    NotificationCenter::defaultCenter().postNotificationName(
        KRSStylesheetStyleAddedNotification, this, Dictionary::make({{KRSStylesheetNotificationStyleKey, keep}}));
}

void KRSStylesheet::removeStyle(KRSStyle* style)
{
    if (!style) {
        KRU_FAIL("Attempt to remove nil style from stylesheet %@", this);
        return;
    }
    if (!containsStyle(style)) {
        KRU_FAIL("Attempt to remove style %@ not contained in stylesheet %@.", style, this);
        return;
    }
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    Ref<KRSStylesheet> keepSelf = Ref<KRSStylesheet>::retain(this);
    registerUndo(Selector("addStyle:"), {keep});
    Object* doc = document();
    if (doc)
        style->willBeRemovedFromDocument(doc);
    if (style->isIdentified()) {
        forgetIdentifiedStyle(style->identifier());
        style->makeChildrenPerformSelector(Selector("updateParent"));
    } else {
        forgetAnonymousStyle(style);
    }
    style->setStylesheet(nullptr);
    if (m_isChangeCommunicationEnabled) {
        p_invokeOnObservers([this, style](KRSStylesheetObserver& observer) { observer.removedStyle(style, this); },
                            true);
        NotificationCenter::defaultCenter().postNotificationName(
            KRSStylesheetStyleRemovedNotification, this, Dictionary::make({{KRSStylesheetNotificationStyleKey, keep}}));
    }
    if (doc)
        style->wasRemovedFromDocument(doc);
}

namespace {

enum class Gathering { Expand, Drop, Keep };

/// The style and the styles reached through references, in the order reached. `classify` says of
/// each whether its references are followed too (a style so followed is taken once), whether it is
/// left out, or whether it is kept as it is, however often it is reached.
template <class Classify>
std::vector<Ref<KRSStyle>> gatherReferencedStyles(KRSStyle* style, Classify classify)
{
    std::vector<Ref<KRSStyle>> work{Ref<KRSStyle>::retain(style)};
    std::unordered_set<const KRSStyle*> visited;
    for (std::size_t i = 0; i < work.size();) {
        KRSStyle* member = work[i].get();
        const Gathering gathering = classify(*member);
        if (gathering == Gathering::Drop
            || (gathering == Gathering::Expand && !visited.insert(member).second)) {
            work.erase(work.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (gathering == Gathering::Expand) {
            if (Ref<Set> referenced = member->referencedStyles()) {
                for (Object* other : *referenced)
                    work.push_back(Ref<KRSStyle>::retain(static_cast<KRSStyle*>(other)));
            }
        }
        ++i;
    }
    return work;
}

} // namespace

void KRSStylesheet::addStyleAndReferencedStyles(KRSStyle* style, Object* context)
{
    if (!style) {
        addStyle(style, context);
        return;
    }
    const std::vector<Ref<KRSStyle>> work = gatherReferencedStyles(style, [this](const KRSStyle& member) {
        if (!member.stylesheet())
            return Gathering::Expand;
        return member.stylesheet() == this ? Gathering::Drop : Gathering::Keep;
    });
    for (const Ref<KRSStyle>& member : work) {
        if (member->stylesheet() && member->stylesheet() != this)
            KRU_FAIL("Attempt to add a style <%@ %p> with stylesheet <%p> to stylesheet <%p>.", style->className(),
                     static_cast<const void*>(style), static_cast<const void*>(member->stylesheet()),
                     static_cast<const void*>(this));
    }
    for (auto it = work.rbegin(); it != work.rend(); ++it)
        addStyle(it->get(), context);
}

void KRSStylesheet::removeStyleAndReferencedStyles(KRSStyle* style)
{
    if (!style) {
        removeStyle(style);
        return;
    }
    const std::vector<Ref<KRSStyle>> work = gatherReferencedStyles(style, [](const KRSStyle& member) {
        return member.stylesheet() ? Gathering::Expand : Gathering::Keep;
    });
    for (const Ref<KRSStyle>& member : work) {
        if (!member->stylesheet())
            KRU_FAIL("Attempt to remove a style <%@ %p> with stylesheet <%p> from stylesheet <%p>.",
                     style->className(), static_cast<const void*>(style), static_cast<const void*>(nullptr),
                     static_cast<const void*>(this));
    }
    for (auto it = work.rbegin(); it != work.rend(); ++it)
        removeStyle(it->get());
}

// ---- identifying ---------------------------------------------------------------------------------

void KRSStylesheet::identifyStyle(KRSStyle* style, const QString& identifier, bool keepAllChildren)
{
    Ref<Set> keep = keepAllChildren && style ? Ref<Set>(objectCast<Set>(style->children()->copy())) : nullptr;
    identifyStyle(style, identifier, keep.get());
}

void KRSStylesheet::identifyStyle(KRSStyle* style, const QString& identifier, const Set* keepChildren)
{
    KRU_ASSERT(style, "Stylesheet <%p> can't identify a nil style.", static_cast<const void*>(this));
    if (style)
        KRU_ASSERT(style->stylesheet() == this, "Stylesheet <%p> can't identify style <%@ %p> in stylesheet <%p>.",
                   static_cast<const void*>(this), style->className(), static_cast<const void*>(style),
                   static_cast<const void*>(style->stylesheet()));
    KRU_ASSERT(!identifier.isNull(), "Stylesheet <%p> can't identify style <%@ %p> with a nil identifier.",
               static_cast<const void*>(this), style ? style->className() : QString(), static_cast<const void*>(style));
    if (style && keepChildren)
        KRU_ASSERT(keepChildren->isSubsetOfSet(*style->children()),
                   "Children to keep are not a subset of the children of style <%@ %p>", style->className(),
                   static_cast<const void*>(style));
    // A style of another stylesheet would be filed here while that stylesheet still holds it.
    if (!style || identifier.isNull() || style->stylesheet() != this)
        return;
    // Only children can be kept: a style given the new parent identifier without being a child
    // would name a parent other than its own.
    Ref<KRUMutableRetainedPointerSet> onlyChildren;
    if (keepChildren && !keepChildren->isSubsetOfSet(*style->children())) {
        onlyChildren = KRUMutableRetainedPointerSet::make();
        for (Object* member : *keepChildren) {
            if (style->children()->containsObject(member))
                onlyChildren->addObject(Ref<Object>::retain(member));
        }
        keepChildren = onlyChildren.get();
    }
    if (KRSStyle* existing = styleWithIdentifier(identifier)) {
        KRU_FAIL("Style <%@ %p> in stylesheet <%p> is already identified with identifier %@.", existing->className(),
                 static_cast<const void*>(existing), static_cast<const void*>(this), identifier);
        return;
    }
    if (keepChildren) {
        std::unordered_set<const KRSStylesheet*> seen;
        for (Object* member : *keepChildren) {
            KRSStylesheet* sheet = static_cast<KRSStyle*>(member)->stylesheet();
            if (!sheet || sheet == this || !seen.insert(sheet).second)
                continue;
            KRSStyle* shadow = sheet->cascadedStyleWithIdentifier(identifier);
            if (shadow && shadow->stylesheet() && shadow->stylesheet()->isDescendantOfStylesheet(this)) {
                KRU_FAIL("Style <%@ %p> in stylesheet <%p> is already identified with identifier %@.",
                         shadow->className(), static_cast<const void*>(shadow), static_cast<const void*>(sheet),
                         identifier);
                return;
            }
        }
    }
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    const QString oldIdentifier = style->identifier();
    if (style->isAnonymous())
        registerUndo(Selector("anonymizeStyle:"), {keep}, false);
    else
        registerUndo(Selector("identifyStyle:withIdentifier:keepChildren:"),
                     {keep, str(oldIdentifier), keepChildren ? keepChildren->copy() : nullptr}, false);
    m_identifiedStyles->setObject(keep, str(identifier));
    if (style->isAnonymous())
        forgetAnonymousStyle(style);
    else
        forgetIdentifiedStyle(oldIdentifier);
    style->p_setIdentifier(identifier);
    if (keepChildren) {
        for (Object* member : *keepChildren)
            static_cast<KRSStyle*>(member)->p_setParentIdentifier(identifier);
    }
    if (!oldIdentifier.isNull())
        style->makeChildrenPerformSelector(Selector("updateParent"));
    if (KRSStyle* shadowed = m_parent ? m_parent->cascadedStyleWithIdentifier(identifier) : nullptr) {
        shadowed->makeChildrenPerformSelector(Selector("updateParent"));
    } else {
        for (KRSStylesheet* sheet : subtreeBreadthFirst())
            sheet->updateParentForOrphanStyles();
    }
}

void KRSStylesheet::anonymizeStyle(KRSStyle* style)
{
    KRU_ASSERT(style, "Stylesheet <%p> can't identify a nil style.", static_cast<const void*>(this));
    if (!style)
        return;
    KRU_ASSERT(style->stylesheet() == this, "Stylesheet <%p> can't identify style <%@ %p> in stylesheet <%p>.",
               static_cast<const void*>(this), style->className(), static_cast<const void*>(style),
               static_cast<const void*>(style->stylesheet()));
    // Going on would drop this stylesheet's own style of that identifier and file a style that
    // another stylesheet holds.
    if (style->stylesheet() != this)
        return;
    if (style->isAnonymous()) {
        KRU_FAIL("Style <%@ %p> in stylesheet <%p> is already anonymous.", style->className(),
                 static_cast<const void*>(style), static_cast<const void*>(this));
        return;
    }
    Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    const QString oldIdentifier = style->identifier();
    registerUndo(Selector("identifyStyle:withIdentifier:keepChildren:"), {keep, str(oldIdentifier), nullptr}, false);
    storeAnonymousStyle(style);
    forgetIdentifiedStyle(oldIdentifier);
    style->p_setIdentifier(QString());
    style->makeChildrenPerformSelector(Selector("updateParent"));
}

// ---- creating and finding styles -------------------------------------------------------------------

Ref<KRSStyle> KRSStylesheet::createStyleOfClass(const Class& cls, const QString& name, const QString& identifier,
                                                const QString& parentIdentifier, const Dictionary* overridePropertyMap,
                                                bool isLocked)
{
    Ref<KRSStyle> style
        = KRSStyle::createOfClass(cls, name, identifier, parentIdentifier, overridePropertyMap, isLocked);
    if (style)
        addStyle(style.get());
    return style;
}

Ref<KRSStyle> KRSStylesheet::anonymousStyleOfClass(const Class& cls, const QString& parentIdentifier,
                                                   const Dictionary* map, bool isLocked)
{
    if (map && map->isEmpty())
        map = nullptr;
    for (const Ref<KRSStyle>& style : anonymousStyleList()) {
        if (&style->objectClass() != &cls || style->parentIdentifier().isNull() || parentIdentifier.isNull()
            || style->parentIdentifier() != parentIdentifier || style->isLocked() != isLocked)
            continue;
        const Ref<Dictionary> own = style->overridePropertyMap();
        if (sameOrEqualMap(own.get(), map))
            return style;
    }
    return createStyleOfClass(cls, QString(), QString(), parentIdentifier, map, isLocked);
}

KRSStyle* KRSStylesheet::anonymousChildOfStyle(KRSStyle* style, const Dictionary* map, bool isLocked) const
{
    if (!style)
        return nullptr;
    if (map && map->isEmpty())
        map = nullptr;
    for (Object* member : *style->children()) {
        auto* child = static_cast<KRSStyle*>(member);
        if (!m_anonymousStyles->containsObject(child) || child->isLocked() != isLocked)
            continue;
        const Ref<Dictionary> own = child->overridePropertyMap();
        if (sameOrEqualMap(own.get(), map))
            return child;
    }
    return nullptr;
}

Ref<KRSStyle> KRSStylesheet::variationOfStyle(KRSStyle* style, KRSStyle* preferred, const QString& identifier,
                                              const Dictionary* propertyMap, const Dictionary* overrides, bool isLocked,
                                              bool canReuse, bool canCollapse, bool canReuseIdentifiedChildren)
{
    KRU_ASSERT(style, "Cannot create variation of nil style <%p>.", static_cast<const void*>(style));
    KRU_ASSERT(!(canReuse && !identifier.isNull()), " Cannot specify non-nil identifier if variation may be reused.");
    if (!style)
        return nullptr;
    KRSStyle* base = style->isIdentified() ? style : style->parent();
    if (!base) {
        KRU_FAIL("Cannot create variation of anonymous style <%p> with no parent.", static_cast<const void*>(style));
        return nullptr;
    }
    KRSStyle* reachable = cascadedStyleWithIdentifier(base->identifier());
    if (reachable != base && !(reachable && reachable->isEqual(base, false))) {
        const Class* listStyleClass = Class::named(QStringLiteral("KRWPListStyle"));
        QString listDefault;
        if (listStyleClass) {
            Ref<KRSStyle> probe = KRSStyle::makeOfClass(*listStyleClass);
            if (probe && probe->respondsToSelector(Selector("defaultStyleIdentifier"))) {
                if (const auto* text = objectCast<String>(probe->perform(Selector("defaultStyleIdentifier")).get()))
                    listDefault = text->string();
            }
        }
        if (!listDefault.isNull() && base->identifier() == listDefault)
            KRULog(10,
                   "In creating variation of style <%p> in stylesheet <%p>; base style <%p> and reachable base style "
                   "<%p> are not equivalent.",
                   static_cast<const void*>(style), static_cast<const void*>(style->stylesheet()),
                   static_cast<const void*>(base), static_cast<const void*>(reachable));
        else
            KRU_FAIL("In creating variation of style <%p> in stylesheet <%p>; base style <%p> and reachable base style "
                     "<%p> are not equivalent.",
                     static_cast<const void*>(style), static_cast<const void*>(style->stylesheet()),
                     static_cast<const void*>(base), static_cast<const void*>(reachable));
    }
    Ref<MutableDictionary> variation = style->overridePropertyMapWithPropertyMap(propertyMap, overrides, canCollapse);
    if (variation && variation->isEmpty())
        variation = nullptr;
    const QString reachableIdentifier = reachable ? reachable->identifier() : base->identifier();
    auto create = [&] {
        return createStyleOfClass(style->objectClass(), QString(), identifier, reachableIdentifier, variation.get(),
                                  isLocked);
    };
    if (!canReuse)
        return create();
    auto isBaseLike = [&](const KRSStyle* candidate) {
        return candidate && (candidate == base || candidate == reachable || candidate->isEqual(base));
    };
    if (preferred && preferred->isLocked() == isLocked) {
        if (preferred->isAnonymous()) {
            const Ref<Dictionary> own = preferred->overridePropertyMap();
            if (isBaseLike(preferred->parent()) && sameOrEqualMap(own.get(), variation.get()))
                return Ref<KRSStyle>::retain(preferred);
        } else if (isBaseLike(preferred) && !variation) {
            return Ref<KRSStyle>::retain(preferred);
        }
    }
    if (containsStyle(base) && base->isLocked() == isLocked && !variation)
        return Ref<KRSStyle>::retain(base);
    // The style itself or a child of the reachable base serves when it is held here, locked alike,
    // and overrides just the variation.
    auto isReusable = [&](const KRSStyle& candidate) {
        if (!containsStyle(&candidate) || candidate.isLocked() != isLocked
            || !(canReuseIdentifiedChildren || candidate.isAnonymous()))
            return false;
        const Ref<Dictionary> own = candidate.overridePropertyMap();
        return sameOrEqualMap(own.get(), variation.get());
    };
    if (isReusable(*style))
        return Ref<KRSStyle>::retain(style);
    if (reachable) {
        for (Object* member : *reachable->children()) {
            auto* child = static_cast<KRSStyle*>(member);
            if (isReusable(*child))
                return Ref<KRSStyle>::retain(child);
        }
    }
    return create();
}

// ---- observers -------------------------------------------------------------------------------------

void KRSStylesheet::addObserver(Object* observer)
{
    if (observer)
        m_observers->addObject(Ref<Object>::retain(observer));
}

void KRSStylesheet::removeObserver(Object* observer)
{
    if (observer)
        m_observers->removeObject(observer);
}

void KRSStylesheet::p_invokeOnObservers(const std::function<void(KRSStylesheetObserver&)>& call, bool recurse)
{
    if (recurse) {
        for (const Ref<KRSStylesheet>& child : retainedMembers<KRSStylesheet>(*m_children))
            child->p_invokeOnObservers(call, true);
    }
    for (Object* observer : currentMembers(*m_observers)) {
        if (auto* sheetObserver = dynamic_cast<KRSStylesheetObserver*>(observer))
            call(*sheetObserver);
    }
}

// ---- document membership ---------------------------------------------------------------------------

void KRSStylesheet::willBeAddedToDocument(Object* doc, Object* context)
{
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->willBeAddedToDocument(doc, context);
}

void KRSStylesheet::wasAddedToDocument(Object* doc, Object* context)
{
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->wasAddedToDocument(doc, context);
}

void KRSStylesheet::willBeRemovedFromDocument(Object* doc)
{
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->willBeRemovedFromDocument(doc);
}

void KRSStylesheet::wasRemovedFromDocument(Object* doc)
{
    for (const Ref<KRSStyle>& style : orderedStyles())
        style->wasRemovedFromDocument(doc);
}

// ---- unused styles ---------------------------------------------------------------------------------

void KRSStylesheet::enableUnusedStyleCleanup()
{
    m_styleCleanupEnabled = true;
    UndoManager* manager = undoManager();
    KRU_ASSERT(manager, "NIL undo manager");
    NotificationCenter::defaultCenter().removeObserver(this, UndoManagerNotification::WillCloseUndoGroup, nullptr);
    m_cleanupUndoManager = manager;
    NotificationCenter::defaultCenter().addObserver(this, cleanupSelector(),
                                                    UndoManagerNotification::WillCloseUndoGroup, manager);
}

void KRSStylesheet::disableUnusedStyleCleanup()
{
    if (m_styleCleanupEnabled)
        NotificationCenter::defaultCenter().removeObserver(this, UndoManagerNotification::WillCloseUndoGroup,
                                                           m_cleanupUndoManager);
    m_cleanupUndoManager = nullptr;
    m_styleCleanupEnabled = false;
}

void KRSStylesheet::p_cleanupUnusedStylesOnUndoGroupClose(Notification& notification)
{
    auto* manager = objectCast<UndoManager>(notification.sender());
    if (manager && manager->groupingLevel() == 1)
        cleanupUnusedStyles();
}

void KRSStylesheet::cleanupUnusedStyles()
{
    Ref<KRSStylesheet> keepSelf = Ref<KRSStylesheet>::retain(this);
    KRSStylesheetHost* host = hostInterface();
    UndoManager* manager = undoManager();
    const bool undoingOrRedoing = manager && (manager->isUndoing() || manager->isRedoing());
    bool removedAny = false;
    try {
        for (const Ref<KRSStyle>& style : orderedStyles()) {
            if (style->usageCount() != 0 || !host || !host->willRemoveUnusedStyle(style.get()))
                continue;
            if (undoingOrRedoing) {
                AssertionHandler::currentHandler().handleFailureInMethod(
                    Selector("cleanupUnusedStyles"), this, QStringLiteral(__FILE__), __LINE__,
                    formatted("%@ -- Cleaning up unused style <%p> during undo/redo.",
                              QStringLiteral("cleanupUnusedStyles"), static_cast<const void*>(style.get())));
            }
            removeStyle(style.get());
            removedAny = true;
        }
    } catch (const Exception&) {
        KRULog(1, "Error cleaning up unused styles for stylesheet %p", static_cast<const void*>(this));
    }
    if (removedAny && host && host->answersDidRemoveUnusedStyles())
        host->didRemoveUnusedStyles();
}

// ---- closure over parents ------------------------------------------------------------------------

std::vector<Ref<KRSStylesheet>>
KRSStylesheet::sortedClosureOverParentsOfStylesheetsSet(const std::vector<KRSStylesheet*>& stylesheets)
{
    // Each given stylesheet's chain of parents, root first, is placed before the stylesheet; a
    // stylesheet already placed through an earlier chain stays where it is.
    std::vector<Ref<KRSStylesheet>> result;
    std::unordered_set<const KRSStylesheet*> placed;
    for (KRSStylesheet* sheet : stylesheets) {
        std::vector<KRSStylesheet*> chain;
        for (KRSStylesheet* s = sheet; s; s = s->parent())
            chain.push_back(s);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (placed.insert(*it).second)
                result.push_back(Ref<KRSStylesheet>::retain(*it));
        }
    }
    return result;
}

// ---- validation ----------------------------------------------------------------------------------

void KRSStylesheet::validate()
{
    const std::vector<Ref<KRSStyle>> identified = identifiedStyleList();
    for (const auto& [key, value] : *m_identifiedStyles) {
        auto* style = objectCast<KRSStyle>(value.get());
        const QString me = style->shortDescription();
        KRU_ASSERT(style->stylesheet() == this, "%@ -- Style with incorrect stylesheet!", me);
        if (style->isAnonymous()) {
            KRU_FAIL("%@ -- Anonymous style in mIdentifiedStyles!", me);
            KRU_ASSERT(m_anonymousStyles->containsObject(style), "%@ -- Anonymous style missing from mAnonymousStyles!",
                       me);
            continue;
        }
        int occurrences = 0;
        for (const Ref<KRSStyle>& other : identified)
            occurrences += other.get() == style;
        KRU_ASSERT(occurrences == 1, "%@ -- Style in mIdentifiedStyles more than once!", me);
        KRU_ASSERT(style->identifier() == key->description(),
                   "%@ -- Style identifier differs from key \"%@\" in mIdentifiedStyles!", me, key->description());
        KRU_ASSERT(!m_anonymousStyles->containsObject(style), "%@ -- Identified style in mAnonymousStyles!", me);
        for (const Ref<KRSStyle>& other : identified) {
            if (other.get() == style)
                continue;
            KRU_ASSERT(!sameString(other->identifier(), style->identifier()), "%@ -- Style has same identifer as %@!",
                       me, other->shortDescription());
            if (&other->objectClass() == &style->objectClass() && !style->name().isNull() && !other->name().isNull())
                KRU_ASSERT(other->name() != style->name(), "%@ -- Style has the same name as %@!", me,
                           other->shortDescription());
        }
        style->validate();
    }
    for (const Ref<KRSStyle>& style : anonymousStyleList()) {
        const QString me = style->shortDescription();
        KRU_ASSERT(style->stylesheet() == this, "%@ -- Style with incorrect stylesheet!", me);
        if (style->isIdentified()) {
            KRU_FAIL("%@ -- Identified style in mAnonymousStyles!", me);
            KRU_ASSERT(styleWithIdentifier(style->identifier()) == style.get(),
                       "%@ -- Identified style missing from mIdentifiedStyles.", me);
        }
        style->validate();
    }
    KRSStylesheetHost* host = hostInterface();
    for (const Ref<KRSStyle>& style : orderedStyles()) {
        const Ref<Set> referenced = style->referencedStyles();
        if (!referenced)
            continue;
        for (Object* member : *referenced) {
            auto* other = static_cast<KRSStyle*>(member);
            if (containsStyle(other))
                continue;
            const QString me = other->shortDescription();
            if (other->stylesheet() && other->stylesheet()->isAncestorOfStylesheet(this)) {
                KRULog(10, "%@ -- Referenced style is contained in ancestor stylesheet of referencing style!", me);
                continue;
            }
            bool excused = false;
            if (other->observers()->count() == 1) {
                auto* only = objectCast<KRSStyle>(other->observers()->anyObject().get());
                excused = only && only->usageCount() == 0 && host && host->willRemoveUnusedStyle(only);
            }
            if (!excused)
                KRU_FAIL("%@ -- Referenced style not contained in stylesheet of referencing style!", me);
        }
    }
    appSpecificValidate();
}

namespace {

std::function<void(KRSStylesheet&)>& appSpecificValidateHook()
{
    static std::function<void(KRSStylesheet&)> hook;
    return hook;
}

} // namespace

void KRSStylesheet::appSpecificValidate()
{
    if (const auto& hook = appSpecificValidateHook())
        hook(*this);
}

void KRSStylesheet::setAppSpecificValidateHook(std::function<void(KRSStylesheet&)> hook)
{
    appSpecificValidateHook() = std::move(hook);
}

// ---- persistence switches and hooks ------------------------------------------------------------------

void KRSStylesheet::setSortXMLStyles(bool sort)
{
    gSortXMLStyles = sort;
}

bool KRSStylesheet::sortXMLStyles()
{
    return gSortXMLStyles;
}

namespace {

KRSStylesheet::StyleArchiveOrder& styleArchiveOrder()
{
    static KRSStylesheet::StyleArchiveOrder order;
    return order;
}

std::vector<Ref<KRSStyle>> sortedForArchive(std::vector<Ref<KRSStyle>> styles)
{
    const KRSStylesheet::StyleArchiveOrder& order = styleArchiveOrder();
    if (!order)
        return {};
    std::stable_sort(styles.begin(), styles.end(),
                     [&](const Ref<KRSStyle>& a, const Ref<KRSStyle>& b) { return order(*a, *b); });
    return styles;
}

} // namespace

void KRSStylesheet::setStyleArchiveOrderHook(StyleArchiveOrder order)
{
    styleArchiveOrder() = std::move(order);
}

const KRSStylesheet::StyleArchiveOrder& KRSStylesheet::styleArchiveOrderHook()
{
    return styleArchiveOrder();
}

std::vector<Ref<KRSStyle>> KRSStylesheet::enumeratorForOrderedIdentifiedStyles() const
{
    return sortedForArchive(identifiedStyleList());
}

std::vector<Ref<KRSStyle>> KRSStylesheet::enumeratorForOrderedAnonymousStyles() const
{
    return sortedForArchive(anonymousStyleList());
}

void KRSStylesheet::p_setAnonymousStyleOrderingMap(Ref<MutableDictionary> map)
{
    m_anonymousStyleOrderingMap = std::move(map);
}

// ---- archive -----------------------------------------------------------------------------------

namespace {

std::vector<Ref<Object>>& upgraders()
{
    static auto* list = new std::vector<Ref<Object>>;
    return *list;
}

std::vector<Ref<Object>>& downgraders()
{
    static auto* list = new std::vector<Ref<Object>>;
    return *list;
}

/// Adds the style after the nearest of its ancestors (within the stylesheet) already in the list,
/// or at the start.
void insertAfterAncestor(std::vector<Ref<KRSStyle>>& list, const Ref<KRSStyle>& style, const KRSStylesheet& sheet)
{
    for (KRSStyle* ancestor = style->parent(); ancestor && sheet.containsStyle(ancestor);
         ancestor = ancestor->parent()) {
        auto it = std::find_if(list.begin(), list.end(),
                               [ancestor](const Ref<KRSStyle>& s) { return s.get() == ancestor; });
        if (it != list.end()) {
            list.insert(it + 1, style);
            return;
        }
    }
    list.insert(list.begin(), style);
}

} // namespace

void KRSStylesheet::registerUpgrader(Ref<Object> upgrader)
{
    if (upgrader)
        upgraders().push_back(std::move(upgrader));
}

void KRSStylesheet::registerDowngrader(Ref<Object> downgrader)
{
    if (downgrader)
        downgraders().push_back(std::move(downgrader));
}

void KRSStylesheet::postUnarchiveUpgradeForUnarchiver(KRAXMLUnarchiver& unarchiver)
{
    for (const Ref<Object>& upgrader : upgraders()) {
        if (upgrader->respondsToSelector(Selector("postUnarchiveUpgradeStylesheet:forUnarchiver:")))
            upgrader->perform(Selector("postUnarchiveUpgradeStylesheet:forUnarchiver:"),
                              {Ref<Object>::retain(this), Ref<Object>::retain(&unarchiver)});
    }
}

void KRSStylesheet::preArchiveDowngradeForVersion(KRAVersion version, KRAXMLArchiver& archiver)
{
    for (const Ref<Object>& downgrader : downgraders()) {
        if (downgrader->respondsToSelector(Selector("preArchiveDowngradeStylesheet:forVersion:archiver:")))
            downgrader->perform(
                Selector("preArchiveDowngradeStylesheet:forVersion:archiver:"),
                {Ref<Object>::retain(this), Number::fromUnsignedLongLong(version), Ref<Object>::retain(&archiver)});
    }
}

std::vector<Ref<KRSStyle>> KRSStylesheet::p_orderedIdentifiedStyles() const
{
    std::vector<Ref<KRSStyle>> working = identifiedStyleList();
    std::vector<Ref<KRSStyle>> plain;
    std::vector<Ref<KRSStyle>> aggregates;
    while (!working.empty()) {
        Ref<KRSStyle> style = working.back();
        working.pop_back();
        insertAfterAncestor(objectCast<KRSAggregateStyle>(style.get()) ? aggregates : plain, style, *this);
    }
    plain.insert(plain.end(), aggregates.begin(), aggregates.end());
    return plain;
}

void KRSStylesheet::p_cleanupAnonymousStyleOrderingMap()
{
    if (m_anonymousStyleOrderingMap) {
        for (const auto& [key, value] : *m_anonymousStyleOrderingMap) {
            auto* ordering = objectCast<KRSAnonymousStyleOrderingValue>(value.get());
            if (!ordering)
                continue;
            const Ref<Array> known = ordering->styles();
            for (std::size_t i = 0; i < known->count(); ++i) {
                auto* style = objectCast<KRSStyle>(known->objectAtIndex(i).get());
                if (style && !m_anonymousStyles->containsObject(style))
                    ordering->removeStyle(style);
            }
        }
    }
    if (!m_anonymousStyleOrderingMap)
        m_anonymousStyleOrderingMap = MutableDictionary::make();
}

void KRSStylesheet::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto newContainer = [&](const QString& name, const QString& kind) {
        xmlNodePtr container = kraxmlNewNsChildNode(node, KeyrackNamespace, name);
        if (!container) {
            const QString message = formatted("Couldn't get node to put %@ styles on for stylesheet %@, out node %p",
                                              kind, this, static_cast<const void*>(node));
            KRULog(1, "%@", message);
            raiseException(ExceptionName::Generic, message);
        }
        return container;
    };
    xmlNodePtr stylesNode = newContainer(QStringLiteral("styles"), QStringLiteral("identified"));
    xmlNodePtr anonymousNode = newContainer(QStringLiteral("anon-styles"), QStringLiteral("anonymous"));
    if (m_parent)
        archiver.encodeObjectAsChildOf(m_parent.get(), node, "parent", KeyrackNamespace);

    if (auto* delayed
        = objectCast<MutableDictionary>(archiver.metadataForKey(kKRSStyleDelayedStyleSaveNodeDict).get())) {
        delayed->setObject(KRUPair::make(KRSXMLNodeHandle::make(stylesNode), KRSXMLNodeHandle::make(anonymousNode)),
                           Ref<Object>::retain(this));
        return;
    }

    std::vector<Ref<KRSStyle>> identified;
    std::vector<Ref<KRSStyle>> anonymous;
    const bool hostOrder = sortXMLStyles() && answersOrderedStyleEnumerators();
    if (hostOrder) {
        identified = enumeratorForOrderedIdentifiedStyles();
    } else if (kraShouldGenerateDiffableXml()) {
        identified = identifiedStyleList();
        std::stable_sort(identified.begin(), identified.end(), [](const Ref<KRSStyle>& a, const Ref<KRSStyle>& b) {
            return KRSCompareIdentifiedStylesForDiff(a.get(), b.get()) < 0;
        });
    } else {
        identified = p_orderedIdentifiedStyles();
    }
    if (hostOrder) {
        anonymous = enumeratorForOrderedAnonymousStyles();
    } else if (kraShouldGenerateDiffableXml()) {
        p_cleanupAnonymousStyleOrderingMap();
        anonymous = anonymousStyleList();
        MutableDictionary& ordering = *m_anonymousStyleOrderingMap;
        // Styles not numbered yet are numbered in set order, not in the order the sort happens
        // to meet them, so a first save is as reproducible as the ones after it.
        for (const Ref<KRSStyle>& style : anonymous)
            KRSIndexOfAnonymousStyle(style.get(), ordering);
        std::stable_sort(anonymous.begin(), anonymous.end(),
                         [&ordering](const Ref<KRSStyle>& a, const Ref<KRSStyle>& b) {
                             return KRSCompareAnonymousStylesForDiff(a.get(), b.get(), ordering) < 0;
                         });
    } else {
        anonymous = anonymousStyleList();
    }

    KRSStylesheetHost* host = hostInterface();
    auto write = [&](const std::vector<Ref<KRSStyle>>& list, xmlNodePtr parent) {
        for (const Ref<KRSStyle>& style : list) {
            if (host && style->usageCount() == 0 && !host->shouldArchiveUnusedStyle(style.get()))
                continue;
            if (host && host->answersShouldArchiveStyle() && !host->shouldArchiveStyle(style.get()))
                continue;
            archiver.encodeObjectAsChildOf(style.get(), parent, KeyrackNamespace);
        }
    };
    write(identified, stylesNode);
    write(anonymous, anonymousNode);
}

Ref<Object> KRSStylesheet::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (xmlNodePtr parentNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "parent")) {
        Ref<KRSStylesheet> parent
            = objectCast<KRSStylesheet>(unarchiver.createObjectOfClass(&KRSStylesheet::staticClass(), parentNode));
        if (parent) {
            parent->p_addChild(this);
            m_parent = parent;
        }
    }
    auto readChildren = [&](xmlNodePtr container) {
        for (xmlNodePtr child = container->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            Ref<KRSStyle> style = objectCast<KRSStyle>(unarchiver.createObjectFromNode(child));
            if (!style) {
                if (!kraxmlOkToSkipNode(child))
                    KRULog(1, "Stylesheet %p couldn't create child from node %p, skipping",
                           static_cast<const void*>(this), static_cast<const void*>(child));
                continue;
            }
            // A damaged file may list a style without identifier among the identified ones, one
            // with an identifier among the anonymous ones, or one identifier twice: each style is
            // filed by whether it has an identifier, and a style that loses its place to a later
            // one no longer points at this stylesheet.
            if (style->isAnonymous()) {
                storeAnonymousStyle(style.get());
                if (m_anonymousStyleOrderingMap)
                    KRSIndexOfAnonymousStyle(style.get(), *m_anonymousStyleOrderingMap);
            } else {
                if (KRSStyle* replaced = styleWithIdentifier(style->identifier()); replaced && replaced != style.get())
                    replaced->archivingSetStylesheet(nullptr);
                storeIdentifiedStyle(style.get());
            }
            style->archivingSetStylesheet(this);
        }
    };
    // A sheet without its anonymous styles is refused before any style is read: styles read for
    // a sheet that then fails are still held by the unarchiver when the sheet goes, so the sheet
    // could not free styles that hold each other.
    xmlNodePtr anonymousNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "anon-styles");
    if (!anonymousNode) {
        KRULog(1, "Stylesheet %p couldn't create anonymous children.", static_cast<const void*>(this));
        raiseException(ExceptionName::Generic,
                       formatted("Stylesheet %p couldn't create identified children.", static_cast<const void*>(this)));
    }
    if (xmlNodePtr stylesNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "styles"))
        readChildren(stylesNode);
    if (kraShouldGenerateDiffableXml())
        m_anonymousStyleOrderingMap = MutableDictionary::make();
    readChildren(anonymousNode);
    const std::vector<Ref<KRSStyle>> all = orderedStyles();
    for (const Ref<KRSStyle>& style : all)
        style->archivingUpdateParent();
    for (const Ref<KRSStyle>& style : all)
        style->upgradeStyleWithUnarchiver(unarchiver, version);
    if (m_anonymousStyleOrderingMap)
        p_cleanupAnonymousStyleOrderingMap();
    m_isChangeCommunicationEnabled = true;
    return Ref<Object>::retain(this);
}

void KRSStylesheet::p_keepValueDroppedWhileReading(Ref<Object> value)
{
    bool holdsStyles = false;
    visitStylesHeldInStyleValue(value.get(), [&](KRSStyle*) { holdsStyles = true; }, true);
    if (holdsStyles)
        m_valuesDroppedWhileReading.push_back(std::move(value));
}

// ---- downgrade -----------------------------------------------------------------------------------

KRSStylesheet* KRSStylesheet::downgradeStylesheetWithArchiver(KRAXMLArchiver& archiver)
{
    Object* encoder = archiver.encoderForObject(this);
    if (!encoder)
        return nullptr;
    auto* shadow = objectCast<KRSDowngradeStylesheet>(encoder);
    KRU_ASSERT(shadow, "Bad class");
    return shadow ? static_cast<KRSStylesheet*>(shadow) : objectCast<KRSStylesheet>(encoder);
}

KRSStylesheet* KRSStylesheet::overrideDowngradeStylesheetWithArchiver(KRAXMLArchiver& archiver)
{
    if (KRSStylesheet* existing = downgradeStylesheetWithArchiver(archiver))
        return existing;
    // The parent's shadow is made first: making it shadows its children, this stylesheet among
    // them. Made the other way round, this stylesheet would be shadowed twice while its own
    // shadow looked for the parent's, and its children would inherit from and reference the
    // shadow that is not written.
    if (m_parent) {
        m_parent->overrideDowngradeStylesheetWithArchiver(archiver);
        if (KRSStylesheet* made = downgradeStylesheetWithArchiver(archiver))
            return made;
    }
    Ref<KRSDowngradeStylesheet> shadow = KRSDowngradeStylesheet::make(*this, archiver);
    archiver.setEncoder(shadow, this);
    std::vector<Ref<KRSStylesheet>> children;
    for (Object* child : *m_children)
        children.push_back(Ref<KRSStylesheet>::retain(static_cast<KRSStylesheet*>(child)));
    for (const Ref<KRSStylesheet>& child : children)
        child->overrideDowngradeStylesheetWithArchiver(archiver);
    return shadow.get();
}
