/*
 * Stands in for the graphics system and turns drawing calls into lines of text in one shared log.
 * A test creates a recorder, sets its switches and hands its world or viewport context to an
 * entity. The entity reaches geometry, traits, context and view through that context, and these
 * all lead back to the same recorder. A nested drawable re-enters the same contexts, so its calls
 * land in the log right after its own "nested" line. Details too long for the text, such as
 * matrices, clip polygons and face data, go into side lists that are filled in step with the
 * calls.
 */
#pragma once
// A world and a viewport drawing context that write every geometry and trait call into one log,
// as text, so that tests can compare what an entity draws. Nested drawables are drawn into the same
// contexts (world first, viewport drawing when the world drawing answers false), as the graphics
// system does.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "database/object/OdDbObject.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiAbstractClipBoundary.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiInvertedClipBoundary.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace drawtest {

// Six significant digits; values within 1e-9 of zero print as 0.
inline std::string num(double v) {
  // Removes rounding noise and the sign of a negative zero: -1e-12 prints as "0", so expected
  // strings need not allow for either.
  if (std::fabs(v) < 1e-9) v = 0.0;
  char buffer[64];
  // Digits beyond the sixth are lost: 0.1234567 prints as 0.123457 and 1234567 as 1.23457e+06. Two
  // values that differ only there look equal in the log.
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}
inline std::string pt(const OdGePoint3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }
inline std::string vec(const OdGeVector3d& v) { return "(" + num(v.x) + "," + num(v.y) + "," + num(v.z) + ")"; }
// Points are separated by single spaces. A count of zero gives an empty string and leaves the
// pointer unread.
inline std::string pts(OdInt32 count, const OdGePoint3d* points) {
  std::string s;
  for (OdInt32 i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += pt(points[i]);
  }
  return s;
}
// Eight upper-case digits with leading zeros, so 255 becomes 000000FF.
inline std::string hex(OdUInt32 v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", v);
  return buffer;
}
using dbtest::narrow;

// The text in calls gives the order, and the side lists hold what the text leaves out. A side list
// is indexed by its own kind of call: the second "layer" line belongs to layers[1], wherever it
// stands in calls.
struct Log {
  std::vector<std::string> calls;
  // Whole matrices are kept because the "push" line shows only where the origin goes, so a pure
  // rotation or scale about the origin would print as (0,0,0).
  std::vector<OdGeMatrix3d> stackedMatrices;
  std::vector<OdGiClipBoundary> clips;
  // Kind and polygon of each extra boundary passed with a clip; kind -1 when none.
  std::vector<OdInt32> extraKinds;
  // Grows together with clips and extraKinds, so one index reads all three.
  std::vector<OdGeFlatPointArray> extraPolygons;
  // Plain pointers that don't keep the drawables alive. Compare them by identity, and don't follow
  // them once the drawing is over. Null drawables are not entered here.
  std::vector<const OdGiDrawable*> nested;
  std::vector<OdDbIdStub*> layers;
  std::vector<OdDbIdStub*> linetypes;
  // One entry per mesh or shell, in the order drawn. The entry is empty when no edge data, or no
  // such array, was passed.
  std::vector<std::vector<OdUInt8>> edgeVisibility;
  std::vector<std::vector<OdInt32>> edgeMarkers;
  // Per mesh or shell: the face data given (empty when none).
  std::vector<std::vector<OdUInt8>> faceVisibility;
  std::vector<std::vector<OdInt32>> faceMarkers;
  std::vector<std::vector<OdUInt16>> faceColors;
  std::vector<std::vector<OdDbIdStub*>> faceLayers;

  // Adds one entry to each of the four face lists before looking at the data, so that index n
  // means the same mesh or shell in all of them. An array that wasn't given leaves its entry
  // empty.
  void addFaces(const OdGiFaceData* faces, int count) {
    faceVisibility.emplace_back();
    faceMarkers.emplace_back();
    faceColors.emplace_back();
    faceLayers.emplace_back();
    for (int i = 0; faces && i < count; ++i) {
      if (faces->visibilities) faceVisibility.back().push_back(faces->visibilities[i]);
      if (faces->selectionMarkers) faceMarkers.back().push_back(faces->selectionMarkers[i]);
      if (faces->colors) faceColors.back().push_back(faces->colors[i]);
      if (faces->layers) faceLayers.back().push_back(faces->layers[i]);
    }
  }
  std::vector<OdGiTextStyle> textStyles;
  // The clip boundary of each raster drawn, as "(x,y) (x,y) ...".
  std::vector<std::string> rasterBoundaries;

