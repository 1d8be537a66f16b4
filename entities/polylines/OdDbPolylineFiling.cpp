// DWG and DXF fields and the audit of the lightweight polyline.

#include <algorithm>
#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Moves the polyline's data between its implementation object and DWG records, recorded graphics
// or DXF groups, and audits the list sizes. Drawing records and recorded graphics share
// readOwnFields and writeOwnFields, so the flag word, the counts and the order of the lists must
// stay in step between those two. Both DXF readers run through readPolylineGroups and differ in
// how they find the end of the data. The points lead: the bulge, width and identifier lists may be
// shorter, so the writers ask bulgeAt, widthsAt and identifierAt for each vertex instead of
// indexing those lists. Reads from a file filer end by padding to two vertices, a repair the audit
// shares.
OdDbPolylineImpl* polylineFilingImpl(const OdDbPolyline* polyline) { return OdDbPolylineImpl::getImpl(polyline); }

const OdChar* const kPolylineSubclass = OD_T("AcDbPolyline");

// Reading and writing both ask this, so they agree on whether the polyline's part is in the data
// at all. None of the fields filed here is an object id, so these filers get the entity base's
// data alone.
bool skipsClassFields(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// Bulges this large in a file stand for none.
constexpr double kBulgeLimit = 1e16;

}  // namespace

