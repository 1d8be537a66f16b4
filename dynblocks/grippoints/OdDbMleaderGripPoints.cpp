/*
 * Gives a multileader its grips, moves them, and does the same for one marked part of it. Both
 * ways rest on leadersOf, which computes the dogleg points of each leader from the multileader as
 * it stands, and on dragDoglegStart and dragLanding, which turn a free offset into a change along
 * the dogleg. The whole-entity grips are known only by their position in the list, so
 * collectGripPoints and moveGripPointsByIndex must walk leaders, lines and text in the same order.
 * The grips of a part are known by a selection marker and a kind instead, and the kind travels as
 * a number inside the record's appData pointer. Positions go stale after a move, so both move
 * methods compute the leaders again for each item they handle.
 */
#include "dynblocks/grippoints/OdDbMleaderGripPoints.h"

#include <cstdint>
#include <vector>

#include "dynblocks/grippoints/OdGripPointsCommon.h"
#include "mleader/OdDbMLeader.h"
#include "geometry/math/OdGePoint3d.h"

namespace {

using odgrip::entityAs;
using odgrip::isFiniteOffset;

// A dogleg shorter than this counts as having no length: it gives no direction to project a drag
// onto, so the drag functions leave it alone. No drag may leave a dogleg this short either.
constexpr double kShortest = 1e-8;
// A marker is its base plus an index. Lines take 5001 to 10000 and doglegs 10001 to 15000, so
// marker 5003 is line index 2 and marker 10001 is the leader of index 0. Text and block content
// have one marker each.
constexpr OdInt64 kLineMarker = 5001, kDoglegMarker = 10001, kTextMarker = 15001, kBlockMarker = 15004;
// The numbers leave this file as the appData of grip records and come back from the caller, so
// they must keep their values. The first vertex has to stay the highest kind, since vertex k of a
// line is 7 + k with no upper end.
enum Kind : OdInt32 {
  kDoglegStart = 1,
  kDoglegMiddle = 2,
  kLanding = 3,
  kText = 4,
  kBlock = 5,
  kLineEnd = 6,
  kFirstVertex = 7
};

// One leader: its dogleg from C at the content along d for length L to the landing E.
struct Leader {
  // The index the multileader itself uses for this leader, which need not be its position in the
  // list that leadersOf returns.
  OdInt32 index = 0;
  OdGeVector3d d;
  double length = 0.0;
  // Connection point, landing and middle as they were when leadersOf ran; they do not follow later
  // changes of the multileader.
  OdGePoint3d c, e, m;
  OdArray<OdInt32> lines;
};

// Decides the numbering of the grips, not only their display: when true a leader has three grips
// ahead of its line vertices, otherwise one. Collecting and moving must therefore both ask this
// function. Either of the two excluded settings hides the dogleg even when the multileader says it
// has one.
bool doglegShown(const OdDbMLeader* leader) {
  return leader->hasDogleg() && leader->fetchLeaderLineType() != 2 && leader->fetchTextAttachmentDirection() != 1;
}

// Takes a fresh picture of all leaders, in the order of the multileader's own root indexes. That
// order also fixes the grip numbers.
std::vector<Leader> leadersOf(const OdDbMLeader* ml) {
  OdArray<OdInt32> roots;
  ml->fetchLeaderRootIndexes(roots);
  std::vector<Leader> out;
  for (OdInt32 root : roots) {
    Leader l;
    l.index = root;
    ml->fetchRootDirection(root, l.d);
    l.length = ml->fetchRootLandingDistance(root);
    // The connection point depends on the direction, so the direction has to be fetched first.
    // With C at (10,5,0), direction (1,0,0) and length 8, the landing comes out at (18,5,0) and
    // the middle at (14,5,0).
    ml->fetchConnectionPointFor(l.d, l.c);
    l.e = l.c + l.d * l.length;
    l.m = l.c + l.d * (l.length * 0.5);
    ml->fetchLeaderLineIndexes(root, l.lines);
    out.push_back(l);
  }
  return out;
}

// The vertices of a line, its end at the leader last; empty for a line the multileader refuses.
std::vector<OdGePoint3d> verticesOf(const OdDbMLeader* ml, OdInt32 line) {
  std::vector<OdGePoint3d> out;
  OdInt32 n = 0;
  if (ml->fetchVertexCount(line, n) != eOk) return out;
  for (OdInt32 k = 0; k < n; ++k) {
    OdGePoint3d p;
    if (ml->fetchVertex(line, k, p) == eOk) out.push_back(p);
  }
  return out;
}

// Works from distances alone, by the law of cosines: h is the signed distance of the foot from a.
// For a = (0,0), b = (10,0) and p = (3,4), h is (100 + 25 - 65) / 20 = 3, which gives (3,0). The
// foot is not held between a and b; p = (-3,4) gives h = -3.
OdGePoint3d projectOntoLine(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const double e = a.distanceTo(b);
  // Two points this close define no line, and the divisions below would blow up.
  if (e < kShortest) return a;
  const double pa = p.distanceTo(a), pb = p.distanceTo(b);
  const double h = (e * e + pa * pa - pb * pb) / (2 * e);
  return a + (b - a) * (h / e);
}

// Expects p to lie on the line through a and b already, as the result of projectOntoLine does:
// only the position along the line is tested, not the distance from it. Both ends count as inside.
bool onSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d ab = b - a;
  const double squared = ab.dot(ab);
  if (squared == 0.0) return p == a;
  const double t = (p - a).dot(ab) / squared;
  return t >= 0.0 && t <= 1.0;
}

