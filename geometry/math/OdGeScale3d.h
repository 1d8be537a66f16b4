#pragma once
// Three scale factors, filed as three doubles; 1.0 each when missing.

struct OdGeScale3d {
  double sx;
  double sy;
  double sz;

  constexpr OdGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  constexpr OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  constexpr bool operator==(const OdGeScale3d& o) const { return sx == o.sx && sy == o.sy && sz == o.sz; }
  constexpr bool operator!=(const OdGeScale3d& o) const { return !(*this == o); }
};