namespace {

// Replaces the list by count items, the i-th from read(i). The list grows in blocks no larger than the
// reservation cap as the items are read, and holds just the items read when a read fails.
template <class T, class Read>
void readList(OdArray<T>& list, OdUInt32 count, Read&& read) {
  list.clear();
  OdUInt32 done = 0;
  try {
    while (done < count) {
      // Growing block by block means a huge count costs memory only as items really arrive. With a
      // cap of 1000 and a count of 2500 the sizes would be 1000, 2000 and 2500.
      const OdUInt32 end = done + std::min(count - done, filed::kReserveCap);
      list.resize(end);
      // Fetched anew for each block, because the resize may have moved the storage.
      T* out = list.asArrayPtr();
      for (; done < end; ++done) out[done] = read(done);
    }
  } catch (...) {
    // The counter advances only after an item is stored, so this cuts off the unread tail of the
    // block before the error goes on to the caller.
    list.resize(done);
    throw;
  }
}

// The polyline's own fields, after those of the entity base; recorded graphics keep these alone.
void readOwnFields(OdDbPolyline* polyline, OdDbDwgFiler* filer) {
  OdDbPolylineImpl* self = polylineFilingImpl(polyline);
  const int version = entfile::versionOf(filer);
  const OdUInt16 flags = static_cast<OdUInt16>(filer->readInt16());
  // The optional values follow in the order width, elevation, thickness, normal, which is not the
  // order of their bits. A value that is absent is reset, so nothing survives from an earlier
  // state of the object.
  self->m_constantWidth = (flags & 0x4) ? filer->readDouble() : 0.0;
  self->m_elevation = (flags & 0x8) ? filer->readDouble() : 0.0;
  self->m_thickness = (flags & 0x2) ? filer->readDouble() : 0.0;
  self->m_normal = OdGeVector3d(0.0, 0.0, 1.0);
  if (flags & 0x1) {
    OdGeVector3d extrusion;
    readNormalizedExtrusion(filer, extrusion);
    self->m_normal = entfile::normalized(extrusion, filer, self);
  }
  // Counts become list sizes only when the rest of the record can hold that many items.
  const OdUInt32 vertexCount = filed::readDwgItemCount(filer, 4);
  // All counts come before the first list, in the order vertices, bulges, identifiers, widths, and
  // the lists follow in that same order.
  const OdUInt32 bulgeCount = (flags & 0x10) ? filed::readDwgItemCount(filer, 2) : 0;
  // Bit 0x400 counts only in versions after R2007, the same condition under which the writer sets
  // it.
  const OdUInt32 idCount =
      ((flags & 0x400) && version > OdDb::kDwgVersionR2007) ? filed::readDwgItemCount(filer, 2) : 0;
  const OdUInt32 widthCount = (flags & 0x20) ? filed::readDwgItemCount(filer, 4) : 0;
  self->m_closed = (flags & 0x200) != 0;
  self->m_plinegen = (flags & 0x100) != 0;

  // All four lists are emptied before any is read, so a failure among the points cannot leave old
  // bulges, identifiers or widths beside the new points.
  self->m_points.clear();
  self->m_bulges.clear();
  self->m_ids.clear();
  self->m_widths.clear();
  // A null stream selects plain points further down. The cast relies on usesCompactForm holding
  // only for filers that are an OdDwgStream.
  OdDwgStream* stream = entfile::usesCompactForm(filer) ? static_cast<OdDwgStream*>(filer) : nullptr;
  OdGeFlatPoint previous;
  readList(self->m_points, vertexCount, [&](OdUInt32 i) {
    // In the compact form only the first vertex is stored in full; each later coordinate is coded
    // against the same coordinate of the vertex before it. The vertices must therefore be read in
    // order, with the previous one updated in both branches.
    if (stream && i > 0) {
      const double x = stream->readDefaultedDouble(previous.x);
      const double y = stream->readDefaultedDouble(previous.y);
      previous = OdGeFlatPoint(x, y);
    } else {
      previous = filer->readPoint2d();
    }
    return previous;
  });
  readList(self->m_bulges, bulgeCount, [&](OdUInt32) {
    const double bulge = filer->readDouble();
    // The value is read before it is judged, so the stream stays in step and the list keeps one
    // entry per counted bulge; the segment just becomes straight.
    return std::fabs(bulge) >= kBulgeLimit ? 0.0 : bulge;
  });
  readList(self->m_ids, idCount, [&](OdUInt32) { return filer->readInt32(); });
  readList(self->m_widths, widthCount, [&](OdUInt32) {
    OdDbPolylineWidths w;
    w.start = filer->readDouble();
    w.end = filer->readDouble();
    return w;
  });
}

void writeOwnFields(const OdDbPolyline* polyline, OdDbDwgFiler* filer) {
  const OdDbPolylineImpl* self = polylineFilingImpl(polyline);
  const int version = entfile::versionOf(filer);
  const OdUInt32 n = self->vertexCount();
  // A list that holds only zeros is treated as absent and takes no space in the record.
  bool anyBulge = false, anyWidth = false, anyId = false;
  for (double b : self->m_bulges) anyBulge = anyBulge || b != 0.0;
  for (const OdDbPolylineWidths& w : self->m_widths) anyWidth = anyWidth || w.start != 0.0 || w.end != 0.0;
  for (OdInt32 id : self->m_ids) anyId = anyId || id != 0;
  // The flag word is worked out from the contents. A closed polyline with one non-zero bulge, the
  // default normal and nothing else gets 0x200 | 0x10 = 0x210.
  OdUInt16 flags = 0;
  if (!entfile::isDefaultNormal(self->m_normal)) flags |= 0x1;
  if (std::fabs(self->m_thickness) >= 1e-10) flags |= 0x2;
  // The constant width goes out only when no vertex has a width of its own, so a record never
  // carries both 0x4 and 0x20. Without fabs, a negative width is left out too.
  if (!anyWidth && self->m_constantWidth >= 1e-10) flags |= 0x4;
  if (std::fabs(self->m_elevation) >= 1e-10) flags |= 0x8;
  if (anyBulge) flags |= 0x10;
  if (anyWidth) flags |= 0x20;
  if (self->m_plinegen) flags |= 0x100;
  if (self->m_closed) flags |= 0x200;
  if (version > OdDb::kDwgVersionR2007 && anyId) flags |= 0x400;
  filer->writeInt16(static_cast<OdInt16>(flags));
  if (flags & 0x4) filer->writeDouble(self->m_constantWidth);
  if (flags & 0x8) filer->writeDouble(self->m_elevation);
  if (flags & 0x2) filer->writeDouble(self->m_thickness);
  if (flags & 0x1) writeNormalizedExtrusion(filer, self->m_normal);
  // Each list present is written with the vertex count, not its own size, because the loops below
  // write one value per vertex even where the stored list is shorter.
  filer->writeInt32(static_cast<OdInt32>(n));
  if (flags & 0x10) filer->writeInt32(static_cast<OdInt32>(n));
  if (flags & 0x400) filer->writeInt32(static_cast<OdInt32>(n));
  if (flags & 0x20) filer->writeInt32(static_cast<OdInt32>(n));
  OdDwgStream* stream = entfile::usesCompactForm(filer) ? static_cast<OdDwgStream*>(filer) : nullptr;
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdGeFlatPoint& p = self->m_points[i];
    if (stream && i > 0) {
      // The base values must be exactly those the reader has at this point, the coordinates of the
      // preceding vertex; any other base would shift every later vertex.
      stream->writeDefaultedDouble(p.x, self->m_points[i - 1].x);
      stream->writeDefaultedDouble(p.y, self->m_points[i - 1].y);
    } else {
      filer->writePoint2d(p);
    }
  }
  if (flags & 0x10)
    for (OdUInt32 i = 0; i < n; ++i) filer->writeDouble(self->bulgeAt(i));
  if (flags & 0x400)
    for (OdUInt32 i = 0; i < n; ++i) filer->writeInt32(self->identifierAt(i));
  if (flags & 0x20)
    for (OdUInt32 i = 0; i < n; ++i) {
      const OdDbPolylineWidths w = self->widthsAt(i);
      filer->writeDouble(w.start);
      filer->writeDouble(w.end);
    }
}

}  // namespace

