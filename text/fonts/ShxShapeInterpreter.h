#pragma once
// Runs the byte program of one SHX shape into a glyph: packed vectors, displacements, octant and
// bulge arcs, pen state, a position stack, scale changes and subshape calls.

#include <cstddef>
#include <deque>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/services/OdFont.h"
#include "runtime/errors/OdResult.h"

class OdShxFont;
struct OdShxGlyph;

class ShxShapeInterpreter {
 public:
  // At most this many shape levels are active at once.
  static constexpr int kMaxDepth = 4;
  // Bytes executed for one glyph, all levels together; a program that loops through its
  // subshapes beyond this is a bad file.
  static constexpr std::size_t kByteBudget = std::size_t(1) << 22;

  ShxShapeInterpreter(OdShxFont& font, const OdTextCharProperties& properties);

  // Runs the shape of the code; eKeyNotFound (26) when the font lacks it or the nesting is too
  // deep. Reading past the data raises OdError_InvalidIndex.
  OdResult runShape(OdUInt16 code, OdGeFlatPoint& endPoint, bool skipVerticalOnly);
  // A run started from another one spends from that run's byte budget.
  void shareBudgetOf(ShxShapeInterpreter& other) { m_budget = other.m_budget; }

  double scaleX = 1.0;
  double scaleY = 1.0;
  OdGeFlatPoint current;
  bool countPenUp = false;
  bool somethingDrawn = false;
  bool storeGeometry = false;
  OdShxGlyph* target = nullptr;
  int depth = 0;
  OdGeFlatPoint boxMin{1e50, 1e50};
  OdGeFlatPoint boxMax{-1e50, -1e50};

 private:
  OdUInt8 readByte();
  OdInt8 readSigned() { return static_cast<OdInt8>(readByte()); }
  // One command; a non-zero result ends the shape.
  OdResult execute(OdUInt8 command, bool skipVerticalOnly);
  void skipCommand();
  OdResult subshape(bool skipVerticalOnly);
  OdResult bigFontSubshape();
  void vector(OdUInt8 command);
  void octantArc(bool fractional);
  // False for a zero displacement (no arc, no bulge byte).
  bool bulgeArc();

  void addToBox(const OdGeFlatPoint& p);
  void startPolyline(const OdGeFlatPoint& p);
  void drawTo(const OdGeFlatPoint& p);
  void flush();
  void addArc(const OdGeFlatPoint& centre, double startAngle, double endAngle, double radius);

  OdShxFont* m_font;
  const OdUInt8* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_position = 0;
  OdInt32 m_kind = 0;
  OdTextCharProperties m_properties;
  bool m_penDown = true;
  OdUInt8 m_lastCommand = 0;
  std::size_t* m_budget;
  std::size_t m_ownBudget = kByteBudget;
  std::deque<std::size_t> m_returnStack;
  std::deque<OdGeFlatPoint> m_positionStack;
  std::vector<OdGeFlatPoint> m_polyline;
};
