/*
 * Reads a photometric text file into plain data, turns that data into a web of light intensities
 * around the lamp and draws the web as polylines. Text flows from the stream through a line reader
 * into a value scanner that only moves forward, so values must be asked for in the order the file
 * holds them. The web then mirrors the planes given in the file into a full turn and divides the
 * intensities by their peak, which makes the drawing scale the length of the strongest ray. A read
 * that returns false leaves nothing but the file name in the data. Loading or building comes
 * before drawing, and a web without planes draws nothing.
 */
#include "solid/OdPhotometricWeb.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdStringBuf.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace {

// Lines of the header and of the data are limited as the format limits them.
constexpr int kHeaderLineLimit = 81;
constexpr int kDataLineLimit = 141;
// No web has more angles than this; a forged count must not drive the reader's memory.
constexpr OdInt32 kMaxAngleCount = 100000;

// One file's lines. The buffers are the reader's own, so readers do not share them.
class LineReader {
 public:
  explicit LineReader(OdStreamBuf* stream) : m_stream(stream) {
    m_lines = OdStringBuf::createObject();
    m_lines->attachStream(stream);
  }
  // False means either the end of the stream or a line of `limit` characters or more, and the
  // callers treat both as a failed read. With the limit 81 a header line of 80 characters passes
  // and one of 81 is refused.
  bool next(OdString& line, int limit) {
    if (m_stream->isAtEnd()) return false;
    m_lines->readLine(line);
    return line.getLength() < limit;
  }
  // The buffer is attached again after the stream goes back, so that the next line read is the
  // first one of the stream.
  void rewind() {
    m_stream->rewind();
    m_lines->attachStream(m_stream);
  }

 private:
  OdStreamBuf* m_stream;
  OdStringBufPtr m_lines;
};

