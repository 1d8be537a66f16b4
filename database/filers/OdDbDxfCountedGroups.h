#pragma once
// The groups of a counted list read by their codes: each read takes the next group when its code is
// the one the list holds there, and otherwise stops the list, the group left for the record's own
// reader and the record counted as one whose stored count disagrees with its groups (the filer's
// nextCountedGroup). Once stopped, reads take nothing and leave their values as they were.

#include "database/filers/OdDbDxfFiler.h"

class OdDbDxfCountedGroups {
 public:
  explicit OdDbDxfCountedGroups(OdDbDxfFiler* filer) : m_filer(filer) {}

  bool stopped() const { return m_stopped; }
  // Reading goes on after the reader found its place again (the next item of the list).
  void goOn() { m_stopped = false; }

  // The next group, current, when it has the code.
  bool group(int code) {
    if (m_stopped) return false;
    m_stopped = !m_filer->nextCountedGroup(code);
    return !m_stopped;
  }
  // The next group when it has the code; otherwise nothing is taken and the list goes on.
  bool optional(int code) {
    if (m_stopped || m_filer->atDataSectionEnd()) return false;
    if (m_filer->nextGroupCode() == code) return true;
    m_filer->replayCurrentItem();
    return false;
  }

  bool point(int code, OdGeFlatPoint& value) { return group(code) && (value = m_filer->readPoint2d(), true); }
  bool point3d(int code, OdGePoint3d& value) { return group(code) && (value = m_filer->readPoint3d(), true); }
  bool vector3d(int code, OdGeVector3d& value) { return group(code) && (value = m_filer->readVector3d(), true); }
  bool real(int code, double& value) { return group(code) && (value = m_filer->readDouble(), true); }
  bool angle(int code, double& value) { return group(code) && (value = m_filer->readAngle(), true); }
  bool int16(int code, OdInt16& value) { return group(code) && (value = m_filer->readInt16(), true); }
  bool int32(int code, OdInt32& value) { return group(code) && (value = m_filer->readInt32(), true); }
  bool id(int code, OdDbObjectId& value) { return group(code) && (value = m_filer->readObjectId(), true); }

 private:
  OdDbDxfFiler* m_filer;
  bool m_stopped = false;
};