  void add(const std::string& call) { calls.push_back(call); }
  // The calls that start with the prefix, in order.
  std::vector<std::string> only(const std::string& prefix) const {
    // Returns copies, so the result stays valid while more calls are logged. An empty prefix
    // matches all calls.
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }
  // Calls of the stack operations only: "push", "pop", "clip", "unclip" and nested drawing.
  std::vector<std::string> stackOrder() const {
    // Searching backwards from position 0 can match only at the start, which makes rfind a prefix
    // test. "clip" therefore takes in "clip inverted" as well, and "push" matches whatever origin
    // follows it.
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c == "pop" || c == "unclip" || c.rfind("push", 0) == 0 || c.rfind("clip", 0) == 0 ||
          c.rfind("nested", 0) == 0 || c == "attributesFollow")
        out.push_back(c);
    return out;
  }
};

class Recorder;

// World and viewport geometry share these drawing calls, so one template records them for either
// base. The members that reach into the recorder are only declared here, because its type is not
// complete until further down.
template <class Base>
class RecordingGeometry : public Base {
 public:
  // Only a reference is kept, so the recorder must outlive the geometry.
  explicit RecordingGeometry(Recorder& recorder) : m_recorder(recorder) {}

  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void probeLwPolyline(const OdGiPolyline& polyline);
  void drawCircleByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
    log().add("circle " + pt(c) + " r=" + num(r) + " n=" + vec(n));
  }
  void drawArcByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& start, double sweep,
                       OdInt32 kind) override {
    log().add("arc " + pt(c) + " r=" + num(r) + " n=" + vec(n) + " start=" + vec(start) + " sweep=" + num(sweep) +
              " kind=" + std::to_string(kind));
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override {
    // A missing normal prints as "none", which keeps it apart from a zero vector. The marker is
    // printed as passed.
    log().add("polyline " + pts(count, points) + " n=" + (normal ? vec(*normal) : std::string("none")) +
              " m=" + std::to_string(marker));
  }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    log().add("polygon " + pts(count, points));
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    log().add("mesh " + std::to_string(rows) + "x" + std::to_string(columns) + " " + pts(rows * columns, vertices) +
              (faces ? " faces" : "") + (vertexData ? " vertices" : ""));
    // Edges along the rows come first in the sum, then those along the columns. A grid of 3 rows
    // and 4 columns has 3*3 + 4*2 = 17 edges and, further down, 2*3 = 6 faces. The caller's arrays
    // must hold at least that many values, as they carry no length of their own.
    const int edgeCount = rows * (columns - 1) + columns * (rows - 1);
    std::vector<OdUInt8> visible;
    std::vector<OdInt32> markers;
    for (int i = 0; edges && i < edgeCount; ++i) {
      if (edges->visibilities) visible.push_back(edges->visibilities[i]);
      if (edges->selectionMarkers) markers.push_back(edges->selectionMarkers[i]);
    }
    // Pushed even when empty, so that the edge lists stay in step with the face lists.
    log().edgeVisibility.push_back(visible);
    log().edgeMarkers.push_back(markers);
    log().addFaces(faces, (rows - 1) * (columns - 1));
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faceData, const OdGiVertexData*) override {
    std::string faces;
    int edgeCount = 0, faceCount = 0;
    // The list is a run of faces, each a vertex count followed by that many indices. For
    // 4,0,1,2,3,3,0,1,4 the first pass reads n = 4, prints " [0,1,2,3]" and moves i to 5. The
    // second reads n = 3, prints " [0,1,4]" and moves i to 9, the end. That leaves edgeCount at 7
    // and faceCount at 2.
    for (OdInt32 i = 0; i < faceListSize;) {
      // A negative count is taken by its absolute value and the sign is not logged, so check the
      // sign elsewhere if a test depends on it.
      const OdInt32 n = faceList[i] < 0 ? -faceList[i] : faceList[i];
      faces += " [";
      // The second condition stops a face whose count runs past the end of the list from reading
      // beyond it.
      for (OdInt32 k = 1; k <= n && i + k < faceListSize; ++k) {
        if (k > 1) faces += ',';
        faces += std::to_string(faceList[i + k]);
      }
      faces += "]";
      // Edges are counted per face, so one shared by two faces counts twice and has two places in
      // the edge data.
      edgeCount += n;
      ++faceCount;
      i += n + 1;
    }
    log().add("shell " + pts(vertexCount, vertices) + faces);
    std::vector<OdUInt8> visible;
    std::vector<OdInt32> markers;
    for (int i = 0; edges && i < edgeCount; ++i) {
      if (edges->visibilities) visible.push_back(edges->visibilities[i]);
      if (edges->selectionMarkers) markers.push_back(edges->selectionMarkers[i]);
    }
    log().edgeVisibility.push_back(visible);
    log().edgeMarkers.push_back(markers);
    log().addFaces(faceData, faceCount);
  }
  // The polyline seen through its access object: one entry per segment with its kind and widths.
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
    // The probe sees the polyline before its line enters the log, and while the access object is
    // still valid.
    probeLwPolyline(polyline);
    std::string s = "lwpolyline from=" + std::to_string(fromIndex) + " count=" + std::to_string(segmentCount) +
                    (polyline.isClosedLoop() ? " closed" : "") + " w=" + num(polyline.constantWidthValue()) +
                    " t=" + num(polyline.thicknessValue()) + " e=" + num(polyline.elevationValue());
    for (OdUInt32 i = 0; i < polyline.vertexCount(); ++i) {
      OdGeFlatPoint p;
      polyline.point2dAt(i, p);
      double a = 0.0, b = 0.0;
      polyline.widthsAt(i, a, b);
      s += ' ' + std::to_string(polyline.segmentKind(i)) + ":(" + num(p.x) + ',' + num(p.y) + ')';
      // Widths appear only when one of them is not zero. A vertex of kind 0 at (1,2) prints as
      // "0:(1,2)", and with widths 0.5 and 0.25 as "0:(1,2)w0.5/0.25".
      if (a != 0.0 || b != 0.0) s += 'w' + num(a) + '/' + num(b);
    }
    log().add(s);
  }
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    log().add("xline " + pt(first) + " " + pt(second));
  }
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override {
    log().add("ray " + pt(origin) + " " + pt(through));
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    // The length is logged as the caller passed it and is not used to cut the text. A height of -1
    // marks a call without a style.
    log().add("text \"" + narrow(text) + "\" " + pt(position) + " n=" + vec(normal) + " dir=" + vec(direction) +
              " len=" + std::to_string(length) + (raw ? " raw" : "") +
              " height=" + num(style ? style->textHeight() : -1.0));
    // A copy, so a test can look at the style after the caller's own has gone. Calls without a
    // style add no entry, so this list can be shorter than the list of "text" lines.
    if (style) log().textStyles.push_back(*style);
  }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) override {
    log().add("ellipse " + pt(arc.center()) + " major=" + num(arc.semiMajorLength()) +
              " minor=" + num(arc.semiMinorLength()) + " n=" + vec(arc.normal()) + (ends ? " ends" : "") +
              " kind=" + std::to_string(kind));
  }
  void stackMatrix(const OdGeMatrix3d& m) override {
    log().stackedMatrices.push_back(m);
    // The image of the origin is the translation of the matrix, enough to tell pushes apart in an
    // expected list.
    log().add("push " + pt(OdGeMatrix3d::transformPoint(m, OdGePoint3d(0.0, 0.0, 0.0))));
  }
  void unstackMatrix() override { log().add("pop"); }
  void stackClipOutline(const OdGiClipBoundary& boundary) override {
    log().clips.push_back(boundary);
    // A plain clip still fills the two extra lists, with -1 and an empty polygon, so that their
    // indexes keep matching clips.
    log().extraKinds.push_back(-1);
    log().extraPolygons.emplace_back();
    log().add("clip");
  }
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra) override {
    log().clips.push_back(boundary);
    log().extraKinds.push_back(extra ? extra->boundaryKind() : -1);
    OdGeFlatPointArray polygon;
    // The kind is checked before the cast, since only an inverted boundary has the points read
    // here. Another kind, or null, leaves the polygon empty.
    if (extra && extra->boundaryKind() == OdGiAbstractClipBoundary::kInvertedBoundary)
      polygon = static_cast<const OdGiInvertedClipBoundary*>(extra)->points();
    log().extraPolygons.push_back(polygon);
    log().add("clip inverted");
  }
  void unstackClipOutline() override { log().add("unclip"); }

 protected:
  Log& log();
  Recorder& m_recorder;
};