// Dragging the dogleg's start C moves the content along the dogleg and keeps the landing E in
// place; dragging the landing changes the length only. Neither end may be dragged past the other.
void dragDoglegStart(OdDbMLeader* ml, const Leader& l, const OdGeVector3d& offset) {
  if (l.length < kShortest) return;
  const OdGePoint3d q = projectOntoLine(l.c + offset, l.c, l.e);
  // The landing is the fixed end, so the new length runs from the dragged start to it.
  const double length = q.distanceTo(l.e);
  // Off the segment there are two sides. With C at 0 and E at 10, a drag by -5 puts q at -5,
  // nearer to C, and the dogleg grows to 15. A drag by 13 puts q at 13, nearer to E, so the start
  // has passed the landing and the drag is dropped.
  if (!onSegment(q, l.c, l.e) && l.e.distanceTo(q) <= l.c.distanceTo(q)) return;
  if (length <= kShortest) return;
  // The content follows only the part of the offset that runs along the dogleg. The new length
  // then makes up for that shift, so the two calls belong together: one without the other would
  // move the landing.
  ml->moveMLeader(q - l.c, 2);
  ml->assignRootLandingDistance(l.index, length);
}

void dragLanding(OdDbMLeader* ml, const Leader& l, const OdGeVector3d& offset) {
  if (l.length < kShortest) return;
  const OdGePoint3d q = projectOntoLine(l.e + offset, l.c, l.e);
  const double length = q.distanceTo(l.c);
  // The mirror of the test for the start. With C at 0 and E at 10, a drag by 5 gives length 15 and
  // one by -4 gives 6, while one by -13 puts q at -3, beyond C, and changes nothing.
  if (!onSegment(q, l.c, l.e) && l.e.distanceTo(q) >= l.c.distanceTo(q)) return;
  if (length <= kShortest) return;
  ml->assignRootLandingDistance(l.index, length);
}

// Content type 1 goes with the block marker and type 2 with the text marker in moveSubentGrips.
// Other types leave nothing for the content grip to move.
bool hasContent(const OdDbMLeader* ml) {
  const OdInt16 content = ml->fetchContentType();
  return content == 1 || content == 2;
}

// The leader and the line of a line index, among the lines of all leaders.
const Leader* leaderOfLine(const std::vector<Leader>& leaders, OdInt64 line) {
  // The result points into the given vector, so it may be used only while that vector lives and is
  // not changed. Null means that no leader has the line.
  for (const Leader& l : leaders)
    for (OdInt32 each : l.lines)
      if (each == line) return &l;
  return nullptr;
}

// Compares the multileader's own index of the leader, not the position in the vector. The result
// is bound to the life of the vector, and null means there is no such leader.
const Leader* leaderOfIndex(const std::vector<Leader>& leaders, OdInt64 index) {
  for (const Leader& l : leaders)
    if (l.index == index) return &l;
  return nullptr;
}

// The kind is stored as the pointer value itself. Nothing is allocated behind appData, so it must
// be neither followed nor freed; moveSubentGripData turns it back into a number.
OdDbGripDataPtr kindRecord(OdInt32 kind, const OdGePoint3d& at) {
  OdDbGripDataPtr record = std::make_shared<OdDbGripDataRecord>();
  record->appData = reinterpret_cast<void*>(static_cast<std::intptr_t>(kind));
  record->gripPoint = at;
  return record;
}

}  // namespace

