#pragma once
// The metafiler: consecutive polylines that share normal, extrusion and marker become one record,
// consecutive plain shells one record, and a traits change is recorded only when a primitive
// follows it, for the traits that changed.

#include <vector>

#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/metafile/OdGiMetafileRecords.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/metafile/OdGiTraitsRecorder.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"

class OdGiMetafilerImpl : public OdGiConveyorNodeImpl<OdGiMetafilerImpl, OdGiMetafiler>, public OdGiGeometrySimplifier {
  using NodeBase = OdGiConveyorNodeImpl<OdGiMetafilerImpl, OdGiMetafiler>;

 public:
  // Buffer of polylines that share normal, extrusion and marker.
  class CPlineBuf {
   public:
    bool isEmpty() const { return m_counts.empty(); }
    // Whether it took the polyline: a non-empty buffer refuses another normal, extrusion or marker.
    bool append(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal, const OdGeVector3d* extrusion,
                OdInt32 marker);
    void clear();
    const std::vector<OdGePoint3d>& points() const { return m_points; }
    const std::vector<OdInt32>& counts() const { return m_counts; }
    const OptionalVector& normal() const { return m_normal; }
    const OptionalVector& extrusion() const { return m_extrusion; }
    OdInt32 marker() const { return m_marker; }

   private:
    std::vector<OdGePoint3d> m_points;
    std::vector<OdInt32> m_counts;
    OptionalVector m_normal;
    OptionalVector m_extrusion;
    OdInt32 m_marker = -1;
  };

  // Buffer of shells without attributes (face normals and per-vertex bytes allowed).
  class CShellBuf {
   public:
    bool isEmpty() const { return m_entries.empty(); }
    bool append(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData,
                const OdUInt8* bytes);
    void clear();
    const std::vector<OdGePoint3d>& vertices() const { return m_vertices; }
    const std::vector<OdInt32>& faceLists() const { return m_faceLists; }
    const std::vector<RecShellArray::Entry>& entries() const { return m_entries; }
    const std::vector<OdGeVector3d>& normals() const { return m_normals; }
    const std::vector<OdUInt8>& bytes() const { return m_bytes; }

   private:
    std::vector<OdGePoint3d> m_vertices;
    std::vector<OdInt32> m_faceLists;
    std::vector<RecShellArray::Entry> m_entries;
    std::vector<OdGeVector3d> m_normals;
    std::vector<OdUInt8> m_bytes;
  };

  OdGiMetafilerImpl();
  ~OdGiMetafilerImpl() override;

  static OdRxObjectPtr pseudoConstructor();

  // OdGiMetafiler.
  void setMetafile(OdGiGeometryMetafile* metafile) override;
  OdGiGeometryMetafile* metafile() const override { return m_metafile.get(); }
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override;
  void setGeometrySpaceKind(OdInt32 kind) override { m_spaceKind = kind; }
  OdInt32 geometrySpaceKind() const override { return m_spaceKind; }
  void takeContextTraits() override;
  void takeContextTraitsWithByBlock(const OdGiEffectiveTraitsData* byBlockTraits) override;
  bool setPendingTraits(const OdGiEffectiveTraitsData* traits, const OdGiEffectiveTraitsData* byBlockTraits) override;
  void flushBuffers(bool force) override;
  void appendRecord(OdGiGeometryMetafile::Record* record) override;
  void replaceDestination(OdGiConveyorGeometry& destination) override { storeDestination(destination); }
  bool mustRecordTraits(const OdGiEffectiveTraitsData& traits) override;

  OdGiTraitsRecorder& subEntityRecorder() { return *m_subEntityRecorder; }
  OdGiTraitsRecorder& byBlockRecorder() { return *m_byBlockRecorder; }

  // Geometry.
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveRay(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool firstFlag, bool secondFlag) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d&, const OdGeVector3d&) override {}
  void receiveRayByDirection(const OdGePoint3d&, const OdGeVector3d&) override {}
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;

 private:
  enum FlushBits : OdUInt32 { kFlushTraits = 1, kFlushPolylines = 2, kFlushShells = 4, kFlushAll = 7 };

  void flush(OdUInt32 bits);
  void recordPendingTraits(const OdGiEffectiveTraitsData& traits, const OdGiEffectiveTraitsData* byBlock);
  void makeRecPolylineArray();
  void makeRecShellArray();
  OdGeExtents3d worldBoxOf(const std::vector<OdGePoint3d>& vertices) const;
  void attributePrologue(const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  void recordShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                   const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  // The context bound to the simplifier base.
  OdGiConveyorContext* context() const { return OdGiGeometrySimplifier::conveyorContext(); }

  OdGiGeometryMetafilePtr m_metafile;
  OdSmartPtr<OdGiTraitsRecorder> m_subEntityRecorder;
  OdSmartPtr<OdGiTraitsRecorder> m_byBlockRecorder;
  OdGiGeometryMetafile::Record* m_last = nullptr;
  OdInt32 m_spaceKind = kGiSpaceNone;
  const OdGiEffectiveTraitsData* m_pendingTraits = nullptr;
  const OdGiEffectiveTraitsData* m_pendingByBlock = nullptr;
  CPlineBuf m_polylines;
  CShellBuf m_shells;
};

// The change bits of the traits that a mesh's or shell's attribute arrays carry.
OdUInt32 shellAttributeMask(const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