// Adds the calls that only world geometry has: the box an entity declares, and the notice that
// attributes follow.
class RecordingWorldGeometry : public RecordingGeometry<OdGiWorldGeometry> {
 public:
  using RecordingGeometry::RecordingGeometry;
  void declareDrawableBox(const OdGePoint3d& low, const OdGePoint3d& high) override {
    log().add("box " + pt(low) + " " + pt(high));
  }
  void markAttributesFollow() override { log().add("attributesFollow"); }
};

class RecordingViewportGeometry : public RecordingGeometry<OdGiViewportGeometry> {
 public:
  using RecordingGeometry::RecordingGeometry;
  void drawRasterInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                const OdGiRasterImage* image, OdUInt32 boundaryCount, const OdGeFlatPoint* boundary,
                                bool transparency, double brightness, double contrast, double fade) override {
    // The outline is kept apart from the "raster" line, which gives only the number of points. A
    // null boundary yields an empty string even when the count is not zero.
    std::string points;
    for (OdUInt32 i = 0; boundary && i < boundaryCount; ++i)
      points += (i ? " (" : "(") + num(boundary[i].x) + "," + num(boundary[i].y) + ")";
    log().rasterBoundaries.push_back(points);
    // The transparency flag prints as 1 or 0, and the last three numbers are brightness, contrast
    // and fade in that order.
    log().add("raster " + pt(origin) + " u=" + vec(u) + " v=" + vec(v) + (image ? " image" : " none") +
              " clip=" + std::to_string(boundaryCount) + " t=" + std::to_string(transparency) + " " + num(brightness) +
              "/" + num(contrast) + "/" + num(fade));
  }
};

