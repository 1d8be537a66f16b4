/*
 * Moves the three value lists through the stream in one fixed order, which the reader and the
 * writer must share.
 */
#include "acis/spline/Discontinuity.h"

namespace ACIS {

AUXStreamIn& Discontinuity_info::readFrom(AUXStreamIn& in) {
  for (OdGeDoubleArray* list : {&values1, &values2, &values3}) {
    const int32_t n = in.longValue();
    // A negative count, or one above what the buffer still holds, is refused before the resize can
    // allocate for it.
    if (n < 0 || (in.buffer() && n > in.buffer()->remaining())) raise(ABError::kUnexpectedData);
    list->resize(static_cast<unsigned>(n));
    for (int32_t i = 0; i < n; ++i) in.readDouble((*list)[static_cast<unsigned>(i)]);
  }
  return in;
}

AUXStreamOut& Discontinuity_info::writeTo(AUXStreamOut& out) {
  for (const OdGeDoubleArray* list : {&values1, &values2, &values3}) {
    out.writeLong(static_cast<int32_t>(list->length()));
    for (unsigned i = 0; i < list->length(); ++i) out.writeDouble((*list)[i]);
    out.newLineIndent();
  }
  return out;
}

}  // namespace ACIS