bool isBlank(OdChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The format line is compared exactly, so a trailing blank or carriage return would otherwise make
// a known format look unknown.
OdString trimmedRight(const OdString& text) {
  int n = text.getLength();
  while (n > 0 && isBlank(text[n - 1])) --n;
  return text.leading(n);
}

// The narrow form of a line for the number parsers; other characters cannot be part of a number.
std::string narrowLine(const OdString& line) {
  std::string out;
  // A character from 128 up becomes '?', at which strtol and strtod stop, so it ends a number
  // instead of being cut down to some other byte.
  for (int i = 0; i < line.getLength(); ++i) out += line[i] < 128 ? static_cast<char>(line[i]) : '?';
  return out;
}

long leadingInteger(const OdString& line) { return std::strtol(narrowLine(line).c_str(), nullptr, 10); }

// The values of groups and lists: each group or list begins on a fresh data line and may go on
// over the lines after it.
class ValueScanner {
 public:
  explicit ValueScanner(LineReader& lines) : m_lines(lines) {}

  // Whatever is left on the current line is dropped, because a group starts on a line of its own.
  // A blank line here fails the read, while blank lines inside a group are passed over by
  // toValue().
  bool startGroup() {
    if (!nextLine()) return false;
    skipBlanks();
    return m_at < m_line.size();
  }
  // Reads a whole number at the current position, moving to later lines when needed. False means
  // that the lines ran out or that the next text is not a number; the value is then unchanged.
  bool integer(OdInt32& value) {
    if (!toValue()) return false;
    const char* start = m_line.c_str() + m_at;
    char* end = nullptr;
    const long read = std::strtol(start, &end, 10);
    if (end == start) return false;
    // The clamp comes before the narrowing, so a huge number stays huge and is refused by the
    // later count checks instead of wrapping to a small, plausible one.
    value = static_cast<OdInt32>(std::clamp<long>(read, -2147483647L, 2147483647L));
    // Anything glued to the number is dropped with it, so that it is not taken for the next value:
    // "12-34" gives 12, and the scan goes on after "-34".
    m_at = static_cast<std::size_t>(end - m_line.c_str());
    while (m_at < m_line.size() && (isDigit(m_line[m_at]) || m_line[m_at] == '-')) ++m_at;
    return true;
  }
  bool real(float& value) {
    if (!toValue()) return false;
    const char* start = m_line.c_str() + m_at;
    char* end = nullptr;
    const double read = std::strtod(start, &end);
    if (end == start) return false;
    value = static_cast<float>(read);
    // The same rule as for integers, with the point included: "0.5.25" gives 0.5 and ".25" is
    // passed over.
    m_at = static_cast<std::size_t>(end - m_line.c_str());
    while (m_at < m_line.size() && (isDigit(m_line[m_at]) || m_line[m_at] == '.' || m_line[m_at] == '-')) ++m_at;
    return true;
  }
  // Reads exactly `count` values, starting on a fresh line. The count is checked before anything
  // is read, so a bad one costs no memory. A count of 0 still uses up one line, which must not be
  // blank. On failure the values read so far stay in the vector.
  bool list(OdInt32 count, std::vector<float>& values) {
    values.clear();
    if (count < 0 || count > kMaxAngleCount || !startGroup()) return false;
    for (OdInt32 i = 0; i < count; ++i) {
      float v = 0.0f;
      if (!real(v)) return false;
      values.push_back(v);
    }
    return true;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  bool nextLine() {
    OdString line;
    if (!m_lines.next(line, kDataLineLimit)) return false;
    m_line = narrowLine(line);
    m_at = 0;
    return true;
  }
  // A comma counts as a blank, so "1,,2" gives the two values 1 and 2 and no empty one between
  // them.
  void skipBlanks() {
    while (m_at < m_line.size() && (isBlank(static_cast<OdChar>(m_line[m_at])) || m_line[m_at] == ',')) ++m_at;
  }
  // Past the separators, to the next line when this one is used up.
  bool toValue() {
    skipBlanks();
    // A loop and not a single step, since several blank lines may follow each other within a
    // group.
    while (m_at >= m_line.size()) {
      if (!nextLine()) return false;
      skipBlanks();
    }
    return true;
  }

  LineReader& m_lines;
  std::string m_line;
  std::size_t m_at = 0;
};

// Reads the tilt block: one line with the geometry number, one with the pair count, then the
// angles and the factors as two lists of that count. The lines may belong to the main file or to a
// separate tilt file.
bool readTilt(LineReader& lines, PhotometricFileData& data) {
  OdString line;
  if (!lines.next(line, kDataLineLimit)) return false;
  data.lampToLuminaireGeometry = static_cast<OdInt32>(leadingInteger(line));
  if (!lines.next(line, kDataLineLimit)) return false;
  // The clamp keeps bad counts just outside the range that list() accepts: 250000 becomes 100001
  // and -7 becomes -1, and both are refused there.
  data.tiltPairCount = static_cast<OdInt32>(std::clamp<long>(leadingInteger(line), -1, kMaxAngleCount + 1));
  ValueScanner scan(lines);
  return scan.list(data.tiltPairCount, data.tiltAngles) && scan.list(data.tiltPairCount, data.tiltFactors);
}

// Null stands for every ordinary failure: no host, a name the host cannot locate, no system
// services, or an OdError while the stream is created. Callers need only test for null.
OdStreamBufPtr openPhotometricFile(OdDbHostAppServices* host, const OdString& name, OdDbDatabase* database) {
  if (!host) return OdStreamBufPtr();
  const OdString path = host->locateFile(name, database, 11);
  if (path.isEmpty()) return OdStreamBufPtr();
  OdRxSystemServices* services = systemServices();
  if (!services) return OdStreamBufPtr();
  try {
    return services->createFileStream(path, 0x80000000u, 0x40, 3);
  } catch (const OdError&) {
    return OdStreamBufPtr();
  }
}

// Walks the file once from top to bottom: format line, keyword lines, tilt, two groups of numbers,
// angles, then intensities. It may return false with the data half filled; readPhotometricStream()
// cleans up after it.
bool readAll(OdStreamBuf* stream, PhotometricFileData& data, OdDbHostAppServices* host, OdDbDatabase* database) {
  LineReader lines(stream);
  OdString line;
  if (!lines.next(line, kHeaderLineLimit)) return false;
  const OdString first = trimmedRight(line);
  if (first == OdString(OD_T("IESNA:LM-63-1995"))) {
    data.format = 2;
  } else if (first == OdString(OD_T("IESNA91"))) {
    data.format = 1;
  } else {
    // Without a known format line the first line is already content, perhaps even the TILT line,
    // so it has to be read again by the loop below.
    data.format = 0;
    lines.rewind();
  }
  // The TILT line is the only way out with success. A file that ends without one, or that has an
  // overlong line before it, is refused.
  for (;;) {
    if (!lines.next(line, kHeaderLineLimit)) return false;
    if (line.leading(5) == OdString(OD_T("TILT="))) break;
    data.keywordLines.push_back(line);
  }
  // The value starts after the five characters of "TILT=" and ends at the first blank, so
  // "TILT=NONE  " gives "NONE" and compares equal below.
  OdString value = line.substringFrom(5);
  for (int i = 0; i < value.getLength(); ++i)
    if (isBlank(value[i])) {
      value = value.leading(i);
      break;
    }
  data.tiltValue = value;
  if (value == OdString(OD_T("INCLUDE"))) {
    if (!readTilt(lines, data)) return false;
  } else if (value != OdString(OD_T("NONE"))) {
    // Any other value is the name of a file holding the tilt block. It gets its own line reader,
    // so the main one stays on the line after TILT.
    OdStreamBufPtr tilt = openPhotometricFile(host, value, database);
    if (tilt.isNull()) return false;
    LineReader tiltLines(tilt.get());
    if (!readTilt(tiltLines, data)) return false;
  }
  // Created only after the tilt block, as both take their lines from the same reader. The &&
  // chains below rely on left-to-right evaluation: changing their order would put values into the
  // wrong fields.
  ValueScanner scan(lines);
  if (!scan.startGroup() || !scan.integer(data.lampCount) || !scan.real(data.lumensPerLamp) ||
      !scan.real(data.candelaMultiplier) || !scan.integer(data.verticalCount) || !scan.integer(data.horizontalCount) ||
      !scan.integer(data.photometricType) || !scan.integer(data.unitsType) || !scan.real(data.width) ||
      !scan.real(data.length) || !scan.real(data.height))
    return false;
  if (!scan.startGroup() || !scan.real(data.ballastFactor) || !scan.real(data.ballastLampFactor) ||
      !scan.real(data.inputWatts))
    return false;
  // At least one plane and one level are needed. The upper bound is checked by list() when the
  // angles are read, which is before the loop over the planes uses the count.
  if (data.verticalCount < 1 || data.horizontalCount < 1) return false;
  if (!scan.list(data.verticalCount, data.verticalAngles) || !scan.list(data.horizontalCount, data.horizontalAngles))
    return false;
  // One list for each horizontal angle, each beginning on a fresh line and holding one value per
  // vertical angle.
  for (OdInt32 h = 0; h < data.horizontalCount; ++h) {
    std::vector<float> row;
    if (!scan.list(data.verticalCount, row)) return false;
    data.candela.push_back(std::move(row));
  }
  return true;
}

}  // namespace

bool readPhotometricStream(OdStreamBuf* stream, PhotometricFileData& data, OdDbHostAppServices* host,
                           OdDbDatabase* database) {
  // The name is copied first because resetting the data would lose it, and it has to survive both
  // success and failure.
  const OdString name = data.fileName;
  data = PhotometricFileData();
  data.fileName = name;
  if (!stream) return false;
  bool ok = false;
  try {
    ok = readAll(stream, data, host, database);
  } catch (const OdError&) {
    ok = false;
  }
  // Half-read values are thrown away, so a caller never sees counts without the lists that belong
  // to them.
  if (!ok) {
    data = PhotometricFileData();
    data.fileName = name;
  }
  return ok;
}

bool readPhotometricFile(const OdString& fileName, OdDbHostAppServices* host, OdDbDatabase* database,
                         PhotometricFileData& data) {
  data = PhotometricFileData();
  data.fileName = fileName;
  OdStreamBufPtr stream = openPhotometricFile(host, fileName, database);
  if (stream.isNull()) return false;
  return readPhotometricStream(stream.get(), data, host, database);
}

// ---- the web

void PhotometricWeb::clear() {
  m_vertical.clear();
  m_horizontal.clear();
  m_rows.clear();
  m_peak = 0.0;
  m_type = 0;
  m_symmetry = kFull;
  m_flag90 = false;
}

// The web is rebuilt only after a complete read; when the file cannot be read, the web loaded
// before stays as it was.
bool PhotometricWeb::load(const OdString& fileName, OdDbHostAppServices* host, OdDbDatabase* database) {
  PhotometricFileData data;
  if (!readPhotometricFile(fileName, host, database, data)) return false;
  build(data);
  return true;
}

void PhotometricWeb::build(const PhotometricFileData& data) {
  m_type = data.photometricType;
  const std::vector<double> vertical(data.verticalAngles.begin(), data.verticalAngles.end());
  const std::vector<double> horizontal(data.horizontalAngles.begin(), data.horizontalAngles.end());
  std::vector<std::vector<double>> rows;
  for (const std::vector<float>& row : data.candela) rows.emplace_back(row.begin(), row.end());
  expandSymmetry(horizontal, rows, vertical);
}

// Finds the symmetry from the range of the horizontal angles and adds the mirrored planes. The
// code takes the angles to be in ascending order. Angle and row vectors grow together, so index p
// means the same plane in both.
void PhotometricWeb::expandSymmetry(const std::vector<double>& h, const std::vector<std::vector<double>>& given,
                                    const std::vector<double>& vertical) {
  m_vertical.clear();
  m_horizontal.clear();
  m_rows.clear();
  m_flag90 = false;
  // A plane needs both an angle and a row, so surplus entries of the longer list are ignored.
  const std::size_t count = std::min(h.size(), given.size());
  if (count == 0) return;
  const double low = *std::min_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(count));
  const double high = *std::max_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(count));
  // The range decides, with 0.01 degree of tolerance: one plane is rotational, 0 to 90 a quadrant,
  // 0 to 180 bilateral, 0 to 360 full, and 90 to 270 bilateral about the other axis.
  if (count == 1) {
    m_symmetry = kRotational;
  } else if (low <= 0.01) {
    m_symmetry = high > 180.01 ? kFull : (high <= 90.01 ? kQuadrant : kBilateral);
  } else if (low <= 90.01 && high <= 270.01) {
    m_symmetry = kBilateral;
    m_flag90 = true;
  }
  m_vertical = vertical;
  // The peak is taken over all planes together, not for each plane, so the planes keep their
  // proportions: intensities 200 and 800 become 0.25 and 1.
  m_peak = 0.0;
  for (std::size_t i = 0; i < count; ++i)
    for (double c : given[i]) m_peak = std::max(m_peak, c);
  std::vector<std::vector<double>> rows(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(count));
  // An all-dark file stays dark rather than dividing by zero.
  if (m_peak > 0.0)
    for (std::vector<double>& row : rows)
      for (double& c : row) c /= m_peak;

  const int n = static_cast<int>(count);
  // Counts 1 for a plane lying exactly on a mirror axis. Such a plane is its own mirror image and
  // must not be added twice.
  auto is = [](double a, double b) { return a == b ? 1 : 0; };
  std::vector<double>& angle = m_horizontal;
  switch (m_symmetry) {
    case kRotational:
      // The single plane is repeated every 22.5 degrees, from 0 to 337.5, so that the drawing has
      // a round shape to connect.
      for (int k = 0; k < 16; ++k) {
        angle.push_back(22.5 * k);
        m_rows.push_back(rows[0]);
      }
      return;
    case kFull:
      angle.assign(h.begin(), h.begin() + n);
      m_rows = rows;
      return;
    // Two mirrorings, first about 90 and then about 180 degrees. For 0, 45, 90: k is 5 and r is 8;
    // the first loop adds 135 and 180, the second 225, 270 and 315. The size limit r stops the
    // second loop before it would add 360, which is plane 0 again.
    case kQuadrant: {
      const int k = 2 * n - is(h[n - 1], 90.0);
      const int r = 2 * (k - is(h[0], 0.0));
      angle.assign(h.begin(), h.begin() + n);
      m_rows = rows;
      for (int j = n - 1 - is(h[n - 1], 90.0); static_cast<int>(angle.size()) < k && j >= 0; --j) {
        angle.push_back(180.0 - h[j]);
        m_rows.push_back(rows[j]);
      }
      for (int p = k - is(h[0], 0.0) - 1; static_cast<int>(angle.size()) < r && p >= 0; --p) {
        angle.push_back(360.0 - angle[p]);
        // The row pushed is an element of the same vector; std::vector allows this even when it
        // has to reallocate.
        m_rows.push_back(m_rows[p]);
      }
      return;
    }
    case kBilateral:
      if (!m_flag90) {
        // Mirrors about 180 degrees. For 0, 90, 180: r is 6 - 1 - 1 = 4, and the loop adds just
        // 270.
        const int r = 2 * n - is(h[n - 1], 180.0) - is(h[0], 0.0);
        angle.assign(h.begin(), h.begin() + n);
        m_rows = rows;
        for (int j = n - 1 - is(h[n - 1], 180.0); static_cast<int>(angle.size()) < r && j >= 0; --j) {
          angle.push_back(360.0 - h[j]);
          m_rows.push_back(rows[j]);
        }
      } else {
        // The given planes go in the middle and the mirrored ones on both sides. For 90, 135, 180,
        // 225, 270: r is 8, i is 3 and e is 2, so the given planes fill places 2 to 6, places 0
        // and 1 become 0 and 45, and place 7 becomes 315.
        const int first90 = is(h[0], 90.0);
        const int r = 2 * n - first90 - is(h[n - 1], 270.0);
        int i = 0;
        while (i < n && h[i] <= 180.01) ++i;
        const int e = i - first90;
        // Angles that do not fit the layout leave the web without planes, rather than writing past
        // the end of the vectors.
        if (e < 0 || e + n > r) return;
        angle.assign(static_cast<std::size_t>(r), 0.0);
        m_rows.assign(static_cast<std::size_t>(r), std::vector<double>());
        for (int j = 0; j < n; ++j) {
          angle[e + j] = h[j];
          m_rows[e + j] = rows[j];
        }
        // Mirrors about 90 degrees, reading from planes already placed: 180 gives 0 and 135 gives
        // 45.
        for (int at = 0, p = 2 * i - 1 - first90; at < e && p >= 0 && p < r; ++at, --p) {
          angle[at] = 180.0 - angle[p];
          m_rows[at] = m_rows[p];
        }
        // Mirrors about 270 degrees, leaving out a plane exactly on it: 225 gives 540 - 225 = 315.
        for (int at = e + n, p = e + n - 1 - is(h[n - 1], 270.0); at < r && p >= 0; ++at, --p) {
          angle[at] = 540.0 - angle[p];
          m_rows[at] = m_rows[p];
        }
      }
      return;
    default: return;
  }
}