class RecordingTraits : public OdGiSubEntityTraits {
 public:
  explicit RecordingTraits(Log& log) : m_log(log) {}
  // Remembers the last flags set, so that code which reads them, changes them and later puts them
  // back gets true answers. Starts at 0.
  OdUInt32 m_drawFlags = 0;
  void assignTrueColor(const OdCmRawColor& color) override { m_log.add("color " + hex(color.rawValue())); }
  void assignLayer(OdDbIdStub* id) override {
    // The id goes into the side list and the text says only "layer", because ids differ from run
    // to run and would spoil a comparison of strings.
    m_log.layers.push_back(id);
    m_log.add("layer");
  }
  void assignLinetype(OdDbIdStub* id) override {
    m_log.linetypes.push_back(id);
    // A null linetype has its own wording, so a test can see it in the text without going to the
    // side list.
    m_log.add(id ? "linetype" : "linetype null");
  }
  void assignLineWeight(int lineweight) override { m_log.add("lineweight " + std::to_string(lineweight)); }
  void assignFillMode(OdInt32 mode) override { m_log.add("fill " + std::to_string(mode)); }
  void assignDrawFlags(OdUInt32 flags) override {
    m_drawFlags = flags;
    m_log.add("drawFlags " + hex(flags));
  }
  OdUInt32 currentDrawFlags() const override { return m_drawFlags; }
  void assignSelectionFlags(OdUInt8 flags) override { m_log.add("selection " + std::to_string(flags)); }

