// The symbols of DGN linetypes: each is drawn once into a recorded stream when its linetype is
// prepared, and replayed under one placement matrix at each place a stroke, an end or a vertex puts
// it (through a clipper when the element's end cuts the stroke).

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiWorldDrawImpl.h"
#include "gi/linetype/OdGiDgLinetyperImpl.h"
#include "gi/linetype/OdGiLinetypeSupport.h"
#include "gi/stages/OdGiExtAccum.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Stops a drawable that contains itself, directly or through others, from recursing without end.
constexpr int kMaxNesting = 32;

// Each value is a single bit: it names the kind in a trait record and also marks it in the
// changedTraits mask.
enum TraitKind : OdInt32 {
  kTraitColor = 0x1,
  kTraitFillMode = 0x8,
  kTraitLineweight = 0x10,
  kTraitDrawFlags = 0x1000,
  kTraitSecondaryColor = 0x20000
};

// A sweep moved by whole turns into (0, 2pi], in a few steps whatever its size; NaN when it is not
// finite.
double sweepInTurn(double sweep) {
  sweep = odgeRaiseByPeriods(odgeLowerByPeriods(sweep, kTurn, kTurn), 0.0, kTurn);
  // Equal start and end angles mean a whole circle, not an empty arc.
  return sweep == 0.0 ? kTurn : sweep;
}

// The bulge of a 2d arc segment: the tangent of a quarter of its included angle, negative clockwise.
double bulgeOf(const OdGeCircArc2d& arc) {
  // A counterclockwise half circle gives tan(pi / 4) = 1, a quarter circle about 0.414.
  const double sweep = sweepInTurn(arc.endAngleFromXAxis() - arc.startAngleFromXAxis());
  const double bulge = std::tan(sweep / 4.0);
  return arc.runsClockwise() ? -bulge : bulge;
}

// Draws a symbol's source into the container: model transforms through a transform stage, the
// changes of the recorded trait kinds as trait records.
class SymbolRecorder : public OdStaticRxObject<OdGiTransformed<OdGiWorldDrawImpl>> {
 public:
  // Geometry runs from m_entry through m_xform into the container, which is held by reference and
  // must outlive the recorder. Trait changes go to the container directly and so bypass the
  // transform.
  SymbolRecorder(OdGiDgSymDrawable::Container& container, OdGiContext* context) : m_container(container) {
    setContext(context);
    m_xform = odGiCreateStage<OdGiXform>();
    m_xform->outputSide().routeTo(container);
    m_xform->inputSide().attachSource(m_entry);
  }
  // The entry is a member and is destroyed before the stage, so the link has to be undone while
  // both still exist.
  ~SymbolRecorder() override { m_xform->inputSide().detachSource(m_entry); }

  OdInt32 regenerationKind() const override { return kGiRegenForRecording; }

  // Recorded first, then passed to the base class so that queries made while drawing see the new
  // value. The last argument, 0x10, marks an index, stored in 16 bits; 0x20 below marks a 32-bit
  // colour.
  void assignColorIndex(OdUInt16 index) override {
    m_container.recordTrait(kTraitColor, index, 0x10);
    OdGiWorldDrawImpl::assignColorIndex(index);
  }
  void assignTrueColor(const OdCmRawColor& color) override {
    m_container.recordTrait(kTraitColor, color.rawValue(), 0x20);
    OdGiWorldDrawImpl::assignTrueColor(color);
  }
  void assignFillMode(OdInt32 mode) override {
    m_container.recordTrait(kTraitFillMode, static_cast<OdUInt32>(mode));
    OdGiWorldDrawImpl::assignFillMode(mode);
  }
  void assignLineWeight(int lineweight) override {
    m_container.recordTrait(kTraitLineweight, static_cast<OdUInt32>(lineweight));
    OdGiWorldDrawImpl::assignLineWeight(lineweight);
  }
  // Draw flags, like the secondary colour, are kept in this class and answered from here; the base
  // class is not told.
  void assignDrawFlags(OdUInt32 flags) override {
    m_container.recordTrait(kTraitDrawFlags, flags);
    m_drawFlags = flags;
  }
  OdUInt32 currentDrawFlags() const override { return m_drawFlags; }
  void assignSecondaryColor(const OdCmRawColor& color) override {
    m_container.recordTrait(kTraitSecondaryColor, color.rawValue());
    m_secondary = color;
  }
  OdCmRawColor currentSecondaryColor() const override { return m_secondary; }

