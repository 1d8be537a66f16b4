// 3D streams of eModel sections: every W3D segment a block inserted into its parent's block, the
// geometry of a segment in its block with the segment's matrix, colour and visibility.

#include <algorithm>
#include <array>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <map>
#include <set>

#include "compat/dwf/W3dStream.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "dwf/import/DwfImporter.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/polylines/OdDbVertex.h"
#include "hatch/OdDbHatch.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/tess/OdGeTess2.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbText.h"

namespace TD_DWF_IMPORT {

namespace {

// Segments nested deeper than this are damage, not a model.
constexpr int kMaxSegmentDepth = 256;
// The largest point number a face record holds.
constexpr size_t kMaxFacePoint = 32767;

enum : OdUInt32 { kFaceKind = 1, kLineKind = 4, kTextKind = 16 };

OdGePoint3d point(const TK_Point3& p) { return OdGePoint3d(double(p.x), double(p.y), double(p.z)); }
OdGeVector3d vector(const TK_Point3& p) { return OdGeVector3d(double(p.x), double(p.y), double(p.z)); }

OdString w3dName(const std::string& text) { return OdString::fromAnsiText(text.c_str(), 45); }

// A segment name as a path of the tree: the same in any letter case, without the blanks around
// its '/' nor the '?' of the library names ("?Include Library/Bolt" is "include library/bolt").
std::string normalizedPath(const std::string& name) {
  std::string out, piece;
  auto flush = [&] {
    const size_t first = piece.find_first_not_of(" \t?");
    const size_t last = piece.find_last_not_of(" \t");
    if (first != std::string::npos && last >= first)
      out += (out.empty() ? "" : "/") + piece.substr(first, last - first + 1);
    piece.clear();
  };
  for (char c : name) {
    if (c == '/')
      flush();
    else
      piece += char(std::tolower(static_cast<unsigned char>(c)));
  }
  flush();
  return out;
}

// Whether the name is a path from the top of the tree rather than from the open segment.
bool absolutePath(const std::string& name) {
  const size_t first = name.find_first_not_of(" \t");
  return first != std::string::npos && (name[first] == '/' || name[first] == '?');
}

// Segments that only hold definitions for includes and styles are not drawn where they stand.
bool librarySegment(const OdString& blockName) {
  for (const OdChar* library : {OD_T("_Include Library"), OD_T("_Style Library")}) {
    const int n = OdString(library).getLength();
    if (blockName.leading(n).compareIgnoringCase(library) != 0) continue;
    if (blockName.getLength() == n || blockName.codeUnitAt(n) == u'_') return true;
  }
  return false;
}

// Channels come from bytes: the small allowance keeps 127/255 at 127 rather than 126. A stored
// float outside 0 to 1 (or no number) is taken at the nearest end, before the cast.
OdUInt8 channel(float c) {
  const double v = std::isfinite(c) ? std::clamp(double(c), 0.0, 1.0) : 0.0;
  return OdUInt8(OdInt64(v * 255.0 + 1e-3) & 0xFF);
}

OdSmartPtr<OdDbBlockTableRecord> openBlock(const OdDbObjectId& id) {
  return OdSmartPtr<OdDbBlockTableRecord>::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
}

// ---------------------------------------------------------------------------------------------
// Segments and attributes.

class DD_TK_Open_Segment : public TK_Open_Segment {
 public:
  explicit DD_TK_Open_Segment(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit& tk) override {
    tk.LogEntry(m_string);
    DwfImporter& im = *m_importer;
    W3dSegmentState* parent = im.currentW3dSegment;
    if (parent && parent->depth >= kMaxSegmentDepth) throw DWFCore::DWFException("W3D segments nested too deeply");
    OdDbDatabase* db = im.database.get();
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    const OdString converted = w3dName(m_string);
    OdString blockName = converted;
    blockName.substituteChar(L'/', L'_');
    blockName.substituteChar(L'\\', L'_');
    blockName.substituteChar(L'?', L'_');
    if (blockName.isEmpty()) blockName = OD_T("*U");
    // A name already taken by another block gets a number, so each segment keeps a block of its own.
    // The other characters a block name may not hold become '_' as in W2D names.
    for (const OdChar c : {L'|', L'<', L'>', L'*', L'=', L'\'', L'"', L':', L';', L','})
      if (blockName != OD_T("*U")) blockName.substituteChar(c, L'_');
    if (blockName != OD_T("*U") && table->containsName(blockName))
      blockName = nextFreeName(blockName, db->idOfBlockTable(), 1);
    try {
      block->setRecordName(blockName);
    } catch (const OdError&) {
      // A name the table still refuses makes the segment's block anonymous rather than failing the model.
      block->setRecordName(OD_T("*U"));
    }
    const OdDbObjectId blockId = table->addRecord(block.get());
    OdString key = converted.isEmpty() ? block->recordName() : converted;
    // A segment named like one of its own ancestors may not replace the ancestor's state.
    for (W3dSegmentState* s = parent; s; s = s->parent)
      if (im.w3dSegments.count(key) && &im.w3dSegments[key] == s) {
        key = block->recordName();
        break;
      }
    W3dSegmentState state;
    initW3dSegmentState(state, converted, parent);
    state.blockId = blockId;
    if (!m_string.empty()) {
      const std::string piece = normalizedPath(m_string);
      const std::string path = absolutePath(m_string) || !parent || parent->path.isEmpty()
                                   ? piece
                                   : std::string(parent->path.ansiChars()) + "/" + piece;
      state.path = w3dName(path);
      im.w3dSegmentPaths[state.path] = blockId;
    }
    W3dSegmentState& stored = im.w3dSegments[key];
    stored = state;
    im.currentW3dSegment = &stored;
    // The library segments are named "?Include Library/..." in streams, which the block name
    // spells with '_'.
    OdString libraryName = converted;
    for (const OdChar c : {u'/', u'\\', u'?'}) libraryName.substituteChar(c, u'_');
    if (!librarySegment(libraryName)) {
      OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
      reference->assignBlockRecord(blockId);
      openBlock(parent ? parent->blockId : db->idOfModelSpace())->addEntity(reference.get());
      if (parent) im.w3dIncludes[parent->blockId].insert(blockId);
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Close_Segment : public TK_Close_Segment {
 public:
  explicit DD_TK_Close_Segment(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    // A close without an open segment changes nothing.
    if (m_importer->currentW3dSegment) m_importer->currentW3dSegment = m_importer->currentW3dSegment->parent;
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Referenced_Segment : public TK_Referenced_Segment {
 public:
  DD_TK_Referenced_Segment(unsigned char opcode, DwfImporter* importer)
      : TK_Referenced_Segment(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit& tk) override {
    tk.LogEntry(m_string);
    DwfImporter& im = *m_importer;
    const OdDbObjectId target = referencedBlock(im);
    if (target.isNull()) return TK_Normal;
    const OdDbObjectId host = im.currentW3dSegment ? im.currentW3dSegment->blockId : im.database->idOfModelSpace();
    // A block that would contain itself cannot be drawn.
    if (im.w3dBlockReaches(target, host)) return TK_Normal;
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(target);
    if (im.addW3dEntity(reference.get(), 0) != eOk && im.currentW3dSegment)
      transformOrExplode(openBlock(host).get(), reference.get(), im.currentW3dSegment->modellingMatrix);
    im.w3dIncludes[host].insert(target);
    return TK_Normal;
  }

 private:
  // The segment by its name as the state's key, else by its path from the top of the tree or
  // from the open segment.
  OdDbObjectId referencedBlock(const DwfImporter& im) const {
    if (const auto it = im.w3dSegments.find(w3dName(m_string)); it != im.w3dSegments.end()) return it->second.blockId;
    const std::string path = normalizedPath(m_string);
    std::vector<std::string> candidates;
    if (!absolutePath(m_string) && im.currentW3dSegment && !im.currentW3dSegment->path.isEmpty())
      candidates.push_back(std::string(im.currentW3dSegment->path.ansiChars()) + "/" + path);
    candidates.push_back(path);
    for (const std::string& candidate : candidates)
      if (const auto it = im.w3dSegmentPaths.find(w3dName(candidate)); it != im.w3dSegmentPaths.end())
        return it->second;
    return OdDbObjectId();
  }

  DwfImporter* m_importer;
};

class DD_TK_Matrix : public TK_Matrix {
 public:
  DD_TK_Matrix(unsigned char opcode, DwfImporter* importer) : TK_Matrix(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    W3dSegmentState* s = m_importer->currentW3dSegment;
    if (!s || Opcode() != '%') return TK_Normal;
    OdGeMatrix3d m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m(r, c) = double(m_matrix[4 * c + r]);
    const OdGeMatrix3d before = s->modellingMatrix;
    s->modellingMatrix = before * m;
    // What the segment holds already was placed with the old matrix: it moves by the change.
    OdGeMatrix3d inverse;
    if (!before.invertInto(inverse, 1e-300)) return TK_Normal;
    const OdGeMatrix3d change = s->modellingMatrix * inverse;
    for (const OdDbObjectId& id : s->entityIds) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
      if (entity.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdDbEntity::desc());
      entity->applyTransform(change);
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Color_RGB : public TK_Color_RGB {
 public:
  explicit DD_TK_Color_RGB(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    if (W3dSegmentState* s = m_importer->currentW3dSegment) {
      s->color.setTrueColorRgb(channel(m_rgb[0]), channel(m_rgb[1]), channel(m_rgb[2]));
      s->colorMask |= m_mask;
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Visibility : public TK_Visibility {
 public:
  explicit DD_TK_Visibility(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    if (W3dSegmentState* s = m_importer->currentW3dSegment) {
      s->visibilityMask = m_mask;
      s->visibilityValue = m_value;
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Text_Font : public TK_Text_Font {
 public:
  explicit DD_TK_Text_Font(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    m_importer->textStyles.w3dFontToW2dFont(*this);
    if ((m_mask & Size) && m_importer->currentW3dSegment) m_importer->currentW3dSegment->textHeight = m_size;
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_User_Options : public TK_User_Options {
 public:
  TK_Status Execute(BStreamFileToolkit& tk) override {
    tk.LogEntry(m_string);
    return TK_Normal;
  }
};

class DD_TK_Camera : public TK_Camera {
 public:
  DD_TK_Camera(unsigned char opcode, DwfImporter* importer) : TK_Camera(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    OdDbDatabase* db = m_importer->database.get();
    for (float v : m_settings)
      if (!std::isfinite(v)) return TK_Normal;
    OdSmartPtr<OdDbAbstractViewTableRecord> record;
    // A segment's camera has no name: the first one, when no view came before it, is the
    // model's stored camera and gives the model space its view.
    const bool modelView = Opcode() == '}' || (m_name.empty() && m_importer->w3dViewSource == 0);
    if (modelView) {
      m_importer->w3dViewSource = Opcode() == '}' ? 2 : 1;
      OdDbViewportTablePtr table =
          OdDbViewportTablePtr::cast(db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
      if (table.isNull() || table->activeRecordId().isNull()) return TK_Normal;
      record = OdSmartPtr<OdDbAbstractViewTableRecord>::cast(
          table->activeRecordId().fetchObjectOrThrow(OdDb::kForWrite).get());
    } else {
      OdDbSymbolTablePtr table =
          OdDbSymbolTable::castOrThrow(db->idOfViewTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      const OdString name = w3dName(m_name);
      if (name.isEmpty()) return TK_Normal;
      if (table->containsName(name)) {
        record = OdSmartPtr<OdDbAbstractViewTableRecord>::cast(
            table->lookupId(name).fetchObjectOrThrow(OdDb::kForWrite).get());
      } else {
        OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
        try {
          view->setRecordName(name);
        } catch (const OdError&) {
          // A view whose name no record may hold is left out; the model is read on.
          return TK_Normal;
        }
        table->addRecord(view.get());
        record = view.get();
      }
    }
    if (record.isNull()) return TK_Normal;
    const OdGePoint3d position(m_settings[0], m_settings[1], m_settings[2]);
    const OdGePoint3d target(m_settings[3], m_settings[4], m_settings[5]);
    const OdGeVector3d up(m_settings[6], m_settings[7], m_settings[8]);
    OdGeVector3d direction = position - target;
    if (direction.length() <= 1e-10) direction = OdGeVector3d(0, 0, 1);
    record->setTargetValue(target);
    record->setViewDirectionValue(direction);
    record->setCenterPointValue(OdGeFlatPoint(0.0, 0.0));
    // A field no view can have (a view refuses 1e-10 and less) keeps the view's own.
    if (m_settings[9] > 1e-10) record->setWidthValue(m_settings[9]);
    if (m_settings[10] > 1e-10) record->setHeightValue(m_settings[10]);
    // The projection's low bits: 1 perspective (0 parallel, 2 stretched).
    record->setPerspectiveOn((m_projection & 0x3) == 1);
    // The twist turns the plane frame's y axis onto the camera's up vector.
    const OdGePoint3d u =
        OdGePoint3d(up.x, up.y, up.z).transformBy(OdGeMatrix3d::worldToNormalFrame(direction.normal()));
    if (std::hypot(u.x, u.y) > 1e-10) record->setViewTwistValue(std::atan2(-u.x, u.y));
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

// ---------------------------------------------------------------------------------------------
// Geometry.

class DD_TK_Line : public TK_Line {
 public:
  explicit DD_TK_Line(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(point(m_points[0]));
    line->assignEndPoint(point(m_points[1]));
    m_importer->addW3dEntity(line.get(), kLineKind);
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Polypoint : public TK_Polypoint {
 public:
  DD_TK_Polypoint(unsigned char opcode, DwfImporter* importer) : TK_Polypoint(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    if (m_points.empty()) return TK_Normal;
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    for (const TK_Point3& p : m_points) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(point(p));
      polyline->appendVertexEntity(vertex.get());
    }
    // A polygon's outline includes the edge back to its first point.
    if (Opcode() == 'G' && m_points.size() > 2) polyline->setPolylineClosed();
    m_importer->addW3dEntity(polyline.get(), kLineKind);
    if (Opcode() == 'G' && m_points.size() < 5) {
      // A solid fills its corners in the order 0, 1, 3, 2: a polygon's fourth point is its corner 2,
      // else the quadrilateral would be filled as a bow tie. A short polygon repeats its last point.
      static const size_t kCornerOfPoint[4] = {0, 1, 3, 2};
      OdDbSolidPtr solid = OdDbSolid::createObject();
      for (size_t i = 0; i < 4; ++i)
        solid->assignPointAt(OdUInt16(kCornerOfPoint[i]), point(m_points[std::min<size_t>(i, m_points.size() - 1)]));
      m_importer->addW3dEntity(solid.get(), kFaceKind);
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Circle : public TK_Circle {
 public:
  DD_TK_Circle(unsigned char opcode, DwfImporter* importer) : TK_Circle(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    int status = 0;
    OdGeCircArc3d arc;
    try {
      arc.set(point(m_start), point(m_middle), point(m_end), status);
    } catch (const OdError&) {
      status = 1;
    }
    if (status != 0) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignStartPoint(point(m_start));
      line->assignEndPoint(point(m_end));
      m_importer->addW3dEntity(line.get(), kLineKind);
      return TK_Normal;
    }
    if (Opcode() == 'C') {
      OdDbCirclePtr circle = OdDbCircle::createObject();
      circle->assignCenter(arc.center());
      circle->assign2dNormal(arc.normal());
      circle->assignRadius(arc.radius());
      m_importer->addW3dEntity(circle.get(), kLineKind);
    } else if (Opcode() == 'c') {
      OdDbArcPtr entity = OdDbArc::createObject();
      entity->assignCenter(arc.center());
      entity->assign2dNormal(arc.normal());
      entity->assignRadius(arc.radius());
      OdGePoint3d r = OdGePoint3d(0, 0, 0) + arc.referenceVector();
      const OdGePoint3d inPlane = r.transformBy(OdGeMatrix3d::worldToNormalFrame(arc.normal()));
      entity->assignStartAngle(std::atan2(inPlane.y, inPlane.x));
      entity->assignEndAngle(entity->fetchStartAngle() + arc.angleAtEnd());
      m_importer->addW3dEntity(entity.get(), kLineKind);
    }
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Ellipse : public TK_Ellipse {
 public:
  DD_TK_Ellipse(unsigned char opcode, DwfImporter* importer) : TK_Ellipse(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    const OdGeVector3d major = vector(m_major), minor = vector(m_minor);
    const OdGeVector3d cross = major.crossProduct(minor);
    if (major.length() <= 1e-10 || cross.length() <= 1e-10) return TK_Normal;
    const double ratio = std::min(minor.length() / major.length(), 1.0);
    // Fractions of a turn: the start is taken as its remainder and the arc keeps its sweep, a
    // sweep of a turn or more being the whole ellipse, so that no stored number is used unwrapped.
    double first = double(m_start), sweep = double(m_end) - double(m_start);
    if (Opcode() == 'e' && !(std::isfinite(first) && std::isfinite(sweep))) return TK_Normal;
    first -= std::floor(first);
    if (std::fabs(sweep) >= 1.0) first = 0.0, sweep = 1.0;
    const double start = first * kTurn, end = (first + sweep) * kTurn;
    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    try {
      if (Opcode() == 'E')
        ellipse->setFromCenterAxesRatio(point(m_center), cross.normal(), major, std::max(ratio, 1e-6), 0.0, kTurn);
      else
        ellipse->setFromCenterAxesRatio(point(m_center), cross.normal(), major, std::max(ratio, 1e-6), start, end);
    } catch (const OdError&) {
      return TK_Normal;
    }
    // An elliptical arc is drawn as such; a full ellipse is also filled.
    m_importer->addW3dEntity(ellipse.get(), kLineKind);
    if (Opcode() != 'E') return TK_Normal;
    OdDbHatchPtr hatch = OdDbHatch::newInstance();
    hatch->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    hatch->assignNormal(cross.normal());
    // The hatch follows the ellipse once both are in the segment's block.
    m_importer->addW3dEntity(hatch.get(), kFaceKind);
    hatch->assignAssociative(true);
    OdArray<OdDbObjectId> ids;
    ids.append(ellipse->ownId());
    hatch->addLoopFromObjects(OdDbHatch::kOutermost, ids);
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_NURBS_Curve : public TK_NURBS_Curve {
 public:
  explicit DD_TK_NURBS_Curve(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    const size_t n = m_control_points.size();
    if (m_degree < 1 || n < size_t(m_degree) + 1) return TK_Normal;
    OdGePoint3dArray points;
    for (const TK_Point3& p : m_control_points) points.append(point(p));
    OdGeDoubleArray knots, weights;
    if (!m_knots.empty()) {
      for (float k : m_knots) knots.append(double(k));
    } else {
      // Without knots the curve is clamped and uniform.
      const size_t count = n + size_t(m_degree) + 1;
      for (size_t i = 0; i < count; ++i) {
        const double k = i <= size_t(m_degree) ? 0.0
                         : i >= n              ? 1.0
                                               : double(i - size_t(m_degree)) / double(n - size_t(m_degree));
        knots.append(k);
      }
    }
    const bool rational = (m_options & 1) != 0;
    if (rational)
      for (float w : m_weights) weights.append(double(w));
    OdDbSplinePtr spline = OdDbSpline::createObject();
    try {
      spline->assignNurbsData(m_degree, rational, false, false, points, OdGeKnotSequence(knots, 1e-9), weights, 1e-10,
                              1e-9);
    } catch (const OdError&) {
      return TK_Normal;
    }
    m_importer->addW3dEntity(spline.get(), kLineKind);
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Text : public TK_Text {
 public:
  DD_TK_Text(unsigned char opcode, DwfImporter* importer) : TK_Text(opcode), m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    OdString text;
    if (m_encoding == 4 || m_encoding == 5) {
      std::u16string wide;
      for (size_t i = 0; i + 1 < m_string.size(); i += 2)
        wide.push_back(char16_t(OdUInt8(m_string[i]) | (OdUInt8(m_string[i + 1]) << 8)));
      text = w2dString(wide);
    } else {
      text = w3dName(m_string);
    }
    OdDbTextPtr entity = OdDbText::createObject();
    const W3dSegmentState* s = m_importer->currentW3dSegment;
    if (s && std::isfinite(s->textHeight) && s->textHeight > 0) entity->setCharHeight(s->textHeight);
    entity->setBasePoint(point(m_position));
    entity->setPlainString(text);
    m_importer->addW3dEntity(entity.get(), kTextKind);
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

class DD_TK_Shell : public TK_Shell {
 public:
  explicit DD_TK_Shell(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    if (!m_has_geometry || m_points.empty()) return TK_Normal;
    std::vector<OdGePoint3d> points;
    points.reserve(m_points.size());
    for (const TK_Point3& p : m_points) points.push_back(point(p));
    const std::vector<Record> records = faceRecords(points);
    if (points.size() <= kMaxFacePoint) {
      std::vector<OdInt32> all(points.size());
      for (size_t i = 0; i < all.size(); ++i) all[i] = OdInt32(i);
      addMesh(points, all, records.data(), records.size());
      return TK_Normal;
    }
    // A face record numbers its points in 16 bits: a shell with more points becomes several
    // meshes, each holding the points its faces use.
    std::vector<OdInt32> local(points.size(), -1);
    std::vector<OdInt32> used;
    size_t first = 0;
    for (size_t r = 0; r < records.size(); ++r) {
      size_t fresh = 0;
      for (int i = 0; i < records[r].count; ++i) fresh += local[size_t(records[r].corners[size_t(i)])] < 0;
      if (used.size() + fresh > kMaxFacePoint) {
        addMesh(points, used, records.data() + first, r - first);
        for (OdInt32 i : used) local[size_t(i)] = -1;
        used.clear();
        first = r;
      }
      for (int i = 0; i < records[r].count; ++i) {
        const OdInt32 c = records[r].corners[size_t(i)];
        if (local[size_t(c)] < 0) {
          local[size_t(c)] = OdInt32(used.size());
          used.push_back(c);
        }
      }
    }
    if (first < records.size()) addMesh(points, used, records.data() + first, records.size() - first);
    return TK_Normal;
  }

 private:
  // One face record to be: up to four point indices of the shell and the face entry it colours by.
  struct Record {
    std::array<OdInt32, 4> corners{};
    int count = 0;
    size_t entry = 0;
  };

  std::vector<Record> faceRecords(const std::vector<OdGePoint3d>& points) const {
    std::vector<Record> records;
    size_t f = 0;
    for (size_t g = 0; g < m_faces.size(); ++f) {
      const OdInt32 n = m_faces[g];
      // A face of no corners, or one that runs past the list, ends the list.
      if (n <= 0 || size_t(n) > m_faces.size() - g - 1) break;
      const size_t faceEntry = f;
      std::vector<std::vector<OdInt32>> loops{
          {m_faces.begin() + std::ptrdiff_t(g) + 1, m_faces.begin() + std::ptrdiff_t(g) + 1 + n}};
      g += size_t(n) + 1;
      while (g < m_faces.size() && m_faces[g] < 0) {
        const int64_t m = -int64_t(m_faces[g]);
        if (uint64_t(m) > m_faces.size() - g - 1) break;
        loops.emplace_back(m_faces.begin() + std::ptrdiff_t(g) + 1,
                           m_faces.begin() + std::ptrdiff_t(g + 1 + size_t(m)));
        g += size_t(m) + 1;
        ++f;
      }
      bool valid = true;
      for (const auto& loop : loops)
        for (OdInt32 index : loop) valid = valid && index >= 0 && size_t(index) < points.size();
      if (!valid) continue;
      if (n <= 4 && loops.size() == 1) {
        Record record;
        record.count = n;
        record.entry = faceEntry;
        std::copy(loops[0].begin(), loops[0].end(), record.corners.begin());
        records.push_back(record);
        continue;
      }
      for (const auto& triangle : triangulate(points, loops)) {
        Record record;
        record.count = 3;
        record.entry = faceEntry;
        std::copy(triangle.begin(), triangle.end(), record.corners.begin());
        records.push_back(record);
      }
    }
    return records;
  }

  // A polyface mesh of the points (shell indices, in order) and the records, which name only those.
  void addMesh(const std::vector<OdGePoint3d>& points, const std::vector<OdInt32>& used, const Record* records,
               size_t count) {
    OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
    std::map<OdInt32, OdInt16> number;
    const bool identity = used.size() == points.size();
    for (size_t i = 0; i < used.size(); ++i) {
      OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
      vertex->assignPosition(points[size_t(used[i])]);
      mesh->appendPolyFaceVertex(vertex.get());
      if (!identity) number[used[i]] = OdInt16(i + 1);
    }
    auto ownColor = [&](const Record& record, OdCmColor& color) {
      if (record.entry >= m_face_flags.size() || !(m_face_flags[record.entry] & 1)) return false;
      const TK_Point3& c = m_face_colors[record.entry];
      color.setTrueColorRgb(channel(c.x), channel(c.y), channel(c.z));
      return true;
    };
    bool anyOwnColor = false;
    for (size_t r = 0; r < count; ++r) {
      const Record& record = records[r];
      OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
      if (OdCmColor color; ownColor(record, color)) {
        face->setColorFrom(color, true);
        anyOwnColor = true;
      }
      for (int i = 0; i < record.count; ++i) {
        const OdInt32 corner = record.corners[size_t(i)];
        face->assignVertexIndexAt(OdUInt16(i), identity ? OdInt16(corner + 1) : number[corner]);
      }
      mesh->appendFaceRecord(face.get());
    }
    m_importer->addW3dEntity(mesh.get(), kFaceKind);
    // The segment's colour went to every face; a face's own colour outranks it.
    const W3dSegmentState* segment = m_importer->currentW3dSegment;
    if (!anyOwnColor || !segment || !(segment->colorMask & kFaceKind)) return;
    size_t r = 0;
    for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd() && r < count; it->stepOnce()) {
      OdDbFaceRecordPtr face = OdDbFaceRecord::tryCast(it->openCurrent(OdDb::kForWrite).get());
      if (face.isNull()) continue;
      if (OdCmColor color; ownColor(records[r], color)) face->setColorFrom(color, true);
      ++r;
    }
  }

  // Triangles of the face and its holes, as shell point indices.
  static std::vector<std::array<OdInt32, 3>> triangulate(const std::vector<OdGePoint3d>& points,
                                                         const std::vector<std::vector<OdInt32>>& loops) {
    std::vector<OdGePoint3d> outline;
    for (OdInt32 i : loops[0]) outline.push_back(points[size_t(i)]);
    const OdGeVector3d normal = polygonNormal(int(outline.size()), outline.data());
    const OdGeMatrix3d toPlane = normal.length() > 1e-10 ? OdGeMatrix3d::worldToNormalFrame(normal) : OdGeMatrix3d();
    // Only the face's own points are laid into its plane: a face of a large shell costs its corners.
    std::vector<OdGeFlatPoint> flat;
    std::vector<OdInt32> shellIndex;
    size_t corners = 0;
    for (const auto& loop : loops) corners += loop.size();
    flat.reserve(corners);
    shellIndex.reserve(corners);
    for (const auto& loop : loops)
      for (OdInt32 i : loop) {
        const OdGePoint3d p = OdGePoint3d(points[size_t(i)]).transformBy(toPlane);
        flat.emplace_back(p.x, p.y);
        shellIndex.push_back(i);
      }
    OdGeTess2::OptimizedHolder holder(int(std::max<size_t>(3 * corners, 3)),
                                      int(std::max<size_t>(2 * loops.size(), 2)));
    OdGeTess2::Contour* first = nullptr;
    OdGeTess2::Contour* last = nullptr;
    OdInt32 next = 0;
    for (const auto& loop : loops) {
      OdGeTess2::Contour* contour = OdGeTess2::Contour::create(flat.data(), true, holder);
      for (size_t k = 0; k < loop.size(); ++k) contour->addVertex(next++);
      if (!first)
        first = contour;
      else
        last->nextContour = contour;
      last = contour;
    }
    std::vector<std::array<OdInt32, 3>> triangles;
    auto shell = [&](const OdGeTess2::Vertex* v) { return shellIndex[size_t(v->pointIndex)]; };
    for (OdGeTess2::Contour* piece = first->tessellate(0, -1.0); piece; piece = piece->nextContour) {
      OdGeTess2::Vertex* a0 = piece->firstVertex;
      if (!a0) continue;
      // Fanned from the first corner; the walk ends where it came back round.
      for (OdGeTess2::Vertex* b = a0->next; b && b->next && b->next != a0; b = b->next)
        triangles.push_back({shell(a0), shell(b), shell(b->next)});
    }
    return triangles;
  }

  DwfImporter* m_importer;
};

// A grid of rows by columns points, each row joined to the next: a polygon mesh.
class DD_TK_Mesh : public TK_Mesh {
 public:
  explicit DD_TK_Mesh(DwfImporter* importer) : m_importer(importer) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    // A grid of one row or column has no faces; the counts of a mesh are 16-bit.
    if (m_rows < 2 || m_columns < 2 || size_t(m_rows) > kMaxFacePoint || size_t(m_columns) > kMaxFacePoint)
      return TK_Normal;
    OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
    mesh->assignMVertexCount(OdInt16(m_rows));
    mesh->assignNVertexCount(OdInt16(m_columns));
    for (size_t i = 0; i + 2 < m_points.size(); i += 3) {
      OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
      vertex->assignPosition(OdGePoint3d(m_points[i], m_points[i + 1], m_points[i + 2]));
      mesh->appendMeshVertex(vertex.get());
    }
    m_importer->addW3dEntity(mesh.get(), kFaceKind);
    return TK_Normal;
  }

 private:
  DwfImporter* m_importer;
};

// The handlers that only read their opcode keep the toolkit's own classes.
template <class T>
void set(BStreamFileToolkit& tk, T* handler) {
  tk.SetOpcodeHandler(handler->Opcode(), handler);
}

void registerHandlers(BStreamFileToolkit& tk, DwfImporter* im) {
  set(tk, new TK_File_Info);
  set(tk, new DD_TK_Open_Segment(im));
  set(tk, new DD_TK_Close_Segment(im));
  set(tk, new TK_Reopen_Segment);
  for (unsigned char op : {'<', '{'}) set(tk, new DD_TK_Referenced_Segment(op, im));
  set(tk, new TK_Instance);
  set(tk, new TK_Clip_Rectangle);
  set(tk, new TK_Clip_Region);
  for (unsigned char op : {'>', '}'}) set(tk, new DD_TK_Camera(op, im));
  set(tk, new DD_TK_Visibility(im));
  set(tk, new TK_Color);
  set(tk, new DD_TK_Color_RGB(im));
  set(tk, new DD_TK_Matrix('%', im));
  for (unsigned char op : {'P', 'p', '@', '*', '#', 'h'}) set(tk, new TK_Enumerated(op));
  for (unsigned char op : {char(0x0E), '=', '+', ' '}) set(tk, new TK_Size(op));
  set(tk, new DD_TK_Text_Font(im));
  set(tk, new DD_TK_User_Options);
  for (unsigned char op : {'C', 'c', '\\', 'w'}) set(tk, new DD_TK_Circle(op, im));
  for (unsigned char op : {'E', 'e'}) set(tk, new DD_TK_Ellipse(op, im));
  set(tk, new DD_TK_Line(im));
  for (unsigned char op : {'G', 'L'}) set(tk, new DD_TK_Polypoint(op, im));
  set(tk, new DD_TK_Shell(im));
  set(tk, new DD_TK_Mesh(im));
  set(tk, new DD_TK_NURBS_Curve(im));
  set(tk, new TK_NURBS_Surface);
  for (unsigned char op : {'T', 'x'}) set(tk, new DD_TK_Text(op, im));
}

}  // namespace

void initW3dSegmentState(W3dSegmentState& state, const OdString& name, W3dSegmentState* parent) {
  state = W3dSegmentState();
  state.name = name;
  state.parent = parent;
  if (parent) {
    state.modellingMatrix = parent->modellingMatrix;
    state.textHeight = parent->textHeight;
    state.color = parent->color;
    state.colorMask = parent->colorMask;
    state.visibilityMask = parent->visibilityMask;
    state.visibilityValue = parent->visibilityValue;
    state.depth = parent->depth + 1;
  }
}

OdGeVector3d polygonNormal(int n, const OdGePoint3d* p) {
  OdGeVector3d a, b;
  for (int i = 1; i + 1 < n; ++i) {
    const OdGeVector3d c = (p[i + 1] - p[0]).crossProduct(p[i] - p[0]);
    if (c.dot(a) >= 0)
      a += c;
    else
      b += c;
  }
  const OdGeVector3d sum = a + b;
  if (sum.length() > 1e-10) return sum.normal();
  if (b.length() > 1e-10) return b.normal();
  return OdGeVector3d();
}

void transformOrExplode(OdDbBlockTableRecord* block, OdDbBlockReference* reference, const OdGeMatrix3d& matrix) {
  OdArray<OdDbObjectId> ids;
  reference->explodeIntoOwner(block, &ids);
  for (const OdDbObjectId& id : ids) {
    OdDbEntityPtr part = OdDbEntityPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (part.isNull()) continue;
    if (part->applyTransform(matrix) == eOk) continue;
    if (OdDbBlockReferencePtr nested = OdDbBlockReferencePtr::cast(part.get()); !nested.isNull())
      transformOrExplode(block, nested.get(), matrix);
  }
  if (reference->isDatabaseResident()) reference->setErasedState(true);
}

bool DwfImporter::w3dBlockReaches(const OdDbObjectId& from, const OdDbObjectId& to) const {
  std::set<OdDbObjectId> seen;
  std::vector<OdDbObjectId> pending{from};
  while (!pending.empty()) {
    const OdDbObjectId id = pending.back();
    pending.pop_back();
    if (id == to) return true;
    if (!seen.insert(id).second) continue;
    if (const auto it = w3dIncludes.find(id); it != w3dIncludes.end())
      for (const OdDbObjectId& next : it->second) pending.push_back(next);
  }
  return false;
}

OdResult DwfImporter::addW3dEntity(OdDbEntity* entity, OdUInt32 kindBits) {
  W3dSegmentState* s = currentW3dSegment;
  // Geometry before the first segment goes to model space as it stands.
  const OdDbObjectId blockId = s ? s->blockId : database->idOfModelSpace();
  const OdDbObjectId id = openBlock(blockId)->addEntity(entity);
  if (kindBits) ++w3dDrawn;
  if (!s) return eOk;
  s->entityIds.append(id);
  if (kindBits & s->colorMask) entity->setColorFrom(s->color, true);
  if (kindBits & s->visibilityMask) entity->setVisibilityState((kindBits & s->visibilityValue) ? 0 : 1, true);
  return entity->applyTransform(s->modellingMatrix);
}

void DwfTextStyleList::w3dFontToW2dFont(const TK_Text_Font& font) {
  WT_Font w2d;
  if (font.m_mask & TK_Text_Font::Names) {
    w2d.m_name = widenW2dText(font.m_names);
    w2d.m_fields_defined |= kFontName;
  }
  if ((font.m_mask & TK_Text_Font::Rotation) && std::isfinite(font.m_rotation)) {
    // An angle: its remainder, so that the cast takes a number within range.
    w2d.m_rotation =
        uint16_t(OdInt64(odgeAngleInTurn(double(font.m_rotation) * std::numbers::pi / 180.0, OdGeTurnEdge::kRemainder) /
                         kTurn * 65536.0) &
                 0xFFFF);
    w2d.m_fields_defined |= kFontRotation;
  }
  if ((font.m_mask & TK_Text_Font::Width_Scale) && std::isfinite(font.m_width_scale)) {
    w2d.m_width_scale = uint16_t(std::clamp(double(font.m_width_scale) * 1024.0, 0.0, 65535.0));
    w2d.m_fields_defined |= kFontWidthScale;
  }
  if ((font.m_mask & TK_Text_Font::Extra_Space) && std::isfinite(font.m_extra_space)) {
    w2d.m_spacing = uint16_t(std::clamp(double(font.m_extra_space) * 1024.0 + 1.0, 0.0, 65535.0));
    w2d.m_fields_defined |= kFontSpacing;
  }
  if (font.m_mask & (TK_Text_Font::Underline | TK_Text_Font::Outline | TK_Text_Font::Overline)) {
    if (font.m_mask & TK_Text_Font::Underline) w2d.m_flags |= 0x8;
    if (font.m_mask & TK_Text_Font::Outline) w2d.m_flags |= 0x4000;
    if (font.m_mask & TK_Text_Font::Overline) w2d.m_flags |= 0x10;
    w2d.m_fields_defined |= kFontFlags;
  }
  selectW2dFont(w2d);
}

OdUInt32 DwfImporter::importW3dSection(DWFToolkit::DWFSection& section, OdDbHostAppProgressMeter* meter,
                                       int pageCount) {
  try {
    section.loadDescriptor();
  } catch (const DWFCore::DWFException&) {
    // The section is read with what it has.
  }
  const std::vector<DWFToolkit::DWFResource*> resources = section.findResourcesByRole(DWFToolkit::kRoleGraphics3d);
  if (resources.empty() || !dynamic_cast<DWFToolkit::DWFGraphicResource*>(resources.front())) {
    // Said as it is: the file is a DWF package, its section is what cannot be read.
    std::string holds;
    for (const char* role : {DWFToolkit::kRoleGraphics2d, DWFToolkit::kRoleGraphics2dOverlay})
      if (holds.empty() && !section.findResourcesByRole(role).empty())
        holds = std::string(" (it holds a ") + role + " resource, as a 2D page does)";
    const std::string title = section.title().empty() ? section.name() : section.title();
    throw OdError::fromMessage(w2dString(widenW2dText("The section \"" + title +
                                                      "\" of the DWF package is typed as a 3D model but holds no W3D "
                                                      "stream" +
                                                      holds)));
  }
  DWFToolkit::DWFResource& resource = *resources.front();
  if (resource.mime == "application/x-w3d-s") return 5;
  std::unique_ptr<DWFCore::DWFInputStream> input;
  try {
    input = section.package().extract(resource);
  } catch (const DWFCore::DWFException& e) {
    // Missing, past the package's limits or damaged: said as it is, not as a file of an unknown kind.
    const std::string title = section.title().empty() ? section.name() : section.title();
    throw OdError::fromMessage(w2dString(widenW2dText("The 3D model \"" + title + "\" of the DWF package cannot be " +
                                                      "drawn: its W3D stream \"" + resource.href + "\" " +
                                                      extractionFailure(e, resource.href))));
  }
  BStreamFileToolkit tk;
  registerHandlers(tk, this);
  w3dDrawn = 0;
  ProgressMonitor monitor(input->available(), meter, pageCount);
  DWFCore::DWFMonitoredInputStream monitored(input.get(), false, &monitor);
  tk.SetReadStream(&monitored);
  // Denormals in the stream's floats are kept as they are.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  TK_Status status = TK_Normal;
  try {
    char buffer[16384];
    while (monitored.available() > 0) {
      const size_t got = monitored.read(buffer, sizeof buffer);
      if (got == 0) break;
      status = tk.ParseBuffer(buffer, int(got));
      if (status == TK_Complete) break;
    }
    if (status != TK_Complete) status = tk.EndOfInput();
  } catch (const DWFCore::DWFException& e) {
    // Past a bound of the reader: the model fails alone, as one that cannot be drawn does.
    std::fesetenv(&environment);
    tk.SetReadStream(nullptr);
    const std::string title = section.title().empty() ? section.name() : section.title();
    throw OdError::fromMessage(
        w2dString(widenW2dText("The 3D model \"" + title + "\" of the DWF package cannot be drawn: " + e.what())));
  } catch (...) {
    std::fesetenv(&environment);
    tk.SetReadStream(nullptr);
    throw;
  }
  std::fesetenv(&environment);
  tk.SetReadStream(nullptr);
  reportW3dReading(tk, status, section.title().empty() ? section.name() : section.title());
  return 0;
}

void DwfImporter::reportW3dReading(const BStreamFileToolkit& tk, TK_Status status, const std::string& title) {
  const W3dStop* stop = tk.Stopped();
  const bool cutShort = !stop && status != TK_Complete && tk.Pending();
  // The names the reader gives are plural ("shells", "display heuristics") but for a few
  // ("compression"); what it skipped always is.
  auto notRead = [](const std::string& what, bool plural) {
    if (what.rfind("an opcode", 0) == 0) return what;
    const std::string noun =
        what.back() == ')' && what.rfind(" (") != std::string::npos ? what.substr(0, what.rfind(" (")) : what;
    return what + (plural || noun.back() == 's' ? ", which are not read" : ", which is not read");
  };
  std::string skipped;
  for (const auto& [what, count] : tk.LeftOut())
    skipped += (skipped.empty() ? "" : ", ") + notRead(what, true) + " (" + std::to_string(count) + ")";
  if (!stop && !cutShort && skipped.empty()) return;
  const std::string model = "The 3D model \"" + title + "\" of the DWF package";
  const std::string where = stop ? "W3D opcode " + stop->opcode + " at byte " + std::to_string(stop->offset) : "";
  // A known opcode whose data are in a form not read: the form and the byte, in words.
  const std::string stored =
      stop && !stop->form.empty() ? "stores its " + stop->what + " in a form this program does not read" : "";
  if (w3dDrawn == 0) {
    // Nothing of it could be drawn: a blank picture would pass for the model.
    std::string why;
    if (stop && stop->damaged)
      why = "its W3D stream is damaged: " + stop->what + " (" + where + ")";
    else if (stop && stop->limit)
      why = "its W3D stream is over a limit of this program: " + stop->what + " (" + where + ")";
    else if (!stored.empty())
      why = "this 3D model " + stored + " (" + stop->form + " at byte " + std::to_string(stop->offset) + ")";
    else if (stop)
      why = "this 3D model uses " + notRead(stop->what, false) + " (" + where + ")";
    else if (cutShort)
      why = "its W3D stream ends inside an opcode";
    else
      why = "this 3D model uses only " + notRead(tk.LeftOut().begin()->first, true);
    if (stop && !skipped.empty()) why += "; it also uses " + skipped;
    throw OdError::fromMessage(w2dString(widenW2dText(model + " cannot be drawn: " + why)));
  }
  std::string without = skipped;
  auto add = [&without](const std::string& part) { without += (without.empty() ? "" : "; ") + part; };
  if (stop && stop->damaged)
    add("the rest of its W3D stream from byte " + std::to_string(stop->offset) + " on, which is damaged (" +
        stop->what + ", W3D opcode " + stop->opcode + ")");
  else if (stop && stop->limit)
    add("the rest of its W3D stream from byte " + std::to_string(stop->offset) +
        " on, which is over a limit of this program (" + stop->what + ", W3D opcode " + stop->opcode + ")");
  else if (!stored.empty())
    add("the rest of its W3D stream from byte " + std::to_string(stop->offset) + " on, as it " + stored + " (" +
        stop->form + ")");
  else if (stop)
    add("the rest of its W3D stream from byte " + std::to_string(stop->offset) + " on, as it uses " +
        notRead(stop->what, false) + " (W3D opcode " + stop->opcode + ")");
  else if (cutShort)
    add("the end of its W3D stream, which is cut short inside an opcode");
  warn(w2dString(widenW2dText(model + " is drawn without " + without)));
}

}  // namespace TD_DWF_IMPORT
