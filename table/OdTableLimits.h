#pragma once
// Bounds on the size of a table taken from a file or a caller. Real tables (parts lists, schedules,
// title blocks) hold a few thousand cells; a count beyond these comes from a damaged or hostile
// file and is refused before anything is allocated for it.

#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

namespace odtable {

constexpr OdInt64 kMaxCells = OdInt64(1) << 18;
// Rows of a table, and columns.
constexpr OdInt64 kMaxLines = OdInt64(1) << 14;
// Contents of one cell and items of one list (custom data, attribute values, merged ranges).
constexpr OdInt64 kMaxListItems = OdInt64(1) << 16;

inline bool fitsGrid(OdInt64 rows, OdInt64 columns) {
  if (rows < 0 || columns < 0 || rows > kMaxLines || columns > kMaxLines) return false;
  return rows * columns <= kMaxCells;
}

// OdError 5 for a grid the bounds refuse.
inline void requireGrid(OdInt64 rows, OdInt64 columns) {
  if (!fitsGrid(rows, columns)) throw OdError(eInvalidInput);
}

// A count read from a file: negative is 0, as the table files have it; beyond the bound of its
// kind it is damage (filed::checkItemCount).
inline OdInt32 fileCount(OdInt64 count, OdInt64 limit) {
  return count < 0 ? 0 : static_cast<OdInt32>(filed::checkItemCount(count, limit));
}

// A new object of a registered class (OdError 254 while the class is not registered).
template <class T>
OdSmartPtr<T> createThrough(OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = cls->createInstance();
  OdSmartPtr<T> object = OdSmartPtr<T>::cast(made.get());
  if (object.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), cls);
  return object;
}

}  // namespace odtable
