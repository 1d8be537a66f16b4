// Exploding the multi-line text: its fragments become single-line texts.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

// The rotation of the direction around the normal, from the x axis of the normal's frame.
double angleInFrame(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  // The inverse of the normal's frame turns the world direction into frame coordinates. The angle
  // is in radians, from -pi to pi, and the component along the normal plays no part in it.
  OdGeVector3d v = direction;
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(normal).inverse());
  return std::atan2(v.y, v.x);
}

// Declared ahead because the geometry keeps a pointer to the collector, while the collector holds
// the geometry by value.
class ExplodeMText;

// Takes the text calls; every other primitive goes to the collector's own geometry.
class TextTakingGeometry : public OdStaticRxObject<OdGiWorldGeometry> {
 public:
  explicit TextTakingGeometry(ExplodeMText* owner) : m_owner(owner) {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;

 private:
  // Not owned: the collector contains this object, so the pointer lives as long as it does.
  ExplodeMText* m_owner;
};

class ExplodeMText : public OdGiDrawObjectForExplode {
 public:
  // Only the address of the unfinished collector is passed on here; the geometry stores it and
  // calls nothing through it yet.
  explicit ExplodeMText(const OdDbObjectId& styleId) : m_styleId(styleId), m_geometry(this) {}
  // The text style of the texts made: the one the collector was given.
  virtual OdDbObjectId pieceTextStyle(const OdGiTextStyle&) { return m_styleId; }
  // Drawing code that asks the collector for its geometry gets the member, which is how text calls
  // reach takeText.
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<TextTakingGeometry*>(&m_geometry); }
  // The qualified call goes past the override above. Without it the member would be returned again
  // and drawPolygonPoints would call itself without end.
  OdGiWorldGeometry* collectorGeometry() const { return OdGiDrawObjectForExplode::worldGeometry(); }

  void takeText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                const OdString& chars, bool raw, const OdGiTextStyle& style) {
    OdString text = chars;
    // A fragment of spaces alone ends up empty and makes no entity.
    text.stripTrailingSpaces();
    if (text.isEmpty()) return;
    // Raw characters are to be shown as they are, but a single-line text reads "%%" as the start
    // of a control code. Each pair therefore grows to four signs: "5%%d" becomes "5%%%%d", where
    // "%%%" stands for one percent sign and the "%d" left over is plain text. A lone "%" stays as
    // it is.
    if (raw) {
      OdString doubled;
      for (int i = 0; i < text.getLength(); ++i) {
        doubled += text.codeUnitAt(i);
        if (text.codeUnitAt(i) == u'%' && i + 1 < text.getLength() && text.codeUnitAt(i + 1) == u'%') {
          doubled += OD_T("%%%");
          ++i;
        }
      }
      text = doubled;
    }
    // The codes go in after the doubling, which would otherwise turn them into visible text. With
    // both lines on, the string starts with "%%O%%U".
    if (style.isUnderlined()) text = OdString(OD_T("%%U")) + text;
    if (style.isOverlined()) text = OdString(OD_T("%%O")) + text;
    OdDbTextPtr piece = OdDbText::createObject();
    piece->setStyleId(pieceTextStyle(style));
    piece->setPlaneNormal(normal);
    piece->setBasePoint(position);
    piece->setBaselineAngle(angleInFrame(direction, normal));
    // A height of zero or less is replaced by 1.0.
    piece->setCharHeight(style.textHeight() > 0.0 ? style.textHeight() : 1.0);
    piece->setSlantAngle(textvalue::nearestSlantAngle(style.slantAngle()));
    OdDbTextImpl::getImpl(piece.get())->m_widthFactor = style.widthFactor();
    piece->setFlippedX(style.isBackwards());
    piece->setFlippedY(style.isUpsideDown());
    piece->setPlainString(text);
    addPiece(piece.get());
  }

 private:
  // Null in the derived collector, whose pieceTextStyle does not read it.
  OdDbObjectId m_styleId;
  TextTakingGeometry m_geometry;
};

// Records of the drawing's text style table looked at when a style is sought for a font; the table
// comes from the file.
constexpr int kMaxStylesSearched = 100000;

