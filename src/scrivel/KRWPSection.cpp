#include "KRWPSection.h"

#include "KRWPBundle.h"
#include "KRWPController.h"
#include "KRWPLayoutSupport.h"
#include "KRWPMargins.h"
#include "KRWPPrintInfo.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"
#include "KRWPStylesheetHost.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPUndoController.h"
#include "KRWPlibxmlUtils.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(KRWPSection, Object)

const QString kKRWPSectionNameChangedNotification = QStringLiteral("kKRWPSectionNameChangedNotification");
const QString kKRWPDidAddSectionToStorage = QStringLiteral("kKRWPDidAddSectionToStorage");
const QString kKRWPDidRemoveSectionFromStorage = QStringLiteral("kKRWPDidRemoveSectionFromStorage");

namespace {

constexpr Size kDefaultPageSize{612, 792};

const KRWPPrintInfo* printInfoOf(const KRWPSectionStyle* style)
{
    return style ? dynamic_cast<const KRWPPrintInfo*>(style->printInfo()) : nullptr;
}

/// The undo of a rename sends the section this message with the old name and the controller.
const Selector& undoableSetNameSelector()
{
    static const Selector selector("undoableSetName:");
    return selector;
}

void registerSectionMethods()
{
    static const bool registered = [] {
        KRWPSection::staticClass().addMethod(undoableSetNameSelector(), [](Object& target, const Arguments& a) {
            const Array* pair = a.empty() ? nullptr : objectCast<const Array>(a[0].get());
            if (!pair || pair->count() < 2)
                return Ref<Object>();
            const Ref<const String> name = objectCast<const String>(pair->objectAtIndex(0));
            const Ref<KRWPController> controller = objectCast<KRWPController>(pair->objectAtIndex(1));
            if (name)
                static_cast<KRWPSection&>(target).undoableSetName(name->string(), controller.get());
            return Ref<Object>();
        });
        return true;
    }();
    (void)registered;
}

} // namespace

Ref<KRWPSection> KRWPSection::create(const QString& name, KRWPSectionStyle* style)
{
    return create(name, style, false);
}

Ref<KRWPSection> KRWPSection::create(const QString& name, KRWPSectionStyle* style, bool duplicateStyle)
{
    registerSectionMethods();
    auto section = Ref<KRWPSection>::adopt(new KRWPSection);
    section->m_didDuplicateSectionStyle = duplicateStyle;
    Ref<KRWPSectionStyle> theStyle = Ref<KRWPSectionStyle>::retain(style);
    if (duplicateStyle && style)
        theStyle = style->copyWithHeadersAndFooters(true);
    section->m_style = theStyle;
    section->m_name = name;
    return section;
}

KRWPSection::~KRWPSection() = default;

void KRWPSection::setName(const QString& name)
{
    // Names are values here: the same name is no change.
    if (name == m_name)
        return;
    m_name = name;
    NotificationCenter::defaultCenter().postNotificationName(kKRWPSectionNameChangedNotification, this);
}

void KRWPSection::undoableSetName(const QString& name, KRWPController* controller)
{
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    if (storage && storage->sectionWithName(name))
        KRU_FAIL("Section names must be unique");
    if (controller) {
        KRUTextServices* services = controller->services();
        if (UndoManager* manager = services ? services->undoManager() : nullptr) {
            Ref<Array> inverse = Array::make({String::make(m_name), Ref<Object>::retain(controller)});
            manager->registerUndo(this, undoableSetNameSelector(), inverse);
            const Ref<Bundle> bundle = KRWPBundle();
            const QString title = bundle ? bundle->localizedString(QStringLiteral("Section Rename"),
                                                                   QStringLiteral("Section Rename"))
                                         : QStringLiteral("Section Rename");
            manager->setActionName(title);
        }
    }
    setName(name);
}

void KRWPSection::setSectionStyle(KRWPSectionStyle* style)
{
    m_style = Ref<KRWPSectionStyle>::retain(style);
}

void KRWPSection::incrementUsageCount()
{
    KRWPUsageCountedObject::incrementUsageCount();
    if (m_style)
        m_style->incrementUsageCount();
}

void KRWPSection::decrementUsageCount()
{
    KRWPUsageCountedObject::decrementUsageCount();
    if (m_style)
        m_style->decrementUsageCount();
}

Size KRWPSection::pageSize() const
{
    const KRWPPrintInfo* info = printInfoOf(m_style.get());
    return info ? info->pageSize() : kDefaultPageSize;
}

Ref<KRWPMargins> KRWPSection::margins() const
{
    const KRWPPrintInfo* info = printInfoOf(m_style.get());
    KRWPMargins* margins = info ? info->pageMargins() : nullptr;
    return margins ? Ref<KRWPMargins>::retain(margins) : KRWPMargins::margins();
}

