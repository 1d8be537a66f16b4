/*
 * Keeps a subdivision mesh as flat arrays (vertices, faces, edge pairs, creases and per-face
 * overrides), files it to DWG and DXF, draws it and maps its parts to selection markers. The
 * entity methods do the access check or base class step first, then hand the work to the
 * implementation object reached through meshImpl. Both readers empty the mesh, append what the
 * record holds and derive the edges last, because that step needs the complete face list. Drawing
 * uses the stored mesh at smooth level 0 and a subdivided copy above it. Texture coordinates,
 * normals and colors per vertex travel apart from the record, in xrecords written before a save
 * and read back after a load.
 */
#include "solid/OdDbSubDMesh.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "solid/OdDbSubDMeshImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"

#include <unordered_set>
#include <vector>

ODDB_DEFINE_MEMBERS(OdDbSubDMesh, OdDbSubDMeshImpl, OdDbEntity, OdDbEntity)

namespace {

OdDbSubDMeshImpl* meshImpl(const OdDbObject* object) {
  // The cast is unchecked, so the object has to be a mesh entity. A const object still yields a
  // writable implementation, so callers must call requireReadable or requireWritable themselves.
  return static_cast<OdDbSubDMeshImpl*>(OdDbObjectImpl::getImpl(object));
}

// A record's counts may be forged; arrays grow as values are read, so a record cut short ends the
// read before memory runs out, and no count can ask for more than this.
constexpr OdInt32 kMaxMeshCount = 1 << 26;

// Every value of the lists takes two bits at least.
OdInt32 readListCount(OdDbDwgFiler* filer) {
  return static_cast<OdInt32>(filed::readDwgItemCount(filer, 2, kMaxMeshCount));
}

}  // namespace

void OdDbSubDMesh::rxInit() {
  rxInitCheck(g_classDesc);
  // The base class descriptor is an argument here, so OdDbEntity has to be registered before this
  // class.
  g_classDesc = createClassDescriptor(OD_T("AcDbSubDMesh"), OdDbEntity::desc(), &newPairedObject, 29, 0, 0,
                                      OD_T("MESH"), OD_T("AcDbSubDMesh|Description: AutoCAD subD mesh"), 131);
}

void OdDbSubDMesh::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbSubDMeshPtr OdDbSubDMesh::createObject() {
  // Without a registered class there is no descriptor to create instances from, so the call throws
  // instead of going through a null pointer.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSubDMeshPtr::cast(desc()->createInstance());
}

// ---- data

void OdDbSubDMeshImpl::clearMesh() {
  // Both readers append to these arrays, and upgradeAfterLoad appends to the three per-vertex
  // ones, so anything left here would end up in front of the newly read data.
  m_blendCrease = 0;
  m_smoothLevel = 0;
  m_vertices.clear();
  m_faceList.clear();
  m_edges.clear();
  m_edgeCreases.clear();
  m_overrides.clear();
  m_vertexTexCoords.clear();
  m_vertexNormals.clear();
  m_vertexColors.clear();
}

// Derives the edges by walking the face list, where each face is a corner count followed by that
// many vertex indices. Faces {3,0,1,2, 3,2,1,3} give the edges 0-1, 1-2, 0-2, 1-3, 2-3: the second
// face's 2-1 is the same edge as 1-2 and is dropped. Edges that already exist are kept together
// with their creases, so a caller who wants a rebuild must clear m_edges first.
void OdDbSubDMeshImpl::buildEdgesFromFaces() {
  if (!m_edges.isEmpty()) return;
  // A set stands in for the linear search: the same edges come out in the same order.
  std::vector<std::pair<OdInt32, OdInt32>> seen;
  std::vector<OdUInt64> keys;
  for (OdUInt32 at = 0; at < m_faceList.size();) {
    const OdInt32 n = m_faceList[at];
    // A count below one, or one that reaches past the end of the list, stops the walk; edges of
    // the faces before it are still used. Since at is below the size here, the subtraction cannot
    // wrap.
    if (n < 1 || static_cast<OdUInt64>(n) > m_faceList.size() - at - 1) break;
    for (OdInt32 k = 0; k < n; ++k) {
      OdInt32 a = m_faceList[at + 1 + static_cast<OdUInt32>(k)];
      // The modulo joins the last corner back to the first, which closes the face.
      OdInt32 b = m_faceList[at + 1 + static_cast<OdUInt32>((k + 1) % n)];
      // Neighboring faces often run along a shared edge in opposite directions; putting the
      // smaller index first makes both give the same key.
      if (a > b) std::swap(a, b);
      // Packs the pair into one number, so 1-2 becomes 0x0000000100000002. The inner casts to 32
      // unsigned bits keep a negative index from spreading its sign over the other half.
      keys.push_back((static_cast<OdUInt64>(static_cast<OdUInt32>(a)) << 32) | static_cast<OdUInt32>(b));
      seen.emplace_back(a, b);
    }
    at += static_cast<OdUInt32>(n) + 1;
  }
  std::unordered_set<OdUInt64> added;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Only the first sighting of a key passes, so edges keep the order in which the faces first
    // name them.
    if (!added.insert(keys[i]).second) continue;
    m_edges.push_back(seen[i].first);
    m_edges.push_back(seen[i].second);
  }
  // Creases are matched to edges by position, so values that belonged to another edge list are
  // dropped and each new edge starts with crease 0.
  m_edgeCreases.clear();
  m_edgeCreases.resize(m_edges.size() / 2, 0.0);
}

