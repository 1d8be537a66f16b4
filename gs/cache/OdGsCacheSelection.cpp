#include "gs/cache/OdGsCacheSelection.h"

#include <algorithm>
#include <vector>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/OdError.h"
#include "runtime/OdStaticRxObject.h"

namespace {

int g_candidates = 0;

// One child: ended while it is still the drawable being drawn, so that inside modes judge it.
class SelectedChild : public OdGsDrawableWrapper {
public:
  SelectedChild(const OdGiDrawable* child, OdGiSelectProc& select) : OdGsDrawableWrapper(child), m_select(select) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const bool drawn = m_held->produceWorldGeometry(draw);
    m_select.endOfDrawable(0);
    return drawn;
  }

private:
  OdGiSelectProc& m_select;
};

// The root as the selection stage sees it: its own identity, and the children that can meet the
// area, each ended on its own so that inside modes judge every child apart.
class SelectedRoot : public OdGsDrawableWrapper {
public:
  SelectedRoot(const OdGiDrawable* root, OdGsBaseVectorizer& v, OdGiSelectProc& select,
               const std::vector<OdSmartPtr<OdGiDrawable>>& children)
      : OdGsDrawableWrapper(root), m_v(v), m_select(select), m_children(children) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    for (const OdSmartPtr<OdGiDrawable>& child : m_children) {
      if (static_cast<const OdGiCommonDraw&>(m_v).isAbortRequested()) break;
      OdStaticRxObject<SelectedChild> one(child.get(), m_select);
      m_v.drawNestedDrawable(&one);
    }
    return true;
  }

private:
  OdGsBaseVectorizer& m_v;
  OdGiSelectProc& m_select;
  const std::vector<OdSmartPtr<OdGiDrawable>>& m_children;
};

}  // namespace

int OdGsCacheSelection::lastCandidates() { return g_candidates; }

void OdGsCacheSelection::selectNodes(OdGsBaseVectorizer& v, const OdGeFlatPoint* points, int count, OdInt32 mode,
                                     SelectionReactor* reactor) {
  OdGsViewImpl* view = v.view();
  if (!view || !points || count <= 0 || !reactor) throw OdError(eInvalidInput);
  g_candidates = 0;
  v.startViewPass();
  const OdGeMatrix3d deviceToEye = view->eyeToDeviceTransform().inverse();
  std::vector<OdGeFlatPoint> eye;
  auto add = [&](double x, double y) {
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(deviceToEye, OdGePoint3d(x, y, 0.0));
    eye.push_back(OdGeFlatPoint(p.x, p.y));
  };
  if (count == 1) {
    add(points[0].x, points[0].y);
    add(points[0].x + 1.0, points[0].y + 1.0);
  } else {
    for (int i = 0; i < count; ++i) add(points[i].x, points[i].y);
  }
  OdGeFlatPoint low = eye.front(), high = eye.front();
  for (const OdGeFlatPoint& p : eye) {
    low = OdGeFlatPoint(std::min(low.x, p.x), std::min(low.y, p.y));
    high = OdGeFlatPoint(std::max(high.x, p.x), std::max(high.y, p.y));
  }

  OdSmartPtr<OdGiSelectProc> select = odGiCreateStage<OdGiSelectProc>();
  select->bindConveyorContext(&v);
  select->setSelectionArea(eye.data(), OdUInt32(eye.size()), mode, reactor);
  OdGiConveyorGeometry& previous = v.vectorizerOutput().routedTo();
  const OdGeMatrix3d previousOutput = v.modelToView().eyeToOutputTransform();
  // The area is in eye coordinates: what is drawn reaches the stage there.
  v.setOutputTransform(OdGeMatrix3d());
  select->inputSide().attachSource(v.vectorizerOutput());
  struct Restore {
    OdGsBaseVectorizer& v;
    OdGiSelectProc& select;
    OdGiConveyorGeometry& previous;
    const OdGeMatrix3d& output;
    ~Restore() {
      select.inputSide().detachSource(v.vectorizerOutput());
      v.vectorizerOutput().routeTo(previous);
      v.setOutputTransform(output);
      v.finishViewPass();
    }
  } restore{v, *select, previous, previousOutput};

  const std::vector<OdGsViewDrawableEntry> entries = view->rootDrawables();
  for (const OdGsViewDrawableEntry& entry : entries) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) break;
    OdSmartPtr<OdGiDrawable> drawable = view->openEntryDrawable(entry);
    if (drawable.isNull()) continue;
    OdGsContainerNode* root =
        (entry.model.isNull() || view->usesPerspective()) ? nullptr : entry.model->rootContainerFor(drawable.get());
    std::vector<OdSmartPtr<OdGiDrawable>> candidates;
    if (!root || !root->childrenCollected()) {
      // Without a cache every child is asked.
      odGsCollectNestedDrawables(v.drawContext(), drawable.get(), candidates);
      OdStaticRxObject<SelectedRoot> whole(drawable.get(), v, *select, candidates);
      v.drawNestedDrawable(&whole);
      continue;
    }
    // Only the children whose extents meet the area's box can be selected.
    OdGiContext* context = v.drawContext();
    for (OdGsEntityNode* child : root->children()) {
      OdGeExtents3d box;
      if (!child->cachedExtents(box)) continue;
      box.reboxAfterTransform(view->worldToEyeMatrix());
      if (box.maxPoint().x < low.x || box.minPoint().x > high.x || box.maxPoint().y < low.y ||
          box.minPoint().y > high.y)
        continue;
      OdSmartPtr<OdGiDrawable> d = child->heldDrawable();
      if (d.isNull() && child->drawableId() && context) d = context->fetchDrawableForId(child->drawableId());
      if (!d.isNull()) candidates.push_back(d);
    }
    g_candidates += int(candidates.size());
    OdStaticRxObject<SelectedRoot> selected(drawable.get(), v, *select, candidates);
    v.drawNestedDrawable(&selected);
  }
  select->endOfDrawable(OdGiSelectProc::kEndOfSelection);
}