float KRWPSection::bodyWidth() const
{
    const Ref<KRWPMargins> m = margins();
    return pageSize().width - (m->leftInsetForPage(1) + m->rightInsetForPage(1));
}

Rect KRWPSection::bodyRect() const
{
    const Ref<KRWPMargins> m = margins();
    const Size size = pageSize();
    const float left = m->leftInsetForPage(1);
    const float right = m->rightInsetForPage(1);
    return Rect::makeXYWH(left, m->topInset(), size.width - left - right,
                          size.height - m->topInset() - m->bottomInset());
}

int KRWPSection::startKind() const
{
    return KRWPLayoutSupport::runIntProperty(m_style.get(), KRWPStartKindProperty());
}

void KRWPSection::setStartKind(int kind)
{
    if (m_style)
        m_style->setValue(Number::fromInt(kind), KRWPStartKindProperty());
}

namespace {

bool styleFlag(const KRWPSectionStyle* style, const QString& key)
{
    if (!style)
        return false;
    const Ref<Object> value = style->valueForProperty(key);
    const Number* number = objectCast<const Number>(value.get());
    return number && number->boolValue();
}

} // namespace

bool KRWPSection::inheritFromPrevious() const
{
    return styleFlag(m_style.get(), KRWPInheritPreviousHeadersAndFootersProperty());
}

bool KRWPSection::differentFirstPageHeaders() const
{
    return styleFlag(m_style.get(), KRWPPageMasterFirstPageDifferentProperty());
}

bool KRWPSection::differentLeftAndRightHeaders() const
{
    return styleFlag(m_style.get(), KRWPPageMasterLeftRightPagesDifferentProperty());
}

KRWPStorage* KRWPSection::headerForIndex(unsigned index) const
{
    if (!m_style)
        return nullptr;
    if (KRWPStorage* header = m_style->headerOrFooterForIndex(index))
        return header;
    KRSStylesheet* sheet = m_style->stylesheet();
    if (!sheet) {
        KRU_FAIL("Section style has nil stylesheet");
        return nullptr;
    }
    auto* fallback =
        dynamic_cast<KRWPSectionStyle*>(sheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier()));
    return fallback && fallback != m_style.get() ? fallback->headerOrFooterForIndex(index) : nullptr;
}

bool KRWPSection::ownsHeader(const Object* header) const
{
    if (!header)
        return false;
    for (unsigned index : {0u, 2u, 4u, 1u, 3u, 5u}) {
        if (static_cast<const Object*>(headerForIndex(index)) == header)
            return true;
    }
    return false;
}

void KRWPSection::copySectionMasterDrawablesFromSection(const KRWPSection* other)
{
    if (!other || !m_style)
        return;
    if (KRWPStylesheetHost* host = m_style->stylesheetHost())
        host->copySectionMasterDrawables(other->sectionStyle(), m_style.get());
}

void KRWPSection::wasRemovedFromStorage(KRWPStorage* storage)
{
    KRWPController* controller = storage ? storage->controller() : nullptr;
    if (KRWPUndoController* undo = controller ? controller->undoController() : nullptr)
        undo->terminateCoalescing();
}

void KRWPSection::endedEditingWithMark(int mark, KRWPStorage* storage)
{
    if (!storage || storage->wpKind() != KRWPStorageKindBody || storage->isInUndo())
        return;
    KRWPController* controller = storage->controller();
    KRWPUndoController* undo = controller ? controller->undoController() : nullptr;
    if (undo && undo->isInUndoRedo())
        return;
    KRUTextServices* services = controller ? controller->services() : nullptr;
    const KRUUndoManager* manager = services ? services->undoManager() : nullptr;
    if (manager && manager->isUndoingOrRedoing())
        return;
    Ref<Dictionary> info = Dictionary::make({{kKRWPNotificationUserInfoSectionKey(), Ref<Object>::retain(this)}});
    NotificationCenter::defaultCenter().postNotificationName(
        mark < 0 ? kKRWPDidRemoveSectionFromStorage : kKRWPDidAddSectionToStorage, storage, info);
}

Ref<Object> KRWPSection::copy() const
{
    Ref<KRWPSection> section = create(m_name, m_style.get(), true);
    section->copySectionMasterDrawablesFromSection(this);
    return section;
}

QString KRWPSection::description() const
{
    return QStringLiteral("Name: %1, SectionStyle: %2\n").arg(m_name, m_style ? m_style->description() : QStringLiteral("(null)"));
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
    if (!sectionStyle) {
        KRULog(1, "Unable to find section style \"%@\"", styleId);
        return nullptr;
    }
    return create(name, sectionStyle, false);
}

void KRWPSection::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node) const
{
    SetStringValueOfNSAttributeOrRaise(node, node->ns, "name", m_name);
    if (m_style)
        KRWPStyleArchiveForWP(*m_style, archiver, node, "style");
}
