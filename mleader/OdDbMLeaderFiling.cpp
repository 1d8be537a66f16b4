// The DWG and DXF forms of a multileader and of its annotation context.

#include <algorithm>
#include <iterator>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// The writer emits this text as group 100 and the reader asks the filer for the same text, so both
// DXF directions share one constant.
const OdChar* const kMarker = OD_T("AcDbMLeader");

// DWG fields carry no tags, so a value is known only by its position. This sequence has to match
// writeText call for call; one field added, dropped or retyped on one side shifts everything read
// after it, including the plane and attachments that follow the content in the context.
void readText(OdDbDwgFiler* f, MLContent_Text& t) {
  t.m_contents = f->readString();
  t.m_normal = f->readVector3d();
  t.m_textStyleId = f->readHardPointerRef();
  t.m_location = f->readPoint3d();
  t.m_direction = f->readVector3d();
  t.m_rotation = f->readDouble();
  t.m_width = f->readDouble();
  t.m_height = f->readDouble();
  t.m_lineSpacingFactor = f->readDouble();
  t.m_lineSpacingStyle = f->readInt16();
  t.m_color.readDwg(f);
  t.m_attachment = f->readInt16();
  t.m_flowDirection = f->readInt16();
  t.m_backgroundColor.readDwg(f);
  t.m_backgroundScale = f->readDouble();
  // The filer moves 32-bit values as signed, while the member is unsigned. The cast keeps the bit
  // pattern, and writeText casts back the same way.
  t.m_backgroundTransparency = OdUInt32(f->readInt32());
  t.m_backgroundFill = f->readBool();
  t.m_backgroundMaskFill = f->readBool();
  t.m_columnType = f->readInt16();
  t.m_heightAutomatic = f->readBool();
  t.m_columnWidth = f->readDouble();
  t.m_columnGutter = f->readDouble();
  t.m_columnFlowReversed = f->readBool();
  // The count comes straight before its values and is bounded by kMaxListItems before the loop
  // trusts it. The list is then cleared, so heights already held by the content do not mix with
  // those read.
  const OdUInt32 heights = filed::readDwgItemCount(f, 2, odmleader::kMaxListItems);
  t.m_columnHeights.clear();
  for (OdUInt32 i = 0; i < heights; ++i) t.m_columnHeights.append(f->readDouble());
  t.m_wordBreak = f->readBool();
  // This flag has a place only in the DWG form: neither readTextGroups nor writeDxfContext has a
  // group for it, so it does not travel through DXF.
  t.m_trailingFlag = f->readBool();
}

// Mirror of readText, in the same order and with the same value types. The heights are preceded by
// their number, since the reader has no other way to tell where the list ends and the two closing
// flags begin.
void writeText(OdDbDwgFiler* f, const MLContent_Text& t) {
  f->writeString(t.m_contents);
  f->writeVector3d(t.m_normal);
  f->writeHardPointerRef(t.m_textStyleId);
  f->writePoint3d(t.m_location);
  f->writeVector3d(t.m_direction);
  f->writeDouble(t.m_rotation);
  f->writeDouble(t.m_width);
  f->writeDouble(t.m_height);
  f->writeDouble(t.m_lineSpacingFactor);
  f->writeInt16(t.m_lineSpacingStyle);
  t.m_color.writeDwg(f);
  f->writeInt16(t.m_attachment);
  f->writeInt16(t.m_flowDirection);
  t.m_backgroundColor.writeDwg(f);
  f->writeDouble(t.m_backgroundScale);
  f->writeInt32(OdInt32(t.m_backgroundTransparency));
  f->writeBool(t.m_backgroundFill);
  f->writeBool(t.m_backgroundMaskFill);
  f->writeInt16(t.m_columnType);
  f->writeBool(t.m_heightAutomatic);
  f->writeDouble(t.m_columnWidth);
  f->writeDouble(t.m_columnGutter);
  f->writeBool(t.m_columnFlowReversed);
  f->writeInt32(OdInt32(t.m_columnHeights.length()));
  for (double h : t.m_columnHeights) f->writeDouble(h);
  f->writeBool(t.m_wordBreak);
  f->writeBool(t.m_trailingFlag);
}

// Mirrored by writeBlock. The block reference is read as a soft pointer here, whereas the entity's
// own m_blockContentId is a hard pointer; the kind of reference has to agree with the writer in
// both places.
void readBlock(OdDbDwgFiler* f, MLContent_Block& b) {
  b.m_blockId = f->readSoftPointerRef();
  b.m_normal = f->readVector3d();
  b.m_location = f->readPoint3d();
  // Each declarator is finished before the next starts, so x, y and z are read in that order.
  // Three reads placed directly in the constructor's argument list would have no fixed order.
  const double sx = f->readDouble(), sy = f->readDouble(), sz = f->readDouble();
  b.m_scale = OdGeScale3d(sx, sy, sz);
  b.m_rotation = f->readDouble();
  b.m_color.readDwg(f);
  // Sixteen doubles, row by row with the column running fastest. writeBlock and the group 47
  // values of the DXF form use the same order.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) b.m_transform.entry[r][c] = f->readDouble();
}

