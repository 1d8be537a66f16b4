#pragma once
// Pictures drawn as the converter draws them, for the tests that look at pixels, on black (so that
// black ink shows white), with the default thin pens and anti-aliasing at 100 DPI. A whole drawing
// goes through the converter's own rendering of its active layout (drawActiveLayout); single
// drawables through the converter's image device and its own output, with a view of their own
// (draw), which runs the same device update. With RASTOVA_PICTURE_DIR set, each picture is also
// written there as PNG for a look.

#include <memory>
#include <string>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/base/OdTypes.h"

class GpBitmap;
class OdDbDatabase;
class OdGiContextForDbDatabase;
class OdGiDrawable;

namespace testpicture {

// The picture's size and what it shows.
struct Frame {
  int width = 400;
  int height = 400;
  // The world box fitted into the picture, seen from above, grown by the margin; when empty, the
  // drawables' extents.
  OdGeExtents3d window;
  double margin = 1.02;
  // A camera of its own instead, when the field is given: from target + direction towards target.
  OdGePoint3d target;
  OdGeVector3d direction{0, 0, 1};
  OdGeVector3d up{0, 1, 0};
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;
  // Through a graphics model, whose node cache records each drawable and plays it back, instead of
  // straight to the device. The converter makes no graphics model (its device draws each entity as
  // it is asked), so this tests the cache's road for programs that keep one, not the converter's.
  bool cached = false;
};

class Picture {
 public:
  int width() const { return m_width; }
  int height() const { return m_height; }
  // World points to device points, as the view drew them.
  OdGeMatrix3d toDevice;
  // The copies of the device's back buffer into the scratch context of the converter's road, one
  // per update when the device drew its GDI state there.
  int scratchCopies = 0;

  // 0xRRGGBB of the pixel in column x, row counted from the top; 0 (the background) outside.
  OdUInt32 rgb(long x, long row) const;
  // The pixel a world point lands on, as the output rounds it.
  void pixelOf(double x, double y, long& column, long& row) const;
  OdUInt32 colorAt(double x, double y) const;
  bool drawnAt(double x, double y) const { return colorAt(x, y) != 0; }
  // Whether any pixel within `reach` pixels of the world point is drawn.
  bool drawnNear(double x, double y, int reach = 1) const;
  // The drawn pixels of the world rectangle.
  int drawnIn(double x0, double y0, double x1, double y1) const;

 private:
  friend Picture draw(OdGiContextForDbDatabase&, const std::vector<OdGiDrawable*>&, const std::string&, const Frame&);
  friend Picture drawActiveLayout(OdDbDatabase&, const std::string&, int, int);
  std::shared_ptr<GpBitmap> m_bitmap;
  int m_width = 0;
  int m_height = 0;
};

// The drawables, open while they are drawn, in the drawing context given. Needs the graphics
// interface module loaded.
Picture draw(OdGiContextForDbDatabase& context, const std::vector<OdGiDrawable*>& drawables, const std::string& name,
             const Frame& frame = {});
// Every entity of the drawing's model space; with a cached frame, the space itself.
Picture drawModelSpace(OdDbDatabase& db, const std::string& name, const Frame& frame = {});
// The drawing's active layout as the converter renders it into a picture of that size: the image
// device made by its module, the layout's views by the layout helper, zoomed to the layout's
// extents, drawn with the batch's scratch metafile lent as the device context. toDevice is that of
// the layout's first view. A conversion that fails is a test failure, with an empty picture.
Picture drawActiveLayout(OdDbDatabase& db, const std::string& name, int width = 400, int height = 400);

}  // namespace testpicture
