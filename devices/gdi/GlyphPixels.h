#pragma once
// The pixels of a filled glyph, found as a TrueType rasteriser finds them. An aliased fill sets
// only the pixels whose centres it covers, so the stems and bars of small text, narrower than a
// pixel, break up or vanish; dropout control keeps them: wherever a row (or column) of pixel
// centres crosses the glyph between two centres, neither of them inside, the one nearer the middle
// of the crossing is set as well.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/gdiplus/GpTypes.h"

class GlyphPixels {
 public:
  struct Point {
    double x, y;
  };
  // Pixels x0 to x1 (both included) of row y, as the picture fills them.
  using Run = GpPixelRun;

  // The pixels of the loops (counts[i] points each, one loop after another) filled by the
  // alternate rule, in pixel coordinates: the centre of pixel (x, y) is the point (x, y), y runs
  // down. A centre on the outline is inside on its left and top edges only. Only pixels of a
  // picture of width x height are given, row by row, left to right, runs apart; loops of fewer
  // than 3 points or with a coordinate that is no finite number are left out, coordinates beyond
  // ten million are held there. The answer stays until the next call.
  const std::vector<Run>& runsOf(const Point* points, const int* counts, int loopCount, int width, int height);

 private:
  struct Crossing {
    int line;
    double at;
    bool operator<(const Crossing& o) const { return line < o.line || (line == o.line && at < o.at); }
  };
  struct Span {
    double from, to;
  };
  // Where the loops' edges cross the lines of pixel centres of rows (y a whole number) and of
  // columns, each in order.
  void findCrossings(const Point* points, const int* counts, int loopCount, int width, int height);
  // The runs the crossings found cover along lines of `across` pixels (rows only), and the
  // dropouts of both kinds.
  void addPixels(bool rows, int across);
  void addPixel(bool rows, int line, int at) { m_runs.push_back(rows ? Run{line, at, at} : Run{at, line, line}); }

  struct HeldPoint {
    double x, y;
    int column, row;  // the first column and row of centres at or after it
  };
  std::vector<HeldPoint> m_held;
  std::vector<std::pair<std::size_t, std::size_t>> m_loops;  // where each loop starts, its size
  std::vector<Crossing> m_crossings[2];  // of rows, of columns
  std::vector<Span> m_spans;
  std::vector<Run> m_runs;
};
