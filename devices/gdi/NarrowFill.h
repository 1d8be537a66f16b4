#pragma once
// Filled figures narrower than an output pixel. An aliased fill sets only the pixels whose centres
// it covers, so such a figure loses pieces, or all of itself, as the picture gets smaller; the
// image device draws the centre line of each one as well, which sets the pixels it crosses.

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "runtime/base/OdTypes.h"

// The narrowest strip between two parallel lines that holds the points (x and y only; points with
// a coordinate that is no finite number are left out). True when there are points and the strip
// is narrower than `limit`; then from and to are the ends of its centre line, over the points'
// whole extent along the strip (one point twice for points that all coincide).
bool narrowStripOf(const OdGePoint3d* points, std::size_t count, double limit, OdGePoint3d& from, OdGePoint3d& to);

// The fills of one figure (a shell's faces, or one polygon) as the device makes them, piece by
// piece, with the colour of each. A piece at least `limit` wide lies in a wide part of the figure;
// whether a narrower one does waits until the figure is whole, since such a piece (a sliver of a
// triangulation) may belong to a wide part.
class NarrowFillFigure {
 public:
  struct Colour {
    OdUInt32 color = 0;
    OdUInt16 index = 0;
    bool operator==(const Colour&) const = default;
  };
  struct CentreLine {
    OdGePoint3d from, to;
    Colour colour;
  };

  explicit NarrowFillFigure(double limit = 1.0) : m_limit(limit) {}
  // True when the piece alone is narrower than the limit.
  bool addPiece(OdInt32 count, const OdGePoint3d* points, const Colour& colour);
  std::size_t pieceCount() const { return m_pieces.size(); }
  const OdGePoint3d* piecePoints(std::size_t i) const { return m_points.data() + m_pieces[i].first; }
  OdInt32 piecePointCount(std::size_t i) const { return OdInt32(m_pieces[i].count); }
  const Colour& pieceColour(std::size_t i) const { return m_pieces[i].own.colour; }
  bool empty() const { return m_pieces.empty(); }
  void clear();
  // The centre lines of the parts narrower than the limit: pieces that share a point (exactly) are
  // one part; a part takes the colour of its first piece. A part of one piece is measured by its
  // narrowest strip; one of more by the strips across its points' main axis and upright (a long
  // straight strip is found so; a thin curved one, whose every strip is wide, is left filled).
  // inNarrowPart tells of each piece whether its part is one of them.
  std::vector<CentreLine> narrowParts(std::vector<char>& inNarrowPart) const;

 private:
  struct Piece {
    std::size_t first, count;
    bool narrow;
    double area;  // of a narrow piece: what it covers, taken as a simple polygon
    CentreLine own;  // the piece's own centre line, when it is narrow; its colour always
  };
  struct Box {
    double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
    bool meets(const Box& o, double margin) const {
      return low[0] <= o.high[0] + margin && o.low[0] <= high[0] + margin && low[1] <= o.high[1] + margin &&
             o.low[1] <= high[1] + margin;
    }
  };
  // Whether the part of first piece r, of only narrow pieces, within the box, is narrow as a whole;
  // then its centre line. The pieces of each part are order[start[r]] to order[start[r + 1] - 1].
  bool narrowPartLine(std::size_t r, const Box& box, const std::vector<std::size_t>& start,
                      const std::vector<std::size_t>& order, CentreLine& line) const;

  double m_limit;
  std::size_t m_narrowPieces = 0;
  std::vector<OdGePoint3d> m_points;
  std::vector<Piece> m_pieces;
};
