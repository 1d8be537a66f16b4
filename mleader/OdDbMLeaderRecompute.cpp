// Bringing a changed multileader's stored geometry back in line with its content when it is
// closed: connection points on the content's outline, leader lines on a root of the side they
// end on, empty roots dropped, and the block content's transform rebuilt.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

OdGePoint3d midpoint(const OdGePoint3d& a, const OdGePoint3d& b) { return a + (b - a) * 0.5; }

OdGePoint3d centreOf(const OdGeExtents3d& e) { return midpoint(e.minPoint(), e.maxPoint()); }

}  // namespace

// Lowers point along up from the frame's upper edge to the height the attachment asks for; values
// not listed, such as 0, leave it there. With ascent 1, descent 0 and height 5 the descent counts
// as 0.2, so case 1 drops 0.6, case 2 drops 2.5, case 3 drops 4.4, cases 4 and 5 drop 5.2, and
// cases 6 to 8 drop 1.2.
void odmleader::attachmentOffset(const OdDbMText* text, OdGePoint3d& point, const OdGeVector3d& up,
                                 OdInt16 attachment) {
  const double height = text->measuredHeight();  // lays the text out
  const OdDbMTextImpl* laid = OdDbMTextImpl::getImpl(text);
  const double h1 = laid->firstLineAscent, d = laid->lastLineDescent;
  const bool noDescent = std::fabs(d) <= 1e-10;
  const double descent = noDescent ? 0.2 * h1 : d;
  double drop = 0.0;
  switch (attachment) {
    case 1: drop = (h1 + descent) / 2.0; break;
    case 2: drop = height / 2.0; break;
    case 3: drop = height - (h1 + descent) / 2.0; break;
    case 4:
    case 5: drop = height + (noDescent ? 0.2 * h1 : 0.0); break;
    case 6:
    case 7:
    case 8: drop = h1 + descent; break;
    default: return;
  }
  point -= up * drop;
}

// Takes out lines that end on one side of the centre while their root belongs to the other. A
// root's direction points towards the content, so a root on the left has direction +x. With axis
// +x and centre x 10, a line ending at x 4 under a root with direction -x gives side -6 and
// towards -1 and goes to negative.
void OdDbMLeaderAnnotContextImpl::detachCrossedLines(const OdGeVector3d& axis, const OdGePoint3d& centre,
                                                     OdArray<MLeaderLine>& negative, OdArray<MLeaderLine>& positive) {
  for (MLeaderRoot& root : m_roots) {
    const double towards = root.direction.dot(axis);
    for (OdUInt32 i = 0; i < root.lines.length();) {
      const MLeaderLine& line = root.lines[i];
      // A line without vertices has no end point to test, so it stays with its root.
      if (line.vertices.isEmpty()) {
        ++i;
        continue;
      }
      const double side = (line.vertices.last() - centre).dot(axis);
      if (side < 0.0 && towards < 0.0) {
        // The append comes first because line refers into the array that removeAt() changes; i
        // then stays put, as the next line has moved into its place.
        negative.append(line);
        root.lines.removeAt(i);
      } else if (side > 0.0 && towards > 0.0) {
        positive.append(line);
        root.lines.removeAt(i);
      } else {
        ++i;
      }
    }
  }
}

// Appends a root without lines and returns its position in m_roots, which can differ from its
// index: with indices 0, 1 and 3 in use the new root gets index 2 and position 3.
OdUInt32 OdDbMLeaderAnnotContextImpl::addRoot(double landingDistance, OdInt16 attachmentDirection) {
  // The smallest index no root uses; at most as many tries as there are roots.
  OdInt32 index = 0;
  for (bool taken = true; taken;) {
    taken = false;
    for (const MLeaderRoot& root : m_roots)
      if (root.index == index) {
        taken = true;
        ++index;
        break;
      }
  }
  MLeaderRoot root;
  root.connectionPointSet = false;
  root.doglegVectorSet = true;
  root.direction = OdGeVector3d(1.0, 0.0, 0.0);
  root.index = index;
  root.landingDistance = landingDistance;
  root.attachmentDirection = attachmentDirection;
  m_roots.append(root);
  return m_roots.length() - 1;
}

