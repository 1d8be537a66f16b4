#pragma once
// The program's resources (stands in for the resource section and LoadString, FindResource on
// dialogs, and LoadBitmap): strings, dialog templates and bitmaps by number, registered by the
// program at start in its language.

#include <cstddef>
#include <memory>
#include <string>

class GdiBitmap;

namespace ui {

struct DialogTemplate;

void setStringResource(int id, std::string text);
// LoadString: empty when the string table has no such string.
std::string loadString(int id);
void setDialogResource(int id, DialogTemplate dialog);
// Null when there is no such dialog.
const DialogTemplate* findDialogResource(int id);
void setBitmapResource(int id, std::shared_ptr<GdiBitmap> bitmap);
// LoadBitmap: null when there is no such bitmap.
std::shared_ptr<GdiBitmap> loadBitmap(int id);
// Drops every resource.
void clearResources();

}  // namespace ui