// Hops from count to count: {4,0,1,2,3, 3,0,1,4} is visited at positions 0 and 5 and gives 2. A
// negative count ends the walk and is not counted itself. With no vertices the call fails and
// leaves count untouched, so callers should set it beforehand.
OdResult OdDbSubDMeshImpl::faceCount(OdUInt32& count) const {
  if (m_vertices.isEmpty()) return eInvalidContextOfExecution;
  count = 0;
  for (OdUInt32 at = 0; at < m_faceList.size(); ++count) {
    const OdInt32 n = m_faceList[at];
    if (n < 0) break;
    at += static_cast<OdUInt32>(n) + 1;
  }
  return eOk;
}

// Adds up the corners of the faces, so a vertex shared by two faces counts twice; a quad and a
// triangle give 7. It walks the list in the same way as faceCount.
OdResult OdDbSubDMeshImpl::faceListVertexTotal(OdUInt32& total) const {
  if (m_vertices.isEmpty()) return eInvalidContextOfExecution;
  total = 0;
  for (OdUInt32 at = 0; at < m_faceList.size();) {
    const OdInt32 n = m_faceList[at];
    if (n < 0) break;
    total += static_cast<OdUInt32>(n);
    at += static_cast<OdUInt32>(n) + 1;
  }
  return eOk;
}

OdResult OdDbSubDMeshImpl::vertexExtents(OdGeExtents3d& extents) const {
  if (m_vertices.isEmpty()) return eInvalidContextOfExecution;
  // Starting from a fresh box keeps whatever the caller had in extents out of the result.
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_vertices) extents.includePoint(p);
  return eOk;
}

// Faces and edges refer to vertices by index, so moving the points is enough to move them too.
OdResult OdDbSubDMeshImpl::transformVertices(const OdGeMatrix3d& xform) {
  if (m_vertices.isEmpty()) return eInvalidContextOfExecution;
  for (OdGePoint3d& p : m_vertices) p.transformBy(xform);
  return eOk;
}

// ---- DWG

OdResult OdDbSubDMeshImpl::readDwgData(OdDbDwgFiler* filer) {
  // The fields follow in exactly the order in which writeDwgData puts them out. The format has no
  // tags, so a field added to one side must be added at the same place on the other.
  clearMesh();
  // The value is not kept, but it has to be read to reach the next field; writeDwgData puts a
  // constant 2 in its place.
  filer->readInt16();
  m_blendCrease = filer->readBool() ? 1 : 0;
  // The level is filed as 32 bits but held in one byte, so only the low 8 bits survive: 257 would
  // come back as 1.
  m_smoothLevel = static_cast<OdUInt8>(filer->readInt32() & 0xFF);
  for (OdInt32 i = 0, n = readListCount(filer); i < n; ++i) m_vertices.push_back(filer->readPoint3d());
  for (OdInt32 i = 0, n = readListCount(filer); i < n; ++i) m_faceList.push_back(filer->readInt32());
  // This count is in edges, not integers: a count of 5 is followed by 10 indices.
  for (OdInt32 i = 0, n = readListCount(filer); i < n; ++i) {
    m_edges.push_back(filer->readInt32());
    m_edges.push_back(filer->readInt32());
  }
  for (OdInt32 i = 0, n = readListCount(filer); i < n; ++i) m_edgeCreases.push_back(filer->readDouble());
  for (OdInt32 i = 0, n = readListCount(filer); i < n; ++i) {
    SubDMeshOverride item;
    item.marker = filer->readInt32();
    for (OdInt32 j = 0, p = readListCount(filer); j < p; ++j) {
      SubDMeshProperty property;
      property.kind = filer->readInt32();
      switch (property.kind) {
        case SubDMeshProperty::kColor: property.color.readDwg(filer); break;
        case SubDMeshProperty::kMaterial: property.material = filer->readSoftPointerRef(); break;
        case SubDMeshProperty::kTransparency: property.transparency = static_cast<OdUInt32>(filer->readInt32()); break;
        // A property of another kind is kept with its kind alone and no value is read for it.
        // writeDwgData treats it the same way, so it survives a round trip.
        default: break;
      }
      item.properties.push_back(property);
    }
    m_overrides.push_back(item);
  }
  // Has an effect only if the record held no edges; creases read above are then replaced by zeros,
  // one for each derived edge.
  buildEdgesFromFaces();
  return eOk;
}

