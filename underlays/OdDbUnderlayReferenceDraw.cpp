// Drawing of an underlay reference: the item inside its placement and clip, the frame around it,
// and short texts when the document is missing or the view is shaded.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiInvertedClipBoundary.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "geometry/math/OdGeTolerance.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "underlays/OdDbUnderlayReference.h"
#include "underlays/OdDbUnderlayReferenceImpl.h"
#include "xref/OdDbXrefLoader.h"

using DrawnRefImpl = OdDbUnderlayReferenceImpl;

namespace {

// The search hint of underlays (OdDbHostAppServices::locateFile).
constexpr OdInt32 kUnderlaySearchHint = 9;

// Frame points in the traits of an invisible frame that can still be picked.
constexpr OdUInt32 kHiddenFrameTransparency = 0x02000000;

// The cast is unchecked: it relies on the reference holding an OdDbUnderlayReferenceImpl, although
// the constructor of OdDbUnderlayReference accepts any OdDbEntityImpl.
const DrawnRefImpl* drawnRefImplOf(const OdDbUnderlayReference* object) {
  return static_cast<const DrawnRefImpl*>(OdDbObjectImpl::getImpl(object));
}

// The outline in the underlay's plane: the boundary when clipping, else the item's extents.
OdArray<OdGeFlatPoint> outlineOf(const DrawnRefImpl* impl, const OdDbUnderlayItem* item) {
  // The inversion flag is not looked at here, so the frame of an inverted clip follows the user's
  // own boundary and not the polygon from effectiveClipPolygon.
  if ((impl->m_flags & OdDbUnderlayReference::kClipOn) != 0 && !impl->m_clipBoundary.isEmpty())
    return orderedUnderlayOutline(impl->m_clipBoundary);
  OdArray<OdGeFlatPoint> box;
  if (!item) return box;
  OdGeFlatPoint lo, hi;
  item->contentExtents(lo, hi);
  // Written as a negated test so that NaN extents are refused along with reversed ones. The empty
  // result then makes drawFrame draw nothing.
  if (!(lo.x <= hi.x && lo.y <= hi.y)) return box;
  box.push_back(lo);
  box.push_back(hi);
  return orderedUnderlayOutline(box);
}

// Turns an outline into a closed polyline at z 0. Two points are taken as a rectangle and become
// five: (0,0) and (4,2) give (0,0), (0,2), (4,2), (4,0), (0,0).
OdArray<OdGePoint3d> framePoints(const OdArray<OdGeFlatPoint>& outline) {
  OdArray<OdGePoint3d> points;
  if (outline.length() == 2) {
    const OdGeFlatPoint a = outline[0], b = outline[1];
    for (const OdGeFlatPoint& p : {a, OdGeFlatPoint(a.x, b.y), b, OdGeFlatPoint(b.x, a.y), a})
      points.push_back(OdGePoint3d(p.x, p.y, 0.0));
    return points;
  }
  for (const OdGeFlatPoint& p : outline) points.push_back(OdGePoint3d(p.x, p.y, 0.0));
  if (outline.length() > 1) {
    const OdGeFlatPoint& first = outline[0];
    const OdGeFlatPoint& last = outline[outline.length() - 1];
    const double tolerance = geDefaultTolerance.equalPoint();
    // A boundary stored already closed stays as it is; the first point is repeated only when the
    // last one differs from it by more than the tolerance in x or y.
    if (std::fabs(first.x - last.x) > tolerance || std::fabs(first.y - last.y) > tolerance)
      points.push_back(OdGePoint3d(first.x, first.y, 0.0));
  }
  return points;
}

void drawFrame(OdGiGeometry* geometry, const OdArray<OdGeFlatPoint>& outline) {
  const OdArray<OdGePoint3d> points = framePoints(outline);
  if (geometry && points.length() > 1)
    geometry->drawPolylinePoints(static_cast<OdInt32>(points.length()), points.getPtr(), nullptr, -1);
}

bool frameShown(const OdDbUnderlayReference* reference, const OdGiCommonDraw* draw) {
  const OdGiContext* context = draw ? draw->drawContext() : nullptr;
  // The plot setting needs a context that reports a plot; without a context or a draw object the
  // screen setting decides.
  return context && context->plotGenerationFlag() ? reference->frameShownInPlot() : reference->frameShownOnScreen();
}

// The layers are left at their default here. The viewport pass fills them in itself, while the
// world pass hands the item no layer switches.
OdDbUnderlayDrawParams paramsOf(const DrawnRefImpl* impl) {
  OdDbUnderlayDrawParams params;
  params.contrast = impl->m_contrast;
  params.fade = impl->m_fade;
  params.monochrome = (impl->m_flags & OdDbUnderlayReference::kMonochrome) != 0;
  params.adjustForBackground = (impl->m_flags & OdDbUnderlayReference::kAdjustForBackground) != 0;
  return params;
}

OdGiTextStyle firstTextStyle(OdDbDatabase* database) {
  OdGiTextStyle style;
  const OdDbObjectId id = database ? firstTextStyleId(database) : OdDbObjectId();
  if (!id.isNull()) loadTextStyleById(id, style);
  return style;
}

void drawText(OdGiGeometry* geometry, const OdGePoint3d& at, const OdString& text, const OdGiTextStyle& style) {
  geometry->drawTextStyled(at, OdGeVector3d(0.0, 0.0, 1.0), OdGeVector3d(1.0, 0.0, 0.0), text.c_str(), text.getLength(),
                           false, &style);
}

}  // namespace