// The scale goes out as three plain doubles in the order sx, sy, sz, which is how readBlock takes
// it apart.
void writeBlock(OdDbDwgFiler* f, const MLContent_Block& b) {
  f->writeSoftPointerRef(b.m_blockId);
  f->writeVector3d(b.m_normal);
  f->writePoint3d(b.m_location);
  f->writeDouble(b.m_scale.sx);
  f->writeDouble(b.m_scale.sy);
  f->writeDouble(b.m_scale.sz);
  f->writeDouble(b.m_rotation);
  b.m_color.writeDwg(f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) f->writeDouble(b.m_transform.entry[r][c]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// DWG

OdResult OdDbMLeaderAnnotContextImpl::readDwgContext(OdDbDwgFiler* f) {
  // Fields added for later versions are gated by this number. Each version test here has a twin in
  // writeDwgContext, and the two have to change together or the stream goes out of step.
  const int version = f->fileVersion();
  // The context may already hold data, so roots and content flags are dropped before anything is
  // read; roots are appended below and would otherwise pile up on the old ones.
  m_roots.clear();
  m_hasText = m_hasBlock = false;
  // A root takes at least its two flags, six doubles and three counts.
  const OdUInt32 roots = filed::readDwgItemCount(f, 16, odmleader::kMaxRoots);
  for (OdUInt32 r = 0; r < roots; ++r) {
    MLeaderRoot root;
    root.connectionPointSet = f->readBool();
    root.doglegVectorSet = f->readBool();
    root.connectionPoint = f->readPoint3d();
    root.direction = f->readVector3d();
    // The root's breaks are pairs of points that are read only to move the stream past them.
    // Nothing is stored, and writeDwgContext accordingly writes a count of 0 in this place.
    const OdUInt32 breaks = filed::readDwgItemCount(f, 12, odmleader::kMaxListItems);
    for (OdUInt32 i = 0; i < breaks; ++i) {
      f->readPoint3d();
      f->readPoint3d();
    }
    root.index = f->readInt32();
    root.landingDistance = f->readDouble();
    const OdUInt32 lines = filed::readDwgItemCount(f, 6, odmleader::kMaxLines);
    for (OdUInt32 l = 0; l < lines; ++l) {
      MLeaderLine line;
      const OdUInt32 vertices = filed::readDwgItemCount(f, 6, odmleader::kMaxVertices);
      for (OdUInt32 v = 0; v < vertices; ++v) line.vertices.append(f->readPoint3d());
      // This count is stored first and then checked, unlike the others, which are read and checked
      // in one call. It governs the segment loop just below.
      line.breakCount = f->readInt32();
      const OdUInt32 segments = filed::checkDwgItemCount(f, line.breakCount, 4, odmleader::kMaxListItems);
      for (OdUInt32 s = 0; s < segments; ++s) {
        // Each segment is an integer followed by a counted list of point pairs. All of it is
        // consumed without being kept, so that the next read lands on the line index.
        f->readInt32();
        const OdUInt32 pairs = filed::readDwgItemCount(f, 12, odmleader::kMaxListItems);
        for (OdUInt32 p = 0; p < pairs; ++p) {
          f->readPoint3d();
          f->readPoint3d();
        }
      }
      // The segments were not kept, and writeDwgContext writes breakCount with no segments behind
      // it. Were a count of 2 left here, a later reader would take the line index and what follows
      // for two segments.
      line.breakCount = 0;
      line.lineIndex = f->readInt32();
      // The line carries a copy of its root's index. It can be taken here because root.index comes
      // before the lines in the stream.
      line.rootIndex = root.index;
      // Per-line overrides exist only above version 27. For an older file the line keeps the
      // values a new MLeaderLine starts with.
      if (version > 27) {
        line.leaderLineType = f->readInt16();
        line.color.readDwg(f);
        line.linetypeId = f->readHardPointerRef();
        line.lineWeight = f->readInt32();
        line.arrowSize = f->readDouble();
        line.arrowId = f->readHardPointerRef();
        line.overrideFlags = OdUInt32(f->readInt32());
      }
      // The line is appended once it is complete, and the root likewise after its lines, so the
      // lists receive finished items and no pointer into a growing array is needed.
      root.lines.append(line);
    }
    if (version > 27) root.attachmentDirection = f->readInt16();
    m_roots.append(root);
  }
  m_overallScale = f->readDouble();
  m_contentBasePoint = f->readPoint3d();
  m_textHeight = f->readDouble();
  m_arrowSize = f->readDouble();
  m_landingGap = f->readDouble();
  m_textLeftAttachment = f->readInt16();
  m_textRightAttachment = f->readInt16();
  m_textAlignmentType = f->readInt16();
  m_attachmentType = f->readInt16();
  const bool hasText = f->readBool();
  // Old content goes before the new kind is known. If neither flag below is true, the context ends
  // up with kMLeaderNoContent instead of keeping its former text or block.
  m_content.reset();
  m_contentKind = kMLeaderNoContent;
  if (hasText) {
    readText(f, *static_cast<MLContent_Text*>(setContentKind(kMLeaderMTextContent)));
  } else if (f->readBool()) {
    readBlock(f, *static_cast<MLContent_Block*>(setContentKind(kMLeaderBlockContent)));
  }
  m_planeOrigin = f->readPoint3d();
  m_planeXAxis = f->readVector3d();
  m_planeYAxis = f->readVector3d();
  m_normalReversed = f->readBool();
  // Called once origin, both axes and the reversed flag are in place. The DXF path differs:
  // readDxfContext does not make this call, and readDxfOwnFields makes it afterwards.
  placePlane();
  if (version > 27) {
    m_topAttachment = f->readInt16();
    m_bottomAttachment = f->readInt16();
  }
  return eOk;
}

// Writes the exact sequence that readDwgContext takes, with the same version tests. Counts precede
// their lists throughout, as a reader has no end marks to go by.
OdResult OdDbMLeaderAnnotContextImpl::writeDwgContext(OdDbDwgFiler* f) const {
  const int version = f->fileVersion();
  f->writeInt32(OdInt32(m_roots.length()));
  for (const MLeaderRoot& root : m_roots) {
    f->writeBool(root.connectionPointSet);
    f->writeBool(root.doglegVectorSet);
    f->writePoint3d(root.connectionPoint);
    f->writeVector3d(root.direction);
    // The count of the root's breaks. They are not kept on reading, so the list is written as
    // empty, and the reader's loop over it runs zero times.
    f->writeInt32(0);
    f->writeInt32(root.index);
    f->writeDouble(root.landingDistance);
    f->writeInt32(OdInt32(root.lines.length()));
    for (const MLeaderLine& line : root.lines) {
      f->writeInt32(OdInt32(line.vertices.length()));
      for (const OdGePoint3d& v : line.vertices) f->writePoint3d(v);
      // No segments follow this count. That fits the reader only while breakCount is 0, which is
      // the value readDwgContext leaves in every line it reads.
      f->writeInt32(line.breakCount);
      f->writeInt32(line.lineIndex);
      if (version > 27) {
        f->writeInt16(line.leaderLineType);
        line.color.writeDwg(f);
        f->writeHardPointerRef(line.linetypeId);
        f->writeInt32(line.lineWeight);
        f->writeDouble(line.arrowSize);
        f->writeHardPointerRef(line.arrowId);
        f->writeInt32(OdInt32(line.overrideFlags));
      }
    }
    if (version > 27) f->writeInt16(root.attachmentDirection);
  }
  f->writeDouble(m_overallScale);
  f->writePoint3d(m_contentBasePoint);
  f->writeDouble(m_textHeight);
  f->writeDouble(m_arrowSize);
  f->writeDouble(m_landingGap);
  f->writeInt16(m_textLeftAttachment);
  f->writeInt16(m_textRightAttachment);
  f->writeInt16(m_textAlignmentType);
  f->writeInt16(m_attachmentType);
  f->writeBool(m_hasText);
  if (m_hasText) {
    const MLContent_Text* text = textContent();
    // The true flag has already gone into the stream, so a missing text object cannot be passed
    // off as no content at this point; the write is abandoned by an exception instead.
    if (!text) throw OdError(eIllegalEntityType);
    writeText(f, *text);
  } else {
    // A block flag with no block object behind it is written as false, so the reader never expects
    // block fields that are not there.
    const MLContent_Block* block = m_hasBlock ? blockContent() : nullptr;
    f->writeBool(block != nullptr);
    if (block) writeBlock(f, *block);
  }
  f->writePoint3d(m_planeOrigin);
  f->writeVector3d(m_planeXAxis);
  f->writeVector3d(m_planeYAxis);
  f->writeBool(m_normalReversed);
  if (version > 27) {
    f->writeInt16(m_topAttachment);
    f->writeInt16(m_bottomAttachment);
  }
  return eOk;
}

// Reads the entity's fields that follow the annotation context. The order is that of
// writeDwgOwnFields. Members skipped by a version test, such as m_classVersion up to version 27 or
// m_flag295 up to version 29, keep the value they had before the call.
OdResult OdDbMLeaderImpl::readDwgOwnFields(OdDbDwgFiler* f) {
  const int version = f->fileVersion();
  if (version > 27) m_classVersion = f->readInt16();
  // The context sits ahead of the entity's own fields and has to be consumed in full before
  // m_styleId can be read.
  m_context.readDwgContext(f);
  m_arrowEntries.clear();
  m_blockAttributes.clear();
  m_styleId = f->readHardPointerRef();
  m_overrideFlags = OdUInt32(f->readInt32());
  m_leaderLineType = f->readInt16();
  m_leaderLineColor.readDwg(f);
  m_leaderLinetypeId = f->readHardPointerRef();
  m_leaderLineWeight = f->readInt32();
  m_enableLanding = f->readBool();
  m_enableDogleg = f->readBool();
  m_landingLength = f->readDouble();
  m_arrowheadId = f->readHardPointerRef();
  m_arrowSize = f->readDouble();
  m_contentType = f->readInt16();
  m_textStyleId = f->readHardPointerRef();
  // The entity stores its own copies of several attachment values that the context has just read.
  // These reads assign the same context members again, so where the two copies differ the entity's
  // value wins. The top and bottom attachments near the end behave the same way.
  m_context.m_textLeftAttachment = f->readInt16();
  m_context.m_textRightAttachment = f->readInt16();
  m_textAngleType = f->readInt16();
  m_context.m_attachmentType = f->readInt16();
  m_textColor.readDwg(f);
  m_enableFrameText = f->readBool();
  m_blockContentId = f->readHardPointerRef();
  m_blockColor.readDwg(f);
  m_blockScale = f->readScale3d();
  m_blockRotation = f->readDouble();
  m_value176 = f->readInt16();
  m_enableAnnotationScale = f->readBool();
  // The arrow list is present only up to version 27, so its count must not be read for later ones.
  // Above that version the list stays empty after the clear above.
  if (version <= 27) {
    const OdUInt32 n = filed::readDwgItemCount(f, 2, odmleader::kMaxListItems);
    for (OdUInt32 i = 0; i < n; ++i) {
      MLeaderArrowEntry entry;
      entry.entryFlag = f->readBool();
      entry.arrowheadId = f->readHardPointerRef();
      m_arrowEntries.append(entry);
    }
  }
  // Unlike the arrow list, the attribute list is present for all versions, with its count first
  // even when it is zero.
  const OdUInt32 attributes = filed::readDwgItemCount(f, 4, odmleader::kMaxListItems);
  for (OdUInt32 i = 0; i < attributes; ++i) {
    MLeaderBlockAttribute attribute;
    attribute.attributeDefinitionId = f->readSoftPointerRef();
    attribute.text = f->readString();
    attribute.uiIndex = f->readInt16();
    attribute.width = f->readDouble();
    m_blockAttributes.append(attribute);
  }
  m_textDirectionNegative = f->readBool();
  m_value178 = f->readInt16();
  m_value179 = f->readInt16();
  m_scaleFactor = f->readDouble();
  if (version > 27) {
    m_textAttachmentDirection = f->readInt16();
    m_context.m_topAttachment = f->readInt16();
    m_context.m_bottomAttachment = f->readInt16();
  }
  if (version > 29) m_flag295 = f->readBool();
  return eOk;
}

// Counterpart of readDwgOwnFields. The context's attachment members are written twice, once by
// writeDwgContext and once here, because the reader expects both places to be filled.
void OdDbMLeaderImpl::writeDwgOwnFields(OdDbDwgFiler* f) const {
  const int version = f->fileVersion();
  if (version > 27) f->writeInt16(m_classVersion);
  m_context.writeDwgContext(f);
  f->writeHardPointerRef(m_styleId);
  f->writeInt32(OdInt32(m_overrideFlags));
  f->writeInt16(m_leaderLineType);
  m_leaderLineColor.writeDwg(f);
  f->writeHardPointerRef(m_leaderLinetypeId);
  f->writeInt32(m_leaderLineWeight);
  f->writeBool(m_enableLanding);
  f->writeBool(m_enableDogleg);
  f->writeDouble(m_landingLength);
  f->writeHardPointerRef(m_arrowheadId);
  f->writeDouble(m_arrowSize);
  f->writeInt16(m_contentType);
  f->writeHardPointerRef(m_textStyleId);
  f->writeInt16(m_context.m_textLeftAttachment);
  f->writeInt16(m_context.m_textRightAttachment);
  f->writeInt16(m_textAngleType);
  f->writeInt16(m_context.m_attachmentType);
  m_textColor.writeDwg(f);
  f->writeBool(m_enableFrameText);
  f->writeHardPointerRef(m_blockContentId);
  m_blockColor.writeDwg(f);
  f->writeScale3d(m_blockScale);
  f->writeDouble(m_blockRotation);
  f->writeInt16(m_value176);
  f->writeBool(m_enableAnnotationScale);
  // Above version 27 the arrow entries are not written to DWG at all, not even as a zero count, in
  // line with the reader's test.
  if (version <= 27) {
    f->writeInt32(OdInt32(m_arrowEntries.length()));
    for (const MLeaderArrowEntry& entry : m_arrowEntries) {
      f->writeBool(entry.entryFlag);
      f->writeHardPointerRef(entry.arrowheadId);
    }
  }
  f->writeInt32(OdInt32(m_blockAttributes.length()));
  for (const MLeaderBlockAttribute& attribute : m_blockAttributes) {
    f->writeSoftPointerRef(attribute.attributeDefinitionId);
    f->writeString(attribute.text);
    f->writeInt16(attribute.uiIndex);
    f->writeDouble(attribute.width);
  }
  f->writeBool(m_textDirectionNegative);
  f->writeInt16(m_value178);
  f->writeInt16(m_value179);
  f->writeDouble(m_scaleFactor);
  if (version > 27) {
    f->writeInt16(m_textAttachmentDirection);
    f->writeInt16(m_context.m_topAttachment);
    f->writeInt16(m_context.m_bottomAttachment);
  }
  if (version > 29) f->writeBool(m_flag295);
}

// The base entity's data comes first in the stream. If reading it fails, the position is not known
// to be at the multileader's fields, so its result is returned and nothing more is read.
OdResult OdDbMLeader::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return OdDbMLeaderImpl::getImpl(this)->readDwgOwnFields(filer);
}

// Keeps the order that readDwgFields relies on: the base class's fields, then those of the
// multileader.
void OdDbMLeader::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  OdDbMLeaderImpl::getImpl(this)->writeDwgOwnFields(filer);
}

