#pragma once
// Generated drawings of many records, for measuring how loading scales with their number. Nothing
// here uses the engine: the drawings are DXF text, written the way a file from outside would be.

#include <cstddef>
#include <string>

namespace drawing_gen {

enum class RecordKind { kLayers, kTextStyles, kBlocks };

// An R12 DXF with `count` records of the kind besides the usual ones. The names are written in
// descending order with mixed case, so every one sorts before those already read.
std::string generateR12Dxf(RecordKind kind, std::size_t count);

// The R2000 DXF text with `count` more entries in its named object dictionary (the first DICTIONARY
// of the OBJECTS section), each naming an empty dictionary of its own appended to the section.
// The handles come from $HANDSEED on, which is raised past them. std::runtime_error when the text
// has no such dictionary or no $HANDSEED.
std::string addDictionaryEntries(const std::string& r2000Dxf, std::size_t count);

// A small R2000 drawing with the sections a load needs, to give addDictionaryEntries a base when
// no drawing file is at hand.
std::string minimalR2000Dxf();

// Valid drawings whose cost grows with one number, to show that a conversion stays bounded.
enum class HeavyKind {
  kMTextParagraphs,  // one MTEXT of `count` paragraphs
  kMTextNesting,  // one MTEXT of `count` nested format groups
  kSplineFitPoints,  // one SPLINE through `count` fit points
  kMInsertGrid,  // one block inserted as a grid of `count` rows and `count` columns
  kBlockFanOut,  // `count` levels of blocks, each inserting the next twice
  kBlockTenfold,  // `count` levels of blocks, each inserting the next ten times
  kBlockReferences,  // `count` references of one block of a line and a circle
  kNestedReferences,  // `count` references of a block that inserts a block of a line and a circle ten times
  kLargeBlockReferences,  // `count` references of one block of `count` lines
  kEqualCircles,  // `count` circles of one size at one place
  kTextGrid,  // `count` single-line TEXTs in a square grid
  kLines,  // `count` lines side by side, each listed in the file
};

// An R12 DXF of the kind (its MTEXT as a later version writes it).
std::string generateHeavyDxf(HeavyKind kind, std::size_t count);

// Drawings of `count` members of one one-to-many relation, to show that loading stays linear in each.
enum class RelationKind {
  kOneBlockReferences,  // INSERTs of one block
  kManyBlockReferences,  // one INSERT of each of `count` blocks
  kGroupMembers,  // lines, all members of one group
  kDimensions,  // linear dimensions, each with its anonymous block that inserts one arrow block
  kTableRecords,  // layers
  kLayerEntities,  // lines of one layer
  kStyleDimensions,  // linear dimensions of one named dimension style
  kDictionaryEntries,  // entries of one dictionary
  kXrecords,  // xrecords, the entries of one dictionary
  kLayouts,  // layouts, each with its paper space and one viewport
  kAttributedInserts,  // INSERTs of one block, each with one attribute
  kReferenceAttributes,  // attributes of one INSERT
  kPolylineVertices,  // vertices of one polyline
};

// An R2000 DXF of the relation.
std::string generateRelationDxf(RelationKind kind, std::size_t count);

// The generated record name of number `i` ("Rec" plus the number, case varying with it).
std::string generatedName(std::size_t i);

}  // namespace drawing_gen
