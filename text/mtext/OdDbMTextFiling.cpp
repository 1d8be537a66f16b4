// DWG and DXF records of the multi-line text.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fonts/MbcsTextReader.h"
#include "text/fonts/OdTextIterator.h"
#include "text/mtext/MTextCodePages.h"
#include <algorithm>

#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

const OdChar* const kMTextSubclass = OD_T("AcDbMText");
// Serves both as the limit and as the piece size: contents of 249 characters go out as a single
// group 1, contents of 250 take the route through pieces.
constexpr int kDxfPiece = 250;
// The most columns an MText has; a count or heights beyond it in a file are not kept.
constexpr OdInt32 kMaxDxfColumns = 100;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

OdDbMTextImpl* mtextFilingImpl(const OdDbMText* mtext) { return OdDbMTextImpl::getImpl(mtext); }

// Counts one error found and one fixed on each call, so callers use it only where they replace the
// direction themselves. Without an audit the repair still happens, silently.
void reportXDirection(OdDbAuditInfo* audit, const OdDbObject* owner, const OdChar* fix) {
  if (!audit) return;
  audit->reportObjectError(owner, OdString(OD_T("X-axis direction")), OdString(OD_T("Invalid")), OdString(fix));
  audit->countFoundErrors(1);
  audit->countFixedErrors(1);
}

// The entity's own database wins; the filer's target stands in while the entity has none. The
// result can be null, so callers test it.
OdDbDatabase* databaseOf(const OdDbMTextImpl* p, const OdDbFiler* filer) {
  return p->m_pDatabase ? p->m_pDatabase : filer->targetDatabase();
}

}  // namespace

void OdDbMTextImpl::assignXDirectionAudited(const OdGeVector3d& read, OdDbAuditInfo* audit, const OdDbObject* owner) {
  constexpr double t = 1e-10;
  // Stored first, so the early return below leaves the direction exactly as it was read.
  xDirection = read;
  const double squared = read.x * read.x + read.y * read.y + read.z * read.z;
  const double length = std::sqrt(squared);
  // Within 1e-10 of unit length the vector is kept untouched and nothing is reported, so rounding
  // in a file does not count as an error.
  if (std::fabs(squared - 1.0) <= t * t || std::fabs(length - 1.0) <= t) return;
  // A direction that is no number, or too long to measure, counts as none.
  if (!(length >= t * t) || !std::isfinite(length)) {
    // The negated comparison above also catches NaN, which fails every ordered test. Components of
    // 1e200 overflow the square to infinity and end here too, as does any length below 1e-20.
    xDirection = OdGeVector3d(1.0, 0.0, 0.0);
    reportXDirection(audit, owner, OD_T("1.0 0.0 0.0"));
    return;
  }
  // For example (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
  xDirection = read / length;
  reportXDirection(audit, owner, OD_T("Normalized"));
}

