// The archive beside its floors, in one binary on the same graph: 100,000 small leaves under one
// group, each with an identifier, a title and a count, as a page's shapes are written.
// - write: our archiver and serialiser against the same bytes from libxml2's text writer, and
//   against libxml2 building the same tree and saving it with its own writer;
// - serialise: our serialiser against libxml2's on one finished tree;
// - read: our unarchiver against a plain walk over the parsed tree that makes the same objects
//   from the same attributes.
// The figures count only when a pair is compared; `make bench` interleaves the pairs.

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include "Object.h"

#include "SingleRun.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

class BenchLeaf : public Object, public KRAXMLCoding {
    TV_OBJECT(BenchLeaf)
public:
    static Ref<BenchLeaf> make(const QString& title, int count)
    {
        Ref<BenchLeaf> leaf = Ref<BenchLeaf>::adopt(new BenchLeaf);
        leaf->title = title;
        leaf->count = count;
        return leaf;
    }

    QString title;
    std::int32_t count = 0;

    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion) override
    {
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "title", title);
        kraxmlSetLongNsPropDefaultOrRaise(node, KeyrackNamespace, "count", count, 0);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) override
    {
        kraxmlGetNSStringNsProp(node, KeyrackNamespace, "title", &title);
        count = kraxmlLongNsPropDefault(node, KeyrackNamespace, "count", 0);
        return Ref<Object>::retain(this);
    }

protected:
    BenchLeaf() = default;
    ~BenchLeaf() override = default;
};

class BenchGroup : public Object, public KRAXMLCoding {
    TV_OBJECT(BenchGroup)
public:
    static Ref<BenchGroup> make() { return Ref<BenchGroup>::adopt(new BenchGroup); }

    std::vector<Ref<Object>> leaves;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion) override
    {
        for (const Ref<Object>& leaf : leaves)
            archiver.encodeObjectAsChildOf(leaf.get(), node, KeyrackNamespace);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion) override
    {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                if (Ref<Object> leaf = unarchiver.createObjectFromNode(child))
                    leaves.push_back(std::move(leaf));
            }
        }
        return Ref<Object>::retain(this);
    }

protected:
    BenchGroup() = default;
    ~BenchGroup() override = default;
};

TV_DEFINE_CLASS(BenchLeaf, Object)
TV_DEFINE_CLASS(BenchGroup, Object)

void ensureBenchArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        BenchLeaf::staticClass().setFactory([] { return Ref<Object>(BenchLeaf::make(QString(), 0)); });
        BenchGroup::staticClass().setFactory([] { return Ref<Object>(BenchGroup::make()); });
        kraxmlRegisterClassNamePair(BenchLeaf::staticClass(), "leaf");
        kraxmlRegisterClassNamePair(BenchGroup::staticClass(), "group");
    });
}

constexpr int kLeaves = 100000;

Ref<BenchGroup> generatedGraph(int leaves)
{
    Ref<BenchGroup> group = BenchGroup::make();
    group->leaves.reserve(std::size_t(leaves));
    for (int i = 0; i < leaves; ++i)
        group->leaves.push_back(BenchLeaf::make(QStringLiteral("Shape %1").arg(i), i % 1000 + 1));
    return group;
}

const Ref<BenchGroup>& graph()
{
    static const Ref<BenchGroup> value = [] {
        ensureBenchArchiving();
        return generatedGraph(kLeaves);
    }();
    return value;
}

