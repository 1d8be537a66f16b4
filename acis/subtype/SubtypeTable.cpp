// The name table of the sub-types: the names read and the classes made for them.

#include <new>

#include "acis/intcurve/IntcurSubtypes.h"
#include "acis/parcur/ParCur.h"
#include "acis/spline/SplSur.h"
#include "acis/splsur/NetLoft.h"
#include "acis/splsur/OffsetTaper.h"
#include "acis/splsur/SkinHelix.h"
#include "acis/splsur/TubePipe.h"
#include "acis/subtype/SubtypeObject.h"

namespace ACIS {

namespace {

// Every instantiation has the signature of SubtypeCreator, so its address can stand in a table
// row. The name parameter goes unused because the class is fixed by the template argument; two
// names that share a class therefore yield objects that do not know which name was read. T needs a
// constructor taking a File pointer and must derive from SUBTYPE_OBJECT, whose constructor
// registers the object with a non-null file. By the time the creator returns, the file already
// knows the object.
template <class T>
SUBTYPE_OBJECT* createSubtype(File* file, const char*) {
  // The nothrow form gives null when memory runs out, and the next line turns that into the
  // library's own error; an exception thrown inside the constructor still passes through
  // unchanged. Since a creator does not return null, the SubUnknown fallback in makeSubtypeByName
  // is reached through names that have no row, not through failed allocations.
  SUBTYPE_OBJECT* made = new (std::nothrow) T(file);
  if (!made) raise(ABError::kNotMade);
  return made;
}

// The search runs from the top and stops at the first name equal without regard to case, so
// "PIPESUR" finds the "pipesur" row. No two names here match that way, so the order of the rows
// does not affect the result; a later duplicate would never be reached. Nor would a row named
// "ref", which the reader handles before the search. Several classes have two rows because
// subtypeName may choose its name by version: Pipe_spl_sur writes "pipe_spl_sur" or "pipesur", and
// both must read back. A name without a row is kept as raw tokens by SubUnknown, not parsed.
const SubtypeRow kRows[] = {{"exactcur", &createSubtype<Exact_int_cur>},
                            {"exact_int_cur", &createSubtype<Exact_int_cur>},
                            {"surfintcur", &createSubtype<Int_int_cur>},
                            {"int_int_cur", &createSubtype<Int_int_cur>},
                            {"offsetintcur", &createSubtype<Offset_int_cur>},
                            {"offset_int_cur", &createSubtype<Offset_int_cur>},
                            {"lawintcur", &createSubtype<Law_int_cur>},
                            {"law_int_cur", &createSubtype<Law_int_cur>},
                            {"bldcur", &createSubtype<Blend_int_cur>},
                            {"blend_int_cur", &createSubtype<Blend_int_cur>},
                            {"parcur", &createSubtype<Par_int_cur>},
                            {"par_int_cur", &createSubtype<Par_int_cur>},
                            {"offintcur", &createSubtype<Off_int_cur>},
                            {"off_int_cur", &createSubtype<Off_int_cur>},
                            {"perspsil", &createSubtype<Persp_silh_int_cur>},
                            {"persp_silh_int_cur", &createSubtype<Persp_silh_int_cur>},
                            {"projcur", &createSubtype<Proj_int_cur>},
                            {"proj_int_cur", &createSubtype<Proj_int_cur>},
                            {"surfcur", &createSubtype<Surf_int_cur>},
                            {"surf_int_cur", &createSubtype<Surf_int_cur>},
                            {"Helix_int_cur", &createSubtype<Helix_int_cur>},
                            {"helixintcur", &createSubtype<Helix_int_cur>},
                            {"blndsprngcur", &createSubtype<Spring_int_cur>},
                            {"subsetintcur", &createSubtype<Subset_int_cur>},
                            {"offsurfintcur", &createSubtype<Off_surf_int_cur>},
                            {"parasil", &createSubtype<Para_silh_int_cur>},
                            {"spring_int_cur", &createSubtype<Spring_int_cur>},
                            {"subset_int_cur", &createSubtype<Subset_int_cur>},
                            {"off_surf_int_cur", &createSubtype<Off_surf_int_cur>},
                            {"para_silh_int_cur", &createSubtype<Para_silh_int_cur>},
                            {"helix_spl_line", &createSubtype<Helix_spl_line>},
                            {"cl_loft_spl_sur", &createSubtype<Cl_loft_spl_sur>},
                            {"loft_spl_sur", &createSubtype<Loft_spl_sur>},
                            {"exactsur", &createSubtype<Exact_spl_sur>},
                            {"exact_spl_sur", &createSubtype<Exact_spl_sur>},
                            {"sweepsur", &createSubtype<Sweep_spl_sur>},
                            {"sweep_spl_sur", &createSubtype<Sweep_spl_sur>},
                            {"sweep_sur", &createSubtype<Sweep_sur>},
                            {"rotsur", &createSubtype<Rot_spl_sur>},
                            {"rot_spl_sur", &createSubtype<Rot_spl_sur>},
                            {"sumsur", &createSubtype<Sum_spl_sur>},
                            {"sum_spl_sur", &createSubtype<Sum_spl_sur>},
                            {"cylsur", &createSubtype<Cyl_sur>},
                            {"cyl_spl_sur", &createSubtype<Cyl_sur>},
                            {"VBL_SURF", &createSubtype<Vbl_spl_sur>},
                            {"vertexblendsur", &createSubtype<Vbl_spl_sur>},
                            {"rbblnsur", &createSubtype<Rb_Blend_spl_sur>},
                            {"rb_blend_spl_sur", &createSubtype<Rb_Blend_spl_sur>},
                            {"skin_spl_sur", &createSubtype<Skin_spl_sur>},
                            {"skinsur", &createSubtype<Skin_spl_sur>},
                            {"pipe_spl_sur", &createSubtype<Pipe_spl_sur>},
                            {"pipesur", &createSubtype<Pipe_spl_sur>},
                            {"tapersur", &createSubtype<Under_Taper_spl_sur>},
                            {"orthosur", &createSubtype<Under_Taper_spl_sur>},
                            {"ortho_spl_sur", &createSubtype<Under_Taper_spl_sur>},
                            {"swepttapersur", &createSubtype<Swept_taper_spl_sur>},
                            {"swept_tpr_spl_sur", &createSubtype<Swept_taper_spl_sur>},
                            {"ruledtapersur", &createSubtype<Ruled_taper_spl_sur>},
                            {"ruled_tpr_spl_sur", &createSubtype<Ruled_taper_spl_sur>},
                            {"subsur", &createSubtype<Sub_spl_sur>},
                            {"sub_spl_sur", &createSubtype<Sub_spl_sur>},
                            {"tubesur", &createSubtype<Tube_spl_sur>},
                            {"tube_spl_sur", &createSubtype<Tube_spl_sur>},
                            {"srfsrfblndsur", &createSubtype<Srf_srf_v_bl_spl_sur>},
                            {"srf_srf_v_bl_spl_sur", &createSubtype<Srf_srf_v_bl_spl_sur>},
                            {"varblendsplsur", &createSubtype<Var_blend_spl_sur>},
                            {"var_blend_spl_sur", &createSubtype<Var_blend_spl_sur>},
                            {"offsur", &createSubtype<Off_spl_sur>},
                            {"off_spl_sur", &createSubtype<Off_spl_sur>},
                            {"netsur", &createSubtype<Net_spl_sur>},
                            {"net_spl_sur", &createSubtype<Net_spl_sur>},
                            {"lawsur", &createSubtype<Law_spl_sur>},
                            {"law_spl_sur", &createSubtype<Law_spl_sur>},
                            {"exp_par_cur", &createSubtype<Exp_par_cur>},
                            {"exppc", &createSubtype<Exp_par_cur>},
                            {"imp_par_cur", &createSubtype<Imp_par_cur>},
                            {"imppc", &createSubtype<Imp_par_cur>},
                            {"lawpc", &createSubtype<Law_par_cur>},
                            {"law_par_cur", &createSubtype<Law_par_cur>},
                            {nullptr, nullptr}};

}  // namespace

// Callers get just a pointer and cannot see the number of rows, so they walk until a null name;
// new rows must go before that last one, or they are never found. The table holds only literals
// and function addresses, so it is set up before any code runs and can be searched even from the
// initialisers of other globals. The pointer stays valid for the whole run and must not be
// deleted.
const SubtypeRow* subtypeNameTable() { return kRows; }

}  // namespace ACIS