// Hands the lines to the first root whose direction opposes side, making such a root if there is
// none. For side -x that is a root with direction +x, standing left of the content. An empty list
// adds no root, and a list handed over is cleared.
void OdDbMLeaderAnnotContextImpl::attachLinesToSide(OdArray<MLeaderLine>& lines, const OdGeVector3d& side,
                                                    double landingDistance, OdInt16 attachmentDirection) {
  if (lines.isEmpty()) return;
  OdUInt32 at = m_roots.length();
  for (OdUInt32 i = 0; i < m_roots.length(); ++i)
    if (m_roots[i].direction.dot(side) < 0.0) {
      at = i;
      break;
    }
  if (at == m_roots.length()) {
    at = addRoot(landingDistance, attachmentDirection);
    m_roots[at].direction = -side;
    m_roots[at].connectionPointSet = true;
  }
  // Taken after addRoot(), since appending to m_roots can move its elements and leave an earlier
  // reference dangling.
  MLeaderRoot& root = m_roots[at];
  for (const MLeaderLine& line : lines) root.lines.append(line);
  // Lines that have just moved in still carry the index of their former root.
  for (MLeaderLine& line : root.lines) line.rootIndex = root.index;
  lines.clear();
}

void OdDbMLeaderAnnotContextImpl::dropEmptyRoots() {
  for (OdUInt32 i = 0; i < m_roots.length();) {
    if (m_roots[i].lines.isEmpty())
      removeRootAt(i);
    else
      ++i;
  }
}

void OdDbMLeaderAnnotContextImpl::removeRootAt(OdUInt32 position) {
  if (position >= m_roots.length()) throw OdError_InvalidIndex();
  m_roots.removeAt(position);
}

void OdDbMLeaderImpl::recomputeTextConnections(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& c) {
  OdDbMTextPtr text = OdDbMLeaderImpl::makeContentMText(entity, c);
  if (text.isNull()) return;
  const MLContent_Text* content = c.textContent();
  OdGeVector3d up = text->planeNormal().crossProduct(text->xAxisDirection());
  up.makeUnitLength();
  OdGePoint3d f[4];
  if (!odmleader::textFrameCorners(text.get(), f)) throw OdError_InvalidIndex();
  // Corners 0 and 2 are opposite ones, so their midpoint is the centre of the frame.
  const OdGePoint3d centre = midpoint(f[0], f[2]);
  const OdGeVector3d direction = content->m_direction.isNegligible() ? text->xAxisDirection() : content->m_direction;
  const bool vertical = m_textAttachmentDirection != 0;
  const OdGeVector3d axis = vertical ? up : direction;
  OdArray<MLeaderLine> negative, positive;
  c.detachCrossedLines(axis, centre, negative, positive);
  c.attachLinesToSide(negative, vertical ? up : -direction, m_landingLength, m_textAttachmentDirection);
  c.attachLinesToSide(positive, vertical ? -up : direction, m_landingLength, m_textAttachmentDirection);
  // Empty roots go after both attach calls: a root emptied by the detaching can still receive
  // lines coming from the other side and is then kept.
  c.dropEmptyRoots();
  for (MLeaderRoot& root : c.m_roots) {
    // The side test uses the text direction for vertical attachment too.
    const bool left = direction.dot(root.direction) >= 0.0;
    if (!vertical) {
      // Works back from the content: a left corner at x 10 with direction +x, landing 8 and gap 2
      // gives x 0, and a right corner at x 20 with direction -x gives x 30. attachmentOffset()
      // then lowers the point from the corner.
      root.connectionPoint = (left ? f[0] : f[1]) - root.direction * (root.landingDistance + c.m_landingGap);
      odmleader::attachmentOffset(text.get(), root.connectionPoint, up,
                                  left ? c.m_textLeftAttachment : c.m_textRightAttachment);
    } else if (left) {
      root.connectionPoint = midpoint(f[2], f[3]) - up * c.m_landingGap;
    } else {
      root.connectionPoint = midpoint(f[1], f[0]) + up * c.m_landingGap;
    }
  }
}