// Mirrors readDwgData field by field. Each list is preceded by its length, which the reader relies
// on to know where the list ends.
void OdDbSubDMeshImpl::writeDwgData(OdDbDwgFiler* filer) const {
  filer->writeInt16(2);
  filer->writeBool(m_blendCrease != 0);
  filer->writeInt32(m_smoothLevel);
  filer->writeInt32(static_cast<OdInt32>(m_vertices.size()));
  for (const OdGePoint3d& p : m_vertices) filer->writePoint3d(p);
  filer->writeInt32(static_cast<OdInt32>(m_faceList.size()));
  for (OdInt32 v : m_faceList) filer->writeInt32(v);
  filer->writeInt32(static_cast<OdInt32>(m_edges.size() / 2));
  // Testing i + 1 leaves out a last index without a partner, so the number of pairs written agrees
  // with the halved size above.
  for (OdUInt32 i = 0; i + 1 < m_edges.size(); i += 2) {
    filer->writeInt32(m_edges[i]);
    filer->writeInt32(m_edges[i + 1]);
  }
  filer->writeInt32(static_cast<OdInt32>(m_edgeCreases.size()));
  for (double c : m_edgeCreases) filer->writeDouble(c);
  filer->writeInt32(static_cast<OdInt32>(m_overrides.size()));
  for (const SubDMeshOverride& item : m_overrides) {
    filer->writeInt32(item.marker);
    filer->writeInt32(static_cast<OdInt32>(item.properties.size()));
    for (const SubDMeshProperty& property : item.properties) {
      filer->writeInt32(property.kind);
      switch (property.kind) {
        case SubDMeshProperty::kColor: property.color.writeDwg(filer); break;
        case SubDMeshProperty::kMaterial: filer->writeSoftPointerRef(property.material); break;
        case SubDMeshProperty::kTransparency: filer->writeInt32(static_cast<OdInt32>(property.transparency)); break;
        default: break;
      }
    }
  }
}

// ---- DXF

OdResult OdDbSubDMeshImpl::readDxfData(OdDbDxfFiler* filer) {
  // The meaning of a group code depends on where it stands: 90 is a face list value after 93, an
  // edge index after 94 and the start of the overrides at the top level. That is why each list is
  // read to its end before control returns to the switch.
  clearMesh();
  // Each group read is consumed, so the loop ends with the record.
  auto run = [&](int code, auto&& take) {
    // Takes items as long as they carry the wanted code. The first item with another code is put
    // back, so the outer loop can read it as the start of the next section.
    while (!filer->atDataSectionEnd()) {
      if (filer->nextGroupCode() != code) {
        filer->replayCurrentItem();
        return;
      }
      take();
    }
  };
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 71: filer->readInt16(); break;
      case 72: m_blendCrease = filer->readInt16() != 0 ? 1 : 0; break;
      case 91: m_smoothLevel = static_cast<OdUInt8>(filer->readInt32() & 0xFF); break;
      case 92:
        // The stated count is read and ignored, here and for the other lists; the list's real
        // length is the number of matching groups that follow.
        filer->readInt32();
        run(10, [&] { m_vertices.push_back(filer->readPoint3d()); });
        break;
      case 93:
        filer->readInt32();
        run(90, [&] { m_faceList.push_back(filer->readInt32()); });
        break;
      case 94:
        filer->readInt32();
        run(90, [&] { m_edges.push_back(filer->readInt32()); });
        break;
      case 95:
        filer->readInt32();
        run(140, [&] { m_edgeCreases.push_back(filer->readDouble()); });
        break;
      // Each override is a 91 with the marker, a 92 with the property count, then a 90 for each
      // property's kind followed by its value. At the top level 91 and 92 mean the smooth level
      // and the vertices, so this block needs its own loops. A smooth level placed after the block
      // would be taken for another override, so it has to come earlier.
      case 90: {
        filer->readInt32();
        while (!filer->atDataSectionEnd()) {
          if (filer->nextGroupCode() != 91) {
            filer->replayCurrentItem();
            break;
          }
          SubDMeshOverride item;
          item.marker = filer->readInt32();
          // The 92 must directly follow the marker. Failing here leaves the mesh holding what was
          // read so far, with no edges derived.
          if (filer->atDataSectionEnd() || filer->nextGroupCode() != 92) return eBadDxfSequence;
          filer->readInt32();
          while (!filer->atDataSectionEnd()) {
            if (filer->nextGroupCode() != 90) {
              filer->replayCurrentItem();
              break;
            }
            SubDMeshProperty property;
            property.kind = filer->readInt32();
            if (property.kind == SubDMeshProperty::kColor) {
              property.color.readDxfGroup(filer, 1);
            } else if (property.kind == SubDMeshProperty::kMaterial) {
              if (filer->atDataSectionEnd() || filer->nextGroupCode() != 330) return eBadDxfSequence;
              property.material = filer->readObjectId();
            } else if (property.kind == SubDMeshProperty::kTransparency) {
              // The value has the same code as a property's kind, so it must be taken right after
              // its kind; otherwise the next turn of the loop would take it for a new property.
              if (filer->atDataSectionEnd() || filer->nextGroupCode() != 90) return eBadDxfSequence;
              property.transparency = static_cast<OdUInt32>(filer->readInt32());
            }
            item.properties.push_back(property);
          }
          m_overrides.push_back(item);
        }
        break;
      }
      default: return eBadDxfSequence;
    }
  }
  buildEdgesFromFaces();
  return eOk;
}

