// Multileader data that 2000-2007 files cannot hold (vertical attachment, top and bottom attachment,
// per-line overrides, flag 295) is parked in the round-trip xrecord before such a save, with the
// default context rewritten into an equivalent horizontal layout; reading such a file takes the
// data back and undoes the rewrite.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/xdata/OdResBuf.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "text/mtext/OdDbMText.h"

namespace {

// Null for a null object, for one of another class, and while the class itself is not registered;
// objects of derived classes pass.
OdDbMLeader* asMLeader(OdDbObject* object) {
  if (!object || !OdDbMLeader::desc() || !object->classDescriptor() ||
      !object->classDescriptor()->isDerivedFromClass(OdDbMLeader::desc()))
    return nullptr;
  return static_cast<OdDbMLeader*>(object);
}

constexpr OdUInt32 kChangedFlag = 0x80;
constexpr OdInt16 kAttachmentNone = 9;
constexpr OdInt16 kAttachmentUnderlined = 10;

// The text box of the context's content as laid out, with its unit axes.
struct TextBox {
  OdGeVector3d x, y;
  double width = 0.0;
  OdGePoint3d topMid, bottomMid;
};

// Corners 0 and 1 span the top edge and corner 2 lies below corner 0, so y points down the text
// and subtracting it moves up. Without text, or with fewer than four corners, the box comes back
// as constructed, with width 0.
TextBox textBoxOf(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& c) {
  TextBox box;
  OdDbMTextPtr m = OdDbMLeaderImpl::makeContentMText(entity, c);
  if (m.isNull()) return box;
  OdArray<OdGePoint3d> corners;
  m->boxCorners(corners);
  if (corners.length() < 4) return box;
  box.x = corners[1] - corners[0];
  box.width = box.x.length();
  if (!box.x.isNegligible()) box.x.makeUnitLength();
  box.y = corners[2] - corners[0];
  if (!box.y.isNegligible()) box.y.makeUnitLength();
  box.topMid = corners[0] + box.x * (box.width / 2.0);
  box.bottomMid = corners[2] + box.x * (box.width / 2.0);
  return box;
}

// True when some root's connection point lies strictly nearer the bottom edge than the top.
bool anyRootAtBottom(const OdDbMLeaderAnnotContextImpl& c, const TextBox& box) {
  for (const MLeaderRoot& root : c.m_roots)
    if ((root.connectionPoint - box.bottomMid).lengthSqrd() < (root.connectionPoint - box.topMid).lengthSqrd())
      return true;
  return false;
}

// The ordinal-th line counting every line of every root in order; null beyond the last.
MLeaderLine* lineByOrdinal(OdDbMLeaderAnnotContextImpl& c, OdInt32 ordinal) {
  if (ordinal < 0) return nullptr;
  for (MLeaderRoot& root : c.m_roots) {
    // With roots of 2 and 3 lines, ordinal 3 passes the first root, becomes 1 and picks the second
    // line of the second root. The negative test above matters because the number comes from a
    // file and is compared as unsigned here.
    if (OdUInt32(ordinal) < root.lines.length()) return &root.lines[ordinal];
    ordinal -= OdInt32(root.lines.length());
  }
  return nullptr;
}

// Builds a linked list of items, each a group code with its value. m_last must stay the true end
// of the list: add() hangs the next item there, and cutAfter() resets it when the tail is dropped.
class Chain {
 public:
  void add(const OdResBufPtr& item) {
    if (m_last.isNull())
      m_head = item;
    else
      m_last->linkNext(item.get());
    m_last = item;
  }
  // Code 102 opens a section; upgradeAfterLoad() reads a section up to the next 102 or the end of
  // the chain.
  void marker(const OdChar* text) { add(OdResBuf::newWithString(102, OdString(text))); }
  void int16(int code, OdInt16 v) { add(OdResBuf::newWithInt16(code, v)); }
  void int32(int code, OdInt32 v) { add(OdResBuf::newWithInt32(code, v)); }
  void real(int code, double v) { add(OdResBuf::newWithDouble(code, v)); }
  void id(int code, const OdDbObjectId& v) { add(OdResBuf::newWithObjectId(code, v)); }
  OdResBufPtr head() const { return m_head; }
  OdResBufPtr last() const { return m_last; }
  // Drops everything after the item (the whole chain for null).
  void cutAfter(const OdResBufPtr& item) {
    if (item.isNull()) {
      m_head = m_last = OdResBufPtr();
      return;
    }
    item->linkNext(nullptr);
    m_last = item;
  }

