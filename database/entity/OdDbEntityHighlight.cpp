// The highlight fallback of entities: the paths of what is highlighted, handed to the entity's
// graphics cache node. The whole entity marks the node; sub-entities grow the node's tree of
// partial highlighting, one path per selection marker.
#include "database/entity/OdDbEntity.h"

#include <vector>

#include "database/entity/OdDbGsPath.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsHighlightBranch.h"

namespace {

// The path's nodes from the entity (the node under the owner) down to the head.
std::vector<const OdGiPathNode*> nodesBelowOwner(const OdDbGsPath& path) {
  std::vector<const OdGiPathNode*> nodes;
  for (const OdGiPathNode* node = path.head(); node; node = node->parentNode()) nodes.push_back(node);
  if (!nodes.empty()) nodes.pop_back();  // the owner
  return std::vector<const OdGiPathNode*>(nodes.rbegin(), nodes.rend());
}

OdGsHighlightBranchPtr branchFor(const OdGiPathNode* node) {
  if (node->drawableObject()) return makeHighlightBranchForDrawable(node->drawableObject());
  return makeHighlightBranch(node->drawableObjectId());
}

OdGsHighlightBranch* childFor(OdGsHighlightBranch* branch, const OdGiPathNode* node, bool make) {
  if (node->drawableObject())
    return make ? branch->childForDrawable(node->drawableObject())
                : branch->findChildByDrawable(node->drawableObject());
  return make ? branch->childForId(node->drawableObjectId()) : branch->findChildById(node->drawableObjectId());
}

bool isEmptyBranch(const OdGsHighlightBranch* branch) {
  return branch->markers().empty() && branch->children().empty();
}

void highlightPath(OdGsEntityNode* node, const OdDbGsPath& path, bool highlight) {
  const std::vector<const OdGiPathNode*> nodes = nodesBelowOwner(path);
  if (nodes.empty()) return;
  const OdInt32 marker = nodes.back()->nodeSelectionMarker();
  if (highlight) {
    OdGsHighlightBranchPtr root(node->highlightBranch());
    if (root.isNull()) root = branchFor(nodes.front());
    OdGsHighlightBranch* branch = root.get();
    for (std::size_t i = 1; i < nodes.size(); ++i) branch = childFor(branch, nodes[i], true);
    if (marker != 0) branch->addMarker(marker);
    node->markHighlighted(true, false);
    node->assignHighlightBranch(root);
    return;
  }
  OdGsHighlightBranch* root = node->highlightBranch();
  if (!root) return;
  std::vector<OdGsHighlightBranch*> branches{root};
  for (std::size_t i = 1; i < nodes.size() && branches.back(); ++i)
    branches.push_back(childFor(branches.back(), nodes[i], false));
  if (!branches.back()) return;
  branches.back()->removeMarker(marker);
  // Branches left with nothing to highlight go, from the deepest up.
  for (std::size_t i = branches.size() - 1; i > 0 && isEmptyBranch(branches[i]); --i)
    branches[i - 1]->removeChild(branches[i]);
  if (isEmptyBranch(root)) node->markHighlighted(false, false);
}

}  // namespace

void OdDbEntity::highlightDefault(const OdDbFullSubentPath& path, bool, bool highlight) const {
  OdGsEntityNode* node = dynamic_cast<OdGsEntityNode*>(attachedGsNode());
  // The node stands for the entity: the whole entity needs no path to reach it.
  if (path.ids.isEmpty()) {
    if (node) node->markHighlighted(highlight, true);
    return;
  }
  OdArray<OdInt64> markers;
  if (markersAtSubentPath(path, markers) != eOk) return;
  // A sub-entity that answers no marker is highlighted as its path alone.
  if (markers.isEmpty()) markers.append(0);
  OdDbGsPath gsPath;
  for (const OdInt64 marker : markers) {
    gsPath.setFromIds(path.ids, static_cast<OdInt32>(marker));
    if (node) highlightPath(node, gsPath, highlight);
  }
}