// The order of the sections matters to readDxfData: the level goes before the overrides, and the
// lists that use code 90 are kept apart by groups with other codes.
void OdDbSubDMeshImpl::writeDxfData(OdDbDxfFiler* filer) const {
  filer->writeInt16(71, 2);
  filer->writeInt16(72, static_cast<OdInt16>(m_blendCrease != 0));
  filer->writeInt32(91, m_smoothLevel);
  filer->writeInt32(92, static_cast<OdInt32>(m_vertices.size()));
  for (const OdGePoint3d& p : m_vertices) filer->writePoint3d(10, p);
  filer->writeInt32(93, static_cast<OdInt32>(m_faceList.size()));
  for (OdInt32 v : m_faceList) filer->writeInt32(90, v);
  filer->writeInt32(94, static_cast<OdInt32>(m_edges.size() / 2));
  for (OdInt32 v : m_edges) filer->writeInt32(90, v);
  // Written even when there are no creases. It ends the run of edge indices; without it the 90
  // that opens the overrides would be read as one more edge index.
  filer->writeInt32(95, static_cast<OdInt32>(m_edgeCreases.size()));
  for (double c : m_edgeCreases) filer->writeDouble(140, c);
  filer->writeInt32(90, static_cast<OdInt32>(m_overrides.size()));
  for (const SubDMeshOverride& item : m_overrides) {
    filer->writeInt32(91, item.marker);
    filer->writeInt32(92, static_cast<OdInt32>(item.properties.size()));
    for (const SubDMeshProperty& property : item.properties) {
      filer->writeInt32(90, property.kind);
      if (property.kind == SubDMeshProperty::kColor)
        property.color.writeDxfGroups(filer, 1);
      else if (property.kind == SubDMeshProperty::kMaterial)
        filer->writeObjectId(330, property.material);
      else if (property.kind == SubDMeshProperty::kTransparency)
        filer->writeInt32(90, static_cast<OdInt32>(property.transparency));
    }
  }
}

// ---- drawing

