#pragma once
// The four side lines of a closed face's parameter box and the places where its loops, cut at
// the seams, meet them; and the stitching that turns the cut pieces back into closed cells by
// following each piece to its end and then the side line (round the box corners where needed)
// to the start of the next.

#include <vector>

#include "modeler/render/stGraph.h"
#include "modeler/render/wrSurface.h"

class wrFaceTessellator;

struct wrSideCrossing {
  double t = 0.0;  // along the side: u on the v sides, v on the u sides
  OdInt32 kind = 0;  // +1 or -1
  OdInt32 loop = -1;  // -1: a box corner
  // p >= 0: a piece starts at node p and runs forward; ~p: a piece ends at node p.
  OdInt32 position = -1;
  OdInt32 id = -1;
  bool visited = false;
  stNode* node = nullptr;
};

bool wrCrossingLess(const wrSideCrossing& a, const wrSideCrossing& b);

class wrBoxSide {
 public:
  explicit wrBoxSide(OdInt32 idBase) : m_idBase(idBase) {}
  bool valid = false;
  double value = 0.0;
  std::vector<wrSideCrossing> crossings;
  // A side holds at most 1000 crossings (ids stay in its range); more raise TooManyVertices.
  OdInt32 addCrossing(double t, OdInt32 kind, OdInt32 loop, OdInt32 position, stNode* node);
  // OdError_InvalidIndex on an empty side.
  const wrSideCrossing& firstCrossing() const;
  const wrSideCrossing& lastCrossing() const;
  // Sorted by t, kinds repaired to alternate +1, -1 where two records share a t.
  void sortCrossings();
  bool empty() const { return crossings.empty(); }
  // The first crossing has kind +1 / the last kind -1 (false for an empty side); sorts first.
  bool firstKindOk();
  bool lastKindOk();
  OdInt32 idBase() const { return m_idBase; }

 private:
  OdInt32 m_idBase;
  OdInt32 m_counter = 0;
};

class wrSeamSides {
 public:
  enum Side { kVMax = 0, kUMax = 1, kVMin = 2, kUMin = 3 };
  wrSeamSides(wrSurface& surface, wrNodePool& nodes);
  // With an edge pool, the two nodes of every cut and the corners that are one place across a
  // closed direction are joined by seam links; with points, corners that are one 3d point share
  // one vertex there.
  void useGraph(wrEdgePool* edges, std::vector<OdGePoint3d>* points);
  // The side lines from the surface's envelope (bounded directions only) and the seam thresholds.
  void readEnvelope();

  wrBoxSide& side(int index) { return m_sides[index]; }
  // Every loop cut where it jumps across a seam; crossings recorded on the side lines.
  void cutLoops(wrFaceTessellator& tess);
  void cutLoop(std::vector<stLoop>& loops, size_t index);
  // Corner crossings where the cells must turn round the box, and a box loop for a face whose
  // loops cross no seam; false when the sides do not pair up.
  bool addCorners(wrFaceTessellator& tess);
  void sortSides();
  void flipSideKinds();
  // The cells from the cut pieces, appended as loops of class 2, each turned to run along its
  // pieces; the cut loops are removed. With the graph (useGraph), the segments that crossed a
  // seam leave it and the cells' new sides along the box enter it. False when a side walk finds no partner or a cell
  // follows one piece forwards and another backwards (the sides paired the wrong ends).
  bool stitchCells(std::vector<stLoop>& loops);
  bool sidesConsistent(bool uClosedLike, bool vClosedLike);

 private:
  // Marks the crossing visited and answers its partner on the side, or null.
  wrSideCrossing* takeCrossingById(OdInt32 id);
  OdInt32 followChain(const wrSideCrossing& start, std::vector<stLoop>& loops, stLoop& cell);
  wrSideCrossing* followSide(OdInt32 endId, stLoop& cell);
  stNode* corner(int which);
  void linkTwins(stNode* a, stNode* b);
  // Graph steps of the stitching (with an edge pool): a node at the point of the cell's last node
  // is merged into it; the edges of a merged node move to the kept one.
  void mergeNode(stNode* keep, stNode* gone);
  void dropEdge(stEdge* e);
  void appendToCell(stLoop& cell, stNode* node);
  // Whether corners a and b (1 to 4) are one 3d point.
  bool cornersCoincide(int a, int b) const;

  wrSurface& m_surface;
  wrParamDomain m_domain;
  wrNodePool& m_nodes;
  wrEdgePool* m_edges = nullptr;
  std::vector<OdGePoint3d>* m_points = nullptr;
  wrBoxSide m_sides[4] = {wrBoxSide(1000), wrBoxSide(2000), wrBoxSide(3000), wrBoxSide(4000)};
  std::vector<std::vector<OdInt32>> m_crossingMap;
  stNode* m_corners[4] = {nullptr, nullptr, nullptr, nullptr};
  // The direction of the pieces of the cell being stitched: 0 none yet, 1 forward, -1 backward;
  // mixed when they differ.
  int m_cellDirection = 0;
  bool m_mixed = false;
};
