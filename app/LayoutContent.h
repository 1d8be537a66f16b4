#pragma once
// What a layout of a drawing holds to draw, for the conversion's choice of layout and its log line:
// a picture of a layout that draws nothing is blank, and the user is told so.

#include <string>
#include <vector>

#include "runtime/strings/OdString.h"

class OdDbDatabase;

// True when the layout's block holds an entity that is visible and on a layer that is on and
// thawed; the viewports of a paper layout, other than its overall one, count when the model space
// draws. False for a name the drawing lacks.
bool layoutDrawsSomething(OdDbDatabase* database, const OdString& layoutName);

// The drawing's layouts in tab order (the model first).
std::vector<OdString> layoutsInTabOrder(OdDbDatabase* database);

// The names quoted and separated by commas ("Model", "Layout1"), or "none".
std::string quotedLayoutList(const std::vector<OdString>& names);

// The log note of a chosen layout that draws nothing: "the layout "Model" draws nothing; its
// layouts are ...", or of a DWF input, whose drawing holds layouts the file does not, "...; the
// DWF file's pages are ...".
std::string drawsNothingNote(const OdString& layoutName, const std::vector<OdString>& layouts, bool dwfPages = false);

// The failure of a DWF input none of whose pages draws.
std::string dwfDrawsNothingText(const std::vector<OdString>& pages);
