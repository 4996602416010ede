#include "KRAppTextBoxChainArchive.h"

#include "KRAppArchivingSetup.h"
#include "KRAppShapeInfo.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRWPFrame.h"
#include "KRWPStorage.h"

#include "KRDGroupInfo.h"

#include "KRUMutableRetainedPointerSet.h"

#include "Exception.h"
#include "UndoManager.h"
#include "MutableArray.h"
#include "Set.h"

#include <libxml/tree.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

TV_DEFINE_CLASS(KRAppTextBoxChainArchive, Object)

KRAppTextBoxChainArchive::KRAppTextBoxChainArchive() : mTextBoxes(MutableArray::make()) {}

Ref<MutableArray> KRAppTextBoxChainArchive::textBoxChainArchivesForDrawables(const Set& drawables)
{
    Ref<MutableArray> archives = MutableArray::make();
    const Ref<Array> flattened = KRDGroupInfo::flattenGroupsInObjects(*drawables.allObjects());
    // Made at the first chain only: no shape links here, so a save gathers none.
    Ref<KRUMutableRetainedPointerSet> members;
    std::unordered_set<const KRAppShapeInfo*> heads;
    for (const Ref<Object>& object : flattened->objects()) {
        auto* shape = objectCast<KRAppShapeInfo>(object.get());
        if (!shape || !shape->isLinkable())
            continue;
        KRAppShapeInfo* head = shape->headLinkedShape();
        if (!head || !heads.insert(head).second)
            continue;
        if (!members)
            members = KRUMutableRetainedPointerSet::fromArray(*flattened);
        archives->addObject(initWithHeadTextBox(head, *members));
    }
    return archives;
}

Ref<KRAppTextBoxChainArchive> KRAppTextBoxChainArchive::initWithHeadTextBox(KRAppShapeInfo* head, const Set& selected)
{
    if (!head)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("must have a head textbox"));
    if (!head->isLinkable())
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("head textbox must be linkable"));
    if (head->previousLinkedShape())
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("head textbox must not have a previous link"));
    if (head->headLinkedShape() != head)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("head textbox must be its own head"));
    if (selected.count() == 0)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("must have some selected textboxes"));
    Ref<KRAppTextBoxChainArchive> archive = Ref<KRAppTextBoxChainArchive>::adopt(new KRAppTextBoxChainArchive);
    for (KRAppShapeInfo* box = head; box; box = box->nextLinkedShape()) {
        if (selected.containsObject(box))
            archive->mTextBoxes->addObject(Ref<KRAppShapeInfo>::retain(box));
    }
    return archive;
}

Ref<KRAppTextBoxChainArchive> KRAppTextBoxChainArchive::createWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver,
                                                                              xmlNodePtr node, KRSStylesheet* stylesheet)
{
    // The boxes bring their styles with them; the stylesheet is not needed to read the chain.
    Q_UNUSED(stylesheet);
    std::vector<std::pair<std::int32_t, Ref<KRAppShapeInfo>>> boxes;
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !child->name || !*child->name)
            continue;
        const Ref<KRAppShapeInfo> box
            = objectCast<KRAppShapeInfo>(unarchiver.createObjectOfClass(&KRAppShapeInfo::staticClass(), child));
        if (!box)
            continue;
        std::int32_t order = -1;
        kraxmlGetLongAnyNsProp(child, "order", &order);
        boxes.emplace_back(order, box);
    }
    if (boxes.empty())
        return nullptr;
    std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Ref<KRAppTextBoxChainArchive> archive = Ref<KRAppTextBoxChainArchive>::adopt(new KRAppTextBoxChainArchive);
    for (const auto& entry : boxes)
        archive->mTextBoxes->addObject(entry.second);
    return archive;
}

KRWPStorage* KRAppTextBoxChainArchive::headStorage() const
{
    const auto* first = mTextBoxes->count() ? objectCast<KRAppShapeInfo>(mTextBoxes->objectAtIndex(0)).get() : nullptr;
    return first ? first->textStorage() : nullptr;
}

Ref<MutableArray> KRAppTextBoxChainArchive::arrayOfStorages() const
{
    Ref<MutableArray> storages = MutableArray::make();
    for (const Ref<Object>& object : mTextBoxes->objects()) {
        const auto* box = objectCast<KRAppShapeInfo>(object.get());
        if (KRWPStorage* storage = box ? box->textStorage() : nullptr)
            storages->addObject(Ref<KRWPStorage>::retain(storage));
    }
    return storages;
}

void KRAppTextBoxChainArchive::applyAfterUnarchiving()
{
    if (mTextBoxes->count() == 0)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("should have one or more text boxes"));
    auto* first = objectCast<KRAppShapeInfo>(mTextBoxes->objectAtIndex(0).get());
    // Joining the boxes a page was read with is no step of the user's to undo.
    UndoManager* undo = first ? first->undoManager() : nullptr;
    if (undo)
        undo->disableUndoRegistration();
    KRAppShapeInfo* previous = first;
    for (std::uint32_t index = 1; index < mTextBoxes->count(); ++index) {
        auto* box = objectCast<KRAppShapeInfo>(mTextBoxes->objectAtIndex(index).get());
        // A damaged archive may name a box twice; linking it again would close the chain into a
        // circle.
        if (!box || !previous || box->isInSameChainAsShape(previous))
            continue;
        try {
            previous->linkToShape(box, false, true, true);
        } catch (...) {
            if (undo)
                undo->enableUndoRegistration();
            throw;
        }
        previous = box;
    }
    if (undo)
        undo->enableUndoRegistration();
    if (KRWPFrame* frame = first ? first->textFrame() : nullptr)
        frame->layoutAllLinkedFramesWithFlags(1);
}

void KRAppTextBoxChainArchive::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    xmlNsPtr ns = KRAppAttributeNamespaceForVersion(version);
    std::int32_t order = 0;
    for (const Ref<Object>& box : mTextBoxes->objects()) {
        if (!kraxmlHasNameForClass(box->objectClass()))
            continue;
        xmlNodePtr child
            = archiver.encodeObjectAsChildOf(box.get(), node, kraxmlNameForClass(box->objectClass()), KeyrackNamespace);
        if (child)
            kraxmlSetLongNsPropOrRaise(child, ns, "order", order);
        ++order;
    }
}

Ref<Object> KRAppTextBoxChainArchive::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                            KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(node);
    Q_UNUSED(version);
    raiseException(ExceptionName::InternalInconsistency,
                   QStringLiteral("Don't call this method, call the version with a stylesheet instead"));
}