// Returns false when no block is named or it cannot be opened, which keeps the caller from copying
// this context into the default one. A block with nothing to measure still gives true, and an
// object of another class throws.
bool OdDbMLeaderImpl::recomputeBlockConnections(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& c) {
  MLContent_Block* content = c.blockContent();
  OdDbObjectPtr object = content->m_blockId.isNull() ? OdDbObjectPtr() : content->m_blockId.fetchObject();
  if (object.isNull()) return false;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(object.get());
  if (block.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  OdGeExtents3d e;
  // A block that draws nothing measures as its insertion point.
  if (!odmleader::contentBlockExtents(entity, c, e)) e = OdGeExtents3d(content->m_location, content->m_location);
  const double h = (e.maxPoint().x - e.minPoint().x) / 2.0;
  const OdGeVector3d planeX = c.m_planeXAxis;
  const OdGePoint3d centre = c.m_attachmentType == 0 ? centreOf(e) : content->m_location + planeX * h;
  OdArray<MLeaderLine> negative, positive;
  c.detachCrossedLines(planeX, centre, negative, positive);
  c.attachLinesToSide(negative, -planeX, m_landingLength, m_textAttachmentDirection);
  c.attachLinesToSide(positive, planeX, m_landingLength, m_textAttachmentDirection);
  c.dropEmptyRoots();
  // Half the width leads from the centre to the edge and the landing goes on from there: centre x
  // 5, h 5, landing 8 and direction +x give x -8. Unlike for text, no landing gap is added.
  for (MLeaderRoot& root : c.m_roots) root.connectionPoint = centre - root.direction * (root.landingDistance + h);

  // The content's block transform: the block's own extents, moved to its origin, placed so that
  // their connecting side sits where the scaled, turned block puts it.
  const OdGeVector3d origin = block->fetchOrigin().asVector();
  const OdGeVector3d normal = content->m_normal.isNegligible() ? OdGeVector3d(0.0, 0.0, 1.0) : content->m_normal;
  const OdGeMatrix3d q =
      OdGeMatrix3d::makeTranslationMatrix(-origin) *
      OdGeMatrix3d::makeAxisScaling(OdGeVector3d(content->m_scale.sx, content->m_scale.sy, content->m_scale.sz)) *
      OdGeMatrix3d::normalFrameToWorld(normal) *
      OdGeMatrix3d::makeRotationMatrix(content->m_rotation, OdGeVector3d(0.0, 0.0, 1.0));
  OdGeExtents3d own;
  if (block->drawableExtents(own) != eOk || !own.isNonEmpty()) return true;
  own = OdGeExtents3d(own.minPoint() + origin, own.maxPoint() + origin);
  const double h2 = (own.maxPoint().x - own.minPoint().x) / 2.0;
  const OdGePoint3d p2 = centreOf(own) - planeX * h2;
  const OdGeVector3d v = OdGeMatrix3d::transformVector(q, p2.asVector());
  content->m_transform = OdGeMatrix3d::makeTranslationMatrix(p2.asVector() - v) * q;
  return true;
}

// The multileader and the context have to name the same kind of content, and the context must hold
// it, else no point is touched. Even then a context marked as default that is not m_context itself
// is copied into m_context, so that both agree.
void OdDbMLeaderImpl::recomputeConnectionPoints(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& c) {
  bool refreshDefault = true;
  if (m_contentType == kMLeaderMTextContent && c.m_contentKind == kMLeaderMTextContent && c.textContent())
    recomputeTextConnections(entity, c);
  else if (m_contentType == kMLeaderBlockContent && c.m_contentKind == kMLeaderBlockContent && c.blockContent())
    refreshDefault = recomputeBlockConnections(entity, c);
  if (refreshDefault && c.m_isDefault && &c != &m_context) m_context.assignFrom(c);
}

// A pending notification outside loading stamps the version data and recomputes without consulting
// the other flags. Otherwise an object that is unchanged, changed by undo, erased or being loaded
// keeps its geometry as stored.
void OdDbMLeader::beforeCloseHook() {
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(this);
  OdDbDatabase* db = residentDatabase();
  const bool loading = db && db->isBeingLoaded();
  bool recompute = true;
  if (notifyPendingFlagSet() && !loading) {
    ensureMLeaderVersionXData(this);
  } else if (!changedFlagSet() || changedByUndo() || isErasedChecked() || flagTwoSet() || loading) {
    recompute = false;
  }
  if (recompute) {
    try {
      self->recomputeConnectionPoints(this, *self->currentContextData(this, nullptr));
    } catch (...) {
      // The base class hook has to run when recomputing fails as well; the exception then goes on
      // to the caller.
      OdDbObject::beforeCloseHook();
      throw;
    }
  }
  OdDbObject::beforeCloseHook();
}