void PhotometricWeb::drawWeb(OdGiGeometry& geometry, double scale, OdUInt32 samples) const {
  if (samples == 0)
    drawStraightWeb(geometry, scale);
  else
    drawSmoothWeb(geometry, scale, samples);
}

// The results are written while the values are still being read, so the two arrays must not
// overlap.
void multiplyBasisVector(const double matrix[4][4], const double values[4], double results[4]) {
  for (int k = 0; k < 4; ++k)
    results[k] =
        matrix[k][0] * values[0] + matrix[k][1] * values[1] + matrix[k][2] * values[2] + matrix[k][3] * values[3];
}

// The curve is drawn towards the controls but need not pass through them: at t = 0 it is (P0 + 4
// P1 + P2) / 6. Controls 0, 6, 12, 18 give 6 at t = 0, 9 at 0.5 and 12 at 1.
double evaluateUniformBSpline(const double controls[4], double t) {
  // The power-basis form of the uniform cubic B-spline: [t^3 t^2 t 1] . M . controls.
  static const double kBasis[4][4] = {{-1.0 / 6, 3.0 / 6, -3.0 / 6, 1.0 / 6},
                                      {3.0 / 6, -6.0 / 6, 3.0 / 6, 0.0},
                                      {-3.0 / 6, 0.0, 3.0 / 6, 0.0},
                                      {1.0 / 6, 4.0 / 6, 1.0 / 6, 0.0}};
  double c[4];
  multiplyBasisVector(kBasis, controls, c);
  return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

namespace {

OdGePoint3d splinePoint(const OdGePoint3d* const controls[4], double t) {
  double x[4], y[4], z[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = controls[i]->x;
    y[i] = controls[i]->y;
    z[i] = controls[i]->z;
  }
  return OdGePoint3d(evaluateUniformBSpline(x, t), evaluateUniformBSpline(y, t), evaluateUniformBSpline(z, t));
}

// The spans over the control sequence (index i of the span takes controls i .. i + 3, given by
// the caller's lookup), `samples` points each, and the end point of the last span.
template <class Control>
void drawSpline(OdGiGeometry& geometry, std::size_t spans, OdUInt32 samples, Control control) {
  std::vector<OdGePoint3d> points;
  points.reserve(spans * samples + 1);
  for (std::size_t i = 0; i < spans; ++i) {
    // Addresses are kept for the whole span, so the lookup must return references to lasting
    // points, not to temporaries.
    const OdGePoint3d* span[4] = {&control(i), &control(i + 1), &control(i + 2), &control(i + 3)};
    for (OdUInt32 s = 0; s < samples; ++s) points.push_back(splinePoint(span, static_cast<double>(s) / samples));
    // The end of one span is the start of the next, so t = 1 is added for the last span alone.
    // Eight spans of 4 samples give 33 points.
    if (i + 1 == spans) points.push_back(splinePoint(span, 1.0));
  }
  if (points.size() < 2) return;
  geometry.drawPolylinePoints(static_cast<OdInt32>(points.size()), points.data(), nullptr, -1);
}

}  // namespace

void PhotometricWeb::drawSmoothWeb(OdGiGeometry& geometry, double scale, OdUInt32 samples) const {
  const std::size_t planes = std::min(m_horizontal.size(), m_rows.size());
  const std::size_t levels = m_vertical.size();
  if (planes == 0 || levels == 0 || samples == 0) return;
  const double toRadians = std::numbers::pi / 180.0;
  // The samples of the straight web, plane by plane.
  std::vector<OdGePoint3d> grid(planes * levels);
  for (std::size_t p = 0; p < planes; ++p)
    for (std::size_t j = 0; j < levels; ++j) {
      const std::vector<double>& row = m_rows[p];
      // A row shorter than the vertical angles counts as dark for the missing levels.
      const double c = (j < row.size() ? row[j] : 0.0) * scale;
      const double v = m_vertical[j] * toRadians;
      const double h = m_horizontal[p] * toRadians;
      // The vertical angle is measured from the z axis: 0 points along +z, and 90 with horizontal
      // angle 0 points along +x.
      grid[p * levels + j] = OdGePoint3d(c * std::sin(v) * std::cos(h), c * std::sin(v) * std::sin(h), c * std::cos(v));
    }
  // Rings close on themselves: the planes wrap around, starting one plane before the first.
  for (std::size_t j = 0; j < levels; ++j)
    drawSpline(geometry, planes, samples,
               [&](std::size_t i) -> const OdGePoint3d& { return grid[((i + planes - 1) % planes) * levels + j]; });
  // Meridians: the first and last samples taken three times.
  for (std::size_t p = 0; p < planes; ++p)
    drawSpline(geometry, levels + 1, samples, [&](std::size_t i) -> const OdGePoint3d& {
      // Repeating an end sample makes the curve start and stop exactly on it. Three levels give
      // the controls 0, 0, 0, 1, 2, 2, 2, which is levels + 1 = 4 spans.
      const std::size_t j = i < 2 ? 0 : std::min(i - 2, levels - 1);
      return grid[p * levels + j];
    });
}

void PhotometricWeb::drawStraightWeb(OdGiGeometry& geometry, double scale) const {
  const std::size_t planes = std::min(m_horizontal.size(), m_rows.size());
  if (planes == 0) return;
  const double toRadians = std::numbers::pi / 180.0;
  auto sample = [&](std::size_t plane, std::size_t j) {
    const std::vector<double>& row = m_rows[plane];
    const double c = j < row.size() ? row[j] : 0.0;
    const double v = m_vertical[j] * toRadians;
    const double hAngle = m_horizontal[plane] * toRadians;
    return OdGePoint3d(c * scale * std::sin(v) * std::cos(hAngle), c * scale * std::sin(v) * std::sin(hAngle),
                       c * scale * std::cos(v));
  };
  auto segment = [&geometry](const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d two[2] = {a, b};
    geometry.drawPolylinePoints(2, two, nullptr, -1);
  };
  for (std::size_t p = 0; p < planes; ++p) {
    // The last plane is joined to the first, which closes the rings without a plane at 360
    // degrees.
    const std::size_t q = p + 1 < planes ? p + 1 : 0;
    for (std::size_t j = 0; j < m_vertical.size(); ++j) {
      const OdGePoint3d a = sample(p, j);
      const OdGePoint3d b = sample(q, j);
      // Level 0 has no level before it, so it gets its ring segment only. Eight planes with three
      // levels give 8 * (3 + 2 * 2) = 56 segments.
      if (j > 0) {
        segment(sample(p, j - 1), a);
        segment(sample(q, j - 1), b);
      }
      segment(a, b);
    }
  }
}