// The position in the list is the grip's identity. One leader with a shown dogleg and one line of
// two vertices, with text content, gives 0 start, 1 middle, 2 landing, 3 and 4 the vertices, 5 the
// text. A change of this order needs the same change in moveGripPointsByIndex.
OdResult OdDbMleaderGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbMLeader* ml = entityAs<OdDbMLeader>(entity);
  // This line type yields no grips at all, the text's included; the move has the same early
  // return, so indices cannot reach anything then.
  if (ml->fetchLeaderLineType() == 0) return eOk;
  const bool shown = doglegShown(ml);
  for (const Leader& l : leadersOf(ml)) {
    if (shown) {
      points.push_back(l.c);
      points.push_back(l.m);
    }
    points.push_back(l.e);
    for (OdInt32 line : l.lines)
      for (const OdGePoint3d& p : verticesOf(ml, line)) points.push_back(p);
  }
  if (ml->fetchContentType() == 2) points.push_back(ml->fetchTextLocation());
  return eOk;
}

OdResult OdDbMleaderGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                        const OdGeVector3d& offset) {
  OdDbMLeader* ml = entityAs<OdDbMLeader>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  if (ml->fetchLeaderLineType() == 0) return eOk;
  for (int index : indices) {
    // The grips are counted again for each index: an earlier move may have changed them.
    const bool shown = doglegShown(ml);
    const std::vector<Leader> leaders = leadersOf(ml);
    // The number of the grip the walk has reached, kept in step with the order in which
    // collectGripPoints adds its points.
    long long counter = 0;
    bool handled = false, toContent = false;
    for (const Leader& l : leaders) {
      if (!shown) {
        // Without a dogleg the landing is the leader's only grip of its own, and it drags the
        // whole multileader.
        if (counter++ == index) {
          ml->moveMLeader(offset, 2);
          handled = true;
          break;
        }
      } else {
        if (counter == index) {
          // A dogleg of no length: the index goes on to the content, which it then names.
          if (l.length < kShortest) {
            toContent = true;
            break;
          }
          dragDoglegStart(ml, l, offset);
          handled = true;
          break;
        }
        if (++counter == index) {
          ml->moveMLeader(offset, 2);
          handled = true;
          break;
        }
        if (++counter == index) {
          // The landing of a dogleg of no length still uses up its index, but nothing moves.
          if (l.length >= kShortest) dragLanding(ml, l, offset);
          handled = true;
          break;
        }
        ++counter;
      }
      for (OdInt32 line : l.lines) {
        const std::vector<OdGePoint3d> vertices = verticesOf(ml, line);
        for (std::size_t k = 0; k < vertices.size() && !handled; ++k)
          if (counter++ == index) {
            // The line's end at its leader is computed: its store is refused, and that is all.
            ml->assignVertex(line, static_cast<OdInt32>(k), vertices[k] + offset);
            handled = true;
          }
        if (handled) break;
      }
      if (handled) break;
    }
    if (handled) continue;
    // After the walk the counter equals the number of leader grips, which is the index of the
    // content grip: 5 in a list of three dogleg points and two vertices. A negative or larger
    // index matches nothing and is passed over.
    if (hasContent(ml) && (toContent || counter == index)) {
      ml->moveMLeader(offset, 2);
      // Moving the content ends the whole call, so indices listed after this one are not applied.
      return eOk;
    }
  }
  return eOk;
}

