#pragma once
// The explode collectors of the geometry explode. Nested entities that give no transformed copy
// draw themselves in, and texts take a style of the drawing with their fonts (a new one when none
// has them). The block reference variant resolves the by-block properties of the pieces against
// the reference and leaves attribute definitions out; the lightweight polyline variant gives one
// line per straight segment, an arc per curved one and a solid per wide straight one.

#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "runtime/base/OdCmRawColor.h"

class OdGiDrawObjectForExplodeGeometry : public OdGiDrawObjectForExplode {
 public:
  OdDbObjectId textStyleIdFor(const OdGiTextStyle& style) override;
  void nestedDrawable(const OdGiDrawable* drawable) override;
  void lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  // Stacked clip boundaries cut the pieces: a clipped block reference explodes to what shows.
  bool clippingActive() const override { return clipStageActive(); }
  void clipOutline(const OdGiClipBoundary& boundary) override { pushClipStage(boundary); }
  void unclipOutline() override { popClipStage(); }
};

class OdGiDrawObjectForExplodeBlockRefGeometry : public OdGiDrawObjectForExplodeGeometry {
 public:
  // Takes the properties of the entity the pieces resolve against (gatherPieces does this).
  void captureProperties(const OdDbEntity* entity);
  void addToResult(OdRxObject* object) override;
  void nestedDrawable(const OdGiDrawable* drawable) override;
  bool drawSource(const OdDbEntity* entity) override;

 private:
  // The pieces on layer 0 move to the reference's layer; their by-block linetype, lineweight and
  // colour become the reference's.
  void resolveByBlockProperties(OdDbEntity* piece);

  OdDbIdStub* m_layer = nullptr;
  OdDbIdStub* m_linetype = nullptr;
  int m_lineweight = -3;
  OdCmRawColor m_color;
};

class OdGiDrawObjectForExplodePolylineGeometry : public OdGiDrawObjectForExplodeGeometry {
 public:
  OdGeMatrix3d modelMatrix() const override;
  void polylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void polygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  void lwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  void shellOut(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void polylineOut(OdInt32 count, const OdGePoint3d* points) override;

 private:
  bool m_identity = false;
};

// The geometry explode of an entity through the collector its class calls for.
OdResult odGiExplodeGeometry(const OdDbEntity* entity, OdRxObjectPtrArray& pieces);
