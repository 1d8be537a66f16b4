/*
 * Keeps the state common to spline surfaces at one of three approximation levels: a full B-spline
 * surface at 0, a knot summary at 1, and bare parameter ranges otherwise. The level decides which
 * fields the reader and writer handle, and the stream version decides whether the level and the
 * discontinuity lists are present. For evaluation, bsplineSurface() copies the stored surface at
 * level 0 or asks the virtual buildBsplineSurface(), then keeps the result until clear(). The
 * stored approximation may be owned or borrowed, and an ownership flag governs its deletion.
 */
#include "acis/spline/SplSur.h"

#include <cmath>

#include "geometry/math/OdGeBoundedSteps.h"

namespace ACIS {

Spl_sur::Spl_sur(File* file) : SUBTYPE_OBJECT(file), uDiscontinuities(file), vDiscontinuities(file) {}

// A borrowed approximation is left to its owner. The evaluation surface is freed by its
// unique_ptr.
Spl_sur::~Spl_sur() {
  if (m_ownsApproxSurface) delete m_approxSurface;
}

void Spl_sur::clear() {
  // The flag must be tested before it is reset further down, or an owned surface would leak.
  if (m_ownsApproxSurface) delete m_approxSurface;
  m_approxSurface = nullptr;
  m_evaluationSurface.reset();
  approxLevel.setValue(2);
  fitTolerance = 0.0;
  m_ownsApproxSurface = false;
  summary.clear();
  uForm.setValue(0);
  vForm.setValue(0);
  uSingularity.setValue(0);
  vSingularity.setValue(0);
  // Given a tolerance alone, the interval has no bounds, which hasBothBounds() reports as false.
  m_uRange = OdGeParamInterval(1e-12);
  m_vRange = OdGeParamInterval(1e-12);
  uDiscontinuities.clear();
  vDiscontinuities.clear();
  dataVersion = defaultDataVersion();
}

// The caller gets a pointer to an empty surface to fill in, while this object remains its owner.
void Spl_sur::newApproximation(BS3_Surface** surface) {
  if (!surface) raise(ABError::kInconsistent);
  if (m_ownsApproxSurface) delete m_approxSurface;
  m_approxSurface = new BS3_Surface();
  m_ownsApproxSurface = true;
  *surface = m_approxSurface;
  approxLevel.setValue(0);
}

void Spl_sur::setApproximation(BS3_Surface* surface, bool owns) {
  if (!surface) raise(ABError::kInconsistent);
  // Passing the surface already held must not delete it; such a call changes just the ownership
  // flag and the level.
  if (m_ownsApproxSurface && m_approxSurface != surface) delete m_approxSurface;
  m_approxSurface = surface;
  m_ownsApproxSurface = owns;
  approxLevel.setValue(0);
}

AUXStreamIn& Spl_sur::readFrom(AUXStreamIn& in) {
  clear();
  const int32_t v = in.version();
  // Streams before 500 carry no level and are read as holding the full surface.
  if (v >= 500)
    in.readEnum(approxLevel);
  else
    approxLevel.setValue(0);
  switch (approxLevel.value()) {
    case 0: {
      if (!m_approxSurface) {
        m_approxSurface = new BS3_Surface();
        m_ownsApproxSurface = true;
      }
      m_approxSurface->readFrom(in);
      if (v >= 103) in.readDouble(fitTolerance);
      // The surface and this object use different enum types, so the values are carried over as
      // numbers.
      uForm.setValue(m_approxSurface->uClosure.value());
      vForm.setValue(m_approxSurface->vClosure.value());
      uSingularity.setValue(m_approxSurface->uSingularity.value());
      vSingularity.setValue(m_approxSurface->vSingularity.value());
      OdGeKnotSequence uk, vk;
      m_approxSurface->getUKnots(uk);
      m_approxSurface->getVKnots(vk);
      // The summary is filled at level 0 as well, so it agrees with the surface just read.
      summary.setKnots(uk.values(), vk.values());
      m_uRange = m_approxSurface->uParamRange();
      m_vRange = m_approxSurface->vParamRange();
      break;
    }
    // The stored ranges stay unbounded at this level; summaryRanges() derives them from the knots.
    case 1:
      summary.readFrom(in);
      in.readDouble(fitTolerance);
      in.readEnum(uForm);
      in.readEnum(vForm);
      in.readEnum(uSingularity);
      in.readEnum(vSingularity);
      break;
    default:
      in.readInterval(m_uRange);
      in.readInterval(m_vRange);
      in.readEnum(uForm);
      in.readEnum(vForm);
      in.readEnum(uSingularity);
      in.readEnum(vSingularity);
      break;
  }
  if (v >= 300) {
    uDiscontinuities.readFrom(in);
    vDiscontinuities.readFrom(in);
  }
  return in;
}

AUXStreamOut& Spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  // An older stream has no place for the level, so anything but a full surface is refused rather
  // than written in a form the reader would misread.
  if (v >= 500)
    out.writeEnum(approxLevel);
  else if (approxLevel.value() != 0)
    raise(ABError::kInconsistent);
  switch (approxLevel.value()) {
    case 0:
      // Without a surface an empty one is written, so that the fields after it keep their place.
      if (m_approxSurface)
        m_approxSurface->writeTo(out);
      else
        BS3_Surface().writeTo(out);
      if (v >= 103) {
        out.writeDouble(fitTolerance);
        out.newLineIndent();
      }
      break;
    case 1:
      summary.writeTo(out);
      out.newLineIndent();
      out.writeDouble(fitTolerance);
      out.writeEnum(uForm);
      out.writeEnum(vForm);
      out.writeEnum(uSingularity);
      out.writeEnum(vSingularity);
      out.newLineIndent();
      break;
    default:
      out.writeInterval(m_uRange);
      out.writeInterval(m_vRange);
      out.newLineIndent();
      out.writeEnum(uForm);
      out.writeEnum(vForm);
      out.newLineIndent();
      out.writeEnum(uSingularity);
      out.writeEnum(vSingularity);
      out.newLineIndent();
      break;
  }
  if (v >= 300) {
    uDiscontinuities.writeTo(out);
    vDiscontinuities.writeTo(out);
  }
  return out;
}