void OdDbSubDMeshImpl::fillFaceTraits(SubDFaceTraits& traits, const OdGiSubEntityTraits* current) const {
  // Starts from clean traits, then takes the drawing's current color, material and transparency as
  // the values for faces without an override. With no current traits the defaults of
  // SubDFaceTraits stay.
  traits = SubDFaceTraits();
  if (current) {
    traits.defaultColor = current->currentTrueColor();
    traits.defaultMaterial = current->currentMaterial();
    traits.defaultTransparency = current->currentTransparency();
  }
  // Set to zero because faceCount leaves it alone when the mesh has no vertices; its result is not
  // needed then.
  OdUInt32 faces = 0;
  faceCount(faces);
  // A marker carries the part's number in steps of 8 plus its kind: 1 for a face, 2 for an edge, 3
  // for a vertex. Faces 0, 1 and 2 get 1, 9 and 17, which subentPathsAtMarkerDefault can turn back
  // into indices.
  for (OdUInt32 i = 0; i < faces; ++i) traits.markers.push_back(static_cast<OdInt32>(8 * i + 1));
  for (const SubDMeshOverride& item : m_overrides) {
    // Undoes the marker formula: marker 17 gives (17 - 1) / 8 = 2, the third face.
    const OdInt32 face = (item.marker - 1) / 8;
    // An override for a face that does not exist would write outside the arrays below. When the
    // entity is drawn, the exception leads to the fallback in produceWorldGeometryImpl.
    if (face < 0 || static_cast<OdUInt32>(face) >= faces) throw OdError_InvalidIndex();
    for (const SubDMeshProperty& property : item.properties) {
      if (property.kind == SubDMeshProperty::kColor) {
        // The array is created at the first color override and filled with the default, so faces
        // without one keep the current color. It stays empty if no face has a color, and drawWorld
        // then passes no colors. Materials and transparencies work alike.
        if (traits.colors.isEmpty()) traits.colors.resize(faces, traits.defaultColor);
        // By layer, by block and other methods give black.
        OdUInt32 rgb = 0;
        if (property.color.isTrueColor())
          rgb = (OdUInt32(property.color.redByte()) << 16) | (OdUInt32(property.color.greenByte()) << 8) |
                property.color.blueByte();
        else if (property.color.isIndexColor())
          rgb = OdCmRawColor::rgbOfColorIndex(static_cast<OdUInt16>(property.color.colorIndexValue()));
        // The method goes in the top byte and red, green and blue below it, so 255, 128, 0 gives
        // 0xFF8000 in the low 24 bits.
        const OdCmRawColor color((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (rgb & 0xFFFFFF));
        traits.colors[static_cast<OdUInt32>(face)] = color;
      } else if (property.kind == SubDMeshProperty::kMaterial) {
        if (traits.materials.isEmpty()) traits.materials.resize(faces, traits.defaultMaterial);
        traits.materials[static_cast<OdUInt32>(face)] = property.material.stub();
      } else if (property.kind == SubDMeshProperty::kTransparency) {
        if (traits.transparencies.isEmpty()) traits.transparencies.resize(faces, traits.defaultTransparency);
        traits.transparencies[static_cast<OdUInt32>(face)] = property.transparency;
      }
    }
  }
}

// Gives the mesh as it is to be drawn. At level 0 that is a copy of the stored vertices and faces,
// with edges and traits left untouched, so a caller must take level 0 edges from m_edges. Above
// it, subdivideMesh fills the outputs from the stored mesh.
void OdDbSubDMeshImpl::prepareDrawMesh(OdGePoint3dArray& vertices, OdArray<OdInt32>& faceList, SubDEdgeList& edges,
                                       SubDFaceTraits& traits) const {
  if (m_smoothLevel == 0) {
    vertices = m_vertices;
    faceList = m_faceList;
    return;
  }
  SubDEdgeList control;
  control.pairs = m_edges;
  control.creases = m_edgeCreases;
  // Numbering starts at 1 because drawWorld takes 0 to mean an edge that is not to be drawn.
  for (OdUInt32 i = 0; i < m_edges.size() / 2; ++i) control.numbers.push_back(static_cast<OdInt32>(i + 1));
  if (!subdivideMesh(m_vertices, m_faceList, control, vertices, faceList, edges, traits, m_smoothLevel))
    throw OdError(eNotImplementedYet);
}

// Draws lines for the display, recording and extents kinds, and a shell for the hide, render and
// explode kinds; for other kinds it draws nothing. It returns false on every path, so the result
// does not tell whether something was drawn. Bad indices and levels that cannot be subdivided
// leave as exceptions.
bool OdDbSubDMeshImpl::drawWorld(OdGiWorldDraw* worldDraw) const {
  if (m_vertices.isEmpty() || !worldDraw) return false;
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  if (!geometry) return false;
  const OdInt32 kind = worldDraw->regenerationKind();
  const bool shell = kind == kGiRegenHideOrShade || kind == kGiRegenRender || kind == kGiRegenForExplode;
  const bool wires = kind == kGiRegenStandardDisplay || kind == kGiRegenForRecording || kind == kGiRegenForExtents;
  if (!shell && !wires) return false;
  const OdInt32 V = static_cast<OdInt32>(m_vertices.size());
  if (wires && m_smoothLevel == 0) {
    for (OdUInt32 i = 0; i + 1 < m_edges.size(); i += 2) {
      const OdInt32 a = m_edges[i], b = m_edges[i + 1];
      // Checked before the points are fetched, since the indices come from the file as they are
      // and could lie outside the vertex array.
      if (a < 0 || a >= V || b < 0 || b >= V) throw OdError_InvalidIndex();
      // Here i steps over pairs, so i / 2 is the edge's index: edge 0 gets marker 2 and edge 1
      // gets 10.
      if (traits) traits->assignSelectionMarker(static_cast<OdInt32>(8 * (i / 2) + 2));
      const OdGePoint3d line[2] = {m_vertices[a], m_vertices[b]};
      geometry->drawPolylinePoints(2, line, nullptr, -1);
    }
    // Each vertex is sent as a line of zero length between two equal points, with its own marker,
    // such as 19 for vertex 2. The flag is set back afterwards so that it does not carry over to
    // later geometry.
    if (traits) traits->assignSelectionOnly(true);
    for (OdInt32 i = 0; i < V; ++i) {
      const OdGePoint3d point[2] = {m_vertices[i], m_vertices[i]};
      geometry->drawPolylinePoints(2, point, nullptr, 8 * i + 3);
    }
    if (traits) traits->assignSelectionOnly(false);
    return false;
  }
  SubDFaceTraits faceTraits;
  // The traits must be filled before prepareDrawMesh, which passes them to subdivideMesh along
  // with the mesh.
  fillFaceTraits(faceTraits, traits);
  OdGePoint3dArray vertices;
  OdArray<OdInt32> faceList;
  SubDEdgeList edges;
  prepareDrawMesh(vertices, faceList, edges, faceTraits);
  if (wires) {
    // The smoothed edges index the smoothed vertices, so the limit is this array's size and not V.
    const OdInt32 n = static_cast<OdInt32>(vertices.size());
    for (OdUInt32 i = 0; i < edges.numbers.size(); ++i) {
      if (edges.numbers[i] == 0) continue;
      const OdInt32 a = edges.pairs[2 * i], b = edges.pairs[2 * i + 1];
      if (a < 0 || a >= n || b < 0 || b >= n) throw OdError_InvalidIndex();
      if (traits) traits->assignSelectionMarker(edges.numbers[i]);
      const OdGePoint3d line[2] = {vertices[a], vertices[b]};
      geometry->drawPolylinePoints(2, line, nullptr, -1);
    }
    return false;
  }
  if (m_smoothLevel == 0) {
    // The shell takes the face list as it is; its indices are checked here first.
    for (OdUInt32 at = 0; at < faceList.size();) {
      const OdInt32 count = faceList[at];
      // The test for below one comes first, so the cast only meets positive counts. Position at
      // holds the count itself, which is why the corners start at k = 1.
      if (count < 1 || static_cast<OdUInt64>(count) > faceList.size() - at - 1) throw OdError_InvalidIndex();
      for (OdInt32 k = 1; k <= count; ++k)
        if (faceList[at + k] < 0 || faceList[at + k] >= V) throw OdError_InvalidIndex();
      at += static_cast<OdUInt32>(count) + 1;
    }
  }
  if (vertices.isEmpty() || faceList.isEmpty()) return false;
  // The face data only borrows pointers into faceTraits, so those arrays must stay alive and
  // unchanged until drawShellFaces returns. Arrays that are empty are not passed at all.
  OdGiFaceData faceData;
  if (!faceTraits.colors.isEmpty()) faceData.trueColors = faceTraits.colors.getPtr();
  if (!faceTraits.markers.isEmpty()) faceData.selectionMarkers = faceTraits.markers.getPtr();
  if (!faceTraits.materials.isEmpty()) faceData.materials = faceTraits.materials.getPtr();
  if (!faceTraits.transparencies.isEmpty()) faceData.transparencies = faceTraits.transparencies.getPtr();
  geometry->drawShellFaces(static_cast<OdInt32>(vertices.size()), vertices.getPtr(),
                           static_cast<OdInt32>(faceList.size()), faceList.getPtr(), nullptr, &faceData, nullptr);
  return false;
}

// ---- the entity

bool OdDbSubDMesh::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  try {
    return meshImpl(this)->drawWorld(worldDraw);
  } catch (...) {
    // A mesh that cannot be drawn (bad indices, a level that cannot be smoothed) shows what the
    // entity stores of its own graphics, if anything.
    odRethrowIfOutOfMemory();
    // Reached for errors other than a lack of memory, which the call above passes on to the
    // caller.
    return OdDbEntity::produceWorldGeometryImpl(worldDraw);
  }
}

