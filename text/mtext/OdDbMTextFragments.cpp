// The walk over the laid-out fragments of an MText, each handed out as a record of its own.

#include "text/entities/OdTextExtents.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

// Only the names of the fonts count: a change of height, slant or width is no font change.
bool sameFonts(const OdGiTextStyle& a, const OdGiTextStyle& b) {
  return a.fontName() == b.fontName() && a.bigFontName() == b.bigFontName() && a.typeface() == b.typeface();
}

}  // namespace

void fragmentToExplodeRecord(const MTextFragment& f, MTextFragmentRecord& record) {
  const OdGiTextStyle& s = f.style;
  record.location = f.location;
  // A tab is handed out as a tab character, whatever text the fragment holds.
  record.text = f.tab ? OdString(u"\t") : f.text;
  const bool shape = s.isShapeFont();
  // The font files are filled in for shape fonts only, and the typeface fields further down for
  // the others only, so a record describes its font in one way.
  record.fontFile = shape ? s.fontName() : OdString();
  record.bigFontFile = shape ? s.bigFontName() : OdString();
  record.extents[0] = f.width;
  // The height is that of the ink, and stays 0 for a tab, an empty text or a text that draws
  // nothing.
  record.extents[1] = 0.0;
  if (!f.tab && !f.text.isEmpty()) {
    const OdTextExtents box = measureTextExtents(s, f.text, true);
    if (box.hasInk) record.extents[1] = box.maxPoint.y - box.minPoint.y;
  }
  record.textHeight = s.textHeight();
  record.widthFactor = s.widthFactor();
  record.obliqueAngle = s.slantAngle();
  record.tracking = s.trackingPercent();
  record.color = f.color;
  record.vertical = s.isVertical();
  record.firstStackPart = f.firstStackPart;
  record.secondStackPart = f.secondStackPart;
  record.underlined = f.hasUnderline;
  record.overlined = f.hasOverline;
  record.strikeThrough = f.hasStrikeThrough;
  const MTextDecorationLines& lines = f.lines();
  record.underline[0] = lines.underlineStart;
  record.underline[1] = lines.underlineEnd;
  record.overline[0] = lines.overlineStart;
  record.overline[1] = lines.overlineEnd;
  record.strike[0] = lines.strikeStart;
  record.strike[1] = lines.strikeEnd;
  record.typeface = OdString();
  record.charset = 0;
  record.bold = record.italic = false;
  if (!shape) {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    s.trueTypeDescriptor(typeface, bold, italic, charset, pitch);
    // Without a typeface in the descriptor the font name is used, so the caller still gets a name.
    record.typeface = typeface.isEmpty() ? s.fontName() : typeface;
    record.charset = charset;
    record.bold = bold;
    record.italic = italic;
  }
  record.lineEnd = f.lineEnd;
  record.paragraphEnd = false;
}

void OdDbMText::enumerateFragments(MTextFragmentCallback callback, void* data, const OdGiContext*) const {
  requireReadable();
  if (!callback) return;
  const OdDbMTextImpl* p = OdDbMTextImpl::getImpl(this);
  // Passing the MText lets a field show its value in place of its contents.
  p->ensureFragments(this);
  // A copy: the callback may change the MText and so drop its cache.
  const OdArray<MTextFragment> fragments = p->m_fragments;
  if (fragments.isEmpty()) return;
  OdGiTextStyle base;
  p->baseStyle(base);
  base.switchFlag02(false);
  base.switchFlag80(false);
  // The first fragment is compared with the MText's own style, as nothing comes before it.
  const OdGiTextStyle* previous = &base;
  for (unsigned i = 0; i < fragments.size(); ++i) {
    const MTextFragment& f = fragments[i];
    MTextFragmentRecord record;
    fragmentToExplodeRecord(f, record);
    // 0 means the same fonts as the fragment before, 1 a return to the MText's own fonts, 2 a
    // change to others. With own font A, the fragments A, B, B, A give 0, 2, 0, 1.
    record.fontChange = sameFonts(f.style, *previous) ? 0 : sameFonts(f.style, base) ? 1 : 2;
    // Points into the local copy, so it stays valid even if the callback empties the cache.
    previous = &f.style;
    // A result of 0 stops the walk. The record is a local variable, so a callback must copy what
    // it wants to keep.
    if (callback(&record, data) == 0) return;
  }
}