 private:
  Log& m_log;
};

// A viewport with fixed transforms and device corners.
class FakeViewport : public OdGiViewport {
 public:
  OdGeMatrix3d modelToEyeMatrix() const override { return modelToEye; }
  // Derived from the forward matrix, so a test sets only modelToEye and the pair always agrees.
  // That matrix must be invertible. worldToEye is separate and has to be set on its own.
  OdGeMatrix3d eyeToModelMatrix() const override { return modelToEye.inverse(); }
  OdGeMatrix3d worldToEyeMatrix() const override { return worldToEye; }
  OdGeVector3d viewDirectionVector() const override { return viewDirection; }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = low;
    upperRight = high;
  }
  OdGeMatrix3d modelToEye;
  OdGeMatrix3d worldToEye;
  OdGeVector3d viewDirection{0.0, 0.0, 1.0};
  OdGeFlatPoint low{0.0, 0.0};
  // Both corners start at the origin, so the device area has no size until a test gives it one.
  OdGeFlatPoint high{0.0, 0.0};
};

// A context that draws the given database (or any other object standing for one).
class FakeContext : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return database; }
  // Lookup by id always gives null here, so nested drawing needs the drawable itself.
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub*) const override { return OdSmartPtr<OdGiDrawable>(); }
  OdUInt32 paletteBackgroundColor() const override { return background; }
  bool plotGenerationFlag() const override { return plotGeneration; }
  // The setters do nothing, so code being drawn can't alter the context. Tests write the fields
  // directly.
  void setPlotGenerationFlag(bool) override {}
  void setPaletteBackgroundColor(OdUInt32) override {}
  bool plotOutputFlag() const override { return plotOutput; }
  OdRxObject* database = nullptr;
  bool plotOutput = false;
  bool plotGeneration = false;
  OdUInt32 background = 0;  // red in the low byte
};

// The answers are read from the recorder at each call, so a switch changed between two draws takes
// effect at once. The bodies come after the recorder, whose complete type they need.
class RecordingWorldDraw : public OdGiWorldDraw {
 public:
  explicit RecordingWorldDraw(Recorder& recorder) : m_recorder(recorder) {}
  OdInt32 regenerationKind() const override;
  OdGiContext* drawContext() const override;
  bool isAbortRequested() const override;
  OdGiWorldGeometry* worldGeometry() const override;
  OdGiSubEntityTraits* entityTraits() const override;

 private:
  Recorder& m_recorder;
};

// Shares traits, log and context with the world context. What it adds is the current viewport and
// the id of the viewport drawn.
class RecordingViewportDraw : public OdGiViewportDraw {
 public:
  explicit RecordingViewportDraw(Recorder& recorder) : m_recorder(recorder) {}
  OdInt32 regenerationKind() const override;
  OdGiContext* drawContext() const override;
  bool isAbortRequested() const override;
  OdGiSubEntityTraits* entityTraits() const override;
  OdGiViewportGeometry* viewportGeometry() const override;
  OdGiViewport* currentViewport() const override;
  OdDbIdStub* drawnViewportRef() const override;

 private:
  Recorder& m_recorder;
};

// Everything a test draws into. Nested drawables are drawn when nestDrawables is on (at most
// maxNested of them, so a fault cannot run forever); abortAfterNested > 0 makes the abort query
// answer true once that many were drawn.
class Recorder {
 public:
  // Must stay the first member: traits binds to it in its initializer, and members are built in
  // order of declaration. The geometry and draw objects below only store a reference to the
  // recorder while it is still being built.
  Log log;
  OdStaticRxObject<RecordingTraits> traits{log};
  OdStaticRxObject<RecordingWorldGeometry> worldGeometry{*this};
  OdStaticRxObject<RecordingViewportGeometry> viewportGeometry{*this};
  OdStaticRxObject<RecordingWorldDraw> world{*this};
  OdStaticRxObject<RecordingViewportDraw> viewport{*this};
  OdStaticRxObject<FakeContext> context;
  OdStaticRxObject<FakeViewport> view;
  OdInt32 regeneration = kGiRegenStandardDisplay;
  // When off, the draw contexts answer null for the context, to test drawing without one.
  // hasViewport does the same for the viewport.
  bool hasContext = true;
  bool hasViewport = true;
  // The viewport object the viewport drawing answers as the one drawn.
  OdDbIdStub* drawnViewport = nullptr;
  bool nestDrawables = true;
  std::size_t maxNested = 1000;
  std::size_t abortAfterNested = 0;
  // Drawing a nested drawable throws OdError 5 when set.
  bool failNested = false;
  // Sees each lightweight polyline handed to the geometry, while it is being drawn.
  std::function<void(const OdGiPolyline&)> lwPolylineProbe;