  // The base class must update its stack first, because the stage is then loaded with the
  // resulting product. Geometry is thus recorded in the symbol's own coordinates and no matrix is
  // stored for it.
  void stackMatrix(const OdGeMatrix3d& m) override {
    OdGiTransformed<OdGiWorldDrawImpl>::stackMatrix(m);
    m_xform->loadMatrix(stackedModelMatrix());
  }
  // Reloads the stage with what remains on the stack, or later siblings would be drawn under the
  // matrix of the finished block.
  void unstackMatrix() override {
    OdGiTransformed<OdGiWorldDrawImpl>::unstackMatrix();
    m_xform->loadMatrix(stackedModelMatrix());
  }

  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    out().receiveCircleBy3Points(a, b, c, nullptr);
  }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    out().receiveCircle(center, radius, normal, nullptr);
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind) override {
    out().receiveArcBy3Points(a, b, c, kind, nullptr);
  }
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                       double sweep, OdInt32 kind) override {
    out().receiveArc(center, radius, normal, start, sweep, kind, nullptr);
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override {
    out().receivePolyline(count, points, normal, nullptr, marker);
  }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    out().receivePolygon(count, points, nullptr, nullptr);
  }
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 from, OdUInt32 count) override {
    out().receiveLwPolyline(polyline, nullptr, from, count);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* data) override {
    out().receiveMesh(rows, columns, vertices, edges, faces, data);
  }
  void drawShellFaces(OdInt32 count, const OdGePoint3d* vertices, OdInt32 size, const OdInt32* list,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* data) override {
    out().receiveShell(count, vertices, size, list, edges, faces, data);
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    // A missing style or a zero height counts as height 1, since a zero would collapse both
    // vectors.
    const double height = (style && style->textHeight() != 0.0) ? style->textHeight() : 1.0;
    const double width = style ? style->widthFactor() : 1.0;
    // The vectors carry the text size: height 2 with width factor 0.8 gives a direction 1.6 long
    // and an up vector 2 long.
    const OdGeVector3d d = direction.normal() * (height * width);
    const OdGeVector3d up = normal.crossProduct(direction).normal() * height;
    out().receiveText(position, d, up, text, length, raw, style, nullptr);
  }
  void drawInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override { out().receiveInfiniteLine(a, b); }
  void drawRayLine(const OdGePoint3d& a, const OdGePoint3d& b) override { out().receiveRay(a, b); }
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override { out().receiveNurbsCurve(curve); }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) override {
    out().receiveEllipticalArc(arc, ends, kind, nullptr);
  }
  // Both the entry for the symbol's source and the path for drawables inside it. The source itself
  // is level 1; anything deeper than level 32 is skipped silently.
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    if (!drawable || m_depth >= kMaxNesting) return;
    ++m_depth;
    // Lowers the depth on every way out, including an exception thrown while drawing.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{m_depth};
    drawable->setDrawTraits(this);
    drawable->produceWorldGeometry(this);
  }

 private:
  // The head of the chain: geometry sent here passes the current model matrix before it is
  // recorded.
  OdGiConveyorGeometry& out() { return m_entry.geometry(); }

  OdGiDgSymDrawable::Container& m_container;
  OdGiXformPtr m_xform;
  OdGiConveyorEntryPoint m_entry;
  OdUInt32 m_drawFlags = 0;
  // Reported as the secondary colour until the source sets one.
  OdCmRawColor m_secondary{0xC2000000u};
  int m_depth = 0;
};

