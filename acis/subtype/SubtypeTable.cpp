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

template <class T>
SUBTYPE_OBJECT* create(File* file, const char*) {
  SUBTYPE_OBJECT* made = new (std::nothrow) T(file);
  if (!made) raise(ABError::kNotMade);
  return made;
}

const SubtypeRow kRows[] = {{"exactcur", &create<Exact_int_cur>},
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
                            {"helix_spl_line", &create<Helix_spl_line>},
                            {"cl_loft_spl_sur", &create<Cl_loft_spl_sur>},
                            {"loft_spl_sur", &create<Loft_spl_sur>},
                            {"exactsur", &create<Exact_spl_sur>},
                            {"exact_spl_sur", &create<Exact_spl_sur>},
                            {"sweepsur", &create<Sweep_spl_sur>},
                            {"sweep_spl_sur", &create<Sweep_spl_sur>},
                            {"sweep_sur", &create<Sweep_sur>},
                            {"rotsur", &create<Rot_spl_sur>},
                            {"rot_spl_sur", &create<Rot_spl_sur>},
                            {"sumsur", &create<Sum_spl_sur>},
                            {"sum_spl_sur", &create<Sum_spl_sur>},
                            {"cylsur", &create<Cyl_sur>},
                            {"cyl_spl_sur", &create<Cyl_sur>},
                            {"VBL_SURF", &create<Vbl_spl_sur>},
                            {"vertexblendsur", &create<Vbl_spl_sur>},
                            {"rbblnsur", &create<Rb_Blend_spl_sur>},
                            {"rb_blend_spl_sur", &create<Rb_Blend_spl_sur>},
                            {"skin_spl_sur", &create<Skin_spl_sur>},
                            {"skinsur", &create<Skin_spl_sur>},
                            {"pipe_spl_sur", &create<Pipe_spl_sur>},
                            {"pipesur", &create<Pipe_spl_sur>},
                            {"tapersur", &create<Under_Taper_spl_sur>},
                            {"orthosur", &create<Under_Taper_spl_sur>},
                            {"ortho_spl_sur", &create<Under_Taper_spl_sur>},
                            {"swepttapersur", &create<Swept_taper_spl_sur>},
                            {"swept_tpr_spl_sur", &create<Swept_taper_spl_sur>},
                            {"ruledtapersur", &create<Ruled_taper_spl_sur>},
                            {"ruled_tpr_spl_sur", &create<Ruled_taper_spl_sur>},
                            {"subsur", &create<Sub_spl_sur>},
                            {"sub_spl_sur", &create<Sub_spl_sur>},
                            {"tubesur", &create<Tube_spl_sur>},
                            {"tube_spl_sur", &create<Tube_spl_sur>},
                            {"srfsrfblndsur", &create<Srf_srf_v_bl_spl_sur>},
                            {"srf_srf_v_bl_spl_sur", &create<Srf_srf_v_bl_spl_sur>},
                            {"varblendsplsur", &create<Var_blend_spl_sur>},
                            {"var_blend_spl_sur", &create<Var_blend_spl_sur>},
                            {"offsur", &create<Off_spl_sur>},
                            {"off_spl_sur", &create<Off_spl_sur>},
                            {"netsur", &create<Net_spl_sur>},
                            {"net_spl_sur", &create<Net_spl_sur>},
                            {"lawsur", &create<Law_spl_sur>},
                            {"law_spl_sur", &create<Law_spl_sur>},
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
