#include "text/fields/OdFieldChildMarkers.h"

#include <algorithm>
#include <map>

namespace {

const OdChar* const kMarkerStart = OD_T("%<\\_FldIdx ");
constexpr int kMarkerStartLength = 11;
// More digits than this are no marker: the number would not fit.
constexpr int kMostDigits = 9;
// Child lists come from files: no more than this many are looked at.
constexpr int kMostChildren = 100000;

// Calls number(n) for each marker in order and writes the number it answers in its place.
template <class Number>
OdString rewriteMarkers(const OdString& code, Number number) {
  OdString out;
  const int n = code.getLength();
  int from = 0;
  for (int at = code.indexOfTextFrom(kMarkerStart, 0); at >= 0; at = code.indexOfTextFrom(kMarkerStart, at + 1)) {
    const int digits = at + kMarkerStartLength;
    int end = digits;
    OdUInt64 value = 0;
    while (end < n && end - digits < kMostDigits && code.codeUnitAt(end) >= u'0' && code.codeUnitAt(end) <= u'9')
      value = value * 10 + static_cast<OdUInt64>(code.codeUnitAt(end++) - u'0');
    if (end == digits || end + 1 >= n || code.codeUnitAt(end) != u'>' || code.codeUnitAt(end + 1) != u'%') continue;
    out += code.substring(from, digits - from);
    out += OdString().printFormatted(OD_T("%llu"), static_cast<unsigned long long>(number(value)));
    from = end;
  }
  if (from == 0) return code;
  out += code.substringFrom(from);
  return out;
}

}  // namespace

OdFieldCodePart fieldCodePart(const OdString& code, const OdArray<OdDbObjectId>& children) {
  OdFieldCodePart part;
  std::map<OdUInt64, OdUInt64> named, unnamed;
  // First the children named, so that the markers naming none can follow them.
  rewriteMarkers(code, [&](OdUInt64 old) {
    if (old < children.size() && !children[static_cast<unsigned>(old)].isNull() && !named.count(old)) {
      named.emplace(old, part.children.size());
      part.children.append(children[static_cast<unsigned>(old)]);
    }
    return old;
  });
  part.code = rewriteMarkers(code, [&](OdUInt64 old) {
    const auto found = named.find(old);
    if (found != named.end()) return found->second;
    return unnamed.emplace(old, named.size() + unnamed.size()).first->second;
  });
  return part;
}

OdString shiftChildMarkers(const OdString& code, unsigned offset) {
  if (offset == 0) return code;
  return rewriteMarkers(code, [&](OdUInt64 old) { return old + offset; });
}

std::vector<OdString> splitAtParagraphBreaks(const OdString& code) {
  std::vector<OdString> parts;
  const int n = code.getLength();
  int from = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (code.codeUnitAt(i) != u'\\') continue;
    if (code.codeUnitAt(i + 1) == u'P') {
      parts.push_back(code.substring(from, i - from));
      from = i + 2;
    }
    ++i;  // the escaped character, a backslash included, is passed over
  }
  parts.push_back(code.substringFrom(from));
  return parts;
}

OdArray<OdDbObjectId> childFieldSlots(const OdDbField* field) {
  OdArray<OdDbObjectId> children;
  const int count = std::min(field->childCount(), kMostChildren);
  for (int i = 0; i < count; ++i) {
    OdDbFieldPtr child = field->getChild(i, OdDb::kForRead);
    children.append(child.isNull() || child->ownId() == field->ownId() ? OdDbObjectId() : child->ownId());
  }
  return children;
}

OdDbFieldPtr attachPartField(OdDbObject* host, const OdFieldCodePart& part, bool textField) {
  OdArray<OdDbFieldPtr> children;
  for (const OdDbObjectId& id : part.children) {
    OdDbFieldPtr child = OdDbFieldPtr::cast(id.fetchObject(OdDb::kForWrite).get());
    if (!child.isNull()) children.append(child);
  }
  OdDbFieldPtr field = OdDbField::createObject();
  host->OdDbObject::attachField(OdString(OD_T("TEXT")), field.get());
  field->setFieldCode(part.code, OdDbField::kPreserveChildren | (textField ? OdDbField::kTextField : 0),
                      children.isEmpty() ? nullptr : &children);
  return field;
}
