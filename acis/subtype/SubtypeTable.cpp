// The name table of the sub-types: the names read and the classes made for them.

#include <new>

#include "acis/intcurve/IntcurSubtypes.h"
#include "acis/parcur/ParCur.h"
#include "acis/spline/SplSur.h"
#include "acis/subtype/SubtypeObject.h"

namespace ACIS {

namespace {

template <class T>
SUBTYPE_OBJECT* create(File* file, const char*) {
  SUBTYPE_OBJECT* made = new (std::nothrow) T(file);
  if (!made) raise(1);
  return made;
}

const SubtypeRow kRows[] = {
    {"exactcur", &create<Exact_int_cur>},
    {"exact_int_cur", &create<Exact_int_cur>},
    {"surfintcur", &create<Int_int_cur>},
    {"int_int_cur", &create<Int_int_cur>},
    {"offsetintcur", &create<Offset_int_cur>},
    {"offset_int_cur", &create<Offset_int_cur>},
    {"lawintcur", &create<Law_int_cur>},
    {"law_int_cur", &create<Law_int_cur>},
    {"bldcur", &create<Blend_int_cur>},
    {"blend_int_cur", &create<Blend_int_cur>},
    {"parcur", &create<Par_int_cur>},
    {"par_int_cur", &create<Par_int_cur>},
    {"offintcur", &create<Off_int_cur>},
    {"off_int_cur", &create<Off_int_cur>},
    {"perspsil", &create<Persp_silh_int_cur>},
    {"persp_silh_int_cur", &create<Persp_silh_int_cur>},
    {"projcur", &create<Proj_int_cur>},
    {"proj_int_cur", &create<Proj_int_cur>},
    {"surfcur", &create<Surf_int_cur>},
    {"surf_int_cur", &create<Surf_int_cur>},
    {"Helix_int_cur", &create<Helix_int_cur>},
    {"helixintcur", &create<Helix_int_cur>},
    {"blndsprngcur", &create<Spring_int_cur>},
    {"subsetintcur", &create<Subset_int_cur>},
    {"offsurfintcur", &create<Off_surf_int_cur>},
    {"parasil", &create<Para_silh_int_cur>},
    {"spring_int_cur", &create<Spring_int_cur>},
    {"subset_int_cur", &create<Subset_int_cur>},
    {"off_surf_int_cur", &create<Off_surf_int_cur>},
    {"para_silh_int_cur", &create<Para_silh_int_cur>},
    // SPLINE_SURFACE_ROWS
    {"exp_par_cur", &create<Exp_par_cur>},
    {"exppc", &create<Exp_par_cur>},
    {"imp_par_cur", &create<Imp_par_cur>},
    {"imppc", &create<Imp_par_cur>},
    {"lawpc", &create<Law_par_cur>},
    {"law_par_cur", &create<Law_par_cur>},
    {nullptr, nullptr}};

}  // namespace

const SubtypeRow* subtypeNameTable() { return kRows; }

}  // namespace ACIS