namespace {

// Shared by the DWG and DXF readers, so a normal gets the same treatment and the same audit from
// either format.
OdGeVector3d loadedNormal(const OdGeVector3d& read, const OdDbFiler* filer, const OdDbMText* owner) {
  OdGeVector3d result;
  normalizeLoadedVector(result, read, filerAuditInfo(filer), owner->ownId());
  return result;
}

// A height of 0 from a file becomes the drawing's text size, reported for file filers.
void repairHeight(OdDbMTextImpl* p, const OdDbFiler* filer, const OdDbMText* owner, bool report) {
  // Only an exact zero counts as missing; other heights stay as read.
  if (p->textHeight != 0.0) return;
  OdDbDatabase* db = databaseOf(p, filer);
  // Without any database the height becomes 0.2.
  const double size = db ? db->getTEXTSIZE() : 0.2;
  OdDbAuditInfo* audit = filerAuditInfo(filer);
  if (report && audit) {
    OdString value, fix;
    value.printFormatted(OD_T("Height (%g)"), p->textHeight);
    fix.printFormatted(OD_T("Set to %g"), size);
    audit->reportObjectError(owner, value, OdString(OD_T("Not >0")), fix);
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  }
  // Assigned after the report, because the message prints the height as it was read.
  p->textHeight = size;
}

// Gives null both for a null object and for one that is not a symbol table record, so callers need
// a single test.
OdDbSymbolTableRecord* recordOf(const OdDbObjectPtr& object) {
  return dynamic_cast<OdDbSymbolTableRecord*>(object.get());
}

// A name that is found sets the style id. One that is not found leaves the id alone, so the
// effective style stays in force, and the audit entry names that style as the replacement. Without
// a database there is nothing to search and the id is also left alone.
void resolveMTextStyleName(OdDbMTextImpl* p, OdDbDxfFiler* filer, const OdDbMText* owner, const OdString& name) {
  OdDbDatabase* db = databaseOf(p, filer);
  if (!db) return;
  const OdDbObjectId id = textStyleIdByName(db, name);
  if (!id.isNull()) {
    p->m_styleId = id;
    return;
  }
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    OdString value, fallback;
    value.printFormatted(OD_T("TextStyle (%ls)"), name.c_str());
    const OdDbObjectId current = p->effectiveStyleId();
    if (!current.isNull()) {
      const OdDbObjectPtr held = current.fetchObject(OdDb::kForRead);  // open while its name is read
      if (OdDbSymbolTableRecord* record = recordOf(held)) fallback = record->recordName();
    }
    audit->reportObjectError(owner, value, OdString(OD_T("Invalid")), fallback);
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  }
}

OdString mtextStyleName(const OdDbObjectId& id) {
  if (id.isNull()) return OdString();
  const OdDbObjectPtr held = id.fetchObject(OdDb::kForRead);  // open while its name is read
  OdDbSymbolTableRecord* record = recordOf(held);
  return record ? record->recordName() : OdString();
}

// The first half of a UTF-16 surrogate pair; the second half must follow it directly.
bool isHighSurrogate(OdChar c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// DWG.

OdResult OdDbMText::readDwgFields(OdDbDwgFiler* filer) {
  // The entity's fields come first in the record. If reading them fails, the MText's own data and
  // its cache are still untouched.
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  requireWritable();
  // The cached fragments were laid out from the old values, so they go before new ones are read.
  mtextFilingImpl(this)->dropCache();
  mtextFilingImpl(this)->readDwgMTextFields(filer, this);
  return eOk;
}

void OdDbMText::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  mtextFilingImpl(this)->writeDwgMTextFields(filer);
}