// The current values of the recorded trait kinds, put back when the replay ends.
struct SavedTraits {
  OdCmRawColor color, secondary;
  OdInt32 fillMode = 0;
  int lineweight = 0;
  OdUInt32 drawFlags = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The container.

void OdGiDgSymDrawable::Container::recordTrait(OdInt32 kind, OdUInt32 value, OdUInt16 colorKind) {
  // Layout: opcode, kind, then the value in 32 bits; a colour has a 16-bit sub-kind in between,
  // and an index takes just 16 bits. replaySymbol reads the same widths, so both must change
  // together.
  OdGiRecordingStream& s = stream();
  s.writeUInt32(kGiOpTraitChange);
  s.writeInt32(kind);
  if (kind == kTraitColor) {
    s.writeInt16(static_cast<OdInt16>(colorKind));
    if (colorKind == 0x10)
      s.writeInt16(static_cast<OdInt16>(value));
    else
      s.writeUInt32(value);
  } else {
    s.writeUInt32(value);
  }
  // Collected over the whole recording, so that a replay knows which traits to put back.
  changedTraits |= static_cast<OdUInt32>(kind);
}

void OdGiDgSymDrawable::Container::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                               const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                               bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  // The recording outlives the call: the style it refers to is a copy the symbol keeps.
  const OdGiTextStyle* kept = nullptr;
  if (style) {
    styles.push_back(*style);
    // The address goes into the recording, so the copies must stay where they are while further
    // styles are added and for as long as the stream is replayed.
    kept = &styles.back();
  }
  OdGiGeometryRecorder::receiveText(position, direction, upVector, characters, count, raw, kept, extrusion);
}

void OdGiDgSymDrawable::Container::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                                     OdUInt32 firstSegment, OdUInt32 segmentCount) {
  // The polyline is written out by value because the caller's object need not outlive the call.
  // replaySymbol reads the fields back in exactly this order.
  OdGiRecordingStream& s = stream();
  const OdUInt32 vertices = polyline.vertexCount();
  const bool closed = polyline.isClosedLoop();
  s.writeUInt32(kGiOpLwPolyline);
  s.writeByte(closed ? 1 : 0);
  s.writeVector(polyline.planeNormal());
  s.writeDouble(polyline.thicknessValue());
  s.writeDouble(polyline.constantWidthValue());
  s.writeByte(polyline.hasContinuousLinetype() ? 1 : 0);
  s.writeDouble(polyline.elevationValue());
  s.writeUInt32(vertices);
  for (OdUInt32 i = 0; i < vertices; ++i) {
    // The last vertex of an open polyline starts no segment, but gets a record anyway so that the
    // number of records equals the number of vertices. In a closed one it starts the segment back
    // to the first.
    const bool lastOfOpen = !closed && i + 1 == vertices;
    OdInt32 type = lastOfOpen ? 0 : polyline.segmentKind(i);
    OdGeFlatPoint start, end;
    double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
    if (lastOfOpen) {
      polyline.point2dAt(i, start);
      end = start;
    } else if (type == OdGiPolyline::kLine) {
      OdGeLineSeg2d segment;
      polyline.lineSegment2d(i, segment);
      start = segment.startPoint(), end = segment.endPoint();
    } else if (type == OdGiPolyline::kArc) {
      OdGeCircArc2d arc;
      polyline.arcSegment2d(i, arc);
      start = arc.startPoint(), end = arc.endPoint();
      bulge = bulgeOf(arc);
    } else {
      // Other kinds of segment keep just their vertex, as a record whose start and end coincide.
      polyline.point2dAt(i, start);
      end = start;
    }
    // Skipped for the closing record of an open polyline, whose widths stay 0.
    if (!lastOfOpen) polyline.widthsAt(i, startWidth, endWidth);
    s.writeInt32(type);
    // Fills the record to 64 bytes: two integers take 8 and seven doubles 56. The reader checks
    // for that size.
    s.writeInt32(0);
    s.writeDouble(start.x), s.writeDouble(start.y);
    s.writeDouble(end.x), s.writeDouble(end.y);
    s.writeDouble(bulge);
    s.writeDouble(startWidth);
    s.writeDouble(endWidth);
  }
  // This byte tells the reader whether 16 doubles follow, row by row.
  s.writeByte(transform ? 1 : 0);
  if (transform)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) s.writeDouble((*transform)(r, c));
  s.writeUInt32(firstSegment);
  s.writeUInt32(segmentCount);
}