 private:
  OdResBufPtr m_head, m_last;
};

}  // namespace

// Moves the connection points to the content's end of their landings, sets the landings to 0 and
// chooses left and right attachments to stand for the top and bottom ones. The landing distances
// are lost here, so downgradeForSave() records them before the call. A point at x 0 with landing 8
// and direction +x moves to x 8.
void OdDbMLeaderImpl::flattenVerticalAttachment(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& c) {
  m_connectionPointsBeforeSave.clear();
  for (const MLeaderRoot& root : c.m_roots) m_connectionPointsBeforeSave.append(root.connectionPoint);
  m_contentBasePointBeforeSave = c.m_contentBasePoint;
  for (MLeaderRoot& root : c.m_roots) {
    root.connectionPoint += root.direction * root.landingDistance;
    root.landingDistance = 0.0;
  }
  const TextBox box = textBoxOf(entity, c);
  const double h = c.m_textHeight;
  c.m_textLeftAttachment = c.m_bottomAttachment == kAttachmentUnderlined ? 5 : 4;
  // Asked after the points have moved, because restoreVerticalAttachment() repeats the question
  // with the points in that place. Right becomes 6 for an underlined top attachment with no root
  // nearer the bottom, else 0.
  c.m_textRightAttachment = (c.m_topAttachment == kAttachmentUnderlined && !anyRootAtBottom(c, box)) ? 6 : 0;
  // Remembers the state of these two bits, since both are switched on below and reading back must
  // know which were set before.
  m_attachmentOverridesBeforeSave = m_overrideFlags & (kOverrideTextLeftAttachment | kOverrideTextRightAttachment);
  m_flattenedForSave = true;
  m_overrideFlags |= kOverrideTextLeftAttachment | kOverrideTextRightAttachment;
  m_landingLength = 0.0;
  if (c.m_bottomAttachment == kAttachmentUnderlined || c.m_topAttachment == kAttachmentUnderlined) {
    // Goes back along x by half the width plus the gap: width 10 and gap 2 make 7. The second step
    // goes up the text by 1.2 text heights, which is 0.24 for a height of 0.2.
    c.m_contentBasePoint -= box.x * (box.width / 2.0 + c.m_landingGap);
    if (c.m_textRightAttachment == 6) c.m_contentBasePoint -= box.y * (1.2 * h);
  }
}

// Takes back the moves of flattenVerticalAttachment(), and needs the landing distances and the top
// and bottom attachments to be set again first. The right attachment cannot tell whether the
// upward step was made, because by now it holds its restored value, so the condition is worked out
// anew.
void OdDbMLeaderImpl::restoreVerticalAttachment(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& c) {
  if (c.m_bottomAttachment == kAttachmentUnderlined || c.m_topAttachment == kAttachmentUnderlined) {
    const TextBox box = textBoxOf(entity, c);
    c.m_contentBasePoint += box.x * (box.width / 2.0 + c.m_landingGap);
    if (c.m_topAttachment == kAttachmentUnderlined && !anyRootAtBottom(c, box))
      c.m_contentBasePoint += box.y * (1.2 * c.m_textHeight);
  }
  // Comes last, because the test above has to see the points where flattening put them. With
  // landing 8 and direction +x a point at x 8 returns to x 0.
  for (MLeaderRoot& root : c.m_roots) root.connectionPoint -= root.direction * root.landingDistance;
}

