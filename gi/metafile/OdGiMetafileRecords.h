#pragma once
// The geometry records of a metafile: what each stores of its conveyor call and how it replays.
// Every record and every array it owns comes from allocator slot 0; an array is allocated only when
// the call gave it with a non-zero count.

#include <cstddef>
#include <new>
#include <type_traits>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiMetafile.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/containers/OdArray.h"

// Base of every record kind of the metafile: its memory comes from and goes back to slot 0.
class CBaseRecord : public OdGiGeometryMetafile::Record {
 public:
  static void* operator new(std::size_t bytes) { return allocateMetafileBlock(0, bytes); }
  // A record followed by extra bytes in the same block.
  static void* operator new(std::size_t bytes, std::size_t extra) { return allocateMetafileBlock(0, bytes + extra); }
  static void operator delete(void* block) { releaseMetafileBlock(0, block); }
  static void operator delete(void* block, std::size_t) { releaseMetafileBlock(0, block); }
};

// An array owned by a record, in slot 0; empty (null) when not given.
template <class T>
class MetafileArray {
 public:
  MetafileArray() = default;
  ~MetafileArray() { reset(); }
  MetafileArray(const MetafileArray&) = delete;
  MetafileArray& operator=(const MetafileArray&) = delete;

  // Copies count elements; nothing is allocated for a null source or a count of 0.
  void assign(const T* source, std::size_t count) {
    reset();
    if (!source || count == 0) return;
    T* data = static_cast<T*>(allocateMetafileBlock(0, sizeof(T) * count));
    if constexpr (std::is_trivially_copyable_v<T>) {
      for (std::size_t i = 0; i < count; ++i) ::new (data + i) T(source[i]);
    } else {
      std::size_t done = 0;
      try {
        for (; done < count; ++done) ::new (data + done) T(source[done]);
      } catch (...) {
        for (std::size_t i = 0; i < done; ++i) data[i].~T();
        releaseMetafileBlock(0, data);
        throw;
      }
    }
    m_data = data;
    m_size = count;
  }
  void reset() {
    if (!m_data) return;
    for (std::size_t i = 0; i < m_size; ++i) m_data[i].~T();
    releaseMetafileBlock(0, m_data);
    m_data = nullptr;
    m_size = 0;
  }
  const T* data() const { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  T* m_data = nullptr;
  std::size_t m_size = 0;
};

// Copies of the optional attribute records of a mesh or shell.
struct StoredEdgeData {
  MetafileArray<OdUInt16> colors;
  MetafileArray<OdCmRawColor> trueColors;
  MetafileArray<OdDbIdStub*> layers;
  MetafileArray<OdDbIdStub*> linetypes;
  MetafileArray<OdInt32> selectionMarkers;
  MetafileArray<OdUInt8> visibilities;
  void assign(const OdGiEdgeData& data, std::size_t count);
  OdGiEdgeData view() const;
};

struct StoredFaceData {
  MetafileArray<OdUInt16> colors;
  MetafileArray<OdCmRawColor> trueColors;
  MetafileArray<OdDbIdStub*> layers;
  MetafileArray<OdInt32> selectionMarkers;
  MetafileArray<OdUInt8> visibilities;
  MetafileArray<OdGeVector3d> normals;
  MetafileArray<OdDbIdStub*> materials;
  MetafileArray<OdGiMapper> mappers;
  MetafileArray<OdUInt32> transparencies;
  void assign(const OdGiFaceData& data, std::size_t count);
  OdGiFaceData view() const;
};

struct StoredVertexData {
  MetafileArray<OdGeVector3d> normals;
  OdInt32 orientation = 0;
  MetafileArray<OdCmRawColor> trueColors;
  void assign(const OdGiVertexData& data, std::size_t count);
  OdGiVertexData view() const;
};

// An optional vector kept as a copy and a reference to it (null when the call gave none).
struct OptionalVector {
  OdGeVector3d value;
  bool present = false;
  void assign(const OdGeVector3d* v) {
    present = v != nullptr;
    if (v) value = *v;
  }
  const OdGeVector3d* get() const { return present ? &value : nullptr; }
};

// Records that pass on the call's optional extrusion.
class RecExtruded : public CBaseRecord {
 public:
  OptionalVector extrusion;
};

class RecCircle : public RecExtruded {
 public:
  OdGePoint3d center;
  double radius = 0.0;
  OdGeVector3d normal;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecCircle3pt : public RecExtruded {
 public:
  OdGePoint3d points[3];
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecCircularArc : public RecExtruded {
 public:
  OdGePoint3d center;
  double radius = 0.0;
  OdGeVector3d normal;
  OdGeVector3d startVector;
  double sweepAngle = 0.0;
  OdInt32 arcKind = 0;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecCircularArc3pt : public RecExtruded {
 public:
  OdGePoint3d points[3];
  OdInt32 arcKind = 0;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

// One or more polylines sharing normal, extrusion and marker; the points (and, for two or more
// polylines, the counts) follow the record in its block.
class RecPolylineArray : public RecExtruded {
 public:
  OptionalVector normal;
  OdInt32 selectionMarker = -1;
  const OdGePoint3d* points = nullptr;
  const OdInt32* counts = nullptr;  // null: one polyline of count points
  OdInt32 count = 0;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

// The points follow the record in its block.
class RecPolygon : public RecExtruded {
 public:
  OdInt32 pointCount = 0;
  OptionalVector normal;
  const OdGePoint3d* points = nullptr;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecMesh : public CBaseRecord {
 public:
  OdInt32 rows = 0;
  OdInt32 columns = 0;
  bool hasEdgeData = false, hasFaceData = false, hasVertexData = false;
  StoredEdgeData edgeData;
  StoredFaceData faceData;
  StoredVertexData vertexData;
  MetafileArray<OdGePoint3d> vertices;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecShell : public CBaseRecord {
 public:
  OdInt32 vertexCount = 0;
  OdInt32 faceListSize = 0;
  MetafileArray<OdGePoint3d> vertices;
  MetafileArray<OdInt32> faceList;
  bool hasEdgeData = false, hasFaceData = false, hasVertexData = false;
  StoredEdgeData edgeData;
  StoredFaceData faceData;
  StoredVertexData vertexData;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

// Plain shells merged by the metafiler; the arrays follow the record in its block.
class RecShellArray : public CBaseRecord {
 public:
  struct Entry {
    OdInt32 vertexCount;
    OdInt32 faceListSize;
    OdInt32 normalCount;
    OdInt32 byteCount;  // 0, or the vertex count
  };
  const Entry* entries = nullptr;
  OdInt32 entryCount = 0;
  const OdGePoint3d* vertices = nullptr;
  const OdGeVector3d* normals = nullptr;
  const OdInt32* faceLists = nullptr;
  const OdUInt8* bytes = nullptr;
  OdGeExtents3d extents;  // world coordinates; empty when not computed
  OdInt32 spaceKind = 0;  // the metafiler's geometry space kind when recorded
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecEllipArc : public RecExtruded {
 public:
  OdGeEllipArc3d arc;
  bool hasEndPoints = false;
  OdGePoint3d endPoints[2];
  OdInt32 arcKind = 0;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecRasterImage : public CBaseRecord {
 public:
  OdGePoint3d origin;
  OdGeVector3d u, v;
  OdGiRasterImagePtr image;
  OdArray<OdGeFlatPoint> boundary;
  bool transparency = false;
  // Replays with brightness 50, contrast 50 and fade 0: the image is stored already adjusted.
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class RecMetafile : public CBaseRecord {
 public:
  OdGePoint3d origin;
  OdGeVector3d u, v;
  OdGiMetafilePtr metafile;
  bool firstFlag = false, secondFlag = false;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};