// DWG data carries no tags, so this must read the same fields, in the same order and under the
// same version tests, as writeDwgMTextFields writes them. A field that is skipped for a version
// keeps the value it had.
void OdDbMTextImpl::readDwgMTextFields(OdDbDwgFiler* filer, OdDbMText* owner) {
  const int version = filer->fileVersion();
  location = filer->readPoint3d();
  OdGeVector3d read;
  readNormalizedExtrusion(filer, read);
  normal = loadedNormal(read, filer, owner);
  assignXDirectionAudited(filer->readVector3d(), filerAuditInfo(filer), owner);
  referenceWidth = filer->readDouble();
  if (version > 25) definedHeight = filer->readDouble();
  textHeight = filer->readDouble();
  attachment = static_cast<OdUInt8>(filer->readInt16());
  flowDirection = static_cast<OdUInt8>(filer->readInt16());
  measuredHeight = filer->readDouble();
  measuredWidth = filer->readDouble();
  contents = filer->readString();
  m_styleId = filer->readHardPointerRef();
  // An MText without a database takes the one its style belongs to, so that the height repair
  // below can find the drawing's text size.
  if (!m_pDatabase && !m_styleId.isNull()) m_pDatabase = m_styleId.databasePtr();
  if (version > 21) {
    lineSpacingStyle = filer->readInt16();
    lineSpacingFactor = filer->readDouble();
    // The value is not used, but it has to be consumed to keep the reading position; the writer
    // puts false here.
    filer->readBool();
  }
  if (version > 23) {
    OdUInt32 flags = 0;
    readDwgInt32Into(flags, filer);
    m_background.flags = static_cast<OdUInt8>(flags);
    // Only a filled background is followed by scale, colour and transparency: flags 1 or 3 have
    // them, flags 2 does not.
    if (flags & MTextBackground::kFilled) {
      m_background.borderScale = filer->readDouble();
      m_background.fillColor.readDwg(filer);
      readDwgInt32Into(m_background.transparency, filer);
    }
  }
  const bool file = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  // Copies and undo records keep a height of 0 as it is; only data from a file is repaired here.
  if (file && textHeight == 0.0) repairHeight(this, filer, owner, true);
  // A file record ends here for this class. The column data that follows is present only for the
  // other filers, and the writer returns at the same place.
  if (file) return;
  if (!filer->readBool()) {
    // Type 0 alone marks the text as having no columns; the other column values are left standing.
    m_columns.type = 0;
    return;
  }
  m_columns.type = filer->readInt16();
  m_columns.autoHeight = filer->readBool();
  m_columns.count = filer->readInt32();
  m_columns.flowReversed = filer->readBool();
  m_columns.width = filer->readDouble();
  m_columns.gutter = filer->readDouble();
  // With automatic heights the writer stores no list, so reading on would take data that belongs
  // to something else.
  if (m_columns.autoHeight) return;
  // The count goes through the check before it is used to size the array.
  const OdInt16 n = static_cast<OdInt16>(filed::checkDwgItemCount(filer, filer->readInt16(), 2));
  m_columns.heights.resize(static_cast<unsigned>(n));
  for (OdInt16 i = 0; i < n; ++i) m_columns.heights[static_cast<unsigned>(i)] = filer->readDouble();
}

// Any change to the fields, their order or their version tests must be made in readDwgMTextFields
// as well.
void OdDbMTextImpl::writeDwgMTextFields(OdDbDwgFiler* filer) const {
  const int version = filer->fileVersion();
  filer->writePoint3d(location);
  writeNormalizedExtrusion(filer, normal);
  filer->writeVector3d(xDirection);
  filer->writeDouble(referenceWidth);
  if (version > 25) filer->writeDouble(definedHeight);
  filer->writeDouble(textHeight);
  filer->writeInt16(attachment);
  filer->writeInt16(flowDirection);
  filer->writeDouble(measuredHeight);
  filer->writeDouble(measuredWidth);
  // Older files hold each font's characters in that font's code page. Only file filers: nothing
  // reads a copy or an undo record back through the file's decoding.
  const bool olderFile = version <= 26 && filer->kindOfFiler() == OdDbFiler::kFileFiler;
  // Both conditions matter: version 26 or below, and a file filer. In every other case the
  // contents are written as they are held.
  filer->writeString(olderFile ? OdString(encodeMTextForCodePages(contents, m_pDatabase, effectiveStyleId()))
                               : contents);
  // Writes the style in effect, not the stored id, so a null id goes out as the first text style
  // of the database.
  filer->writeHardPointerRef(effectiveStyleId());
  if (version > 21) {
    filer->writeInt16(lineSpacingStyle);
    filer->writeDouble(lineSpacingFactor);
    // Placeholder that the reader reads and discards.
    filer->writeBool(false);
  }
  if (version > 23) {
    writeDwgInt32From(m_background.flags, filer);
    if (m_background.flags & MTextBackground::kFilled) {
      filer->writeDouble(m_background.borderScale);
      m_background.fillColor.writeDwg(filer);
      writeDwgInt32From(m_background.transparency, filer);
    }
  }
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) return;
  const bool hasColumns = m_columns.type != 0;
  filer->writeBool(hasColumns);
  if (!hasColumns) return;
  filer->writeInt16(static_cast<OdInt16>(m_columns.type));
  filer->writeBool(m_columns.autoHeight);
  filer->writeInt32(m_columns.count);
  filer->writeBool(m_columns.flowReversed);
  filer->writeDouble(m_columns.width);
  filer->writeDouble(m_columns.gutter);
  if (m_columns.autoHeight) return;
  // The count is filed as a signed 16-bit number, so at most 32767 heights are written. The loop
  // uses the same limit, which keeps count and values in step.
  const unsigned n = std::min<unsigned>(m_columns.heights.size(), 0x7FFF);
  filer->writeInt16(static_cast<OdInt16>(n));
  for (unsigned i = 0; i < n; ++i) filer->writeDouble(m_columns.heights[i]);
}

