/*
 * Turns a multileader into one line of text, so that two leaders can be compared as strings, and
 * builds context roots for tests. describe() writes the leader's own settings and block
 * attributes, then " :: ", then what describeContext() makes of its context: scale and text
 * settings, the content, and the roots with their lines. Both reach the data through the
 * implementation object, so they read the stored fields and not what the public calls answer.
 * addRoot() fills the same root and line fields that describeContext() prints.
 */
#pragma once
// Multileader test helpers: a one-line description of everything a multileader files, and roots
// with their leader lines.

#include <initializer_list>
#include <sstream>
#include <string>

#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace mleadertest {

// Goes by code unit: one below 128 is kept, any other becomes '?'. A degree sign after 45 gives
// "45?", so two texts that differ just in such characters read the same.
inline std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

// Points print in round brackets and vectors in angle ones, so the two can't be mistaken for each
// other in the long line.
inline std::ostream& operator<<(std::ostream& out, const OdGePoint3d& p) {
  return out << "(" << p.x << "," << p.y << "," << p.z << ")";
}
inline std::ostream& operator<<(std::ostream& out, const OdGeVector3d& v) {
  return out << "<" << v.x << "," << v.y << "," << v.z << ">";
}

// Ids are left out: the twins of a drawing give them other handles.
inline std::string describeContext(const OdDbMLeaderAnnotContextImpl& c) {
  // The stream keeps its default of six significant digits: 1234.5678 prints as 1234.57, and a
  // difference below that does not show in the result.
  std::ostringstream out;
  out << "scale " << c.m_overallScale << " base " << c.m_contentBasePoint << " th " << c.m_textHeight << " as "
      << c.m_arrowSize << " gap " << c.m_landingGap << " att " << c.m_textLeftAttachment << "/"
      << c.m_textRightAttachment << "/" << c.m_textAlignmentType << "/" << c.m_attachmentType << " tb "
      << c.m_topAttachment << "/" << c.m_bottomAttachment << " plane " << c.m_planeOrigin << c.m_planeXAxis
      << c.m_planeYAxis << " rev " << c.m_normalReversed << " kind " << c.m_contentKind;
  // A context without text content adds nothing here, so the word "text" in the line also tells
  // which kind of content was found.
  if (const MLContent_Text* t = c.textContent())
    out << " text [" << narrow(t->m_contents) << "] at " << t->m_location << " dir " << t->m_direction << " w "
        << t->m_width << " a " << t->m_attachment << " c " << t->m_color.rawValue() << " cols "
        << t->m_columnHeights.length();
  if (const MLContent_Block* b = c.blockContent())
    out << " block at " << b->m_location << " s " << b->m_scale.sx << " r " << b->m_rotation << " c "
        << b->m_color.rawValue();
  for (const MLeaderRoot& r : c.m_roots) {
    out << " | root " << r.index << " at " << r.connectionPoint << " dir " << r.direction << " land "
        << r.landingDistance << " ad " << r.attachmentDirection << " flags " << r.connectionPointSet
        << r.doglegVectorSet;
    for (const MLeaderLine& l : r.lines) {
      out << " [line " << l.lineIndex << " of " << l.rootIndex << " t " << l.leaderLineType << " c "
          << l.color.rawValue() << " w " << l.lineWeight << " o " << l.overrideFlags << ":";
      for (const OdGePoint3d& v : l.vertices) out << " " << v;
      out << "]";
    }
  }
  return out.str();
}

inline std::string describe(const OdDbMLeader* leader) {
  const OdDbMLeaderImpl* s = OdDbMLeaderImpl::getImpl(leader);
  std::ostringstream out;
  out << "ov " << s->m_overrideFlags << " lt " << s->m_leaderLineType << " lc " << s->m_leaderLineColor.rawValue()
      << " lw " << s->m_leaderLineWeight << " land " << s->m_enableLanding << s->m_enableDogleg << " ll "
      << s->m_landingLength << " as " << s->m_arrowSize << " ct " << s->m_contentType << " ang " << s->m_textAngleType
      << " tc " << s->m_textColor.rawValue() << " frame " << s->m_enableFrameText << " bc "
      << s->m_blockColor.rawValue() << " bs " << s->m_blockScale.sx << " br " << s->m_blockRotation << " anno "
      << s->m_enableAnnotationScale << " neg " << s->m_textDirectionNegative << " sf " << s->m_scaleFactor << " dir "
      << s->m_textAttachmentDirection << " f295 " << s->m_flag295 << " arrows " << s->m_arrowEntries.length()
      << " attrs " << s->m_blockAttributes.length();
  for (const MLeaderBlockAttribute& a : s->m_blockAttributes)
    out << " [" << narrow(a.text) << " " << a.uiIndex << " " << a.width << "]";
  out << " :: " << describeContext(s->m_context);
  return out.str();
}

// A root at the point towards the content, with one leader line through the vertices.
inline void addRoot(OdDbMLeaderAnnotContextImpl& c, const OdGePoint3d& at, const OdGeVector3d& direction,
                    double landing, std::initializer_list<OdGePoint3d> vertices) {
  MLeaderRoot root;
  root.connectionPointSet = root.doglegVectorSet = true;
  root.connectionPoint = at;
  root.direction = direction;
  // Taken before the root is appended: the first root gets 0, the second 1.
  root.index = OdInt32(c.m_roots.length());
  root.landingDistance = landing;
  MLeaderLine line;
  for (const OdGePoint3d& v : vertices) line.vertices.append(v);
  line.rootIndex = root.index;
  line.lineIndex = OdInt32(c.m_roots.length());
  root.lines.append(line);
  c.m_roots.append(root);
}

}  // namespace mleadertest