bool sameFont(const OdDbTextStyleTableRecord* record, const OdGiTextStyle& style) {
  if (record->isShapeFile()) return false;
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  record->fontDescription(typeface, bold, italic, charset, pitch);
  // One typeface is enough to choose this comparison, so a typeface style never matches one that
  // has only font files. Charset and pitch are fetched but do not count.
  if (!style.typeface().isEmpty() || !typeface.isEmpty()) {
    OdString wanted;
    bool wantBold = false, wantItalic = false;
    int wantCharset = 0, wantPitch = 0;
    style.trueTypeDescriptor(wanted, wantBold, wantItalic, wantCharset, wantPitch);
    return typeface.compareWith(wanted) == 0 && bold == wantBold && italic == wantItalic;
  }
  return record->fontFileName().compareIgnoringCase(style.fontName()) == 0 &&
         record->bigFontFileName().compareIgnoringCase(style.bigFontName()) == 0;
}

// The first text style of the drawing with the font of the graphics style; when there is none, a
// new one ("style0", "style1", ... the first name free) with that font.
OdDbObjectId textStyleForFont(OdDbDatabase* database, const OdGiTextStyle& style) {
  if (!database || database->idOfTextStyleTable().isNull()) return OdDbObjectId();
  OdDbObjectPtr object = database->idOfTextStyleTable().fetchObject(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return OdDbObjectId();
  int searched = 0;
  // A matching style beyond the limit is not found, and a new one is made instead.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone() && searched < kMaxStylesSearched;
       it->advance(), ++searched) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::tryCast(it->openCurrent().get());
    if (!record.isNull() && sameFont(record.get(), style)) return it->currentId();
  }
  OdString name;
  // With 3 records looked at, the names style0 to style4 are tried; three records can take at most
  // three of these five.
  for (int n = 0; n <= searched + 1; ++n) {
    name.printFormatted(OD_T("style%d"), n);
    if (!table->containsName(name)) break;
  }
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  record->setRecordName(name);
  // The font is stored in the same form that sameFont compares, so later pieces with this font can
  // find the record.
  if (!style.typeface().isEmpty()) {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    style.trueTypeDescriptor(typeface, bold, italic, charset, pitch);
    record->setFontDescription(typeface, bold, italic, charset, pitch);
  } else {
    record->setFontFileName(style.fontName());
    record->setBigFontFileName(style.bigFontName());
  }
  // The table is opened for reading and raised to writing only when a record has to be added.
  table->upgradeToWrite();
  return table->addRecord(record.get());
}

// The geometry explode: texts take a style of the drawing that has their font.
class ExplodeMTextGeometry : public ExplodeMText {
 public:
  explicit ExplodeMTextGeometry(OdDbDatabase* database) : ExplodeMText(OdDbObjectId()), m_database(database) {}
  OdDbObjectId pieceTextStyle(const OdGiTextStyle& style) override { return textStyleForFont(m_database, style); }

 private:
  OdDbDatabase* m_database;
};

void TextTakingGeometry::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                        const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                        const OdGiTextStyle* style) {
  if (!text) return;
  // A negative length means that the text ends at its terminator; otherwise exactly that many
  // characters are taken.
  const OdString chars = length < 0 ? OdString(text) : OdString(text, length);
  m_owner->takeText(position, normal, direction, chars, raw, style ? *style : OdGiTextStyle());
}

// The background mask of the MText arrives here as a polygon.
void TextTakingGeometry::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  m_owner->collectorGeometry()->drawPolygonPoints(count, points);
}

}  // namespace

OdResult OdDbMText::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // All pieces get the MText's one effective style, even where a fragment is drawn with another
  // font.
  OdStaticRxObject<ExplodeMText> collector(OdDbMTextImpl::getImpl(this)->effectiveStyleId());
  return collector.gatherPieces(this, entities);
}

OdResult OdDbMText::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // Although the method is const, this collector may add text styles to the database. Without a
  // database the pieces get a null style id.
  OdStaticRxObject<ExplodeMTextGeometry> collector(residentDatabase());
  return collector.gatherPieces(this, entities);
}