OdResult OdDbMleaderGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker,
                                                 const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                                 const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points) {
  // Called for its check alone: an entity of another class throws here, before anything is
  // exploded.
  entityAs<OdDbMLeader>(entity);
  return odgrip::snapByExplosion(entity, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
}

OdResult OdDbMleaderGripPointsPE::collectSubentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                                        OdDbGripDataPtrArray& records, double, int, const OdGeVector3d&,
                                                        int) {
  const OdDbMLeader* ml = entityAs<OdDbMLeader>(entity);
  const OdInt64 s = path.index;
  // Markers outside the known ranges are no error; they simply give no records.
  if (s <= 5000 || s >= 15005) return eOk;
  const bool shown = doglegShown(ml);
  const std::vector<Leader> leaders = leadersOf(ml);
  if (s >= kDoglegMarker && s <= 15000) {
    const Leader* l = leaderOfIndex(leaders, s - kDoglegMarker);
    if (!shown || !l) return eOk;
    records.push_back(kindRecord(kDoglegStart, l->c));
    records.push_back(kindRecord(kDoglegMiddle, l->m));
    records.push_back(kindRecord(kLanding, l->e));
  } else if (s == kTextMarker) {
    if (ml->fetchContentType() == 2) records.push_back(kindRecord(kText, ml->fetchTextLocation()));
  } else if (s >= kLineMarker && s <= 10000) {
    const Leader* l = leaderOfLine(leaders, s - kLineMarker);
    if (!l) return eOk;
    // With a dogleg shown the line's end grip sits at the dogleg's start and moveSubentGrips lets
    // it move nothing. Without one it sits at the landing and drags the whole multileader.
    records.push_back(kindRecord(kLineEnd, shown ? l->c : l->e));
    const std::vector<OdGePoint3d> vertices = verticesOf(ml, static_cast<OdInt32>(s - kLineMarker));
    for (std::size_t k = 0; k < vertices.size(); ++k)
      records.push_back(kindRecord(kFirstVertex + static_cast<OdInt32>(k), vertices[k]));
  }
  return eOk;
}

OdResult OdDbMleaderGripPointsPE::moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                                     const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                                     int flags) {
  OdGeIntArray kinds;
  for (void* data : appData) {
    const std::intptr_t kind = reinterpret_cast<std::intptr_t>(data);
    // Checked before the value is narrowed to int, so that a large pointer value cannot wrap round
    // to a valid kind. All values are converted before the move starts, so a bad one leaves the
    // multileader untouched.
    if (kind < 0 || kind > 0x7fffffff) return eInvalidInput;
    kinds.push_back(static_cast<int>(kind));
  }
  return moveSubentGrips(entity, paths, kinds, offset, flags);
}

OdResult OdDbMleaderGripPointsPE::moveSubentGrips(OdDbEntity* entity, const OdDbFullSubentPathArray& paths,
                                                  const OdGeIntArray& kinds, const OdGeVector3d& offset, int) {
  OdDbMLeader* ml = entityAs<OdDbMLeader>(entity);
  if (kinds.size() != paths.size() || !isFiniteOffset(offset)) return eInvalidInput;
  for (unsigned int i = 0; i < paths.size(); ++i) {
    const OdDbFullSubentPath& path = paths[i];
    // Paths that end at another entity are skipped rather than refused. The kind is looked up with
    // the same i, so skipping does not shift the pairing of kinds and paths.
    if (path.ids.isEmpty() || path.ids.last() != ml->ownId()) continue;
    const OdInt64 s = path.index;
    const int kind = kinds[i];
    const bool shown = doglegShown(ml);
    // Taken again for each path, because the move made for the path before may have shifted the
    // points.
    const std::vector<Leader> leaders = leadersOf(ml);
    if (s >= kDoglegMarker && s <= 15000) {
      const Leader* l = leaderOfIndex(leaders, s - kDoglegMarker);
      if (!shown || !l) continue;
      if (kind == kDoglegStart)
        dragDoglegStart(ml, *l, offset);
      else if (kind == kDoglegMiddle)
        ml->moveMLeader(offset, 2);
      else if (kind == kLanding)
        dragLanding(ml, *l, offset);
    } else if (s >= kLineMarker && s <= 10000) {
      const OdInt32 line = static_cast<OdInt32>(s - kLineMarker);
      if (!leaderOfLine(leaders, line)) continue;
      if (kind == kLineEnd) {
        if (!shown) ml->moveMLeader(offset, 2);
      } else if (kind >= kFirstVertex) {
        const std::vector<OdGePoint3d> vertices = verticesOf(ml, line);
        const std::size_t k = static_cast<std::size_t>(kind - kFirstVertex);
        // Kind 7 is vertex 0 and kind 9 is vertex 2. A vertex number the line does not have is
        // ignored.
        if (k < vertices.size()) ml->assignVertex(line, static_cast<OdInt32>(k), vertices[k] + offset);
      }
    } else if ((s == kBlockMarker && kind == kBlock && ml->fetchContentType() == 1) ||
               (s == kTextMarker && kind == kText && ml->fetchContentType() == 2)) {
      // Reached only when marker, kind and the present content type agree, so a text grip does
      // nothing once the content has become a block.
      ml->moveMLeader(offset, 2);
    }
  }
  return eOk;
}