// As is usual for world drawing, false asks for the viewport pass, which applies the layer
// switches and adds the frame, and true ends the drawing here.
bool OdDbUnderlayReference::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  const DrawnRefImpl* impl = drawnRefImplOf(this);
  // An underlay that is switched off still returns false, because the viewport pass draws its
  // frame.
  if ((impl->m_flags & kUnderlayOn) == 0) return false;
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(impl->m_definitionId);
  if (definition.isNull()) return true;
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  const OdInt32 kind = worldDraw ? worldDraw->regenerationKind() : 0;
  const bool loaded = definition->hasLoadedItem();
  // The host hears that this view draws the underlay without its document (missing, unread, or of
  // a kind no module reads).
  if (!loaded)
    if (OdDbDatabase* database = residentDatabase())
      if (OdDbHostAppServices* host = database->appServices()) {
        // By its name as stored and as it was searched for, the names its notes give.
        const OdString stored = definition->sourceFileName();
        host->noteReferenceDrawn(stored, kUnderlaySearchHint);
        const OdString searched = xrefSearchPath(stored);
        if (!searched.isEmpty() && searched != stored) host->noteReferenceDrawn(searched, kUnderlaySearchHint);
      }
  if (!loaded && definition->loadFailed()) {
    // Other kinds, the extents pass among them, get no text, so the message does not widen the
    // extents.
    if (geometry && (kind == kGiRegenStandardDisplay || kind == kGiRegenHideOrShade || kind == kGiRegenRender)) {
      geometry->stackMatrix(placementTransform());
      OdGiTextStyle style = firstTextStyle(residentDatabase());
      style.assignTextHeight(0.2);
      const OdString lines[3] = {OdString(OD_T("File: ")) + definition->sourceFileName(),
                                 OdString(OD_T("Sheet: ")) + definition->itemName(),
                                 OdString(OD_T("Missing or invalid reference"))};
      // The lines sit at y 0, 1/3 and 2/3 with a height of 0.2, so the file name is lowest and the
      // "Missing" text on top. The placement is stacked, so its rotation and scale apply to them.
      for (int i = 0; i < 3; ++i) drawText(geometry, OdGePoint3d(0.0, i * 0.3333333333333333, 0.0), lines[i], style);
      geometry->unstackMatrix();
    }
    return true;
  }
  // Not loaded but not failed either: nothing is drawn, and the viewport pass returns early too.
  if (!loaded) return false;
  OdDbUnderlayItemPtr item = definition->underlayItem();
  if (item.isNull() || !geometry) return false;
  const OdDbUnderlayDrawParams params = paramsOf(impl);
  const OdGeMatrix3d placement = placementTransform();
  geometry->stackMatrix(placement);
  OdGiClipBoundary clip;
  clip.normal = impl->m_normal;
  clip.origin = impl->m_position;
  clip.points = impl->m_clipBoundary;
  clip.inverseBlockTransform = placement.inverse();
  if (kind == kGiRegenForExtents) {
    // Only the frame counts in the extents.
    if (frameShown(this, worldDraw)) drawFrame(geometry, outlineOf(impl, item.get()));
    // No clip is stacked yet, so the matrix is the one thing to undo. With the frame hidden the
    // reference adds nothing to the extents.
    geometry->unstackMatrix();
    return true;
  }
  // Remembers whether a clip was stacked, so that the unstacking after the item matches it.
  bool clipped = false;
  if ((impl->m_flags & kClipOn) != 0 && !impl->m_clipBoundary.isEmpty()) {
    clip.points = orderedUnderlayOutline(impl->m_clipBoundary);
    if ((impl->m_flags & kClipInverted) == 0) {
      geometry->stackClipOutline(clip);
    } else {
      // The inverted boundary has to be made before clip.points is overwritten: it takes the
      // user's outline, while the clip itself takes the polygon with that outline cut out.
      OdGiInvertedClipBoundary inverted(clip.points);
      clip.points = effectiveClipPolygon();
      geometry->stackClipOutlineWithInverse(clip, &inverted);
    }
    clipped = true;
  }
  item->drawInWorld(worldDraw, params);
  if (clipped) geometry->unstackClipOutline();
  geometry->unstackMatrix();
  return false;
}

