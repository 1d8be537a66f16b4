// The fragment cache of the multi-line text and its drawing through the text calls of the
// graphics interface.

#include "database/core/OdDbDatabase.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

void OdDbMTextImpl::ensureFragments() const {
  if (m_laidOut) return;
  OdGiTextStyle style;
  baseStyle(style);
  OdMTextRendererData params = *this;
  OdArray<MTextFragment> fragments;
  layoutMTextPlain(m_pDatabase, params, style, fragments);
  OdDbMTextImpl* self = const_cast<OdDbMTextImpl*>(this);
  self->measuredWidth = params.measuredWidth;
  self->measuredHeight = params.measuredHeight;
  self->columnIndex = params.columnIndex;
  self->firstLineAscent = params.firstLineAscent;
  self->lastLineDescent = params.lastLineDescent;
  m_fragments = fragments;
  m_laidOut = true;
}

bool OdDbMText::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdDbMTextImpl* p = OdDbMTextImpl::getImpl(this);
  p->ensureFragments();
  OdGiGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  for (unsigned i = 0; i < p->m_fragments.size(); ++i) {
    const MTextFragment& f = p->m_fragments[i];
    if (f.text.isEmpty()) continue;
    geometry->drawTextStyled(f.location, p->normal, p->xDirection, f.text.c_str(), f.text.getLength(), false, &f.style);
  }
  return true;
}