OdResult OdDbSubDMesh::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  // A failure in the base fields returns before the mesh is cleared, so its former contents stay.
  if (result != eOk) return result;
  return meshImpl(this)->readDwgData(filer);
}

void OdDbSubDMesh::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  meshImpl(this)->writeDwgData(filer);
}

OdResult OdDbSubDMesh::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Checked before readDxfData empties the mesh. The text must match what writeDxfFields puts
  // under code 100.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbSubDMesh")))) return eBadDxfSequence;
  return meshImpl(this)->readDxfData(filer);
}

void OdDbSubDMesh::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbSubDMesh")));
  meshImpl(this)->writeDxfData(filer);
}

OdResult OdDbSubDMesh::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  return meshImpl(this)->transformVertices(xform);
}

// Measures the stored vertices at every smooth level, not the subdivided surface, and fails for a
// mesh without vertices.
OdResult OdDbSubDMesh::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  return meshImpl(this)->vertexExtents(extents);
}

OdResult OdDbSubDMesh::subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d&,
                                                  const OdGeMatrix3d&, OdDbFullSubentPathArray& paths,
                                                  const OdArray<OdDbObjectId>*) const {
  requireReadable();
  // The marker must be of the kind asked for: marker 10 as an edge gives 10 - 2 = 8, a multiple of
  // 8, so index 1. Asked for as a face, 10 - 1 = 9 leaves a remainder and is refused.
  if (subentType < 1 || subentType > 3 || (gsMarker - subentType) % 8 != 0) return eWrongSubentityType;
  OdDbFullSubentPath path;
  path.ids.push_back(ownId());
  path.kind = subentType;
  path.index = (gsMarker - subentType) / 8;
  paths.push_back(path);
  return eOk;
}