// Draws the item or a message inside the clip, then the frame on top, outside the clip. A missing
// document leaves nothing to do, as its text belongs to the world pass.
void OdDbUnderlayReference::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  const DrawnRefImpl* impl = drawnRefImplOf(this);
  OdDbUnderlayDefinitionPtr definition = openUnderlayDefinition(impl->m_definitionId);
  if (definition.isNull() || !definition->hasLoadedItem()) return;
  OdDbUnderlayItemPtr item = definition->underlayItem();
  OdGiViewportGeometry* geometry = viewportDraw ? viewportDraw->viewportGeometry() : nullptr;
  if (item.isNull() || !geometry) return;
  OdDbUnderlayDrawParams params = paramsOf(impl);
  const OdInt32 layers = layerEntryCount();
  // Bounded by the item's own count; a negative answer is no layers.
  params.layers.resize(layers > 0 ? static_cast<OdUInt32>(layers) : 0);
  for (OdInt32 i = 0; i < layers; ++i) layerEntryAt(i, params.layers[static_cast<OdUInt32>(i)]);

  geometry->stackMatrix(placementTransform());
  // One outline serves as both clip and frame. With clipping off it is the item's extents, so a
  // clip is stacked even then, unlike in the world pass.
  const OdArray<OdGeFlatPoint> outline = outlineOf(impl, item.get());
  OdGiClipBoundary clip;
  clip.normal = impl->m_normal;
  clip.origin = impl->m_position;
  clip.points = outline;
  const OdInt32 kind = viewportDraw->regenerationKind();
  if ((impl->m_flags & kUnderlayOn) != 0) {
    if ((impl->m_flags & kClipInverted) == 0) {
      geometry->stackClipOutline(clip);
    } else {
      OdGiInvertedClipBoundary inverted(outline);
      clip.points = effectiveClipPolygon();
      geometry->stackClipOutlineWithInverse(clip, &inverted);
      clip.points = outline;
    }
    if (kind == kGiRegenHideOrShade || kind == kGiRegenRender) {
      OdDbDatabase* database = residentDatabase();
      OdGiTextStyle style = firstTextStyle(database);
      OdGeFlatPoint lo, hi;
      item->contentExtents(lo, hi);
      // The message needs a database to measure with and valid extents to span; otherwise a shaded
      // view gets just the frame.
      if (database && lo.x <= hi.x && lo.y <= hi.y) {
        const double m = (lo.y + hi.y) / 2.0;
        const OdString message(OD_T("Underlays can only be viewed in the 2D wireframe visual style."));
        // A text aligned between the item's sides finds the height at which it spans the item.
        OdDbTextPtr text = OdDbText::createObject();
        // This text object only measures and is not added to the database here. The alignment has
        // to be recomputed after the string, style, points and justification are set and before
        // charHeight is read, or the height would not fit the item's width.
        text->setPlainString(message);
        text->setStyleId(firstTextStyleId(database));
        text->setBasePoint(OdGePoint3d(lo.x, m, 0.0));
        text->setJustifyPoint(OdGePoint3d(hi.x, m, 0.0));
        text->setHorizontalJustify(3);
        text->setVerticalJustify(2);
        text->recomputeAlignment(database);
        style.assignTextHeight(text->charHeight());
        if (OdGiSubEntityTraits* traits = viewportDraw->entityTraits()) traits->assignFillMode(1);
        drawText(geometry, OdGePoint3d(lo.x, m, 0.0), message, style);
      }
    } else {
      item->drawInViewport(viewportDraw, params);
    }
    geometry->unstackClipOutline();
  }
  OdGiSubEntityTraits* traits = viewportDraw->entityTraits();
  // The drawing above may have changed the traits, as the fill mode of the message does, so the
  // entity's own are set again before the frame.
  if (traits) setDrawTraits(traits);
  const bool shown = frameShown(this, viewportDraw);
  // A hidden frame is drawn all the same, with selection-only traits, so that the underlay can be
  // picked by its edge.
  if (!shown && traits) {
    traits->assignTransparency(kHiddenFrameTransparency);
    traits->assignSelectionOnly(true);
  }
  drawFrame(geometry, outline);
  // Undoes both settings, so that they do not carry over to what is drawn next with these traits.
  if (!shown && traits) {
    traits->assignTransparency(fetchTransparency());
    traits->assignSelectionOnly(false);
  }
  geometry->unstackMatrix();
}