  // Enters the drawable in the log first, so one that throws or is held back can still be seen in
  // nested. Nested drawing inside it comes back through here and counts towards the same limits.
  void drawNested(const OdGiDrawable* drawable) {
    log.nested.push_back(drawable);
    if (failNested) throw OdError(eInvalidInput);
    // The drawable is already counted at this point: with maxNested at 1000 the first thousand are
    // drawn, and the next is logged but not drawn.
    if (!nestDrawables || log.nested.size() > maxNested) return;
    // The viewport pass runs only when the world pass answers false. An entity that answers true
    // is finished after its world geometry.
    if (!drawable->produceWorldGeometry(&world)) drawable->produceViewportGeometry(&viewport);
  }
  // Counts drawables begun, not finished: with abortAfterNested at 2 the answer turns true while
  // the second is still being drawn. Zero turns the abort off.
  bool aborted() const { return abortAfterNested > 0 && log.nested.size() >= abortAfterNested; }
};

template <class Base>
Log& RecordingGeometry<Base>::log() {
  return m_recorder.log;
}

// Does nothing unless a test has set a probe, since calling an empty std::function would throw.
template <class Base>
void RecordingGeometry<Base>::probeLwPolyline(const OdGiPolyline& polyline) {
  if (m_recorder.lwPolylineProbe) m_recorder.lwPolylineProbe(polyline);
}

template <class Base>
void RecordingGeometry<Base>::drawNestedDrawable(const OdGiDrawable* drawable) {
  const OdRxClass* cls = drawable ? drawable->classDescriptor() : nullptr;
  // A null drawable is logged as "nested ?" and goes no further, so it neither counts towards the
  // limits nor triggers the planned failure.
  log().add("nested " + (cls ? narrow(cls->className().c_str()) : std::string("?")));
  if (drawable) m_recorder.drawNested(drawable);
}

inline OdInt32 RecordingWorldDraw::regenerationKind() const { return m_recorder.regeneration; }
inline OdGiContext* RecordingWorldDraw::drawContext() const {
  return m_recorder.hasContext ? &m_recorder.context : nullptr;
}
inline bool RecordingWorldDraw::isAbortRequested() const { return m_recorder.aborted(); }
// A const method can hand out a pointer for writing because the recorder is held by reference, and
// const does not extend to what a reference names.
inline OdGiWorldGeometry* RecordingWorldDraw::worldGeometry() const { return &m_recorder.worldGeometry; }
inline OdGiSubEntityTraits* RecordingWorldDraw::entityTraits() const { return &m_recorder.traits; }

inline OdInt32 RecordingViewportDraw::regenerationKind() const { return m_recorder.regeneration; }
inline OdGiContext* RecordingViewportDraw::drawContext() const {
  return m_recorder.hasContext ? &m_recorder.context : nullptr;
}
inline bool RecordingViewportDraw::isAbortRequested() const { return m_recorder.aborted(); }
inline OdGiSubEntityTraits* RecordingViewportDraw::entityTraits() const { return &m_recorder.traits; }
inline OdGiViewportGeometry* RecordingViewportDraw::viewportGeometry() const { return &m_recorder.viewportGeometry; }
inline OdGiViewport* RecordingViewportDraw::currentViewport() const {
  return m_recorder.hasViewport ? &m_recorder.view : nullptr;
}
inline OdDbIdStub* RecordingViewportDraw::drawnViewportRef() const { return m_recorder.drawnViewport; }

}  // namespace drawtest
