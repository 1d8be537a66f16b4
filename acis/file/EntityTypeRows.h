#pragma once
// The rows of the record type map: each record type name and the class made for it.

#define ACIS_ENTITY_TYPE_ROWS(X)                                      \
  X("rgb_color-st-attrib", AttribST_attached_rgb_color)               \
  X("color-adesk-attrib", Adesk_attached_color)                       \
  X("truecolor-adesk-attrib", Adesk_attached_truecolor)               \
  X("material-adesk-attrib", Adesk_material)                          \
  X("materialmapper-adesk-attrib", Adesk_MaterialMapper)              \
  X("spline_data-adesk-attrib", Adesk_spline_data)                    \
  X("colour-tsl-attrib", AttribTSL_attached_colour)                   \
  X("attrib", Attrib)                                                 \
  X("body", Body)                                                     \
  X("transform", Transform)                                           \
  X("lump", Lump)                                                     \
  X("shell", Shell)                                                   \
  X("coedge", Coedge)                                                 \
  X("edge", Edge)                                                     \
  X("loop", Loop)                                                     \
  X("face", Face)                                                     \
  X("vertex", Vertex)                                                 \
  X("wire", Wire)                                                     \
  X("point", Point)                                                   \
  X("plane-surface", Plane)                                           \
  X("cone-surface", Cone)                                             \
  X("sphere-surface", Sphere)                                         \
  X("torus-surface", Torus)                                           \
  X("straight-curve", Straight)                                       \
  X("ellipse-curve", Ellipse)                                         \
  X("intcurve-curve", Intcurve)                                       \
  X("spline-surface", Spline)                                         \
  X("pcurve", PCurve)                                                 \
  X("tcoedge-coedge", Tcoedge)                                        \
  X("tedge-edge", Tedge)                                              \
  X("tvertex-vertex", Tvertex)                                        \
  X("asmheader", Attrib_Unknown_AsmHeader)
