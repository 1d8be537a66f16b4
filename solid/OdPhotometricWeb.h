#pragma once
// The photometric web of a light: an IES LM-63 file of candela values over vertical and horizontal
// angles, read as given, then turned into intensities normalised to the file's peak over a full
// turn of horizontal planes (by the symmetry the file's angles imply), and drawn as a wire web.

#include <vector>

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbHostAppServices;
class OdGiGeometry;
class OdStreamBuf;

// The file's values as read.
struct PhotometricFileData {
  OdString fileName;
  OdInt32 format = 0;  // 2 "IESNA:LM-63-1995", 1 "IESNA91", 0 no format line
  std::vector<OdString> keywordLines;
  OdInt32 lampCount = 0;
  float lumensPerLamp = 0.0f;
  float candelaMultiplier = 0.0f;
  OdString tiltValue;
  OdInt32 lampToLuminaireGeometry = 0;
  OdInt32 tiltPairCount = 0;
  std::vector<float> tiltAngles, tiltFactors;
  OdInt32 unitsType = 0;
  float width = 0.0f, length = 0.0f, height = 0.0f;
  float ballastFactor = 0.0f, ballastLampFactor = 0.0f, inputWatts = 0.0f;
  OdInt32 photometricType = 0;
  OdInt32 verticalCount = 0, horizontalCount = 0;
  std::vector<float> verticalAngles, horizontalAngles;
  std::vector<std::vector<float>> candela;  // one row of V values per horizontal angle
};

// Finds the file through the host's search, reads it, and keeps nothing on failure. A tilt block
// in a file of its own is found the same way.
bool readPhotometricFile(const OdString& fileName, OdDbHostAppServices* host, OdDbDatabase* database,
                         PhotometricFileData& data);
// The same over an open stream (a tilt file named by it cannot be opened without a host).
bool readPhotometricStream(OdStreamBuf* stream, PhotometricFileData& data, OdDbHostAppServices* host = nullptr,
                           OdDbDatabase* database = nullptr);

// result k = row k of the matrix . values.
void multiplyBasisVector(const double matrix[4][4], const double values[4], double results[4]);
// The point at t (0 to 1) of the uniform cubic B-spline span over four control values.
double evaluateUniformBSpline(const double controls[4], double t);

class PhotometricWeb {
 public:
  enum Symmetry : OdInt32 { kFull = 0, kBilateral = 1, kQuadrant = 2, kRotational = 3 };

  bool load(const OdString& fileName, OdDbHostAppServices* host, OdDbDatabase* database);
  // Builds the web of data read already.
  void build(const PhotometricFileData& data);
  void clear();

  // Normalises the rows to the file's peak and adds the planes the symmetry implies.
  void expandSymmetry(const std::vector<double>& horizontal, const std::vector<std::vector<double>>& rows,
                      const std::vector<double>& vertical);
  // Count 0: the straight web of segments; else the smoothed web with that many points per span.
  void drawWeb(OdGiGeometry& geometry, double scale, OdUInt32 samples) const;
  void drawStraightWeb(OdGiGeometry& geometry, double scale) const;
  // Uniform cubic B-splines whose control points are the web's samples: first one closed ring per
  // vertical angle around the planes, then one meridian per plane from the first vertical angle
  // to the last (its end samples tripled, so that it starts and ends on them). Each curve is one
  // polyline of `samples` points per span and its end point.
  void drawSmoothWeb(OdGiGeometry& geometry, double scale, OdUInt32 samples) const;

  const std::vector<double>& verticalAngles() const { return m_vertical; }
  const std::vector<double>& horizontalAngles() const { return m_horizontal; }
  const std::vector<std::vector<double>>& rows() const { return m_rows; }
  double peak() const { return m_peak; }
  OdInt32 photometricType() const { return m_type; }
  OdInt32 symmetry() const { return m_symmetry; }
  bool bilateral90Flag() const { return m_flag90; }

 private:
  std::vector<double> m_vertical;
  std::vector<double> m_horizontal;
  std::vector<std::vector<double>> m_rows;
  double m_peak = 0.0;
  OdInt32 m_type = 0;
  OdInt32 m_symmetry = kFull;
  bool m_flag90 = false;
};