// Picks the treatment by target format, oldest first. Past R14 and up to R2010, with round trip
// on, the base class conversion runs and then a chain of marked sections is built and parked with
// the entity. The order of the sections matters, as upgradeAfterLoad() applies them one after
// another.
void OdDbMLeaderImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version < OdDb::kDwgVersionAC1013) {
    // Older than R13's file form: the pieces it draws take its place.
    OdDbEntity* entity = object ? object->asEntity() : nullptr;
    if (!entity) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbEntity::desc());
    buildSaveReplacement(entity, version, true);
    return;
  }
  if (version <= OdDb::kDwgVersionR14) {
    // R13 and R14 know no multileaders: left out, or kept as a proxy of the entity.
    if (!odDbSaveRoundTripOn(object)) {
      object->setErasedState(true);
    } else if (format != 0) {
      OdDbEntity* entity = object->asEntity();
      if (!entity) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
      OdDbProxyEntityPtr proxy = makeProxyEntityFrom(entity, version, 0);
      if (!proxy.isNull()) object->transferIdentityTo(proxy.get(), true, true);
    }
    setFlags(kChangedFlag, false);
    return;
  }
  if (version > OdDb::kDwgVersionR2010 || !odDbSaveRoundTripOn(object)) {
    OdDbEntityImpl::downgradeForSave(object, format, version);
    return;
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
  OdDbMLeader* entity = asMLeader(object);
  if (!entity || m_id.isNull()) return;
  OdDbMLeaderAnnotContextImpl& c = m_context;
  Chain chain;
  if (m_flag295) {
    chain.marker(OD_T("ACAD_ROUNDTRIP_2012_MLEADER"));
    chain.add(makeBoolResBuf(295, true));
  }
  if (version <= OdDb::kDwgVersionR2007) {
    // The later section keeps the values from before the rewrite, so that reading it back does not
    // undo the restored layout.
    const OdInt16 left = c.m_textLeftAttachment, right = c.m_textRightAttachment;
    const double landingLength = m_landingLength;
    // The first root speaks for the rest: one direction is stored, and reading gives it to each
    // root. The codes differ from those of the ACAD_ROUNDTRIP_2010_MLEADER section, where 273 is
    // the bottom attachment, 274 the top one and 174 the right one.
    if (!c.m_roots.isEmpty() && c.m_roots[0].attachmentDirection != 0) {
      chain.marker(OD_T("ROUNDTRIP_MLCONTEXT"));
      chain.int16(272, c.m_roots[0].attachmentDirection);
      chain.int16(174, c.m_textLeftAttachment);
      chain.int16(175, c.m_textRightAttachment);
      if (c.m_topAttachment != kAttachmentNone) chain.int16(273, c.m_topAttachment);
      if (c.m_bottomAttachment != kAttachmentNone) chain.int16(274, c.m_bottomAttachment);
      for (OdUInt32 i = 0; i < c.m_roots.length(); ++i) {
        // The reader keeps the last 91 as the position to which a following 40 belongs, so the
        // pair must stay in this order.
        chain.int32(91, OdInt32(i));
        chain.real(40, c.m_roots[i].landingDistance);
      }
      entity->upgradeToWrite();
      flattenVerticalAttachment(entity, c);
    }
    OdInt32 ordinal = 0, written = 0;
    for (const MLeaderRoot& root : c.m_roots)
      for (const MLeaderLine& line : root.lines) {
        const OdInt32 at = ordinal++;
        if (line.overrideFlags == 0) continue;
        OdString name;
        name.printFormatted(OD_T("Leaderline%d"), written++);
        chain.add(OdResBuf::newWithString(102, name));
        // Has to follow the name directly: the reader expects 91 there before it looks at other
        // codes.
        chain.int32(91, at);
        if (line.overrideFlags & kLineOverrideType) chain.int16(170, line.leaderLineType);
        if (line.overrideFlags & kLineOverrideColor) chain.int32(92, OdInt32(line.color.rawValue()));
        if (line.overrideFlags & kLineOverrideLinetype) chain.id(340, line.linetypeId);
        if (line.overrideFlags & kLineOverrideWeight) chain.int16(171, OdInt16(line.lineWeight));
        if (line.overrideFlags & kLineOverrideArrowSize) chain.real(40, line.arrowSize);
        if (line.overrideFlags & kLineOverrideArrowId) chain.id(341, line.arrowId);
        chain.int32(93, OdInt32(line.overrideFlags));
      }
    const OdResBufPtr before = chain.last();
    chain.marker(OD_T("ACAD_ROUNDTRIP_2010_MLEADER"));
    const OdResBufPtr marker = chain.last();
    if (m_textAttachmentDirection != 0) {
      chain.int16(272, m_textAttachmentDirection);
      chain.int16(173, left);
      chain.int16(174, right);
      chain.real(41, landingLength);
    }
    if (c.m_bottomAttachment != kAttachmentNone) chain.int16(273, c.m_bottomAttachment);
    if (c.m_topAttachment != kAttachmentNone) chain.int16(274, c.m_topAttachment);
    // A bare marker says nothing, so it is taken off again. If it was also the first item, before
    // is null, the chain becomes empty and nothing is parked.
    if (chain.last() == marker) chain.cutAfter(before);
  }
  if (!chain.head().isNull()) {
    entity->upgradeToWrite();
    odDbParkRoundTripItems(entity, chain.head().get());
  }
  setFlags(kChangedFlag, false);
}