// The base can merely copy what it holds. Sub-types with a definition of their own override this
// to compute the surface.
bool Spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  if (!m_approxSurface) return false;
  surface = *m_approxSurface;
  return true;
}

ABc_NURBSCurve* Spl_sur::crossSectionAt(const ABc_NURBSCurve&, double) { raise(ABError::kNotImplemented); }

bool Spl_sur::makeApproximationFull() {
  BS3_Surface* made = bsplineSurface();
  if (!made) return false;
  // A copy is needed because the evaluation surface stays with its unique_ptr. The old
  // approximation is deleted after the copy exists, and a failed build returns earlier with
  // nothing changed.
  BS3_Surface* copy = new BS3_Surface(*made);
  if (m_ownsApproxSurface) delete m_approxSurface;
  m_approxSurface = copy;
  m_ownsApproxSurface = true;
  approxLevel.setValue(0);
  return true;
}

namespace {

// Re-parameterises the made surface in one direction onto the summary's range when the two differ
// by whole lengths.
void alignWithSummary(BS3_Surface& surface, const OdGeParamInterval& s, bool inU) {
  // A summary without knots gives an unbounded range, and then there is nothing to align to.
  if (!s.hasBothBounds()) return;
  const OdGeParamInterval b = inU ? surface.uParamRange() : surface.vParamRange();
  if (!b.hasBothBounds()) return;
  const double sl = s.length(), bl = b.length();
  // Leaves the surface alone when the lengths differ, the ranges already agree or the length is
  // not positive. With a made range of 0 to 2, a summary of 6 to 8 lies three lengths away and is
  // taken over; one of 5 to 7 is not a whole number of lengths away and is ignored.
  if (std::fabs(sl - bl) > 1e-10 || std::fabs(s.lowerLimit() - b.lowerLimit()) <= 1e-10 || bl <= 0.0) return;
  double stepped = s.lowerLimit();
  // Bounded stepping: a length far below the distance gives up.
  if (std::fabs(stepped - b.lowerLimit()) / bl > 1e6) return;
  // By whole lengths in a few steps: a length too small to move the value ends there.
  stepped = odgeLowerByPeriods(odgeRaiseByPeriods(stepped, b.lowerLimit(), bl), b.lowerLimit(), bl);
  // Written as a negated comparison so that a NaN also ends here.
  if (!(std::fabs(stepped - b.lowerLimit()) <= 1e-10)) return;
  if (inU)
    surface.setURange(s.lowerLimit(), s.upperLimit());
  else
    surface.setVRange(s.lowerLimit(), s.upperLimit());
}

}  // namespace

BS3_Surface* Spl_sur::bsplineSurface() {
  // The returned pointer belongs to this object, and callers must not delete it.
  if (m_evaluationSurface) return m_evaluationSurface.get();
  if (approxLevel.value() == 0 && m_approxSurface) {
    m_evaluationSurface.reset(new BS3_Surface(*m_approxSurface));
    return m_evaluationSurface.get();
  }
  std::unique_ptr<BS3_Surface> made(new BS3_Surface());
  // A failure is not remembered, so the next call tries to build again.
  if (!buildBsplineSurface(*made)) return nullptr;
  if (approxLevel.value() == 1) {
    OdGeParamInterval su(1e-12), sv(1e-12);
    summary.paramRange(su, true);
    summary.paramRange(sv, false);
    alignWithSummary(*made, su, true);
    alignWithSummary(*made, sv, false);
  }
  m_evaluationSurface = std::move(made);
  return m_evaluationSurface.get();
}

void Spl_sur::writeAsExactSurface(AUXStreamOut& out) {
  // The qualified name matters: sweep sub-types call this from their own writeTo(), and a virtual
  // call would come straight back here without end. Below version 500 the level must already be 0,
  // or the base writer raises.
  Spl_sur::writeTo(out);
  // These two intervals follow the base fields just as in Exact_spl_sur, whose other fields start
  // at versions 21200 and 21500.
  if (out.version() >= 201) {
    BS3_Surface* s = bsplineSurface();
    if (!s) raise(ABError::kInconsistent);
    out.writeInterval(s->uParamRange());
    out.writeInterval(s->vParamRange());
  }
}

void Spl_sur::summaryRanges(OdGeParamInterval& u, OdGeParamInterval& v) const {
  if (approxLevel.value() == 1) {
    summary.paramRange(u, true);
    summary.paramRange(v, false);
  } else {
    // Outside level 1 both ranges come back unbounded, even if the object has stored ranges.
    u = OdGeParamInterval(1e-12);
    v = OdGeParamInterval(1e-12);
  }
}

}  // namespace ACIS