OdResult OdDbSubDMesh::markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  requireReadable();
  if (path.kind < 1 || path.kind > 3) return eWrongSubentityType;
  // The reverse of subentPathsAtMarkerDefault: kind 3 with index 2 gives 3 + 16 = 19, the marker
  // drawWorld gives the third vertex at level 0.
  markers.push_back(path.kind + 8 * path.index);
  return eOk;
}

// Works in two stages: the mesh is first turned into entities in a local list, and if that yields
// exactly one polyface mesh, this one is exploded into the caller's list. With other results the
// caller's list stays as it was.
OdResult OdDbSubDMesh::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdRxObjectPtrArray drawn;
  const OdResult result = explodeGeometryToList(drawn);
  if (result != eOk) return result;
  if (drawn.size() == 1) {
    OdSmartPtr<OdDbPolyFaceMesh> mesh = OdSmartPtr<OdDbPolyFaceMesh>::cast(drawn[0].get());
    if (!mesh.isNull()) return mesh->explodeGeometryToList(entities);
  }
  return eCanNotExplodeEntity;
}

// ---- per-vertex data in xrecords

namespace {

// Saving and loading both find the data under these names; with a changed name, data in existing
// drawings would no longer be found.
const OdChar* const kTexCoordsXrecord = OD_T("ADSK_XREC_SUBDVERTEXTEXCOORDS");
const OdChar* const kNormalsXrecord = OD_T("ADSK_XREC_SUBDVERTEXNORMALS");
const OdChar* const kColorsXrecord = OD_T("ADSK_XREC_SUBDVERTEXCOLORS");

// The xrecord's items in threes of the codes, each three one element; items of other codes and a
// three cut short are skipped.
template <class Take>
void readTriples(OdDbDictionary* dictionary, const OdChar* name, const int (&codes)[3], Take take) {
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(name)).get());
  if (xrecord.isNull()) return;
  OdResBufPtr chain;
  xrecord->itemChain(chain);
  const OdResBuf* values[3] = {nullptr, nullptr, nullptr};
  int filled = 0;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) {
    // codes[filled] is the code expected next. With codes 43, 44, 45, the chain 43, 44, 45, 43, 44
    // gives one element, and the last two items are dropped when the chain ends.
    if (item->typeCode() != codes[filled]) {
      filled = 0;
      continue;
    }
    values[filled++] = item.get();
    if (filled == 3) {
      take(values);
      filled = 0;
    }
  }
}

// The xrecord's items are replaced as a whole, so nothing from an earlier save remains beside the
// new values. If there is no xrecord to write to, the data is left out without an error.
void writeTriples(OdDbObject* object, const OdChar* name, const OdResBufPtr& chain) {
  OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(name));
  if (!xrecord.isNull()) xrecord->replaceItems(chain.get());
}

}  // namespace

void OdDbSubDMeshImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // Needs a database, since the data goes into the object's extension dictionary; versions up to
  // 16 get no per-vertex data.
  if (!object || !object->residentDatabase() || version <= 16) return;
  // Builds one chain from count elements of three items each, asking item for part k of element i.
  // The head is kept for the return while last follows the end, so each item is linked without
  // walking the chain. Two texture coordinates give the codes 43, 44, 45, 43, 44, 45.
  auto chainOf = [](OdUInt32 count, auto item) {
    OdResBufPtr head, last;
    for (OdUInt32 i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k) {
        OdResBufPtr next = item(i, k);
        if (head.isNull())
          head = last = next;
        else
          last = last->linkNext(next.get());
      }
    return head;
  };
  if (!m_vertexTexCoords.isEmpty())
    writeTriples(object, kTexCoordsXrecord, chainOf(m_vertexTexCoords.size(), [&](OdUInt32 i, int k) {
                   const OdGePoint3d& p = m_vertexTexCoords[i];
                   // x, y and z go under 43, 44 and 45; upgradeAfterLoad looks for the same three
                   // codes, so both must change together.
                   return OdResBuf::newWithDouble(43 + k, k == 0 ? p.x : (k == 1 ? p.y : p.z));
                 }));
  if (!m_vertexNormals.isEmpty())
    writeTriples(object, kNormalsXrecord, chainOf(m_vertexNormals.size(), [&](OdUInt32 i, int k) {
                   const OdGeVector3d& n = m_vertexNormals[i];
                   return OdResBuf::newWithDouble(40 + k, k == 0 ? n.x : (k == 1 ? n.y : n.z));
                 }));
  if (!m_vertexColors.isEmpty())
    writeTriples(object, kColorsXrecord, chainOf(m_vertexColors.size(), [&](OdUInt32 i, int k) {
                   // The shift is 16, 8 and 0 for k = 0, 1 and 2, so 0xC2FF8000 is stored as 255,
                   // 128, 0. The top byte is not stored; loading puts a fixed one back.
                   return OdResBuf::newWithInt16(70 + k,
                                                 static_cast<OdInt16>((m_vertexColors[i] >> (16 - 8 * k)) & 0xFF));
                 }));
}

// Appends to the per-vertex arrays and relies on clearMesh having emptied them during the read; a
// second run without a new read would double the data.
void OdDbSubDMeshImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (!object || object->extensionDictionaryId().isNull()) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object->extensionDictionaryId().fetchObject().get());
  if (dictionary.isNull()) return;
  // Only a guess at the size, to save regrowing. The number of elements comes from the xrecord and
  // may differ from the number of vertices.
  m_vertexTexCoords.reserve(m_vertices.size());
  m_vertexNormals.reserve(m_vertices.size());
  m_vertexColors.reserve(m_vertices.size());
  readTriples(dictionary.get(), kTexCoordsXrecord, {43, 44, 45}, [&](const OdResBuf* const* v) {
    m_vertexTexCoords.push_back(OdGePoint3d(v[0]->doubleValue(), v[1]->doubleValue(), v[2]->doubleValue()));
  });
  readTriples(dictionary.get(), kNormalsXrecord, {40, 41, 42}, [&](const OdResBuf* const* v) {
    m_vertexNormals.push_back(OdGeVector3d(v[0]->doubleValue(), v[1]->doubleValue(), v[2]->doubleValue()));
  });
  readTriples(dictionary.get(), kColorsXrecord, {70, 71, 72}, [&](const OdResBuf* const* v) {
    // Masking each value to 8 bits keeps an out-of-range one from spilling into its neighbor's
    // byte.
    m_vertexColors.push_back(0xC2000000u | (OdUInt32(v[0]->int16Value() & 0xFF) << 16) |
                             (OdUInt32(v[1]->int16Value() & 0xFF) << 8) | OdUInt32(v[2]->int16Value() & 0xFF));
  });
}

void OdDbSubDMesh::setMesh(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList) {
  requireWritable();
  OdDbSubDMeshImpl* impl = meshImpl(this);
  impl->m_vertices = vertices;
  impl->m_faceList = faceList;
  // buildEdgesFromFaces does nothing while edges exist, so without this the old edges would stay
  // with the new faces. Creases set earlier are lost, as the rebuild sets them all to zero.
  impl->m_edges.clear();
  impl->buildEdgesFromFaces();
}

// The level is stored unchecked. One that subdivideMesh refuses shows up later, as an exception
// from smoothedMesh or as the fallback drawing.
void OdDbSubDMesh::setSmoothLevel(OdUInt8 level) {
  requireWritable();
  meshImpl(this)->m_smoothLevel = level;
}

// Gives the same vertices and faces that drawing uses; edges and traits are only needed for the
// call and are thrown away. There is no fallback here: a level that cannot be subdivided throws
// eNotImplementedYet to the caller.
void OdDbSubDMesh::smoothedMesh(OdGePoint3dArray& vertices, OdArray<OdInt32>& faceList) const {
  requireReadable();
  SubDFaceTraits traits;
  SubDEdgeList edges;
  meshImpl(this)->prepareDrawMesh(vertices, faceList, edges, traits);
}