OdResult OdGiDgSymDrawable::drawableExtents(OdGeExtents3d& out) const {
  // Assigned even when the box is empty, so callers have to look at the result code.
  out = extents;
  return extents.isNonEmpty() ? eOk : eInvalidExtents;
}

// ---------------------------------------------------------------------------------------------
// The polyline read back.

const OdGiDgPlineProc::Segment& OdGiDgPlineProc::at(OdUInt32 index) const {
  // The other segment readers come through here, so an index out of range throws in them too.
  if (index >= segments.size()) throw OdError_InvalidIndex();
  return segments[index];
}

// Looks at the widths stored with the segments; the constant width is not taken into account.
bool OdGiDgPlineProc::hasVertexWidths() const {
  for (const Segment& s : segments)
    if (s.startWidth != 0.0 || s.endWidth != 0.0) return true;
  return false;
}

void OdGiDgPlineProc::lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const {
  // The stored type is not checked: for an arc this gives the chord.
  const Segment& s = at(index);
  segment.set(s.start, s.end);
}

void OdGiDgPlineProc::arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const {
  const Segment& s = at(index);
  // Start, end and bulge are enough to rebuild the arc, which is why the recording stores neither
  // centre nor radius.
  arc.set(s.start, s.end, s.bulge, false);
}

void OdGiDgPlineProc::arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const {
  OdGeCircArc2d flat;
  arcSegment2d(index, flat);
  double sweep = flat.endAngleFromXAxis() - flat.startAngleFromXAxis();
  if (flat.runsClockwise()) sweep = -sweep;
  if (sweep <= 0.0) sweep = sweepInTurn(sweep);
  const OdGeFlatPoint c = flat.center();
  const OdGeFlatPoint start = at(index).start;
  // Angles are measured from the direction of the start point, so the arc runs from 0 to sweep
  // whatever its place on the circle.
  const OdGeVector3d reference(start.x - c.x, start.y - c.y, 0.0);
  // A clockwise arc gets a downward normal, about which its sweep is positive. The elevation is
  // the z of the centre.
  arc.set(OdGePoint3d(c.x, c.y, elevation), OdGeVector3d(0, 0, flat.runsClockwise() ? -1.0 : 1.0), reference.normal(),
          flat.radius(), 0.0, sweep);
}

void OdGiDgPlineProc::widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const {
  const Segment& s = at(index);
  startWidth = s.startWidth;
  endWidth = s.endWidth;
}

// ---------------------------------------------------------------------------------------------
// Recording and replay.

bool recordSymbol(OdGiDgSymDrawable& symbol, const OdGiDrawable& source, OdGiContext* context) {
  // Writing starts again at the beginning, over anything recorded before.
  symbol.container.rewind();
  try {
    // The recorder lives only in this block, so it has let go of the container before the stream
    // is read back.
    SymbolRecorder recorder(symbol.container, context);
    recorder.drawNestedDrawable(&source);
  } catch (const OdError& error) {
    // A symbol that cannot be drawn is left out of the line; memory that ran out is not its fault.
    if (error.code() == eOutOfMemory) throw;
    // The stream may now hold half a symbol, so the caller must not use the object.
    return false;
  }
  // Drops what an earlier, longer recording may have left behind the new end; the replay reads up
  // to the stream's length.
  symbol.container.stream().truncateHere();
  // The extents of what was recorded.
  OdGiExtAccumPtr accumulator = odGiCreateStage<OdGiExtAccum>();
  // Replaying into an accumulator measures the symbol in its own coordinates. Without a context
  // trait records are read but not applied, so both flags have no effect here.
  replaySymbol(symbol, accumulator->accumulatorGeometry(), nullptr, true, true);
  OdGeExtents3d box;
  // A source that drew nothing has no extents and counts as failed.
  if (!accumulator->accumulatedExtents(box)) return false;
  symbol.extents = box;
  return box.isNonEmpty();
}