// ---------------------------------------------------------------------------------------------------
// DXF

namespace {

// The whole colour goes into one 32-bit DXF group. Callers cast it to signed and readColor casts
// it back: 0xC0000000 is written as -1073741824 and returns as 0xC0000000.
OdUInt32 rawColor(const OdCmColor& color) { return color.rawValue(); }

OdCmColor readColor(OdDbDxfFiler* f) { return odmleader::colorFromRawDxfValue(OdUInt32(f->readInt32())); }

// The text groups after 290 true, up to the 296 that ends them.
void readTextGroups(OdDbDxfFiler* f, MLContent_Text& t) {
  // Group 296 is the normal way out, but the loop also stops at the end of the data section, so a
  // text without its closing group cannot run on past the entity.
  while (!f->atDataSectionEnd()) {
    const int code = f->nextGroupCode();
    switch (code) {
      // Inside a text, 304 is the contents. In the context's own loop the same code opens a leader
      // line, which is why a text's groups have to be used up here, before that loop sees them.
      case 304: f->readStringInto(t.m_contents); break;
      case 11: t.m_normal = f->readVector3d(); break;
      case 340: t.m_textStyleId = f->readObjectId(); break;
      case 12: t.m_location = f->readPoint3d(); break;
      case 13: t.m_direction = f->readVector3d(); break;
      case 42: t.m_rotation = f->readDouble(); break;
      case 43: t.m_width = f->readDouble(); break;
      case 44: t.m_height = f->readDouble(); break;
      case 45: t.m_lineSpacingFactor = f->readDouble(); break;
      case 170: t.m_lineSpacingStyle = f->readInt16(); break;
      case 90: t.m_color = readColor(f); break;
      case 171: t.m_attachment = f->readInt16(); break;
      case 172: t.m_flowDirection = f->readInt16(); break;
      case 91: t.m_backgroundColor = readColor(f); break;
      case 141: t.m_backgroundScale = f->readDouble(); break;
      case 92: t.m_backgroundTransparency = OdUInt32(f->readInt32()); break;
      case 291: t.m_backgroundFill = f->readBool(); break;
      case 292: t.m_backgroundMaskFill = f->readBool(); break;
      case 173: t.m_columnType = f->readInt16(); break;
      case 293: t.m_heightAutomatic = f->readBool(); break;
      case 142: t.m_columnWidth = f->readDouble(); break;
      case 143: t.m_columnGutter = f->readDouble(); break;
      case 294: t.m_columnFlowReversed = f->readBool(); break;
      case 144:
        // DXF gives no count for the heights; each 144 adds one. Once the list holds
        // kMaxListItems, further values are passed over, while the rest of the text is still read.
        if (t.m_columnHeights.length() < odmleader::kMaxListItems) t.m_columnHeights.append(f->readDouble());
        break;
      case 295: t.m_wordBreak = f->readBool(); break;
      // The 296 belongs to the context, whose loop needs its value to learn whether a block
      // follows. Replaying the item hands it back unread.
      case 296: f->replayCurrentItem(); return;
      default: break;
    }
  }
}

// The groups a context takes in its own fields, its block markers included.
bool contextTakes(int code) {
  // Has to agree with the groups that readDxfContext handles in its kFields state and as markers.
  // None of the codes readBlockGroups stores may appear here, though the order of its cases would
  // still take them first.
  static constexpr int kCodes[] = {10,  40,  41,  110, 111, 112, 140, 145, 174, 175, 176,
                                   177, 272, 273, 290, 296, 297, 301, 302, 303, 304, 305};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// The block groups after 296 true, at most 22 of them; a group of no record is passed over. They end
// at a group the context takes, so that a content short of its sixteen transform values keeps what
// follows it.
void readBlockGroups(OdDbDxfFiler* f, MLContent_Block& b) {
  // The limit of 22 is six single groups (14, 15, 16, 46, 93 and 341) plus sixteen values of group
  // 47. Once 22 have been counted no further code is fetched, so the group after a complete block
  // is left for the context.
  int recognised = 0, transform = 0;
  while (!f->atDataSectionEnd() && recognised < 22) {
    const int code = f->nextGroupCode();
    switch (code) {
      case 14: b.m_normal = f->readVector3d(); break;
      case 15: b.m_location = f->readPoint3d(); break;
      case 16: {
        const OdGeVector3d s = f->readVector3d();
        b.m_scale = OdGeScale3d(s.x, s.y, s.z);
        break;
      }
      case 46: b.m_rotation = f->readDouble(); break;
      case 93: b.m_color = readColor(f); break;
      case 341: b.m_blockId = f->readObjectId(); break;
      case 47: {
        const double value = f->readDouble();
        // Values fill the matrix row by row: the seventh, with transform at 6, goes to
        // entry[1][2]. A seventeenth is read and counted but not stored, which keeps the index
        // inside the matrix and still makes the final count differ from 16.
        if (transform < 16) b.m_transform.entry[transform / 4][transform % 4] = value;
        ++transform;
        break;
      }
      default: {
        // The continue goes back to the while loop and skips the increment below, so an unknown
        // group does not use up one of the 22.
        if (!contextTakes(code)) continue;
        f->replayCurrentItem();
        // A transform short of its sixteen values names the record.
        if (transform != 16) f->noteMiscount();
        return;
      }
    }
    ++recognised;
  }
  // Reached by the limit or by the end of the section. For example, six single groups and fifteen
  // values of 47 before the section ends leave transform at 15, and the miscount is noted.
  if (transform != 16) f->noteMiscount();
}

// The groups of the entity's own fields that a block attribute's index, width and text do not share.
bool entityTakes(int code) {
  // Has to agree with the cases of readDxfOwnFields. 44, 177 and 302 are left out because they
  // belong to an attribute; 330 is in, so that a new attribute ends the one before it.
  static constexpr int kCodes[] = {10,  41,  42,  43,  45,  90,  91,  92,  93,  94,  95,  170,
                                   171, 172, 173, 174, 175, 176, 178, 179, 271, 272, 273, 290,
                                   291, 292, 293, 294, 295, 330, 340, 341, 342, 343, 344, 345};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

}  // namespace

// Reads the context as a small state machine, because the same code means different things at
// different depths: group 40 is the overall scale in the context, the landing distance in a root
// and the arrow size in a line. With unwrapped true there are no outer markers, and reading runs
// to the end of the section.
OdResult OdDbMLeaderAnnotContextImpl::readDxfContext(OdDbDxfFiler* f, bool unwrapped) {
  m_hasText = m_hasBlock = false;
  m_roots.clear();
  if (!unwrapped) {
    if (f->atDataSectionEnd()) return eOk;
    const int code = f->nextGroupCode();
    // The opening 300 is consumed whatever its text. A context may also start straight at its
    // first field, group 40, which is put back for the main loop. Any other start is rejected.
    if (code == 300) {
      OdString ignored;
      f->readStringInto(ignored);
    } else if (code == 40) {
      f->replayCurrentItem();
    } else {
      return eInvalidInput;
    }
  }
  // Markers move the state from kFields to kRoot, kLine, kRootAfterLine and kAfterRoot, from where
  // a further LEADER{ starts the next root. Only LEADER{ leads out of kFields, so root is set in
  // all the other states.
  enum { kFields = 1, kRoot, kLine, kRootAfterLine, kAfterRoot } state = kFields;
  MLeaderRoot* root = nullptr;
  MLeaderLine* line = nullptr;
  while (!f->atDataSectionEnd()) {
    const int code = f->nextGroupCode();
    // Block markers first, their texts compared exactly; then the state now current takes the group.
    if (code >= 301 && code <= 305) {
      OdString text;
      f->readStringInto(text);
      const bool closes = text == OD_T("}");
      if (code == 302 && text == OD_T("LEADER{")) {
        state = kRoot;
      } else if (code == 301 && closes && (state == kFields || state == kAfterRoot)) {
        return eOk;
      } else if (state != kFields) {
        if (code == 304 && text == OD_T("LEADER_LINE{")) {
          state = kLine;
        } else if (code == 305 && closes && state == kLine) {
          state = kRootAfterLine;
        } else if (code == 303 && closes && (state == kRootAfterLine || state == kRoot)) {
          // A root without lines is closed too: otherwise every group after it would stay in it.
          state = kAfterRoot;
        }
      }
      if (code == 302 && state == kRoot) {
        if (m_roots.length() >= odmleader::kMaxRoots) throw OdError(eInvalidInput);
        m_roots.append(MLeaderRoot());
        // The pointer is taken after the append, as growing the array may move its elements. The
        // line pointer is dropped at the same time, because it referred to the previous root's
        // lines.
        root = &m_roots[m_roots.length() - 1];
        line = nullptr;
      } else if (code == 304 && state == kLine) {
        if (root->lines.length() >= odmleader::kMaxLines) throw OdError(eInvalidInput);
        root->lines.append(MLeaderLine());
        line = &root->lines[root->lines.length() - 1];
        // Uses the index the root has at this moment, so group 90 has to come before the root's
        // first line. writeDxfContext keeps that order.
        line->rootIndex = root->index;
      }
      continue;
    }
    switch (state) {
      case kFields:
        switch (code) {
          case 40: m_overallScale = f->readDouble(); break;
          case 10: m_contentBasePoint = f->readPoint3d(); break;
          case 41: m_textHeight = f->readDouble(); break;
          case 140: m_arrowSize = f->readDouble(); break;
          case 145: m_landingGap = f->readDouble(); break;
          // Read as unsigned and then narrowed, so a stored 65535 becomes -1. The three cases that
          // follow work alike.
          case 174: m_textLeftAttachment = OdInt16(f->readUInt16()); break;
          case 175: m_textRightAttachment = OdInt16(f->readUInt16()); break;
          case 176: m_textAlignmentType = OdInt16(f->readUInt16()); break;
          case 177: m_attachmentType = OdInt16(f->readUInt16()); break;
          case 272: m_bottomAttachment = f->readInt16(); break;
          case 273: m_topAttachment = f->readInt16(); break;
          case 110: m_planeOrigin = f->readPoint3d(); break;
          case 111: m_planeXAxis = f->readVector3d(); break;
          case 112: m_planeYAxis = f->readVector3d(); break;
          case 297: m_normalReversed = f->readBool(); break;
          case 290:
            // When the flag is true, the text's groups are read here in one go, and this loop
            // resumes at the 296 that was replayed. A false flag leaves the context as it is.
            if (f->readBool()) readTextGroups(f, *static_cast<MLContent_Text*>(setContentKind(kMLeaderMTextContent)));
            break;
          case 296:
            if (f->readBool()) readBlockGroups(f, *static_cast<MLContent_Block*>(setContentKind(kMLeaderBlockContent)));
            break;
          default: break;
        }
        break;
      case kRoot:
        switch (code) {
          case 290: root->connectionPointSet = f->readBool(); break;
          case 291: root->doglegVectorSet = f->readBool(); break;
          case 10: root->connectionPoint = f->readPoint3d(); break;
          case 11: root->direction = f->readVector3d(); break;
          case 90: root->index = OdInt32(f->readUInt32()); break;
          case 40: root->landingDistance = f->readDouble(); break;
          default: break;
        }
        break;
      case kLine:
        switch (code) {
          case 10:
            // Exceeding the vertex limit ends the read with an exception, as do too many roots or
            // lines, so a damaged file cannot grow these lists without bound.
            if (line->vertices.length() >= odmleader::kMaxVertices) throw OdError(eInvalidInput);
            line->vertices.append(f->readPoint3d());
            break;
          case 91: line->lineIndex = OdInt32(f->readUInt32()); break;
          case 170: line->leaderLineType = f->readInt16(); break;
          case 171: line->lineWeight = f->readInt16(); break;
          case 92: line->color = readColor(f); break;
          case 340: line->linetypeId = f->readObjectId(); break;
          case 40: line->arrowSize = f->readDouble(); break;
          case 341: line->arrowId = f->readObjectId(); break;
          case 93: line->overrideFlags = f->readUInt32(); break;
          default: break;
        }
        break;
      case kRootAfterLine:
        // The attachment direction is written after the lines and before the closing 303, so it is
        // taken here and not in kRoot.
        if (code == 271) root->attachmentDirection = f->readInt16();
        break;
      case kAfterRoot:
        // The writer puts 272 and 273 after the last root. A context without roots never leaves
        // kFields, which is why that state accepts the two groups as well.
        if (code == 272) m_bottomAttachment = f->readInt16();
        if (code == 273) m_topAttachment = f->readInt16();
        break;
    }
  }
  // Running out of groups counts as success. This is the regular end for an unwrapped context,
  // which has no closing 301.
  return eOk;
}

// Order matters here despite the group codes. A block's flag 296 has to follow the text directly
// because it ends the text for the reader, and the roots come after all the plain fields because
// their codes repeat those of the context.
void OdDbMLeaderAnnotContextImpl::writeDxfContext(OdDbDxfFiler* f, bool unwrapped) const {
  const int version = f->fileVersion();
  if (!unwrapped) f->writeString(300, OdString(OD_T("CONTEXT_DATA{")));
  f->writeDouble(40, m_overallScale);
  f->writePoint3d(10, m_contentBasePoint);
  f->writeDouble(41, m_textHeight);
  f->writeDouble(140, m_arrowSize);
  f->writeDouble(145, m_landingGap);
  f->writeInt16(174, m_textLeftAttachment);
  f->writeInt16(175, m_textRightAttachment);
  f->writeInt16(176, m_textAlignmentType);
  f->writeInt16(177, m_attachmentType);
  const MLContent_Text* text = m_hasText ? textContent() : nullptr;
  // Both flags, 290 and 296, are written in all cases, even when false. In DWG the block flag is
  // left out when there is text.
  f->writeBool(290, text != nullptr);
  if (text) {
    f->writeString(304, text->m_contents);
    f->writeVector3d(11, text->m_normal);
    f->writeObjectId(340, text->m_textStyleId);
    f->writePoint3d(12, text->m_location);
    f->writeVector3d(13, text->m_direction);
    f->writeDouble(42, text->m_rotation);
    f->writeDouble(43, text->m_width);
    f->writeDouble(44, text->m_height);
    f->writeDouble(45, text->m_lineSpacingFactor);
    f->writeInt16(170, text->m_lineSpacingStyle);
    f->writeInt32(90, OdInt32(rawColor(text->m_color)));
    f->writeInt16(171, text->m_attachment);
    f->writeInt16(172, text->m_flowDirection);
    f->writeInt32(91, OdInt32(rawColor(text->m_backgroundColor)));
    f->writeDouble(141, text->m_backgroundScale);
    f->writeInt32(92, OdInt32(text->m_backgroundTransparency));
    f->writeBool(291, text->m_backgroundFill);
    f->writeBool(292, text->m_backgroundMaskFill);
    f->writeInt16(173, text->m_columnType);
    f->writeBool(293, text->m_heightAutomatic);
    f->writeDouble(142, text->m_columnWidth);
    f->writeDouble(143, text->m_columnGutter);
    f->writeBool(294, text->m_columnFlowReversed);
    for (double h : text->m_columnHeights) f->writeDouble(144, h);
    f->writeBool(295, text->m_wordBreak);
  }
  const MLContent_Block* block = m_hasBlock ? blockContent() : nullptr;
  // Ends the text groups for readTextGroups as well as announcing the block, so it must not be
  // made conditional.
  f->writeBool(296, block != nullptr);
  if (block) {
    f->writeObjectId(341, block->m_blockId);
    f->writeVector3d(14, block->m_normal);
    f->writePoint3d(15, block->m_location);
    f->writeVector3d(16, OdGeVector3d(block->m_scale.sx, block->m_scale.sy, block->m_scale.sz));
    f->writeDouble(46, block->m_rotation);
    f->writeInt32(93, OdInt32(rawColor(block->m_color)));
    // All sixteen values share code 47, so only their order tells them apart. A reader with fewer
    // than sixteen notes a miscount.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) f->writeDouble(47, block->m_transform.entry[r][c]);
  }
  f->writePoint3d(110, m_planeOrigin);
  f->writeVector3d(111, m_planeXAxis);
  f->writeVector3d(112, m_planeYAxis);
  f->writeBool(297, m_normalReversed);
  for (const MLeaderRoot& root : m_roots) {
    f->writeString(302, OdString(OD_T("LEADER{")));
    f->writeBool(290, root.connectionPointSet);
    f->writeBool(291, root.doglegVectorSet);
    f->writePoint3d(10, root.connectionPoint);
    f->writeVector3d(11, root.direction);
    // The index goes before the lines, since readDxfContext copies it into each line as the line
    // opens.
    f->writeUInt32(90, OdUInt32(root.index));
    f->writeDouble(40, root.landingDistance);
    for (const MLeaderLine& line : root.lines) {
      f->writeString(304, OdString(OD_T("LEADER_LINE{")));
      for (const OdGePoint3d& v : line.vertices) f->writePoint3d(10, v);
      f->writeUInt32(91, OdUInt32(line.lineIndex));
      if (version > 27) {
        // From here on, values equal to a default are left out. The reader then keeps what a new
        // MLeaderLine holds, so the constants compared against here have to stay equal to that
        // type's initial values.
        if (line.leaderLineType != 1) f->writeInt16(170, line.leaderLineType);
        if (rawColor(line.color) != 0xC0000000u) f->writeInt32(92, OdInt32(rawColor(line.color)));
        if (!line.linetypeId.isNull()) f->writeObjectId(340, line.linetypeId);
        if (line.lineWeight != -2) f->writeInt16(171, OdInt16(line.lineWeight));
        if (line.arrowSize != 0.0) f->writeDouble(40, line.arrowSize);
        if (!line.arrowId.isNull()) f->writeObjectId(341, line.arrowId);
        if (line.overrideFlags != 0) f->writeUInt32(93, line.overrideFlags);
      }
      f->writeString(305, OdString(OD_T("}")));
    }
    if (version > 27) f->writeInt16(271, root.attachmentDirection);
    f->writeString(303, OdString(OD_T("}")));
  }
  if (version > 27) {
    f->writeInt16(272, m_bottomAttachment);
    f->writeInt16(273, m_topAttachment);
  }
  // The closing marker is written under the same condition as the opening 300, so a context has
  // both or neither.
  if (!unwrapped) f->writeString(301, OdString(OD_T("}")));
}

OdResult OdDbMLeaderImpl::readDxfOwnFields(OdDbDxfFiler* f) {
  // Above version 27 the class version must be the very first group after the subclass marker. The
  // end of the section is tested first, so no code is requested when none is left.
  if (f->fileVersion() > 27) {
    if (f->atDataSectionEnd() || f->nextGroupCode() != 270) return eInvalidInput;
    m_classVersion = f->readInt16();
  }
  // The context's nested blocks are read by its own function, which stops right after the closing
  // 301. The loop below can then give codes their entity meaning: 10 is the base point in there
  // and the block scale out here.
  const OdResult result = m_context.readDxfContext(f, false);
  if (result != eOk) return result;
  // The plane's origin, axes and reversed flag were only stored by readDxfContext. This step
  // follows a successful read, as it does inside readDwgContext.
  m_context.placePlane();
  m_arrowEntries.clear();
  m_blockAttributes.clear();
  while (!f->atDataSectionEnd()) {
    const int code = f->nextGroupCode();
    switch (code) {
      case 10: m_blockScale = f->readScale3d(); break;
      case 41: m_landingLength = f->readDouble(); break;
      case 42: m_arrowSize = f->readDouble(); break;
      case 43: m_blockRotation = f->readDouble(); break;
      case 45: m_scaleFactor = f->readDouble(); break;
      case 90: m_overrideFlags = f->readUInt32(); break;
      case 91: m_leaderLineColor = readColor(f); break;
      case 92: m_textColor = readColor(f); break;
      case 93: m_blockColor = readColor(f); break;
      case 94:
        if (m_arrowEntries.length() >= odmleader::kMaxListItems) throw OdError(eInvalidInput);
        // A 94 opens a new arrow entry and fills its flag; the arrowhead arrives later in a 345.
        m_arrowEntries.append(MLeaderArrowEntry());
        m_arrowEntries[m_arrowEntries.length() - 1].entryFlag = f->readBool();
        break;
      // writeDxfOwnFields writes this 16-bit value as a signed 32-bit one. For -1 the group holds
      // 0xFFFFFFFF; the mask leaves 0xFFFF, and the cast gives -1 again.
      case 95: m_context.m_textRightAttachment = OdInt16(f->readUInt32() & 0xFFFF); break;
      case 170: m_leaderLineType = OdInt16(f->readUInt16()); break;
      case 171: m_leaderLineWeight = f->readInt16(); break;
      case 172: m_contentType = OdInt16(f->readUInt16()); break;
      // Like 95, 175, 272 and 273, this assigns a context member that readDxfContext may already
      // have set. The entity's groups come later, so their values stand.
      case 173: m_context.m_textLeftAttachment = OdInt16(f->readUInt16()); break;
      case 174: m_textAngleType = OdInt16(f->readUInt16()); break;
      case 175: m_context.m_attachmentType = OdInt16(f->readUInt16()); break;
      case 176: m_value176 = OdInt16(f->readUInt16()); break;
      case 178: m_value178 = OdInt16(f->readUInt16()); break;
      case 179: m_value179 = OdInt16(f->readUInt16()); break;
      case 271: m_textAttachmentDirection = f->readInt16(); break;
      case 272: m_context.m_bottomAttachment = f->readInt16(); break;
      case 273: m_context.m_topAttachment = f->readInt16(); break;
      case 290: m_enableLanding = f->readBool(); break;
      case 291: m_enableDogleg = f->readBool(); break;
      case 292: m_enableFrameText = f->readBool(); break;
      case 293: m_enableAnnotationScale = f->readBool(); break;
      case 294: m_textDirectionNegative = f->readBool(); break;
      case 295: m_flag295 = f->readBool(); break;
      case 330: {
        if (m_blockAttributes.length() >= odmleader::kMaxListItems) throw OdError(eInvalidInput);
        MLeaderBlockAttribute attribute;
        attribute.attributeDefinitionId = f->readObjectId();
        // Its index, width and text follow, three groups in all; a group of no record is passed over,
        // and one of the entity's own ends the attribute short, which names the record.
        int counted = 0;
        // Takes index, width and text in whatever order they come. No further code is fetched
        // after the third, so the group behind a full attribute goes to the outer loop.
        while (counted < 3 && !f->atDataSectionEnd()) {
          const int next = f->nextGroupCode();
          if (next == 44) {
            attribute.width = f->readDouble();
          } else if (next == 177) {
            attribute.uiIndex = f->readInt16();
          } else if (next == 302) {
            f->readStringInto(attribute.text);
          } else if (entityTakes(next)) {
            // The group is put back for the outer loop to handle. There is no switch around this
            // break, so it leaves the while loop; an attribute followed directly by another 330
            // thus ends with counted at 0.
            f->replayCurrentItem();
            break;
          } else {
            continue;
          }
          ++counted;
        }
        if (counted < 3) f->noteMiscount();
        // An attribute cut short is still kept, with its definition id and whatever was read; the
        // miscount is only noted.
        m_blockAttributes.append(attribute);
        break;
      }
      case 340: m_styleId = f->readObjectId(); break;
      case 341: m_leaderLinetypeId = f->readObjectId(); break;
      case 342: m_arrowheadId = f->readObjectId(); break;
      case 343: m_textStyleId = f->readObjectId(); break;
      case 344: m_blockContentId = f->readObjectId(); break;
      case 345:
        // Belongs to the entry opened by the latest 94. With no entry yet there is nothing to
        // attach it to, and the group is passed over.
        if (!m_arrowEntries.isEmpty()) m_arrowEntries[m_arrowEntries.length() - 1].arrowheadId = f->readObjectId();
        break;
      default: break;
    }
  }
  return eOk;
}

// The class version and then the context must come first, as readDxfOwnFields expects them there.
// The remaining groups are recognised by code, but 94 with 345, and 330 with its three followers,
// have to stay together.
void OdDbMLeaderImpl::writeDxfOwnFields(OdDbDxfFiler* f) const {
  const int version = f->fileVersion();
  if (version > 27) f->writeInt16(270, m_classVersion);
  m_context.writeDxfContext(f, false);
  f->writeObjectId(340, m_styleId);
  f->writeUInt32(90, m_overrideFlags);
  f->writeInt16(170, m_leaderLineType);
  f->writeInt32(91, OdInt32(rawColor(m_leaderLineColor)));
  f->writeObjectId(341, m_leaderLinetypeId);
  f->writeInt16(171, OdInt16(m_leaderLineWeight));
  f->writeBool(290, m_enableLanding);
  f->writeBool(291, m_enableDogleg);
  f->writeDouble(41, m_landingLength);
  // A null arrowhead is not written, and neither are a zero arrow size or a null block content. On
  // reading, a group left out leaves its member as it was before the call.
  if (!m_arrowheadId.isNull()) f->writeObjectId(342, m_arrowheadId);
  if (m_arrowSize != 0.0) f->writeDouble(42, m_arrowSize);
  f->writeUInt16(172, OdUInt16(m_contentType));
  f->writeObjectId(343, m_textStyleId);
  f->writeInt16(173, m_context.m_textLeftAttachment);
  f->writeInt32(95, m_context.m_textRightAttachment);
  f->writeInt16(174, m_textAngleType);
  f->writeInt16(175, m_context.m_attachmentType);
  f->writeInt32(92, OdInt32(rawColor(m_textColor)));
  f->writeBool(292, m_enableFrameText);
  if (!m_blockContentId.isNull()) f->writeObjectId(344, m_blockContentId);
  f->writeInt32(93, OdInt32(rawColor(m_blockColor)));
  f->writeScale3d(10, m_blockScale);
  f->writeDouble(43, m_blockRotation);
  f->writeInt16(176, m_value176);
  f->writeBool(293, m_enableAnnotationScale);
  // Written whatever the version, whereas the DWG form has this list only up to version 27. The 94
  // goes first because it creates the entry that the 345 fills.
  for (const MLeaderArrowEntry& entry : m_arrowEntries) {
    f->writeBool(94, entry.entryFlag);
    f->writeObjectId(345, entry.arrowheadId);
  }
  for (const MLeaderBlockAttribute& attribute : m_blockAttributes) {
    f->writeObjectId(330, attribute.attributeDefinitionId);
    // 177, 44 and 302 are the three groups the reader counts after each 330, so all three are
    // written even for a zero width or an empty text.
    f->writeInt16(177, attribute.uiIndex);
    f->writeDouble(44, attribute.width);
    f->writeString(302, attribute.text);
  }
  f->writeBool(294, m_textDirectionNegative);
  f->writeInt16(178, m_value178);
  f->writeInt16(179, m_value179);
  f->writeDouble(45, m_scaleFactor);
  if (version > 27) {
    f->writeInt16(271, m_textAttachmentDirection);
    f->writeInt16(272, m_context.m_bottomAttachment);
    f->writeInt16(273, m_context.m_topAttachment);
  }
  if (version > 29) f->writeBool(295, m_flag295);
}

// The base class reads its groups first. If the filer is not at this class's marker afterwards,
// the multileader's fields are left as they are and the result is still eOk.
OdResult OdDbMLeader::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(kMarker))) return eOk;
  return OdDbMLeaderImpl::getImpl(this)->readDxfOwnFields(filer);
}

void OdDbMLeader::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  // The marker separates the base entity's groups from those below, and readDxfFields looks for it
  // before reading any of them.
  filer->writeString(100, OdString(kMarker));
  OdDbMLeaderImpl::getImpl(this)->writeDxfOwnFields(filer);
}
