/*
 * Forwards each primitive to the destination and then compares the lineweight of the context's
 * resolved traits with the widest one met so far. The comparison is made on indexes into an
 * ascending table of standard lineweights, so a larger index means a wider line. Most receivers
 * note unconditionally, while the two text receivers first ask the text style. The result builds
 * up over many calls until it is reset.
 */
#include "gs/cache/OdGsLineweightTracker.h"

#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gs/view/OdGsViewImpl.h"

namespace {

// Entry i belongs to index i + 1, and the order must stay ascending because widths are compared by
// index. For example 25 is the seventh entry and has index 7.
constexpr int kStandard[23] = {5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50, 53,
                               60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
// Texts of shape fonts are drawn as strokes, which show a lineweight; filled glyphs do not.
constexpr OdUInt32 kTextShowsLineweight = OdGiTextStyle::kShapeFont;

}  // namespace

OdUInt32 lineweightToIndex(int lineweight) { return OdUInt32(OdGsViewImpl::lineweightIndex(lineweight)); }

// Index 7 gives kStandard[6], which is 25, and index 23 gives 211. Both 0 and anything above 23
// give 0, so the table is never read outside its bounds.
int lineweightFromIndex(OdUInt32 index) { return (index >= 1 && index <= 23) ? kStandard[index - 1] : 0; }

// Keeps a running maximum. With lineweights 25, 13 and 50 the indexes are 7, 3 and 11, so m_widest
// goes 7, 7, 11. A value that is not standard has index 0 and changes nothing; without a context
// nothing is noted.
void OdGsLineweightTracker::note() {
  if (!m_context) return;
  const OdUInt32 index = lineweightToIndex(m_context->resolvedTraitsRecord().lineweight);
  if (index > m_widest) m_widest = index;
}

// A text without a style is not counted, since nothing tells that it is drawn as strokes.
void OdGsLineweightTracker::noteText(const OdGiTextStyle* style) {
  if (style && (style->flags() & kTextShowsLineweight)) note();
}

// The geometry is passed on first, here and in the receivers below, so a primitive on which the
// destination throws is not noted.
void OdGsLineweightTracker::receiveLwPolyline(const OdGiPolyline& p, const OdGeMatrix3d* t, OdUInt32 f, OdUInt32 n) {
  Pass::receiveLwPolyline(p, t, f, n);
  note();
}
// The count is not looked at: even a polyline with no points notes the current lineweight.
void OdGsLineweightTracker::receivePolyline(OdInt32 c, const OdGePoint3d* p, const OdGeVector3d* n,
                                            const OdGeVector3d* e, OdInt32 m) {
  Pass::receivePolyline(c, p, n, e, m);
  note();
}
void OdGsLineweightTracker::receivePolygon(OdInt32 c, const OdGePoint3d* p, const OdGeVector3d* n,
                                           const OdGeVector3d* e) {
  Pass::receivePolygon(c, p, n, e);
  note();
}
// Surfaces are counted whether or not edge data come with them, so the result may be wider than
// what is finally visible.
void OdGsLineweightTracker::receiveMesh(OdInt32 r, OdInt32 c, const OdGePoint3d* v, const OdGiEdgeData* e,
                                        const OdGiFaceData* f, const OdGiVertexData* d) {
  Pass::receiveMesh(r, c, v, e, f, d);
  note();
}
void OdGsLineweightTracker::receiveShell(OdInt32 vc, const OdGePoint3d* v, OdInt32 fs, const OdInt32* fl,
                                         const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* d) {
  Pass::receiveShell(vc, v, fs, fl, e, f, d);
  note();
}
void OdGsLineweightTracker::receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                                   const OdGeVector3d* e) {
  Pass::receiveCircleBy3Points(a, b, c, e);
  note();
}
void OdGsLineweightTracker::receiveCircle(const OdGePoint3d& c, double r, const OdGeVector3d& n,
                                          const OdGeVector3d* e) {
  Pass::receiveCircle(c, r, n, e);
  note();
}
void OdGsLineweightTracker::receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                                OdInt32 k, const OdGeVector3d* e) {
  Pass::receiveArcBy3Points(a, b, c, k, e);
  note();
}
void OdGsLineweightTracker::receiveArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s,
                                       double a, OdInt32 k, const OdGeVector3d* e) {
  Pass::receiveArc(c, r, n, s, a, k, e);
  note();
}
void OdGsLineweightTracker::receiveEllipticalArc(const OdGeEllipArc3d& a, const OdGePoint3d* p, OdInt32 k,
                                                 const OdGeVector3d* e) {
  Pass::receiveEllipticalArc(a, p, k, e);
  note();
}
void OdGsLineweightTracker::receiveNurbsCurve(const OdGeNurbCurve3d& c) {
  Pass::receiveNurbsCurve(c);
  note();
}
void OdGsLineweightTracker::receiveText(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u,
                                        const OdChar* t, OdInt32 n, bool raw, const OdGiTextStyle* s,
                                        const OdGeVector3d* e) {
  Pass::receiveText(p, d, u, t, n, raw, s, e);
  noteText(s);
}
void OdGsLineweightTracker::receiveTextExtended(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u,
                                                const OdChar* t, OdInt32 n, bool raw, const OdGiTextStyle* s,
                                                const OdGeVector3d* e, const OdGePoint3d* box) {
  Pass::receiveTextExtended(p, d, u, t, n, raw, s, e, box);
  noteText(s);
}
// Unlike a text, a shape is noted whatever its style is, a null one included.
void OdGsLineweightTracker::receiveShape(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, OdInt32 n,
                                         const OdGiTextStyle* s, const OdGeVector3d* e) {
  Pass::receiveShape(p, d, u, n, s, e);
  note();
}
void OdGsLineweightTracker::receiveFaceShell(OdInt32 vc, const OdGePoint3d* v, OdInt32 fs, const OdInt32* fl,
                                             const OdUInt8* k, const OdGiFaceData* f) {
  Pass::receiveFaceShell(vc, v, fs, fl, k, f);
  note();
}