QByteArray dump(xmlDocPtr doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(doc, &text, &size, true);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

QByteArray archiveWithCoffer(BenchGroup* root)
{
    const Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
    return dump(archiver->xmlDocument());
}

const QByteArray& archived()
{
    static const QByteArray bytes = archiveWithCoffer(graph().get());
    return bytes;
}

void BM_ArchiveWrite_Coffer(benchmark::State& state)
{
    BenchGroup* root = graph().get();
    for (auto _ : state)
        benchmark::DoNotOptimize(archiveWithCoffer(root).size());
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

/// The root element as the archiver writes it: its namespaces and the version attributes taken
/// from the archive itself, so that both floors write the same bytes.
struct RootShape {
    std::vector<std::pair<QByteArray, QByteArray>> namespaces; // prefix, URI
    std::vector<std::pair<QByteArray, QByteArray>> attributes; // qualified name, value
};

RootShape rootShapeOf(const QByteArray& archive)
{
    xmlDocPtr doc = xmlReadMemory(archive.constData(), int(archive.size()), nullptr, nullptr, 0);
    RootShape shape;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    for (xmlNsPtr ns = root->nsDef; ns; ns = ns->next)
        shape.namespaces.emplace_back(reinterpret_cast<const char*>(ns->prefix), reinterpret_cast<const char*>(ns->href));
    for (xmlAttrPtr attribute = root->properties; attribute; attribute = attribute->next) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
        QByteArray name = reinterpret_cast<const char*>(attribute->name);
        if (attribute->ns && attribute->ns->prefix)
            name = QByteArray(reinterpret_cast<const char*>(attribute->ns->prefix)) + ':' + name;
        shape.attributes.emplace_back(name, reinterpret_cast<const char*>(value));
        xmlFree(value);
    }
    xmlFreeDoc(doc);
    return shape;
}

RootShape rootShape()
{
    return rootShapeOf(archived());
}

const xmlChar* u8(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

/// libxml2 building the tree the archiver builds, identifiers and all, then saving it itself.
QByteArray archiveWithLibxml2Tree(const BenchGroup& root, const RootShape& shape)
{
    xmlDocPtr doc = xmlNewDoc(u8("1.0"));
    xmlNodePtr element = xmlNewNode(nullptr, u8("document"));
    xmlDocSetRootElement(doc, element);
    xmlNsPtr kra = nullptr;
    xmlNsPtr kr = nullptr;
    for (const auto& [prefix, uri] : shape.namespaces) {
        xmlNsPtr ns = xmlNewNs(element, u8(uri.constData()), u8(prefix.constData()));
        if (prefix == "kra")
            kra = ns;
        if (prefix == "kr")
            kr = ns;
    }
    xmlSetNs(element, kr);
    for (const auto& [name, value] : shape.attributes) {
        const qsizetype colon = name.indexOf(':');
        xmlNsPtr ns = colon < 0 ? nullptr : xmlSearchNs(doc, element, u8(name.left(colon).constData()));
        xmlNewNsProp(element, ns, u8(name.mid(colon + 1).constData()), u8(value.constData()));
    }
    char identifier[48];
    char count[16];
    int serial = 0;
    for (const Ref<Object>& object : root.leaves) {
        const auto& leaf = static_cast<const BenchLeaf&>(*object);
        xmlNodePtr node = xmlNewChild(element, kr, u8("leaf"), nullptr);
        std::snprintf(identifier, sizeof identifier, "%.32s-%u", "BenchLeaf", unsigned(serial++));
        xmlNewNsProp(node, kra, u8("ID"), u8(identifier));
        xmlNewNsProp(node, kr, u8("title"), u8(leaf.title.toUtf8().constData()));
        std::snprintf(count, sizeof count, "%d", int(leaf.count));
        xmlNewNsProp(node, kr, u8("count"), u8(count));
    }
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(doc, &text, &size, 1);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    xmlFreeDoc(doc);
    return result;
}

/// The same bytes straight from libxml2's text writer: no tree at all.
QByteArray archiveWithTextWriter(const BenchGroup& root, const RootShape& shape)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, u8("  "));
    xmlTextWriterStartDocument(writer, "1.0", nullptr, nullptr);
    xmlTextWriterStartElement(writer, u8("kr:document"));
    for (const auto& [prefix, uri] : shape.namespaces)
        xmlTextWriterWriteAttribute(writer, u8(("xmlns:" + prefix).constData()), u8(uri.constData()));
    for (const auto& [name, value] : shape.attributes)
        xmlTextWriterWriteAttribute(writer, u8(name.constData()), u8(value.constData()));
    char identifier[48];
    int serial = 0;
    for (const Ref<Object>& object : root.leaves) {
        const auto& leaf = static_cast<const BenchLeaf&>(*object);
        xmlTextWriterStartElement(writer, u8("kr:leaf"));
        std::snprintf(identifier, sizeof identifier, "%.32s-%u", "BenchLeaf", unsigned(serial++));
        xmlTextWriterWriteAttribute(writer, u8("kra:ID"), u8(identifier));
        xmlTextWriterWriteAttribute(writer, u8("kr:title"), u8(leaf.title.toUtf8().constData()));
        xmlTextWriterWriteFormatAttribute(writer, u8("kr:count"), "%d", int(leaf.count));
        xmlTextWriterEndElement(writer);
    }
    xmlTextWriterEndDocument(writer);
    xmlFreeTextWriter(writer);
    QByteArray result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

void BM_ArchiveWrite_Libxml2Tree(benchmark::State& state)
{
    const RootShape shape = rootShape();
    if (archiveWithLibxml2Tree(*graph(), shape) != archived())
        state.SkipWithError("libxml2's tree writer does not write the archiver's bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(archiveWithLibxml2Tree(*graph(), shape).size());
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

void BM_ArchiveWrite_Libxml2TextWriter(benchmark::State& state)
{
    const RootShape shape = rootShape();
    if (archiveWithTextWriter(*graph(), shape) != archived())
        state.SkipWithError("libxml2's text writer does not write the archiver's bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(archiveWithTextWriter(*graph(), shape).size());
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

struct ParsedArchive {
    xmlDocPtr doc = xmlReadMemory(archived().constData(), int(archived().size()), nullptr, nullptr, XML_PARSE_NONET);
    ~ParsedArchive() { xmlFreeDoc(doc); }
};

void BM_Serialize_Coffer(benchmark::State& state)
{
    const ParsedArchive parsed;
    for (auto _ : state)
        benchmark::DoNotOptimize(dump(parsed.doc).size());
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

void BM_Serialize_Libxml2(benchmark::State& state)
{
    const ParsedArchive parsed;
    for (auto _ : state) {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemory(parsed.doc, &text, &size, 1);
        xmlFree(text);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

void BM_Unarchive_Coffer(benchmark::State& state)
{
    const ParsedArchive parsed;
    for (auto _ : state) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), parsed.doc);
        const Ref<Object> root = unarchiver->createObjectOfClass(&BenchGroup::staticClass(), unarchiver->rootNode());
        if (!root || objectCast<BenchGroup>(root)->leaves.size() != std::size_t(kLeaves))
            state.SkipWithError("the archive did not read");
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

/// The least a reader of the tree does: the same objects from the same attributes, each
/// identifier kept in a table so that references could find it.
void BM_Unarchive_PlainWalk(benchmark::State& state)
{
    const ParsedArchive parsed;
    for (auto _ : state) {
        xmlNodePtr rootNode = xmlDocGetRootElement(parsed.doc);
        Ref<BenchGroup> root = BenchGroup::make();
        std::unordered_map<std::string, Object*> identifiers;
        for (xmlNodePtr child = rootNode->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            xmlChar* id = xmlGetNsProp(child, u8("ID"), u8(KRANamespaceURI));
            xmlChar* title = xmlGetNsProp(child, u8("title"), u8(KeyrackNamespaceURI));
            xmlChar* count = xmlGetNsProp(child, u8("count"), u8(KeyrackNamespaceURI));
            Ref<BenchLeaf> leaf = BenchLeaf::make(QString::fromUtf8(reinterpret_cast<const char*>(title)),
                                                  count ? std::atoi(reinterpret_cast<const char*>(count)) : 0);
            identifiers.emplace(reinterpret_cast<const char*>(id), leaf.get());
            root->leaves.push_back(std::move(leaf));
            xmlFree(id);
            xmlFree(title);
            xmlFree(count);
        }
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * kLeaves);
}

BENCHMARK(BM_ArchiveWrite_Coffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWrite_Libxml2Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWrite_Libxml2TextWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_Coffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize_Libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unarchive_Coffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unarchive_PlainWalk)->Unit(benchmark::kMillisecond);

/// A whole page's worth of leaves, written once in a process of its own: the peak memory of the
/// archiver's tree against the text writer's, which holds only the bytes.
constexpr int kPeakLeaves = 1000000;

Ref<BenchGroup> peakGraph;

void preparePeakGraph()
{
    ensureBenchArchiving();
    peakGraph = generatedGraph(kPeakLeaves);
}

const std::map<std::string, bench::SingleRunTask> singleRunTasks = {
    {"archive-1m-coffer", {preparePeakGraph, [] { benchmark::DoNotOptimize(archiveWithCoffer(peakGraph.get()).size()); }}},
    {"archive-1m-textwriter",
     {preparePeakGraph,
      [] {
          // The root's namespaces and versions from a one-leaf archive, so the archiver's own
          // peak stays out of this process.
          const Ref<BenchGroup> one = generatedGraph(1);
          const RootShape shape = rootShapeOf(archiveWithCoffer(one.get()));
          benchmark::DoNotOptimize(archiveWithTextWriter(*peakGraph, shape).size());
      }}},
};

} // namespace

TOLVANE_BENCHMARK_MAIN_WITH_SINGLE_RUNS(singleRunTasks)
