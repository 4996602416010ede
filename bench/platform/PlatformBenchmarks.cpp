// The platform's property lists beside their floors, in one binary on the same input: reading
// against libxml2's own parse and a walk over every node, which any reader on libxml2 pays;
// writing against the same bytes written by libxml2's text writer. The writing floor that
// counts, Python's plistlib on the same tree, is measured by plistlib_floor.py next to this file
// (`make bench` runs both): bench/platform/plistlib_floor.py builds the tree this file builds.

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>
#include <QString>

#include <cstring>

namespace {

constexpr int kPlistRecords = 40000;

/// A list of records as preferences and site settings hold them: a name, an integer, a real, a
/// boolean and a short array of words. Keep it in step with plistlib_floor.py.
Ref<Object> generatedTree()
{
    const Ref<MutableArray> records = MutableArray::make();
    for (int i = 0; i < kPlistRecords; ++i) {
        records->addObject(Dictionary::make({
            {"name", String::make(QStringLiteral("Item %1 & more").arg(i))},
            {"index", Number::fromInt(i)},
            {"ratio", Number::fromDouble(i * 0.25 + 0.125)},
            {"enabled", Number::fromBool(i % 2 == 0)},
            {"tags", Array::make({String::make(QStringLiteral("alpha")), String::make(QStringLiteral("beta"))})},
        }));
    }
    return Dictionary::make({{"records", records}, {"version", Number::fromInt(3)}});
}

const Ref<Object>& tree()
{
    static const Ref<Object> value = generatedTree();
    return value;
}

const QByteArray& xml()
{
    static const QByteArray bytes = PropertyList::toXmlData(tree().get());
    return bytes;
}

void BM_PlistRead_Platform(benchmark::State& state)
{
    for (auto _ : state) {
        const Ref<Object> read = PropertyList::fromData(xml());
        if (!read)
            state.SkipWithError("the list did not read");
        benchmark::DoNotOptimize(read.get());
    }
    state.SetBytesProcessed(state.iterations() * xml().size());
}

std::size_t walk(const xmlNode* node)
{
    std::size_t sum = 0;
    for (; node; node = node->next) {
        sum += node->name ? std::strlen(reinterpret_cast<const char*>(node->name)) : 0;
        if (node->content)
            sum += std::strlen(reinterpret_cast<const char*>(node->content));
        sum += walk(node->children);
    }
    return sum;
}

void BM_PlistRead_Libxml2ParseAndWalk(benchmark::State& state)
{
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(xml().constData(), int(xml().size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(walk(xmlDocGetRootElement(doc)));
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * xml().size());
}

void BM_PlistWrite_Platform(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::toXmlData(tree().get()).size());
    state.SetBytesProcessed(state.iterations() * xml().size());
}

const xmlChar* benchName(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

/// The same bytes through libxml2's text writer, from the same tree.
void writeWithTextWriter(xmlTextWriter* writer, const Object* object)
{
    if (auto* s = objectCast<const String>(object)) {
        xmlTextWriterWriteElement(writer, benchName("string"), benchName(s->string().toUtf8().constData()));
    } else if (auto* n = objectCast<const Number>(object)) {
        if (n->isBool()) {
            xmlTextWriterStartElement(writer, benchName(n->boolValue() ? "true" : "false"));
            xmlTextWriterEndElement(writer);
        } else {
            xmlTextWriterWriteElement(writer, benchName(n->isInteger() ? "integer" : "real"),
                                      benchName(n->stringValue().toLatin1().constData()));
        }
    } else if (auto* array = objectCast<const Array>(object)) {
        xmlTextWriterStartElement(writer, benchName("array"));
        for (const Ref<Object>& item : *array)
            writeWithTextWriter(writer, item.get());
        xmlTextWriterEndElement(writer);
    } else if (auto* dictionary = objectCast<const Dictionary>(object)) {
        xmlTextWriterStartElement(writer, benchName("dict"));
        for (const auto& [key, value] : *dictionary) {
            xmlTextWriterWriteElement(writer, benchName("key"), benchName(objectCast<const String>(key)->string().toUtf8().constData()));
            writeWithTextWriter(writer, value.get());
        }
        xmlTextWriterEndElement(writer);
    }
}

void BM_PlistWrite_Libxml2TextWriter(benchmark::State& state)
{
    for (auto _ : state) {
        xmlBuffer* buffer = xmlBufferCreate();
        xmlTextWriter* writer = xmlNewTextWriterMemory(buffer, 0);
        xmlTextWriterSetIndent(writer, 1);
        xmlTextWriterSetIndentString(writer, benchName("\t"));
        xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr);
        xmlTextWriterStartElement(writer, benchName("plist"));
        xmlTextWriterWriteAttribute(writer, benchName("version"), benchName("1.0"));
        writeWithTextWriter(writer, tree().get());
        xmlTextWriterEndDocument(writer);
        xmlFreeTextWriter(writer);
        benchmark::DoNotOptimize(xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
    state.SetBytesProcessed(state.iterations() * xml().size());
}

BENCHMARK(BM_PlistRead_Platform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlistRead_Libxml2ParseAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlistWrite_Platform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlistWrite_Libxml2TextWriter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
