// Checking a hatch's own invariants during an audit, and repairing them when asked to.
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "hatch/OdDbHatchImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Audits a hatch in the order associativity, pattern, loops, and repairs what it finds only when
// the audit asks for fixes. Every finding goes through one helper, which counts it as found and
// describes it; a repair is counted separately, where it is made. A hatch with neither solid fill
// nor pattern lines, or with no loops, is erased, while bad source ids and repeated vertices are
// removed in place.
void report(OdDbAuditInfo* audit, const OdDbObject* hatch, const OdString& value, const OdString& validation,
            const OdString& fallback) {
  audit->countFoundErrors(1);
  audit->reportObjectError(hatch, value, validation, fallback);
}

// True when a vertex equals the one before it.
bool hasRepeatedVertex(OdGeSegmentChain2d& chain) {
  const OdGeFlatPointArray& v = chain.vertices();
  // Starts at the second vertex, so a chain of none or one has no repeats; the last vertex is not
  // compared with the first.
  for (OdUInt32 i = 1; i < v.length(); ++i)
    if (v[i].isEqualTo(v[i - 1], geDefaultTolerance)) return true;
  return false;
}

void dropRepeatedVertices(OdGeSegmentChain2d& chain) {
  OdGeFlatPointArray& v = chain.vertices();
  OdGeDoubleArray& b = chain.bulges();
  const bool withBulges = !b.isEmpty();
  // Of two equal neighbours the earlier one goes, with its bulge, so the bulge stored at the later
  // vertex stays. Vertices A, A, B with bulges 0, 0.5, 0 become A, B with 0.5, 0. The index stands
  // still after a removal, which handles runs of three or more.
  for (OdUInt32 i = 1; i < v.length();) {
    if (v[i].isEqualTo(v[i - 1], geDefaultTolerance)) {
      v.removeAt(i - 1);
      if (withBulges && i - 1 < b.length()) b.removeAt(i - 1);
    } else {
      ++i;
    }
  }
}

}  // namespace

void OdDbHatchImpl::auditImpl(OdDbAuditInfo* audit) {
  OdDbEntityImpl::auditImpl(audit);
  if (!audit) return;
  const bool fix = audit->fixErrors();
  OdDbObjectPtr hatch = m_id.fetchObject(fix ? OdDb::kForWrite : OdDb::kForRead);
  const OdDbObject* self = hatch.get();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);

  if (m_associative) {
    bool anyLeft = false;
    for (Loop& loop : m_loops) {
      for (OdUInt32 i = 0; i < loop.sourceIds.length();) {
        const OdDbObjectId id = loop.sourceIds[i];
        OdDbObjectPtr source = id.fetchObject();
        // An id is bad when its object cannot be opened, is itself a hatch, or does not list this
        // hatch among its persistent reactors; the text stays empty for a good one.
        OdString value;
        if (source.isNull()) {
          value = host.formatCodeMessage(eMsgAssociativeEntityLs, describeObjectId(id));
        } else if (source->classDescriptor() == OdDbHatch::desc()) {
          value = host.formatCodeMessage(eMsgAssociativeEntityLsIsHatch, describeObject(source.get()));
        } else {
          const OdArray<OdDbObjectId> reactors = source->persistentReactorIds();
          bool found = false;
          for (const OdDbObjectId& r : reactors) found = found || r == m_id;
          if (!found)
            value = host.formatCodeMessage(eMsgAssociativeEntityLsMissingHatchAsReactor, describeObject(source.get()));
        }
        if (!value.isEmpty()) {
          report(audit, self, value, invalid, host.formatCodeMessage(eMsgAssociativityRemoved));
          if (fix) {
            loop.sourceIds.removeAt(i);
            audit->countFixedErrors(1);
            // The next id has moved into this slot, so the index must not advance.
            continue;
          }
        }
        ++i;
      }
      anyLeft = anyLeft || !loop.sourceIds.isEmpty();
    }
    // With fixes on, removing the last bad id also leads here, giving a second finding. Without
    // fixes the bad ids stay in the lists, so only lists that were empty from the start are
    // reported.
    if (!anyLeft) {
      report(audit, self, host.formatCodeMessage(eMsgAssociativeFlagIsTrueButAssociativeEntitiesAreMi), invalid,
             host.formatCodeMessage(eMsgSetToFalse));
      if (fix) {
        m_associative = false;
        audit->countFixedErrors(1);
      }
    }
  }

  if (!m_solidFill && m_patternLines.isEmpty()) {
    report(audit, self, host.formatCodeMessage(eMsgNoHatchPatternDefinition), invalid,
           host.formatCodeMessage(eMsgRemoved));
    if (fix && hatch.get()) {
      hatch->setErasedState(true);
      audit->countFixedErrors(1);
    }
    // Ends the audit with or without the repair, so the loops of such a hatch are not examined.
    return;
  }

  if (!m_loops.isEmpty()) {
    for (Loop& loop : m_loops) {
      if (!loop.isPolyline() || !loop.polyline || !hasRepeatedVertex(*loop.polyline)) continue;
      report(audit, self, host.formatCodeMessage(eMsgHatchHasInvalidBoundaryData),
             host.formatCodeMessage(eMsgPolylineHatchBoundaryHasDuplicatedVertices),
             host.formatCodeMessage(eMsgRemoved));
      if (fix) {
        dropRepeatedVertices(*loop.polyline);
        // The vertices have changed, so results evaluated from the old ones must not be used
        // again.
        dropEvaluationCaches();
        audit->countFixedErrors(1);
      }
    }
    return;
  }

  report(audit, self, host.formatCodeMessage(eMsgNoClosedHatchBoundaryLoops), invalid,
         host.formatCodeMessage(eMsgRemoved));
  if (fix && hatch.get()) {
    hatch->setErasedState(true);
    audit->countFixedErrors(1);
  }
}
