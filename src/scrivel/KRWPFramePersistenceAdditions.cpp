// A text frame in its owner's element: the reference to its layout style and its text.

#include "KRWPFrame.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRAUIDNamespace.h"

#include "KRSStylesheet.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"

#include <libxml/tree.h>

#include <vector>

namespace {

[[maybe_unused]] const bool gFrameFactoryInstalled = [] {
    KRWPFrame::staticClass().setFactory([] { return Ref<Object>(KRWPFrame::make()); });
    return true;
}();

} // namespace

void KRWPFrame::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRWPStorage* text = storage();
    if (version >= KRA07MinimumDocumentVersion && m_layoutStyle && !m_layoutStyle->identifier().isEmpty())
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "layoutstyle", m_layoutStyle->identifier());
    xmlNodePtr textNode = CreateNSElementOrRaise(node, KeyrackNamespace, "text-storage");
    if (!text)
        return;
    // The head stands for the chain's storage; every later frame writes its part of the text as
    // a storage of its own, so a reader never takes two frames for one text.
    const Ref<Object> copiedBoxStorage = archiver.metadataForKey(QStringLiteral("KRWPSingleCopiedTextBoxStorage"));
    if (!m_previousLink || copiedBoxStorage.get() == text) {
        archiver.identifyObject(text, textNode);
        archiver.addEncodedObject(text);
    } else {
        KRAUID* uid = archiver.uidNamespace()->generateUniqueIDFromBase(text->objectClass().name());
        if (!uid || !uid->name)
            raiseException(ExceptionName::Generic, formatted("-[%@ %s]: Could not generate UID for text box storage",
                                                             objectClass().name(), "encodeWithXMLArchiver:node:version:"));
        kraxmlSetNsPropOrRaise(textNode, KRANamespace, KRAIDAttribute, uid->name);
    }
    // Each frame writes what it shows; the last one also what fits in no frame.
    Range written = range();
    if (!m_nextLink) {
        if (!m_previousLink)
            written.location = 0;
        written.length = text->length() > written.location ? text->length() - written.location : 0;
    }
    const std::vector<Range> ranges{written};
    text->encodeStorageRanges(&ranges, archiver, textNode, version, nullptr, true,
        version < KRA07MinimumDocumentVersion ? m_layoutStyle.get() : nullptr);
}

Ref<Object> KRWPFrame::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Ref<KRWPStorage> text;
    xmlNodePtr textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "text-storage");
    if (!textNode)
        textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "text-storage-ref");
    if (!textNode)
        textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "frame-text");
    if (!textNode)
        textNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "frame-text-ref");
    if (textNode) {
        text = objectCast<KRWPStorage>(unarchiver.createObjectOfClass(&KRWPStorage::staticClass(), textNode));
    } else if (Ref<KRWPStorage> oldest = objectCast<KRWPStorage>(KRWPStorage::staticClass().createInstance())) {
        // The oldest form: the owner's element was the storage's.
        text = objectCast<KRWPStorage>(oldest->initWithXMLUnarchiver(unarchiver, node, version));
    }
    if (!text)
        return nullptr;
    if (text->wpKind() < KRWPStorageKindTextBox || text->wpKind() > KRWPStorageKindCell)
        KRU_FAIL("KRWPFrame's body element kind is %d instead of kTextBox, kNote, or kCell\n", text->wpKind());

    KRSStylesheet* stylesheet = text->stylesheet();
    KRWPLayoutStyle* layout = nullptr;
    const QString name = kraxmlNSStringAnyNsPropDefault(node, "layoutstyle", QString());
    if (!name.isEmpty()) {
        layout = stylesheet ? dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(name)) : nullptr;
        if (!layout)
            KRULog(1, "Unable to find layout style \"%@\" while unarchiving text", name);
    }
    if (!layout) {
        KRULog(10, "Couldn't find layoutStyle, using default");
        layout = stylesheet ? dynamic_cast<KRWPLayoutStyle*>(stylesheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()))
                            : nullptr;
    }

    if (!text->controller())
        KRWPController::create(text.get());
    pHoldStorage(text.get());
    m_ownedLayoutManager = pCreateLayoutManager(text.get());
    m_layoutManager = m_ownedLayoutManager.get();
    pTakeLayoutStyle(layout);
    pBecomeChainDelegate();
    privateSetUpContainers();
    setAutoSizeFlags(3);
    setDisableLayout(true);
    return Ref<Object>::retain(this);
}
