#pragma once
// The child markers ("%<\_FldIdx n>%") of a text field's code: a host that cuts its text into
// pieces (lines, columns) gives each piece a field of its own that holds only the children its
// part of the code names, numbered from 0; joining pieces again continues the numbering.

#include <vector>

#include "database/nongraphical/OdDbField.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

struct OdFieldCodePart {
  OdString code;
  OdArray<OdDbObjectId> children;
};

// The code with its markers renumbered from 0 in order of first appearance, and the children
// they name in that order. A marker that names no child of the list is numbered after them, so
// that it names none in the part either.
OdFieldCodePart fieldCodePart(const OdString& code, const OdArray<OdDbObjectId>& children);

// The code with every marker's number raised by the offset.
OdString shiftChildMarkers(const OdString& code, unsigned offset);

// The code cut at each paragraph break "\P"; an escaped backslash starts no break.
std::vector<OdString> splitAtParagraphBreaks(const OdString& code);

// The children of a field by index, at most a bounded number of them; one that does not open as
// a field, or that is the field itself, stands as a null id so that the markers keep their
// numbers.
OdArray<OdDbObjectId> childFieldSlots(const OdDbField* field);

// A new field under the name "TEXT" of the host (resident), holding the part's code and its
// children, which it comes to own. The host's own reaction to an attached field is passed over:
// it keeps the text it has.
OdDbFieldPtr attachPartField(OdDbObject* host, const OdFieldCodePart& part, bool textField);