// ---------------------------------------------------------------------------------------------
// DXF.

OdResult OdDbMText::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the MText marker the data stays as it was, and the result is still eOk.
  if (!filer->isAtSubclassMarker(OdLiteralString(kMTextSubclass))) return eOk;
  requireWritable();
  mtextFilingImpl(this)->dropCache();
  mtextFilingImpl(this)->readDxfMTextFields(filer, this);
  return eOk;
}

void OdDbMText::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  // The reader looks for this marker before it takes any MText group.
  filer->writeString(100, OdString(kMTextSubclass));
  mtextFilingImpl(this)->writeDxfMTextFields(filer);
}

void OdDbMTextImpl::readDxfMTextFields(OdDbDxfFiler* filer, OdDbMText* owner) {
  // Contents start empty, so data without any group 1 or 3 yields an empty text and not the
  // previous one. Other members keep their values when their group is absent.
  contents.clearText();
  // The pieces are gathered with amortised growth and made one string at the end: appended to the
  // string one by one, a long text would be copied whole for each piece.
  std::u16string text;
  // Group 50 is the rotation until the column groups begin (75), a column height after it.
  bool inColumns = false;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Tested ahead of the switch, since there the same code would be taken as the rotation.
    if (inColumns && code == 50) {
      // The filers read group 50 as an angle in degrees: the height is the value as written.
      const double height = filer->readAngle() / kRadiansPerDegree;
      // Heights past the hundredth are still read, which moves the filer on, and are then dropped.
      if (m_columns.heights.size() < static_cast<unsigned>(kMaxDxfColumns)) m_columns.heights.append(height);
      continue;
    }
    switch (code) {
      case 1:
      case 3: {
        // Groups 1 and 3 are handled alike: pieces are joined in the order they arrive, whichever
        // code they carry.
        const OdString piece = filer->readString();
        // As long as a string may be.
        if (text.size() + static_cast<std::size_t>(piece.getLength()) > static_cast<std::size_t>(INT_MAX / 2 - 1))
          throw OdError(eOutOfMemory);
        text.append(piece.c_str(), static_cast<std::size_t>(piece.getLength()));
        break;
      }
      case 7: resolveMTextStyleName(this, filer, owner, filer->readString()); break;
      case 10: location = filer->readPoint3d(); break;
      case 40: textHeight = filer->readDouble(); break;
      case 41: referenceWidth = filer->readDouble(); break;
      case 42: measuredWidth = filer->readDouble(); break;
      case 43: measuredHeight = filer->readDouble(); break;
      case 44: lineSpacingFactor = filer->readDouble(); break;
      case 45: m_background.borderScale = filer->readDouble(); break;
      case 46: definedHeight = filer->readDouble(); break;
      case 11: assignXDirectionAudited(filer->readVector3d(), filerAuditInfo(filer), owner); break;
      case 50: {
        // The angle is measured in the plane of the normal held at this moment, so a group 210
        // must come before it to count; the writer keeps that order. With the default normal, 90
        // degrees gives (0, 1, 0). Groups 11 and 50 both set the direction, and the later one
        // wins.
        const double a = filer->readAngle();
        OdGeVector3d v(std::cos(a), std::sin(a), 0.0);
        v.transformBy(OdGeMatrix3d::normalFrameToWorld(normal));
        xDirection = v;
        break;
      }
      case 63:
        // The group code has already been taken by this loop, so the item is put back for the
        // colour to read it itself.
        filer->replayCurrentItem();
        m_background.fillColor.readDxfGroup(filer, 1);
        break;
      // Only the low byte is kept, so 257 is stored as 1.
      case 71: attachment = static_cast<OdUInt8>(filer->readInt16() & 0xFF); break;
      case 72: {
        const OdInt16 flow = filer->readInt16();
        // 0 and anything above 5 are stored as 5: a 6 becomes 5, while a 3 stays 3.
        flowDirection = static_cast<OdUInt8>((flow == 0 || flow > 5) ? 5 : flow);
        break;
      }
      case 73: lineSpacingStyle = filer->readInt16(); break;
      case 90: m_background.flags = static_cast<OdUInt8>(filer->readUInt32()); break;
      case 441: m_background.transparency = static_cast<OdUInt32>(filer->readInt32()); break;
      case 210: normal = loadedNormal(filer->readVector3d(), filer, owner); break;
      case 75:
        m_columns.type = filer->readInt16();
        // Starts a fresh list, so heights from an earlier state or an earlier group 75 are not
        // mixed with the ones that follow.
        m_columns.heights.clear();
        inColumns = true;
        break;
      // A count of 250 is stored as 100 and one of -3 as 0. The zero is raised to 1 only where the
      // columns are laid out.
      case 76: m_columns.count = std::clamp<OdInt32>(filer->readInt16(), 0, kMaxDxfColumns); break;
      case 78: m_columns.flowReversed = filer->readInt16() != 0; break;
      case 79: m_columns.autoHeight = filer->readInt16() != 0; break;
      case 48: m_columns.width = filer->readDouble(); break;
      case 49: m_columns.gutter = filer->readDouble(); break;
      // Codes that mean nothing special to the MText go on to the general group reader.
      default: readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  if (!text.empty()) contents = OdString(text.data(), static_cast<int>(text.size()));
  // Runs after the loop because group 40 may come at any point or not at all. Every kind of DXF
  // filer gets the repair, but only a file filer has it reported.
  repairHeight(this, filer, owner, filer->kindOfFiler() == OdDbFiler::kFileFiler);
}

void OdDbMTextImpl::writeDxfContents(OdDbDxfFiler* filer, int version) const {
  // Code page 0 stands for an MText without a database. The page is handed to both of the readers
  // that cut the text into pieces.
  const int drawing = m_pDatabase ? static_cast<int>(m_pDatabase->getDWGCODEPAGE()) : 0;
  const bool older = version <= 26;
  const OdAnsiString encoded =
      older ? encodeMTextForCodePages(contents, m_pDatabase, effectiveStyleId()) : OdAnsiString();
  if (contents.getLength() < kDxfPiece) {
    filer->writeString(1, older ? OdString(encoded) : contents);
    return;
  }
  // Long contents go in pieces that never split a character or an escape: 3 for each piece with a
  // successor, 1 for the last.
  std::vector<OdString> pieces;
  if (older) {
    MbcsTextReader reader;
    // For older versions the encoded text is what gets cut, so the pieces are counted in its bytes
    // and not in the characters of the contents.
    reader.start(encoded, drawing);
    OdAnsiString piece;
    while (reader.takeLeadingBytes(kDxfPiece, piece) != 0) pieces.push_back(OdString(piece));
  } else {
    OdTextIterator it(contents.c_str(), contents.getLength(), false, drawing, nullptr, nullptr);
    OdString piece;
    while (it.takeLeadingText(kDxfPiece, piece) != 0) {
      // A pair of surrogates stays in one piece: a lone half cannot be written to a file of UTF-8.
      if (!pieces.empty() && isHighSurrogate(pieces.back().codeUnitAt(pieces.back().getLength() - 1))) {
        // The first unit of the new piece moves back to complete the pair, so the earlier piece
        // grows by one unit.
        pieces.back() += OdString(piece.substring(0, 1));
        piece = piece.substringFrom(1);
        // The piece held nothing but that second half, so no empty group is written for it.
        if (piece.isEmpty()) continue;
      }
      pieces.push_back(piece);
    }
  }
  // Three pieces go out with codes 3, 3 and 1; a single piece gets code 1.
  for (std::size_t i = 0; i < pieces.size(); ++i) filer->writeString(i + 1 < pieces.size() ? 3 : 1, pieces[i]);
  // Keeps a group 1 in the output even when the cutting yields no piece.
  if (pieces.empty()) filer->writeString(1, OdString());
}

void OdDbMTextImpl::writeDxfMTextFields(OdDbDxfFiler* filer) const {
  const int version = filer->fileVersion();
  const bool bag = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  const bool all = filer->writesDefaultValues();
  filer->writePoint3d(10, location);
  // Negative heights are below the limit too and go out as 0, which readDxfMTextFields then
  // replaces with the drawing's text size.
  filer->writeDouble(40, textHeight < 1e-16 ? 0.0 : textHeight);
  filer->writeDouble(41, referenceWidth);
  if (version > 25) filer->writeDouble(46, definedHeight);
  filer->writeInt16(71, attachment);
  filer->writeInt16(72, flowDirection);
  writeDxfContents(filer, version);
  const OdDbObjectId style = effectiveStyleId();
  // The name can be left out for the first text style, because a null style id is resolved to that
  // same style.
  if (all || style != firstTextStyleId(m_pDatabase)) filer->writeString(7, mtextStyleName(style));
  const bool defaultNormal = normal == OdGeVector3d(0.0, 0.0, 1.0);
  // The comparison is exact, so a normal that is off by the least amount is written. Leaving it
  // out is possible because a new MText starts with this same value; the x direction below follows
  // the same rule.
  if (bag || all || !defaultNormal) filer->writeVector3d(210, normal);
  const bool defaultX = xDirection == OdGeVector3d(1.0, 0.0, 0.0);
  if (bag || all || !defaultX) filer->writeVector3d(11, xDirection);
  if (bag) {
    // Makes sure a layout is in the cache before the measured sizes are written.
    ensureFragments();
    filer->writeDouble(42, measuredWidth);
    filer->writeDouble(43, measuredHeight);
    // The reader turns this angle back into the x direction, and it needs the normal for that, so
    // it has to stay after group 210.
    filer->writeAngle(50, rotationInPlane());
  }
  if (version > 21) {
    filer->writeInt16(73, lineSpacingStyle);
    filer->writeDouble(44, lineSpacingFactor);
  }
  if (version > 23 && m_background.flags != 0) {
    filer->writeUInt32(90, m_background.flags);
    // Flags of exactly 2 write group 90 alone. Flags 1 or 3 add the fill colour, the border scale
    // and the transparency.
    if (m_background.flags != MTextBackground::kDrawingBackground) {
      m_background.fillColor.writeDxfGroups(filer, 1);
      filer->writeDouble(45, m_background.borderScale);
      filer->writeInt32(441, static_cast<OdInt32>(m_background.transparency));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Audit.

void OdDbMText::auditObject(OdDbAuditInfo* auditInfo) {
  // The entity's own audit runs even when no audit info is given; the checks of the MText need
  // one.
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDbMTextImpl* p = mtextFilingImpl(this);
  // Values are changed only when the audit is fixing and the object is open for writing. Otherwise
  // the checks only report.
  const bool fix = auditInfo->isFixing() && isOpenForWrite();
  int errors = 0;
  // Errors are counted here and handed to the audit info as one total at the end.
  const auto report = [&](const OdString& value, const OdString& validation, const OdString& fixText) {
    auditInfo->reportObjectError(this, value, validation, fixText);
    ++errors;
  };
  OdString value, validation, fixText;
  if (p->lineSpacingStyle != 1 && p->lineSpacingStyle != 2) {
    value.printFormatted(OD_T("Line spacing style (%d)"), int(p->lineSpacingStyle));
    validation.printFormatted(OD_T("Not %d or %d"), 1, 2);
    fixText.printFormatted(OD_T("Set to %d"), 1);
    report(value, validation, fixText);
    if (fix) p->lineSpacingStyle = 1;
  }
  // An attachment of 10 is reported and, when fixing, becomes 1, the top left.
  if (p->attachment == 0 || p->attachment > 9) {
    value.printFormatted(OD_T("Attachment point (%d)"), int(p->attachment));
    validation.printFormatted(OD_T("Not %d..%d"), 1, 9);
    fixText.printFormatted(OD_T("Set to %d"), 1);
    report(value, validation, fixText);
    if (fix) p->attachment = 1;
  }
  if (p->flowDirection == 0 || p->flowDirection > 5) {
    value.printFormatted(OD_T("Drawing direction (%d)"), int(p->flowDirection));
    validation.printFormatted(OD_T("Not %d..%d"), 1, 5);
    fixText.printFormatted(OD_T("Set to %d"), 1);
    report(value, validation, fixText);
    if (fix) p->flowDirection = 1;
  }
  const OdDbObjectId styleId = p->effectiveStyleId();
  // Held in a variable so that the record stays open while its type and its shape flag are looked
  // at.
  const OdDbObjectPtr styleObject = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
  const auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(styleObject.get());
  // A record that is missing, of another type or meant for a shape file cannot serve as the style
  // of a text.
  if (!style || style->isShapeFile()) {
    value.printFormatted(OD_T("TextStyle (%ls)"), describeObjectId(styleId).c_str());
    report(value, OdString(OD_T("Invalid")), OdString(OD_T("Set to Default")));
    if (fix) {
      // The replacement style comes from the database, so without one the repair ends in an
      // exception.
      if (!p->m_pDatabase) throw OdError(eNoDatabase);
      p->m_styleId = p->m_pDatabase->firstTextStyleId();
    }
  }
  if (!extensionDictionaryId().isNull()) {
    const OdString name(OD_T("ACAD_MTEXT_RT"));
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(extensionDictionaryId().fetchObject(OdDb::kForRead).get());
    const OdDbObjectPtr entry = dictionary.isNull() ? OdDbObjectPtr() : dictionary->openEntry(name);
    // No entry under this name is fine, and so is an xrecord; an object of any other type is
    // reported.
    if (!entry.isNull() && OdDbXrecordPtr::cast(entry.get()).isNull()) {
      value.printFormatted(OD_T("Extension dictionary entry \"%ls\" %ls"), name.c_str(),
                           describeObject(entry.get()).c_str());
      report(value, OdString(OD_T("Invalid")), OdString(OD_T("Removed")));
      if (fix) {
        // The dictionary was opened for reading above, and taking an entry out needs it open for
        // writing.
        dictionary = OdDbDictionaryPtr::cast(extensionDictionaryId().fetchObject(OdDb::kForWrite).get());
        if (!dictionary.isNull()) {
          // The object is looked up by name, so it has to be erased before the name is removed.
          if (OdDbObjectPtr erased = dictionary->openEntry(name, OdDb::kForWrite)) erased->setErasedState(true);
          dictionary->removeName(name);
        }
        // Lets go of the dictionary before the next call may remove it for being empty.
        dictionary = OdDbDictionaryPtr();
        dropEmptyExtensionDictionary();
      }
    }
  }
  // The repaired values may affect the layout, so fragments made from the old ones must go.
  if (fix) p->dropCache();
  auditInfo->countFoundErrors(errors);
  if (auditInfo->isFixing()) auditInfo->countFixedErrors(errors);
}