void replaySymbol(const OdGiDgSymDrawable& symbol, OdGiConveyorGeometry& output, OdGiConveyorContext* context,
                  bool keepColors, bool keepLineweights) {
  // Reading moves the stream's position, hence the cast. That position belongs to the symbol, so
  // one replay must finish before another of the same symbol starts.
  OdGiRecordingStream& s = const_cast<OdGiDgSymDrawable&>(symbol).container.stream();
  OdGiSubEntityTraits* traits = context ? &context->drawableTraits() : nullptr;
  const OdUInt32 changed = symbol.container.changedTraits;
  SavedTraits saved;
  // Taken before the first record is applied; a replay without a context has no traits to save or
  // restore.
  if (traits) {
    saved.color = traits->currentTrueColor();
    saved.secondary = traits->currentSecondaryColor();
    saved.fillMode = traits->currentFillMode();
    saved.lineweight = traits->currentLineWeight();
    saved.drawFlags = traits->currentDrawFlags();
  }
  const OdUInt64 end = s.streamLength();
  s.rewind();
  RecordingPlayer player(s, output);
  // Each record has to be read to its end even if its value is ignored, or the next opcode would
  // be taken from the middle of it.
  while (s.currentPosition() < end) {
    const OdUInt32 opcode = s.readUInt32();
    if (opcode == kGiOpLwPolyline) {
      // Exists just for this record; the receiver gets a reference to it that ends with the loop
      // step.
      OdStaticRxObject<OdGiDgPlineProc> polyline;
      polyline.closed = s.readByte() != 0;
      polyline.normal = s.readVector();
      polyline.thickness = s.readDouble();
      polyline.constantWidth = s.readDouble();
      polyline.continuous = s.readByte() != 0;
      polyline.elevation = s.readDouble();
      const OdUInt32 count = s.readUInt32();
      // Checked before the resize, so a damaged count cannot ask for more segments than the stream
      // has bytes for. 64 is the size of one segment record.
      s.checkRemaining(count, 64);
      polyline.segments.resize(count);
      for (OdGiDgPlineProc::Segment& segment : polyline.segments) {
        segment.type = s.readInt32();
        // The filler written after the type; it must be read to stay in step.
        s.readInt32();
        segment.start.x = s.readDouble(), segment.start.y = s.readDouble();
        segment.end.x = s.readDouble(), segment.end.y = s.readDouble();
        segment.bulge = s.readDouble();
        segment.startWidth = s.readDouble();
        segment.endWidth = s.readDouble();
      }
      OdGeMatrix3d transform;
      const bool hasTransform = s.readByte() != 0;
      if (hasTransform)
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) transform(r, c) = s.readDouble();
      const OdUInt32 first = s.readUInt32();
      const OdUInt32 segments = s.readUInt32();
      output.receiveLwPolyline(polyline, hasTransform ? &transform : nullptr, first, segments);
    } else if (opcode == kGiOpTraitChange) {
      const OdInt32 kind = s.readInt32();
      bool applied = false;
      if (kind == kTraitColor) {
        const OdInt16 sub = s.readInt16();
        // The cast undoes the signed storage: index 40000 is stored as -25536 and comes back as
        // 40000.
        const OdUInt32 value = sub == 0x10 ? static_cast<OdUInt16>(s.readInt16()) : s.readUInt32();
        // Otherwise the record is read and dropped, and the symbol takes the colour of the line.
        if (keepColors && traits) {
          if (sub == 0x10)
            traits->assignColorIndex(static_cast<OdUInt16>(value));
          else
            traits->assignTrueColor(OdCmRawColor(value));
          applied = true;
        }
      } else {
        const OdUInt32 value = s.readUInt32();
        if (traits) {
          switch (kind) {
            case kTraitFillMode:
              traits->assignFillMode(static_cast<OdInt32>(value));
              applied = true;
              break;
            case kTraitLineweight:
              if (keepLineweights) traits->assignLineWeight(static_cast<int>(value)), applied = true;
              break;
            case kTraitDrawFlags:
              // Without the symbol's own colours bit 0x8000 is cleared, while the other recorded
              // flags still apply.
              traits->assignDrawFlags(keepColors ? value : (value & ~0x8000u));
              applied = true;
              break;
            case kTraitSecondaryColor:
              if (keepColors) traits->assignSecondaryColor(OdCmRawColor(value)), applied = true;
              break;
            default: break;
          }
        }
      }
      // Sent after each applied change, so that the geometry that follows goes out with the new
      // values.
      if (applied && context) context->traitsChangedNotice();
    } else if (!player.playRecord(opcode)) {
      throw OdError(eInvalidInput);
    }
  }
  if (!traits) return;
  // Only kinds that were both recorded and applied are put back. A symbol that changed colour and
  // fill mode has mask 0x9; without its own colours 0x8 is left and only the fill mode is
  // restored.
  OdUInt32 restored = changed;
  if (!keepColors) restored &= ~OdUInt32(kTraitColor | kTraitSecondaryColor);
  if (!keepLineweights) restored &= ~OdUInt32(kTraitLineweight);
  // The colour was saved as a true colour and returns as one, even if the replay had set an index.
  if (restored & kTraitColor) traits->assignTrueColor(saved.color);
  if (restored & kTraitFillMode) traits->assignFillMode(saved.fillMode);
  if (restored & kTraitLineweight) traits->assignLineWeight(saved.lineweight);
  if (restored & kTraitDrawFlags) traits->assignDrawFlags(saved.drawFlags);
  if (restored & kTraitSecondaryColor) traits->assignSecondaryColor(saved.secondary);
  if (restored && context) context->traitsChangedNotice();
}

