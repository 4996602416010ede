#include "KRUMatrixKRAAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRArchivingUtils.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMatrix1D.h"
#include "KRUNonretainedMatrix1D.h"

#include "Exception.h"

namespace {

void setMatrixLong(xmlNodePtr node, const char* name, std::int32_t value, const char* failure)
{
    if (!kraxmlSetLongNsProp(node, KeyrackNamespace, name, value))
        raiseException(ExceptionName::Generic, QString::fromUtf8(failure));
}

void encodeMatrix(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    auto& matrix = static_cast<KRUNonretainedMatrix1D&>(self);
    setMatrixLong(node, "matrix-num-rows-per-tile", matrix.numberOfRowsPerTile(),
            "Couldn't archive number of rows per tile for matrix.");
    setMatrixLong(node, "matrix-max-size-columns", matrix.maxSize().columns, "Couldn't archive max number of columns for matrix.");
    setMatrixLong(node, "matrix-max-size-rows", matrix.maxSize().rows, "Couldn't archive max number of rows for matrix.");
    Object* const* cells = matrix.buffer();
    for (std::uint32_t position = 0; position < matrix.bufferSize(); ++position) {
        Object* object = cells[position];
        if (!object)
            continue;
        xmlNodePtr entry = xmlNewChild(node, KeyrackNamespace, BAD_CAST "matrix-entry", nullptr);
        if (!entry)
            raiseException(ExceptionName::Generic, QStringLiteral("Couldn't create matrix entry child."));
        if (!kraxmlSetUnsignedLongNsProp(entry, KeyrackNamespace, "matrix-entry-x-pos", position))
            raiseException(ExceptionName::Generic, QStringLiteral("Couldn't archive matrix position of an element."));
        // Named after the object's own class, not its class for coding.
        if (!archiver.encodeObjectAsChildOf(object, entry, kraxmlNameForClass(object->objectClass()), KeyrackNamespace))
            raiseException(ExceptionName::Generic, QStringLiteral("Couldn't archive contents of matrix entry."));
    }
}

bool readDimension(xmlNodePtr node, const char* name, const char* failure, std::uint16_t* value)
{
    std::int32_t number = 0;
    if (!kraxmlGetLongNsProp(node, KeyrackNamespace, name, &number)) {
        KRULog(1, "%s", failure);
        return false;
    }
    *value = std::uint16_t(number);
    return true;
}

Ref<Object> initMatrix(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    std::uint16_t rowsPerTile = 0;
    std::uint16_t maxColumns = 0;
    std::uint16_t maxRows = 0;
    if (!readDimension(node, "matrix-num-rows-per-tile", "Could not unarchive max number of rows per tile for matrix.",
                       &rowsPerTile)
        || !readDimension(node, "matrix-max-size-columns", "Could not unarchive max number of columns for matrix.",
                          &maxColumns)
        || !readDimension(node, "matrix-max-size-rows", "Could not unarchive max number of rows for matrix.", &maxRows))
        return nullptr;

    const bool retaining = objectCast<KRUMatrix1D>(&self) != nullptr;
    Ref<KRUNonretainedMatrix1D> matrix =
        retaining ? Ref<KRUNonretainedMatrix1D>(KRUMatrix1D::makeWithRowsPerTile(rowsPerTile, maxRows, maxColumns, false))
                  : KRUNonretainedMatrix1D::makeWithRowsPerTile(rowsPerTile, maxRows, maxColumns, false);
    const std::uint64_t cellCount = std::uint64_t(maxRows) * maxColumns;
    const int count = kraxmlCountChildrenNsNamed(node, KeyrackNamespace, "matrix-entry");
    // Each entry is found from the one before: asking for the n-th child would walk the children
    // from the start every time.
    xmlNodePtr entry = nullptr;
    for (int n = 0; n < count; ++n) {
        entry = n == 0 ? kraxmlFirstChildNsNamed(node, KeyrackNamespace, "matrix-entry")
                       : kraxmlNextSiblingNsNamed(entry, KeyrackNamespace, "matrix-entry");
        if (!entry) {
            KRULog(1, "Could not create child node (number %d of %d) for tables in workspace.", n, count);
            return nullptr;
        }
        std::uint32_t position = 0;
        if (!kraxmlGetUnsignedLongNsProp(entry, KeyrackNamespace, "matrix-entry-x-pos", &position)) {
            KRULog(1, "Could not unarchive position of matrix entry (number %d of %d).", n, count);
            return nullptr;
        }
        if (position >= cellCount) {
            KRULog(1, "Matrix entry position %u lies outside the matrix (number %d of %d); left out.", position, n,
                   count);
            continue;
        }
        const KRUMatrixCoordinates at{std::uint16_t(position % maxColumns), std::uint16_t(position / maxColumns)};
        KRU_CASSERT(std::uint32_t(at.row) * maxColumns + at.column == position,
                    "Scalar matrix position did not match generated coordinates!\n");
        xmlNodePtr element = kraxmlFirstNonTextChild(entry);
        while (element && element->type != XML_ELEMENT_NODE)
            element = element->next;
        if (!element) {
            KRU_CASSERT(false, "Protocol violation: We archived an KRUMatrix entry with no contents.\n");
            continue;
        }
        Ref<Object> object =
            unarchiver.createObjectOfClass(kraxmlClassForName(reinterpret_cast<const char*>(element->name)), element);
        if (!object)
            continue;
        if (!retaining)
            object->retain(); // the owner's count, see the header
        Ref<Object> previous = matrix->setObject(object.get(), at);
        KRU_CASSERT(!previous, "Found duplicate matrix entry while unarchiving!");
    }
    return matrix;
}

} // namespace

void kraRegisterMatrixCoding()
{
    kra_values::registerCoding(KRUNonretainedMatrix1D::staticClass(), encodeMatrix, initMatrix,
                               [] { return Ref<Object>(KRUNonretainedMatrix1D::make(1, 1)); });
    KRUMatrix1D::staticClass().setFactory([] { return Ref<Object>(KRUMatrix1D::make(1, 1)); });
}