OdResult OdDbPolyline::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  requireWritable();
  if (skipsClassFields(filer)) return eOk;
  readOwnFields(this, filer);
  // Only a polyline from a file is padded. Other filers give back what was written, even with
  // fewer than two vertices.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) polylineFilingImpl(this)->padToTwoVertices();
  return eOk;
}

void OdDbPolyline::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  if (skipsClassFields(filer)) return;
  writeOwnFields(this, filer);
}

// Counterpart of odDbWriteRecordedPolyline: no entity base fields are read and no vertices are
// padded. The result is null when there is no filer or no instance could be made, while a failing
// read throws.
OdDbEntityPtr odDbReadRecordedPolyline(OdDbDwgFiler* filer) {
  OdDbPolylinePtr polyline = OdDbPolylinePtr::cast(OdDbPolyline::desc()->createInstance());
  if (polyline.isNull() || !filer) return {};
  readOwnFields(polyline.get(), filer);
  return polyline;
}

bool odDbWriteRecordedPolyline(const OdGiPolyline& primitive, const OdGeMatrix3d* xform, OdDbDwgFiler* filer) {
  const OdDbPolyline* polyline = odDbPolylineBehind(primitive);
  if (!polyline || !filer) return false;
  if (!xform) {
    writeOwnFields(polyline, filer);
    return true;
  }
  // A copy takes the matrix: recording never moves the polyline drawn, which may be the drawing's
  // own, however new.
  OdDbPolylinePtr moved = OdDbPolylinePtr::cast(polyline->cloneObject().get());
  // The matrix is applied before the first write, so a refused one returns false with nothing
  // added to the filer.
  if (moved.isNull() || moved->applyTransform(*xform) != eOk) return false;
  writeOwnFields(moved.get(), filer);
  return true;
}

