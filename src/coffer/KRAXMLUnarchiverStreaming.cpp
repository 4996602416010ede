// The unarchiver's side of the streaming parse: taking the providers a parse left on the
// document, reopening the index where a skipped element lies, reading skipped children into the
// tree, and the identifiers of a child being read again.

#include "KRAXMLUnarchiver.h"

#include "KRAChildUnarchiveProviderPool.h"
#include "KRANodeCopyingChildUnarchiveHandler.h"
#include "KRAStreamingChildUnarchiveProvider.h"
#include "KRAStreamingParse.h"
#include "KRAXMLAttributes.h"
#include "KRAInternal.h"
#include "KRACommon.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUDataRepresentation.h"

#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"

#include <libxml/tree.h>

#include <QFile>

#include <zlib.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

struct KRAXMLUnarchiver::StreamingState {
    Ref<MutableArray> providers;
    std::unordered_set<const void*> liveProviders;

    // Where the index came from, to read it again.
    QByteArray indexFilePath;
    gzFile gzipIndex = nullptr;
    Ref<KRUDataRepresentation> indexEntry;
    QString encryptedIndexPath;
    Ref<KRUCryptoKey> encryptedIndexKey;
    bool encryptedIndexInflates = false;
    Ref<KRUBufferedInputStreamProtocol> lastStream;

    xmlNodePtr temporaryNode = nullptr;
    std::unique_ptr<std::unordered_map<std::string, xmlNodePtr>> temporaryIDs;

    StreamingState() = default;
    StreamingState(const StreamingState&) = delete;
    StreamingState& operator=(const StreamingState&) = delete;
    ~StreamingState()
    {
        if (gzipIndex)
            gzclose(gzipIndex);
        if (lastStream)
            lastStream->close();
    }
};

namespace {

int kraGzipStreamingRead(void* context, char* buffer, int length)
{
    if (length <= 0)
        return 0;
    return gzread(static_cast<gzFile>(context), buffer, unsigned(length));
}

[[noreturn]] void raiseNoStreamingInput()
{
    raiseException(ExceptionName::Generic, QStringLiteral("No streaming input context available"));
}

/// Moves a stream forward to the offset: by seeking when it can, else by reading and dropping.
void advanceStreamingStream(KRUBufferedInputStreamProtocol& stream, std::uint64_t offset)
{
    if (stream.canSeek()) {
        stream.seekToOffset(std::int64_t(offset));
        return;
    }
    while (std::uint64_t(stream.offset()) < offset) {
        const std::uint64_t left = offset - std::uint64_t(stream.offset());
        const std::uint8_t* skipped = nullptr;
        if (stream.readToOwnBuffer(&skipped, std::uint32_t(std::min<std::uint64_t>(left, UINT32_MAX))) == 0)
            break;
    }
}

} // namespace

KRAXMLUnarchiver::StreamingState& KRAXMLUnarchiver::streamingState()
{
    if (!m_streaming)
        m_streaming = std::make_shared<StreamingState>();
    return *m_streaming;
}

void KRAXMLUnarchiver::takeStreamingProviders(xmlDocPtr document)
{
    Ref<MutableArray> providers = KRAChildUnarchiveProviderPool::giveMeOwnershipOfProvidersFromDocument(document);
    if (!providers && !m_streaming)
        return;
    StreamingState& state = streamingState();
    state.providers = std::move(providers);
    state.liveProviders.clear();
    if (!state.providers)
        return;
    for (const Ref<Object>& provider : *state.providers)
        state.liveProviders.insert(static_cast<KRAStreamingChildUnarchiveProvider*>(provider.get()));
}

KRAChildUnarchiveProvider* KRAXMLUnarchiver::streamingProviderForNode(xmlNodePtr node) const
{
    // Only a provider this unarchiver took counts: the private field of other documents' elements
    // may hold something else (an archiver's encode providers).
    if (!m_streaming || !node || node->type != XML_ELEMENT_NODE || !node->_private
        || !m_streaming->liveProviders.count(node->_private))
        return nullptr;
    return static_cast<KRAStreamingChildUnarchiveProvider*>(node->_private);
}

void KRAXMLUnarchiver::clearStreamingProvider(xmlNodePtr node)
{
    if (!streamingProviderForNode(node))
        return;
    m_streaming->liveProviders.erase(node->_private);
    node->_private = nullptr;
}

std::size_t KRAXMLUnarchiver::streamingProviderCount() const
{
    return m_streaming ? m_streaming->liveProviders.size() : 0;
}

void KRAXMLUnarchiver::resolveStreaming()
{
    // The children copied in are walked into as well, though a streamed element inside another
    // one was built whole with it.
    kraxml_detail::forEachElementWithin(rootNode(), [&](xmlNodePtr node) {
        if (!streamingProviderForNode(node))
            return;
        Ref<KRANodeCopyingChildUnarchiveHandler> handler = KRANodeCopyingChildUnarchiveHandler::create(node);
        unarchiveChildrenOfNode(node, *handler, m_documentVersion);
    });
    // The copies carry identifiers the map of the document has not seen.
    forgetIdentifierMap();
}

