#pragma once
// Stepping through and building the extended-data chains in which the older render add-on keeps
// its lights, scenes and materials on block references.

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/errors/OdError.h"

class OdDbDatabase;

// Moves the cursor to the next item and requires that item's group code; OdError_InvalidResBuf
// (68) at the end of the chain or for another code.
void advanceToGroupCode(int code, OdResBufPtr& current);
// The same, giving the item's value.
OdInt16 nextInt16(OdResBufPtr& current, int code = 1070);
double nextReal(OdResBufPtr& current, int code = 1040);
OdString nextString(OdResBufPtr& current, int code = 1000);
OdGePoint3d nextPoint(OdResBufPtr& current, int code = 1010);
// A 1002 item: true for "{".
bool nextControlOpens(OdResBufPtr& current);

// Appends items after the cursor, which is the chain's last item and moves along.
class OdAveChainWriter {
 public:
  explicit OdAveChainWriter(OdResBufPtr& cursor) : m_cursor(cursor) {}
  void text(const OdString& value, int code = 1000);
  void open() { text(OdString(OD_T("{")), 1002); }
  void close() { text(OdString(OD_T("}")), 1002); }
  void int16(OdInt16 value);
  void int32(OdInt32 value);
  void real(double value);
  void point(const OdGePoint3d& value);
  void binary(const OdBinaryData& value);

 private:
  void append(OdResBuf* item);
  OdResBufPtr& m_cursor;
};

// An object of a class registered by name: OdError 254 when the class is not registered,
// OdError_NotThatKindOfClass when its constructor makes another kind.
template <class T>
OdSmartPtr<T> createRegisteredObject() {
  OdRxClass* cls = T::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = cls->createInstance();
  OdSmartPtr<T> result = OdSmartPtr<T>::cast(object);
  if (result.isNull()) throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), cls);
  return result;
}

// The ids of the unerased references that use the named block directly, in the block's order;
// nothing when the drawing has no such block or it is erased.
void appendBlockReferencesOf(OdDbDatabase* database, const OdString& blockName, OdArray<OdDbObjectId>& ids);