namespace {

// Group 10 opens a vertex, and the groups 40, 41, 42 and 91 that follow belong to the last point
// pushed. Bulge and identifier are stored at once, but the widths wait until both have been seen
// and the vertex is over.
void readPolylineGroups(OdDbPolyline* polyline, OdDbDxfFiler* filer, bool r12) {
  OdDbPolylineImpl* self = polylineFilingImpl(polyline);
  self->m_points.clear();
  self->m_bulges.clear();
  self->m_ids.clear();
  self->m_widths.clear();
  const bool bag = entfile::isBagFiler(filer);
  double start = 0.0, end = 0.0;
  bool startSeen = false, endSeen = false, constantSeen = false;
  // Stores the pending pair on the last vertex, if it differs from the constant width: with 0.5
  // constant, 0.5/0.5 is dropped and 0.5/1.0 is kept. Once group 43 has been seen, pairs count
  // only for a bag filer. The seen marks are cleared in either case, so a lone 40 cannot pair up
  // with the 41 of a later vertex.
  auto finishWidths = [&]() {
    if (startSeen && endSeen && (!bag || !constantSeen) && !self->m_points.isEmpty() &&
        (std::fabs(start - self->m_constantWidth) > 1e-10 || std::fabs(end - self->m_constantWidth) > 1e-10))
      self->assignWidths(self->m_points.size() - 1, start, end);
    startSeen = endSeen = false;
  };
  auto more = [&]() {
    return r12 ? !filer->atNextObjectStart() && !filer->atXdataStart() : !filer->atDataSectionEnd();
  };
  while (more()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10:
        // Has to run before the push, while the last point is still the vertex the pending widths
        // belong to. Widths seen before the first point are dropped here.
        finishWidths();
        self->m_points.push_back(filer->readPoint2d());
        break;
      case 38: self->m_elevation = filer->readDouble(); break;
      case 39: self->setThickness(filer->readDouble()); break;
      case 40:
        start = filer->readDouble();
        startSeen = true;
        break;
      case 41:
        end = filer->readDouble();
        endSeen = true;
        break;
      case 42: {
        const double bulge = filer->readDouble();
        if (!self->m_points.isEmpty() && std::fabs(bulge) < kBulgeLimit) {
          const OdUInt32 i = self->m_points.size() - 1;
          // The list grows only as far as the vertex that has a bulge, filling the gap with zeros:
          // a first bulge on the third vertex gives a size of 3. A bulge before any point, or one
          // over the limit, is read and ignored.
          if (i >= self->m_bulges.size()) self->m_bulges.resize(i + 1, 0.0);
          self->m_bulges[i] = bulge;
        }
        break;
      }
      case 43: {
        const double width = filer->readDouble();
        // A negative constant width is never kept.
        self->m_constantWidth = width < 0.0 ? 0.0 : width;
        constantSeen = true;
        break;
      }
      case 70: {
        const OdInt16 flags = filer->readInt16();
        // The DXF bits are 1 and 128, unlike the 0x200 and 0x100 of the DWG flag word.
        self->m_closed = (flags & 1) != 0;
        self->m_plinegen = (flags & 128) != 0;
        break;
      }
      case 90: {
        // The count only sizes a capped reservation; the vertices come from the groups read.
        const OdInt32 count = filer->readInt32();
        if (count > 0) self->m_points.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
        break;
      }
      case 91: {
        const OdInt32 id = filer->readInt32();
        if (!self->m_points.isEmpty()) {
          const OdUInt32 i = self->m_points.size() - 1;
          if (i >= self->m_ids.size()) self->m_ids.resize(i + 1, 0);
          self->m_ids[i] = id;
        }
        break;
      }
      case 210: self->m_normal = entfile::normalized(filer->readVector3d(), filer, self); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // No group 10 follows the last vertex, so its widths are stored here. This must precede the
  // padding, which adds points and would make another vertex the last.
  finishWidths();
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) self->padToTwoVertices();
}

}  // namespace

OdResult OdDbPolyline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // A missing marker is not an error: the polyline's own fields stay as they are and the base
  // fields already read are kept.
  if (!filer->isAtSubclassMarker(OdLiteralString(kPolylineSubclass))) return eOk;
  readPolylineGroups(this, filer, false);
  return eOk;
}

// Neither the entity base's fields nor a subclass marker is read first; groups that
// readPolylineGroups does not handle itself go to readDxfGroupImpl.
OdResult OdDbPolyline::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  readPolylineGroups(this, filer, true);
  return eOk;
}