void KRAXMLUnarchiver::setTemporaryNode(xmlNodePtr node)
{
    if (!node && !m_streaming)
        return;
    StreamingState& state = streamingState();
    if (state.temporaryNode == node)
        return;
    state.temporaryNode = node;
    state.temporaryIDs.reset();
}

xmlNodePtr KRAXMLUnarchiver::temporaryNodeWithID(const char* identifier)
{
    if (!m_streaming || !m_streaming->temporaryNode || !identifier)
        return nullptr;
    StreamingState& state = *m_streaming;
    if (!state.temporaryIDs) {
        state.temporaryIDs = std::make_unique<std::unordered_map<std::string, xmlNodePtr>>();
        kraxml_detail::forEachElementWithin(state.temporaryNode, [&](xmlNodePtr node) {
            const QByteArray id = kraxml_detail::attributeText(node, KRAIDAttribute, KRANamespaceURI, true);
            if (!id.isEmpty())
                (*state.temporaryIDs)[id.toStdString()] = node;
        });
    }
    auto found = state.temporaryIDs->find(identifier);
    return found == state.temporaryIDs->end() ? nullptr : found->second;
}

// ---- reopening the index ------------------------------------------------------------------------

xmlDocPtr KRAXMLUnarchiver::parseStreamingIndexFile(const QString& path)
{
    StreamingState& state = streamingState();
    state.indexFilePath = QFile::encodeName(path);
    return kraStreamingParseFile(state.indexFilePath.constData());
}

xmlDocPtr KRAXMLUnarchiver::parseStreamingIndexEntry(const Ref<KRUDataRepresentation>& entry)
{
    if (!entry)
        return nullptr;
    streamingState().indexEntry = entry;
    Ref<KRUBufferedInputStreamProtocol> input = entry->bufferedInputStream();
    xmlDocPtr document = kraStreamingParseInputStream(input);
    if (input)
        input->close();
    return document;
}

xmlDocPtr KRAXMLUnarchiver::parseStreamingEncryptedIndex(const QString& path, KRUCryptoKey* key, bool inflate)
{
    StreamingState& state = streamingState();
    state.encryptedIndexPath = path;
    state.encryptedIndexKey = Ref<KRUCryptoKey>::retain(key);
    state.encryptedIndexInflates = inflate;
    Ref<KRUBufferedInputStream> input =
        KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(path, state.encryptedIndexKey, inflate);
    xmlDocPtr document = kraStreamingParseInputStream(input);
    if (input)
        input->close();
    return document;
}

void* KRAXMLUnarchiver::streamingInputContextAtOffset(std::uint64_t offset)
{
    if (!m_streaming)
        raiseNoStreamingInput();
    StreamingState& state = *m_streaming;
    if (!state.indexFilePath.isEmpty()) {
        if (!state.gzipIndex)
            state.gzipIndex = gzopen(state.indexFilePath.constData(), "rb");
        if (!state.gzipIndex || gzseek(state.gzipIndex, z_off_t(offset), SEEK_SET) != z_off_t(offset))
            raiseException(ExceptionName::Generic,
                           formatted("Could not seek to offset %llu in streamed XML", (unsigned long long)offset));
        return state.gzipIndex;
    }
    if (!state.indexEntry && state.encryptedIndexPath.isEmpty())
        raiseNoStreamingInput();
    if (state.lastStream && std::uint64_t(state.lastStream->offset()) > offset) {
        if (state.lastStream->canSeek()) {
            state.lastStream->seekToOffset(std::int64_t(offset));
            return state.lastStream.get();
        }
        state.lastStream->close();
        state.lastStream = nullptr;
    }
    if (!state.lastStream) {
        if (state.indexEntry)
            state.lastStream = state.indexEntry->bufferedInputStream();
        else
            state.lastStream = KRUCryptoUtils::retainedBufferedInputStreamForDecryptingFile(
                state.encryptedIndexPath, state.encryptedIndexKey, state.encryptedIndexInflates);
        if (!state.lastStream)
            raiseNoStreamingInput();
    }
    advanceStreamingStream(*state.lastStream, offset);
    KRU_ASSERT(std::uint64_t(state.lastStream->offset()) == offset, "Zip entry stream has wrong offset");
    return state.lastStream.get();
}

KRAStreamingReadFunction KRAXMLUnarchiver::streamingInputReadFunction()
{
    if (!m_streaming)
        raiseNoStreamingInput();
    if (!m_streaming->indexFilePath.isEmpty())
        return kraGzipStreamingRead;
    if (!m_streaming->indexEntry && m_streaming->encryptedIndexPath.isEmpty())
        raiseNoStreamingInput();
    return kraInputStreamXmlRead;
}
