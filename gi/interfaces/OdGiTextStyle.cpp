#include "gi/interfaces/OdGiTextStyle.h"

#include <cmath>
#include <numbers>

OdGiTextStyle::OdGiTextStyle() = default;
OdGiTextStyle::~OdGiTextStyle() = default;

void OdGiTextStyle::assignFrom(const OdGiTextStyle& other) {
  if (this != &other) *this = other;
}

void OdGiTextStyle::assignWidthFactor(double factor) { m_widthFactor = factor > 0.0 ? factor : 1.0; }

void OdGiTextStyle::assignSlantAngle(double angle) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  if (!std::isfinite(angle)) {
    m_slantAngle = 0.0;
    return;
  }
  double reduced = std::fmod(angle, kTwoPi);
  if (reduced < 0.0) reduced += kTwoPi;
  if (reduced >= kTwoPi) reduced = 0.0;
  const double limit = 85.0 * std::numbers::pi / 180.0;
  const double from = 275.0 * std::numbers::pi / 180.0;
  m_slantAngle = (reduced <= limit || reduced >= from) ? reduced : 0.0;
}

void OdGiTextStyle::assignFontName(const OdString& name) {
  m_fontName = name;
  m_state = (m_state | kReloadNeeded) & ~static_cast<OdUInt32>(kFontsLoaded);
}

void OdGiTextStyle::assignBigFontName(const OdString& name) {
  m_bigFontName = name;
  m_state = (m_state | kReloadNeeded) & ~static_cast<OdUInt32>(kFontsLoaded);
}

void OdGiTextStyle::markFontsLoaded(bool loaded) {
  m_state = loaded ? (m_state | kFontsLoaded) : (m_state & ~static_cast<OdUInt32>(kFontsLoaded));
}

void OdGiTextStyle::loadFonts(OdDbDatabase*) {
  if (fontsLoaded()) return;
  // No font service is registered yet: nothing to resolve, but the load counts as done.
  m_state &= ~static_cast<OdUInt32>(kReloadNeeded);
  markFontsLoaded(true);
}
