// Replaying cached wires: each wire draws in its own colour word (by-layer and by-block words too,
// for the traits to resolve, as the draw that made the wires did); wires without a colour draw in
// the entity's, and the entity's colour is back after every wire.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solid/OdSolidWires.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace entities_solid_wires_test {

namespace {

class ColourTraits : public OdStaticRxObject<OdGiSubEntityTraits> {
 public:
  void assignTrueColor(const OdCmRawColor& color) override { m_color = color; }
  OdCmRawColor currentTrueColor() const override { return m_color; }
  void assignSelectionMarker(OdInt32 marker) override { markers.push_back(marker); }
  std::vector<OdInt32> markers;

 private:
  OdCmRawColor m_color;
};

// The traits' colour at each polyline.
class ColourGeometry : public OdStaticRxObject<OdGiGeometry> {
 public:
  explicit ColourGeometry(const ColourTraits& traits) : m_traits(traits) {}
  void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override {
    colors.push_back(m_traits.currentTrueColor().rawValue());
  }
  std::vector<OdUInt32> colors;

 private:
  const ColourTraits& m_traits;
};

}  // namespace

TEST(SolidWires, EachWireDrawsInItsColourWord) {
  const OdUInt32 entity = 0xC2123456u;
  struct Case {
    OdUInt32 wire, drawn;
  };
  const Case cases[] = {{0xC2FF0000u, 0xC2FF0000u}, {0xC8000000u, entity},      {0xC0000000u, 0xC0000000u},
                        {0xC3000005u, 0xC3000005u}, {0xC1000000u, 0xC1000000u}, {0xC3000101u, entity}};
  wrWireArray wires;
  for (const Case& c : cases) {
    wrWire wire;
    wire.kind = wrWire::kPolyline;
    wire.color = c.wire;
    wire.points.append(OdGePoint3d(0, 0, 0));
    wire.points.append(OdGePoint3d(1, 0, 0));
    wires.append(wire);
  }
  ColourTraits traits;
  traits.assignTrueColor(OdCmRawColor(entity));
  ColourGeometry geometry(traits);
  drawWires(wires, OdGeMatrix3d(), geometry, &traits);
  ASSERT_EQ(geometry.colors.size(), sizeof(cases) / sizeof(cases[0]));
  for (size_t i = 0; i < geometry.colors.size(); ++i) EXPECT_EQ(geometry.colors[i], cases[i].drawn) << i;
  EXPECT_EQ(traits.currentTrueColor().rawValue(), entity);
}

// Each wire names its sub-entity by the marker 1 - 4 id; an id read from a file whose marker
// does not fit in 32 bits draws with no marker.
TEST(SolidWires, WiresNameTheirSubentityByMarker) {
  struct Case {
    OdInt32 id, marker;
  };
  const Case cases[] = {{0, 1}, {-3, 13}, {-536870912, 0}, {-536870911, 2147483645}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  wrWireArray wires;
  for (const Case& c : cases) {
    wrWire wire;
    wire.kind = wrWire::kPolyline;
    wire.id = c.id;
    wires.append(wire);
  }
  ColourTraits traits;
  ColourGeometry geometry(traits);
  drawWires(wires, OdGeMatrix3d(), geometry, &traits);
  ASSERT_EQ(traits.markers.size(), sizeof(cases) / sizeof(cases[0]));
  for (size_t i = 0; i < traits.markers.size(); ++i) EXPECT_EQ(traits.markers[i], cases[i].marker) << i;
}

// What a kept wire draws by its kind and points: a polyline from two points, a circle or an arc
// from exactly three; a circle or arc of another count, and a kind that is none of the four, draw
// nothing.
TEST(SolidWires, EachKindDrawsFromItsOwnPointCount) {
  class KindGeometry : public OdStaticRxObject<OdGiGeometry> {
   public:
    void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override { drawn += 'p'; }
    void drawCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&) override { drawn += 'c'; }
    void drawArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32) override {
      drawn += 'a';
    }
    std::string drawn;
  };
  struct Case {
    OdUInt8 kind;
    int points;
    const char* drawn;
  };
  const Case cases[] = {
      {wrWire::kPolyline, 1, ""},
      {wrWire::kPolyline, 2, "p"},
      {wrWire::kPolyline, 5, "p"},
      {wrWire::kCircle, 2, ""},
      {wrWire::kCircle, 3, "c"},
      {wrWire::kCircle, 4, ""},
      {wrWire::kArc, 2, ""},
      {wrWire::kArc, 3, "a"},
      {wrWire::kArc, 4, ""},
      {0, 3, ""},
      {5, 3, ""},
      {200, 2, ""},
  };
  for (const Case& c : cases) {
    wrWireArray wires(1);
    wrWire wire;
    wire.kind = c.kind;
    for (int i = 0; i < c.points; ++i) wire.points.append(OdGePoint3d(i, i * i, 0));
    wires.append(wire);
    KindGeometry geometry;
    drawWires(wires, OdGeMatrix3d(), geometry, nullptr);
    EXPECT_EQ(geometry.drawn, c.drawn) << int(c.kind) << " " << c.points;
  }
}

}  // namespace entities_solid_wires_test