// ---------------------------------------------------------------------------------------------
// The stage's symbols.

void OdGiDgLinetyperImpl::recordSymbols(DgLinetypeEntry& entry) {
  // Fills the entry's symbol table ahead of drawing. Without a context the symbols are recorded
  // with a null drawing context.
  OdGiConveyorContext* c = context();
  OdGiContext* drawing = c ? c->contextOfDrawing() : nullptr;
  for (auto& [id, held] : entry.definition.symbols) {
    OdSmartPtr<OdGiDrawable> source = openDrawable(id);
    // A drawable that cannot be opened leaves its slot as it was; takeSymbol draws nothing for a
    // null slot.
    if (source.isNull()) continue;
    OdSmartPtr<OdGiDrawable> symbol = OdRxObjectImpl<OdGiDgSymDrawable, OdGiDrawable>::createObject();
    // Stored only after a successful recording, so a half-written stream never gets into the
    // table.
    if (recordSymbol(*static_cast<OdGiDgSymDrawable*>(symbol.get()), *source, drawing)) held = symbol;
  }
}

// Finds the stroke's ends, builds a placement matrix from them and replays the recorded symbol
// under it. from, to and the two cuts mean the same as in takeStroke.
void OdGiDgLinetyperImpl::takeSymbol(double from, double to, const DgStroke& stroke, const double* endClamp,
                                     const double* startCut) {
  auto found = m_currentEntry->definition.symbols.find(stroke.symbolId);
  if (found == m_currentEntry->definition.symbols.end() || found->second.isNull() || !m_currentCurve) return;
  const OdGiDgSymDrawable& symbol = *static_cast<const OdGiDgSymDrawable*>(found->second.get());
  const OdGeCurve3d& curve = *m_currentCurve;
  // Unit tangent at a parameter, or a zero vector if the curve returns no derivative.
  const auto tangent = [&](double t) {
    OdGeVector3dArray d;
    curve.evalPoint(t, 1, d);
    return d.isEmpty() ? OdGeVector3d() : d[0].normal();
  };
  // The ends the stroke would have without the cuts.
  OdGePoint3d t, o;
  // A stroke of no length has no chord to take a direction from, so the second point is set off
  // along the derivative.
  if (std::fabs(from - to) <= 1e-10) {
    OdGeVector3dArray d;
    t = curve.evalPoint(from, 1, d);
    o = t + (d.isEmpty() ? OdGeVector3d() : d[0]);
  } else {
    const double visibleFrom = startCut ? *startCut : from;
    t = curve.evalPoint(visibleFrom);
    o = curve.evalPoint(to);
    if (endClamp) {
      const OdGePoint3d at = curve.evalPoint(*endClamp);
      // Past the clamp the stroke goes on straight at the rate of its visible chord. With from 0,
      // clamp 6, to 10 and a chord of 3, the end lies 3 / 6 * 4 = 2 beyond the clamp.
      o = at + tangent(*endClamp) * (at.distanceTo(t) / (*endClamp - visibleFrom) * (to - *endClamp));
    }
    if (startCut) {
      const OdGePoint3d at = curve.evalPoint(*startCut);
      // Needs the end worked out first: o is by now the full end, so its distance from the cut
      // matches the range from startCut to to.
      t = at - tangent(*startCut) * (o.distanceTo(at) / (to - *startCut) * (*startCut - from));
    }
  }
  m_symbolTransform->outputSide().routeTo(destination());

  // The symbol follows the chord of the whole stroke, so a cut does not turn it.
  OdGeVector3d x = (o - t).normal();
  OdGePoint3d origin = t;
  // A divisor of 0 counts as 1. Scale 2 with divisor 4 draws the symbol at 0.5.
  const double symbolScale = m_effectiveScale / (stroke.symbolScaleDivisor != 0.0 ? stroke.symbolScaleDivisor : 1.0);
  // Positions 1, 2 and 3 are the start, end and middle of the stroke; for other values the flags
  // decide, the first match winning.
  switch (stroke.symbolPosition) {
    case 1: origin = t; break;
    case 2: origin = o; break;
    case 3: origin = t + (o - t) * 0.5; break;
    default:
      if (stroke.symbolFlags & DgStroke::kAtStart) {
        origin = t;
      } else if (stroke.symbolFlags & DgStroke::kAtEnd) {
        // One symbol unit back from the start point, against the direction of the stroke.
        origin = t - x * symbolScale;
      } else if ((stroke.symbolFlags & DgStroke::kAtVertices) && curve.entityKind() == OdGe::kPolyline3d) {
        // Along the bisector of the segments that meet at the vertex.
        const OdGePolyline3dImpl& polyline = *static_cast<const OdGePolyline3dImpl*>(curve.curveImpl());
        int segment = 0;
        polyline.evalPointAndSegment(from, segment);
        // The vertex that ends the segment found, held to the last point of the polyline.
        const int vertex = std::min(segment + 1, polyline.pointCount() - 1);
        const OdGePoint3d here = polyline.pointAt(vertex);
        // A missing neighbour gives a zero vector, so at the first or last vertex the one segment
        // there sets the direction alone.
        const OdGeVector3d in = vertex > 0 ? (here - polyline.pointAt(vertex - 1)).normal() : OdGeVector3d();
        const OdGeVector3d out =
            vertex + 1 < polyline.pointCount() ? (polyline.pointAt(vertex + 1) - here).normal() : OdGeVector3d();
        origin = t;
        // When the line turns straight back the two directions cancel, and the chord direction
        // stays.
        if (!(in + out).isNegligible()) x = (in + out).normal();
      }
      break;
  }
  const OdGeVector3d& n = m_planeNormal;
  // Depends on the plane's normal alone, so symbols with absolute rotation all face the same way
  // along a curve.
  const OdGeVector3d arbitrary = OdGeMatrix3d::normalFrameToWorld(n).axisX();
  OdGeVector3d xAxis = (stroke.symbolFlags & DgStroke::kAbsoluteRotation) ? arbitrary : x;
  OdGeVector3d yAxis = n.crossProduct(xAxis);
  // A direction that is zero or parallel to the normal spans no frame with it, so the fixed axis
  // steps in.
  if (yAxis.isNegligible(geDefaultTolerance)) {
    xAxis = arbitrary;
    yAxis = n.crossProduct(xAxis);
  }
  if (std::fabs(stroke.symbolRotation) > 1e-10) {
    xAxis.rotateAbout(stroke.symbolRotation, n);
    yAxis.rotateAbout(stroke.symbolRotation, n);
  }
  OdGeMatrix3d frame;
  frame.setFromAxes(origin, xAxis, yAxis, n);
  // Read from the right: scale, offset, then place. The offset uses the element's scale without
  // the symbol's divisor. With scale 2, symbol scale 0.5 and an x offset of 3, symbol point (1, 0)
  // lands 0.5 + 6 = 6.5 along the x axis.
  const OdGeMatrix3d placement =
      frame *
      OdGeMatrix3d::makeTranslationMatrix(
          OdGeVector3d(stroke.symbolOffsetX * m_effectiveScale, stroke.symbolOffsetY * m_effectiveScale, 0.0)) *
      OdGeMatrix3d::makeUniformScaling(symbolScale);
  m_symbolTransform->loadMatrix(placement);
  const bool keepColors = (stroke.symbolFlags & DgStroke::kOwnColors) != 0;
  const bool keepLineweights = (stroke.symbolFlags & DgStroke::kOwnLineweights) != 0;
  // With no cut nothing has to be trimmed, and the replay goes round the clipper.
  if (!endClamp && !startCut) {
    replaySymbol(symbol, m_directSymbolEntry.geometry(), context(), keepColors, keepLineweights);
    return;
  }
  // A rectangle around the stroke that holds the placed symbol sideways and ends at the cuts.
  OdGeExtents3d placed = symbol.extents;
  placed.reboxAfterTransform(placement);
  const OdGeVector3d side = n.crossProduct(x).normal();
  double h = 0.0;
  // The three bits of k choose minimum or maximum on each axis and so run through the eight
  // corners.
  for (int k = 0; k < 8; ++k) {
    const OdGePoint3d corner((k & 1) ? placed.maxPoint().x : placed.minPoint().x,
                             (k & 2) ? placed.maxPoint().y : placed.minPoint().y,
                             (k & 4) ? placed.maxPoint().z : placed.minPoint().z);
    h = std::max(h, corner.distanceTo(t));
  }
  // h now exceeds the distance from any point of the box to either end, as the way to o is at most
  // the way to t plus the chord. The 1 keeps the border clear of the symbol.
  h += o.distanceTo(t) + 1.0;
  // An end without a cut is pushed out by h, so the rectangle trims only at the cuts.
  const OdGePoint3d endSide = endClamp ? curve.evalPoint(*endClamp) : o + x * h;
  const OdGePoint3d startSide = startCut ? curve.evalPoint(*startCut) : t - x * h;
  const OdGePoint3d corners[4] = {startSide - side * h, endSide - side * h, endSide + side * h, startSide + side * h};
  // The clipper works before the placement is applied, so its boundary has to be given in symbol
  // coordinates.
  const OdGeMatrix3d toSymbol = placement.inverse();
  OdGeFlatPoint boundary[4];
  for (int k = 0; k < 4; ++k) {
    const OdGePoint3d q = OdGeMatrix3d::transformPoint(toSymbol, corners[k]);
    boundary[k] = OdGeFlatPoint(q.x, q.y);
  }
  m_symbolClipper->assignPrismFromPoints(4, boundary, false, 0.0, false, 0.0);
  replaySymbol(symbol, m_clippedSymbolEntry.geometry(), context(), keepColors, keepLineweights);
}
