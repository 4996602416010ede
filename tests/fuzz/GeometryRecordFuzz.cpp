// A geometry record as another program may put it on the pasteboard. Whatever is taken is a
// geometry the drawables can hold: its own record reads back, pasted over a drawable's geometry
// too, and nothing is read past the end of a short record.

#include "FuzzSupport.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"

#include "Exception.h"

#include <cmath>

namespace {

void checkGeometry(const KRDAffineGeometry& geometry)
{
    TOLVANE_FUZZ_CHECK(geometry.size().width >= 0 && geometry.size().height >= 0);
    TOLVANE_FUZZ_CHECK(!std::isnan(geometry.angleInDegrees()));
    const QByteArray again = KRDGeometryRecordFromGeometry(geometry);
    TOLVANE_FUZZ_CHECK(again.size() == KRDGeometryRecordSize);
    TOLVANE_FUZZ_CHECK(KRDGeometryFromRecord(again, nullptr));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A refused record is logged, and the log asks the application for its name.
    tolvanefuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The record is copied out of the bytes handed over, so a short one must be refused, not read.
    const QByteArray record = tolvanefuzz::bytesOf(data, size);
    const Ref<KRDAffineGeometry> taken = KRDGeometryFromRecord(record, nullptr);
    if (record.size() < KRDGeometryRecordSize)
        TOLVANE_FUZZ_CHECK(!taken);
    if (taken)
        checkGeometry(*taken);

    const Ref<KRDAffineGeometry> current = KRDAffineGeometry::create(
        Size::make(30, 20), Size::make(60, 40), false, false, Point::make(5, 5), 0, false, false);
    if (const Ref<KRDAffineGeometry> pasted = KRDGeometryFromRecord(record, current.get())) {
        TOLVANE_FUZZ_CHECK(!pasted->sizesLocked());
        TOLVANE_FUZZ_CHECK(pasted->naturalSize() == current->naturalSize());
        checkGeometry(*pasted);
    }
    return 0;
}
