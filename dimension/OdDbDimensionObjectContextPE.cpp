/*
 * Makes the record that a leader, tolerance frame or dimension gets for an annotation scale. Each
 * extension class names one record class, and its createContextData has filledRecordOf build that
 * record for the object and scale. The dimension extensions share one addContext, which calls the
 * kind's own createContextData, checks the class of the result and hands it to addRecord. A table
 * pairs entity classes with extensions; the two functions at the end attach and detach by it, and
 * need the classes to be registered while they do.
 */
#include "dimension/OdDbDimensionObjectContextPE.h"

#include "database/annotation/OdDbObjectContext.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderContextData.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Given to the class registration as the function that creates an instance.
template <class T>
OdRxObjectPtr newExtension() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject().get());
}

}  // namespace

#define ODDB_DEFINE_CONTEXT_PE(Name, Base) \
  ODRX_DEFINE_MEMBERS(Name, Base, OD_T(#Name), newExtension<Name>, 0, 0, 0, OD_T(""), OD_T(""), 0)
// For an extension that differs from its base in the record class. A subclass needs its own
// expansion even below another extension: without it OdDbObjectContextRaDimLrgPE would inherit the
// plain radial record.
#define ODDB_DEFINE_CONTEXT_PE_RECORD(Name, Base, Record)                                                              \
  ODDB_DEFINE_CONTEXT_PE(Name, Base)                                                                                   \
  OdDbObjectContextDataPtr Name::createContextData(const OdDbObject* object, const OdDbObjectContext* context) const { \
    return filledRecordOf(Record::desc(), object, context);                                                            \
  }

// OdDbObjectContextDimPE is the exception in this list: it is registered without a creation
// function and has no record class, serving as the parent that brings addContext to the dimension
// kinds.
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextLeaderPE, OdDbObjectContextPE, OdDbLeaderObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextFcfPE, OdDbObjectContextPE, OdDbFcfObjectContextData)
ODRX_DEFINE_RTTI(OdDbObjectContextDimPE, OdDbObjectContextPE, OD_T("OdDbObjectContextDimPE"))
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextAlDimPE, OdDbObjectContextDimPE, OdDbAlignedDimensionObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextAngDimPE, OdDbObjectContextDimPE, OdDbAngularDimensionObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextDmDimPE, OdDbObjectContextDimPE, OdDbDiametricDimensionObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextOrdDimPE, OdDbObjectContextDimPE, OdDbOrdinateDimensionObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextRaDimPE, OdDbObjectContextDimPE, OdDbRadialDimensionObjectContextData)
ODDB_DEFINE_CONTEXT_PE_RECORD(OdDbObjectContextRaDimLrgPE, OdDbObjectContextRaDimPE,
                              OdDbRadialDimensionLargeObjectContextData)

#undef ODDB_DEFINE_CONTEXT_PE_RECORD
#undef ODDB_DEFINE_CONTEXT_PE

OdResult OdDbObjectContextDimPE::addContext(OdDbObject* object, const OdDbObjectContext* context) const {
  // Asked first, so that an object without a store is refused before a record is made for it.
  if (!storeOf(object, true)) return eNotImplementedYet;
  const OdDbObjectContextDataPtr made = createContextData(object, context);
  if (made.isNull()) return eNullObjectPointer;
  // The callback below casts statically to the dimension record, which relies on this check.
  if (OdDbDimensionObjectContextDataPtr::cast(made.get()).isNull())
    throw OdError_NotThatKindOfClass(made->classDescriptor(), OdDbDimensionObjectContextData::desc());
  return addRecord(
      object, context, made,
      [](OdDbObjectContextData* record, bool held) {
        // With held false the record keeps the block it was filled with. Otherwise both references
        // go: with only the id cleared, the block held in memory could still be taken for this
        // scale's.
        if (!held) return;
        auto* dimension = static_cast<OdDbDimensionObjectContextData*>(record);
        dimension->assignBlockId(OdDbObjectId());
        dimension->assignHeldBlock(nullptr);
      },
      true);
}

namespace {

// Holds the desc functions rather than their results: the table is constant, while the class
// descriptors are asked for only when it is walked.
struct Attachment {
  OdRxClass* (*kind)();
  OdRxClass* (*extension)();
};

// Each kind gets an extension object of its own.
constexpr Attachment kAttachments[] = {
    {&OdDbLeader::desc, &OdDbObjectContextLeaderPE::desc},
    {&OdDbFcf::desc, &OdDbObjectContextFcfPE::desc},
    {&OdDbAlignedDimension::desc, &OdDbObjectContextAlDimPE::desc},
    {&OdDbRotatedDimension::desc, &OdDbObjectContextAlDimPE::desc},
    {&OdDb2LineAngularDimension::desc, &OdDbObjectContextAngDimPE::desc},
    {&OdDb3PointAngularDimension::desc, &OdDbObjectContextAngDimPE::desc},
    {&OdDbArcDimension::desc, &OdDbObjectContextAngDimPE::desc},
    {&OdDbDiametricDimension::desc, &OdDbObjectContextDmDimPE::desc},
    {&OdDbOrdinateDimension::desc, &OdDbObjectContextOrdDimPE::desc},
    {&OdDbRadialDimension::desc, &OdDbObjectContextRaDimPE::desc},
    {&OdDbRadialDimensionLarge::desc, &OdDbObjectContextRaDimLrgPE::desc},
};

}  // namespace

// Parents come before their children: the dimension extension before its kinds, the radial one
// before the large radial one. Attaching comes last because it needs the descriptors of both
// columns, so the entity classes must be registered before this call.
void odDbRegisterDimensionObjectContextPEs() {
  OdDbObjectContextLeaderPE::rxInit();
  OdDbObjectContextFcfPE::rxInit();
  OdDbObjectContextDimPE::rxInit();
  OdDbObjectContextAlDimPE::rxInit();
  OdDbObjectContextAngDimPE::rxInit();
  OdDbObjectContextDmDimPE::rxInit();
  OdDbObjectContextOrdDimPE::rxInit();
  OdDbObjectContextRaDimPE::rxInit();
  OdDbObjectContextRaDimLrgPE::rxInit();
  for (const Attachment& a : kAttachments) odDbAttachObjectContextPE(a.kind(), a.extension());
}

// The reverse of registration: extensions are detached while the descriptors still exist, then
// children go before parents.
void odDbUnregisterDimensionObjectContextPEs() {
  for (const Attachment& a : kAttachments) odDbDetachObjectContextPE(a.kind());
  OdDbObjectContextRaDimLrgPE::rxUninit();
  OdDbObjectContextRaDimPE::rxUninit();
  OdDbObjectContextOrdDimPE::rxUninit();
  OdDbObjectContextDmDimPE::rxUninit();
  OdDbObjectContextAngDimPE::rxUninit();
  OdDbObjectContextAlDimPE::rxUninit();
  OdDbObjectContextDimPE::rxUninit();
  OdDbObjectContextFcfPE::rxUninit();
  OdDbObjectContextLeaderPE::rxUninit();
}