void OdDbPolyline::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbPolylineImpl* self = polylineFilingImpl(this);
  const bool bag = entfile::isBagFiler(filer);
  const bool defaults = bag || filer->writesDefaultValues();
  const int version = entfile::versionOf(filer);
  const OdUInt32 n = self->vertexCount();
  filer->writeString(100, OdString(kPolylineSubclass));
  filer->writeInt32(90, static_cast<OdInt32>(n));
  filer->writeInt16(70, static_cast<OdInt16>((self->m_closed ? 1 : 0) | (self->m_plinegen ? 128 : 0)));
  bool anyWidth = false;
  for (const OdDbPolylineWidths& w : self->m_widths) anyWidth = anyWidth || w.start != 0.0 || w.end != 0.0;
  bool uniform = !anyWidth;
  double uniformWidth = self->m_constantWidth;
  if (anyWidth) {
    // Some width is non-zero here, so the list has a first entry. One group 43 can replace the
    // pairs only if each entry starts and ends at that same width, within 1e-10.
    const OdDbPolylineWidths first = self->m_widths[0];
    uniform = std::fabs(first.start - first.end) <= 1e-10;
    for (const OdDbPolylineWidths& w : self->m_widths)
      uniform = uniform && std::fabs(w.start - first.start) <= 1e-10 && std::fabs(w.end - first.end) <= 1e-10;
    // A list shorter than the points says nothing about the later vertices, so the constant width
    // has to match as well. Four vertices with two entries of 0.3/0.3 and a constant width of 0
    // are not uniform and get a pair each.
    uniform = uniform && (self->m_widths.size() >= n || std::fabs(first.start - self->m_constantWidth) <= 1e-10);
    uniformWidth = first.start;
  }
  // A bag gets the pair 40 and 41 on every vertex instead of group 43.
  if (uniform && !bag) filer->writeDouble(43, uniformWidth);
  if (defaults || self->m_elevation != 0.0) filer->writeDouble(38, self->m_elevation);
  if (defaults || self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  for (OdUInt32 i = 0; i < n; ++i) {
    filer->writePoint2d(10, self->m_points[i]);
    if (!uniform || bag) {
      const OdDbPolylineWidths w = self->widthsAt(i);
      filer->writeDouble(40, w.start);
      filer->writeDouble(41, w.end);
    }
    const double bulge = self->bulgeAt(i);
    if (defaults || bulge != 0.0) filer->writeDouble(42, bulge);
    // Zero identifiers are left out; the reader fills such gaps with zeros when a later vertex has
    // one.
    if (version > OdDb::kDwgVersionR2007 && self->identifierAt(i) != 0) filer->writeInt32(91, self->identifierAt(i));
  }
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, true);
}

void OdDbPolyline::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  polylineFilingImpl(this)->auditPolyline(this, auditInfo);
}

void OdDbPolylineImpl::auditPolyline(OdDbPolyline* object, OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  // Errors are reported in either mode, but the lists change only when the audit is fixing and the
  // object is open for write.
  const bool fixing = auditInfo->isFixing() && object->isOpenForWrite();
  const OdUInt32 n = vertexCount();
  // Counts the error as fixed before the repair is made, so when fixing, each caller must carry
  // out the repair right after it.
  auto report = [&](const OdString& value, const OdChar* validation, const OdString& fix) {
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(object, value, OdString(validation), fix);
    if (fixing) auditInfo->countFixedErrors(1);
  };
  if (n < 2) {
    OdString value, validation, fix;
    value.printFormatted(OD_T("Has only %d vertices"), static_cast<int>(n));
    validation.printFormatted(OD_T("Not >= %d"), 2);
    fix.printFormatted(OD_T("%d vertices added"), static_cast<int>(2 - n));
    report(value, validation.c_str(), fix);
    if (fixing) padToTwoVertices();
  }
  // Counted again, because the padding may have added vertices; the lists are then measured
  // against the repaired size.
  const OdUInt32 count = vertexCount();
  struct ListCheck {
    OdUInt32 size;
    const OdChar* value;
    const OdChar* validation;
    const OdChar* fix;
  };
  // Only lists longer than the points are errors, since shorter ones are normal. The order of the
  // rows is tied to the tests on k below, so a new or moved row needs its resize changed too.
  const ListCheck checks[] = {
      {m_bulges.size(), OD_T("Has %d vertices, but %d bulges"), OD_T("num bulges > num vertices"),
       OD_T("Set num bulges to num vertices")},
      {m_widths.size(), OD_T("Has %d vertices, but %d widths"), OD_T("num widths > num vertices"),
       OD_T("Set num widths to num vertices")},
      {m_ids.size(), OD_T("Has %d vertices, but %d vertex identifiers"), OD_T("num identifiers > num vertices"),
       OD_T("Set num identifiers to num vertices")},
  };
  for (int k = 0; k < 3; ++k) {
    if (checks[k].size <= count) continue;
    OdString value;
    value.printFormatted(checks[k].value, static_cast<int>(count), static_cast<int>(checks[k].size));
    report(value, checks[k].validation, OdString(checks[k].fix));
    if (!fixing) continue;
    if (k == 0) m_bulges.resize(count);
    if (k == 1) m_widths.resize(count);
    if (k == 2) m_ids.resize(count);
  }
}