// Repairs the style links and stamps the version data first, then applies the round-trip sections
// in chain order if the entity has a container for them.
void OdDbMLeaderImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  OdDbMLeader* entity = asMLeader(object);
  if (!entity) return;
  if (m_pDatabase) {
    // The current style, else the first of the drawing's styles, as a new multileader takes.
    OdDbObjectId current = m_pDatabase->getCMLEADERSTYLE();
    if (!odDbLinkNamesRecord(current)) {
      OdDbDictionaryPtr styles =
          OdDbDictionaryPtr::cast(m_pDatabase->idOfMLeaderStyleDictionary().fetchObject(OdDb::kForRead));
      OdDbDictionaryIteratorPtr entries = styles.isNull() ? OdDbDictionaryIteratorPtr() : styles->makeIterator();
      if (!entries.isNull() && !entries->isDone()) current = entries->entryObjectId();
    }
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("multileader style link")), m_id, m_styleId,
                            OD_T("AcDbMLeaderStyle"), current);
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("text style link")), m_id, m_textStyleId,
                            OD_T("AcDbTextStyleTableRecord"), m_pDatabase->getTEXTSTYLE());
  }
  ensureMLeaderVersionXData(entity);
  setFlags(kChangedFlag, false);
  OdDbRoundTripReader reader(entity);
  if (!reader.hasContainer()) return;
  OdDbMLeaderAnnotContextImpl& c = m_context;
  OdDbDatabase* db = m_pDatabase;
  OdResBufPtr item = reader.chain();
  bool keep = false;
  // Each item is visited once, so the walk ends with the chain.
  while (!item.isNull() && item->typeCode() == 102) {
    const OdString text = item->stringValue();
    // Stepping past the marker first makes the walk advance even when a section holds no items.
    item = item->next();
    auto atSectionEnd = [&] { return item.isNull() || item->typeCode() == 102; };
    if (text == OdString(OD_T("ACAD_ROUNDTRIP_2010_MLEADER"))) {
      for (; !atSectionEnd(); item = item->next()) switch (item->typeCode()) {
          case 41: m_landingLength = item->doubleValue(); break;
          case 173: c.m_textLeftAttachment = item->int16Value(); break;
          case 174: c.m_textRightAttachment = item->int16Value(); break;
          case 272: m_textAttachmentDirection = item->int16Value(); break;
          case 273: c.m_bottomAttachment = item->int16Value(); break;
          case 274: c.m_topAttachment = item->int16Value(); break;
          default: break;
        }
    } else if (text == OdString(OD_T("ACAD_ROUNDTRIP_2012_MLEADER"))) {
      for (; !atSectionEnd(); item = item->next())
        if (item->typeCode() == 295) m_flag295 = item->boolValue();
    } else if (!text.isEmpty() && text[0] == OD_T('A')) {
      // Both known ACAD names are tested earlier, so this catches other sections starting with A.
      // The walk stops, and the return further down leaves the container uncut with this section
      // in it.
      keep = true;
      break;
    } else if (text.substring(0, 10) == OdString(OD_T("Leaderline"))) {
      // Without a leading 91 the line is unknown. The item is not consumed, so the walk goes on if
      // it opens another section and ends otherwise.
      if (item.isNull() || item->typeCode() != 91) continue;
      MLeaderLine* line = lineByOrdinal(c, item->int32Value());
      if (!line) break;
      for (item = item->next(); !atSectionEnd(); item = item->next()) switch (item->typeCode()) {
          case 40: line->arrowSize = item->doubleValue(); break;
          case 92: line->color.setRawValue(OdUInt32(item->int32Value())); break;
          case 93: line->overrideFlags = OdUInt32(item->int32Value()); break;
          case 170: line->leaderLineType = item->int16Value(); break;
          case 171: line->lineWeight = item->int16Value(); break;
          case 340: line->linetypeId = item->objectIdValue(db); break;
          case 341: line->arrowId = item->objectIdValue(db); break;
          default: break;
        }
    } else if (text == OdString(OD_T("ROUNDTRIP_MLCONTEXT"))) {
      OdUInt32 at = 0;
      for (; !atSectionEnd(); item = item->next()) switch (item->typeCode()) {
          case 91: at = OdUInt32(item->int32Value()); break;
          case 40:
            // The position comes from the file; a negative one turns into a huge unsigned number
            // and fails this test as well.
            if (at < c.m_roots.length()) c.m_roots[at].landingDistance = item->doubleValue();
            break;
          case 174: c.m_textLeftAttachment = item->int16Value(); break;
          case 175: c.m_textRightAttachment = item->int16Value(); break;
          case 272:
            for (MLeaderRoot& root : c.m_roots) root.attachmentDirection = item->int16Value();
            break;
          case 273: c.m_topAttachment = item->int16Value(); break;
          case 274: c.m_bottomAttachment = item->int16Value(); break;
          default: break;
        }
      restoreVerticalAttachment(entity, c);
      if (m_flattenedForSave) {
        // Put back after the file that was written from the drawing itself: the places exactly
        // as they were, not as computed back.
        const OdUInt32 bits = kOverrideTextLeftAttachment | kOverrideTextRightAttachment;
        // Clears both bits and puts back the remembered state: if just the left one was set before
        // the save, the right one goes off again.
        m_overrideFlags = (m_overrideFlags & ~bits) | m_attachmentOverridesBeforeSave;
        // With a different number of roots the remembered points no longer match by position, and
        // the computed ones stay.
        if (m_connectionPointsBeforeSave.length() == c.m_roots.length())
          for (OdUInt32 i = 0; i < c.m_roots.length(); ++i)
            c.m_roots[i].connectionPoint = m_connectionPointsBeforeSave[i];
        c.m_contentBasePoint = m_contentBasePointBeforeSave;
        m_connectionPointsBeforeSave.clear();
        // Cleared so that a later read does not reuse these remembered places.
        m_flattenedForSave = false;
      }
    } else {
      // A section no reader knows: its items are passed over.
      while (!atSectionEnd()) item = item->next();
    }
  }
  if (keep) return;
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}
