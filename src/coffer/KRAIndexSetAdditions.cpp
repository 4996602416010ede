#include "KRAIndexSetAdditions.h"

#include "KRACommon.h"
#include "KRAMutableStringAdditions.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"
#include "KRArchivingUtils.h"

#include "Array.h"
#include "MutableIndexSet.h"
#include "MutableSet.h"
#include "Number.h"

#include <libxml/tree.h>

#include <cstdlib>

namespace {

void encodeIndexSet(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& indexes = static_cast<IndexSet&>(self);
    if (indexes.isEmpty())
        return;
    // The stored ranges are already the maximal runs of consecutive indexes.
    QString text;
    for (const Range& range : indexes.ranges())
        p_kruAppendRange(text, range);
    xmlNodePtr child = kraAddChild(node, KRANamespace, "index-set");
    const QByteArray utf8 = text.toUtf8();
    xmlNodeAddContent(child, BAD_CAST utf8.constData());
}

/// Indexes at or past Range::NotFound cannot be held; a document that names them is damaged, and
/// its reading stops there rather than failing the whole set.
constexpr unsigned long long kLastIndex = Range::NotFound - 1;

void readIndexes(const char* text, MutableIndexSet& indexes)
{
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        const unsigned long long first = std::strtoull(p, &end, 0);
        if (end == p)
            return;
        p = end;
        if (first > kLastIndex)
            return;
        if (*p == '-') {
            // The reading goes on after the "-" even when no second number follows it.
            const unsigned long long last = std::strtoull(p + 1, &end, 0);
            p = end;
            if (first < last) {
                const unsigned long long clipped = last > kLastIndex ? kLastIndex : last;
                indexes.addIndexesInRange(Range::makeFirstLast(std::uint32_t(first), std::uint32_t(clipped)));
            } else {
                indexes.addIndex(std::uint32_t(first));
            }
        } else {
            indexes.addIndex(std::uint32_t(first));
        }
        if (*p)
            ++p;
    }
}

Ref<Object> initIndexSet(Object& self, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    Ref<MutableIndexSet> indexes = MutableIndexSet::make();
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KRANamespace, "index-set")) {
        if (xmlChar* content = xmlNodeGetContent(child)) {
            readIndexes(reinterpret_cast<const char*>(content), *indexes);
            xmlFree(content);
        }
    }
    if (objectCast<MutableIndexSet>(&self))
        return indexes;
    return indexes->copy();
}

} // namespace

Ref<MutableSet> setOfNSNumbers(const IndexSet& indexes)
{
    Ref<MutableSet> numbers = MutableSet::make();
    for (std::uint32_t index : indexes)
        numbers->addObject(Number::fromUnsignedInt(index));
    return numbers;
}

Ref<MutableIndexSet> indexSetFromSetOfNSNumbers(const Object& numbers)
{
    Ref<MutableIndexSet> indexes = MutableIndexSet::make();
    auto add = [&](const Object* member) {
        if (auto* number = objectCast<const Number>(member)) {
            const std::uint32_t index = number->unsignedIntValue();
            if (index < Range::NotFound)
                indexes->addIndex(index);
        }
    };
    if (auto* set = objectCast<const Set>(&numbers)) {
        for (Object* member : *set)
            add(member);
    } else if (auto* array = objectCast<const Array>(&numbers)) {
        for (const Ref<Object>& member : *array)
            add(member.get());
    }
    return indexes;
}

void kraRegisterIndexSetCoding()
{
    kra_values::registerCoding(IndexSet::staticClass(), encodeIndexSet, initIndexSet,
                               [] { return Ref<Object>(IndexSet::make()); });
    kra_values::registerCoding(MutableIndexSet::staticClass(), encodeIndexSet, initIndexSet,
                               [] { return Ref<Object>(MutableIndexSet::make()); });
}
