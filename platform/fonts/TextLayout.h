#pragma once
// One line of right-to-left and joining scripts laid out for drawing (stands in for the layout
// that GetCharacterPlacementW gives with GCP_REORDER, GCP_GLYPHSHAPE and GCP_LIGATE): the
// bidirectional algorithm on a left-to-right line, with mirrored characters in right-to-left
// runs, and Arabic letters in their joined presentation forms (lam with alef as one). Through
// ICU's common library, opened the first time a line needs it, as the font libraries are.

#include <cstddef>
#include <string>
#include <vector>

namespace textlayout {

// Whether a unit belongs to a script that lays out as a whole: Hebrew, Arabic, Syriac, Thaana,
// N'Ko and the other right-to-left blocks of the first plane, their presentation forms, and the
// surrogates (a pair may be of such a script).
bool needsLayout(char16_t unit);

// The units of the line in their order along it, and for each of them the index of the text
// unit it comes from; with shaping, Arabic letters take their joined forms and a lam-alef pair
// becomes one unit. False, with nothing written, when the layout library is not installed or
// refuses the text.
bool layOutLine(const char16_t* text, std::size_t count, bool shape, std::u16string& visual,
                std::vector<std::size_t>& source);

}  // namespace textlayout
