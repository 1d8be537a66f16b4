// The texts of the primitive solids: complete models in which the builder fills the numbers named
// in braces ("{-x}" is the negated value).

#include "acis/build/PrimitiveTemplates.h"

namespace ACIS {

// A sphere of radius {r} about the origin: one face without loops.
const char* const kSphereTemplate = R"(700 6 1 0
20 Halvern ACIS Builder 12 ACIS 7.00 NT 24 Wed May 05 14:46:44 2004
1 9.9999999999999995e-007 1e-010
body $-1 -1 $-1 $1 $-1 $-1 #
lump $-1 -1 $-1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
face $4 -1 $-1 $-1 $-1 $2 $-1 $5 forward single #
color-adesk-attrib $-1 -1 $-1 $-1 $3 256 #
sphere-surface $-1 -1 $-1 0 0 0 {r} 1 0 0 0 0 1 forward_v I I I I #
)";

// A box of half lengths {x}, {y}, {z} about the origin: 6 faces, 12 edges, 8 vertices.
const char* const kBoxTemplate = R"(700 103 1 0
20 Halvern ACIS Builder 12 ACIS 7.00 NT 24 Wed May 05 14:46:44 2004
1 9.9999999999999995e-007 1e-010
body $-1 -1 $-1 $1 $-1 $-1 #
lump $-1 -1 $-1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #
color-adesk-attrib $-1 -1 $-1 $-1 $3 256 #
face $8 -1 $-1 $9 $10 $2 $-1 $11 reversed single #
loop $-1 -1 $-1 $-1 $12 $3 #
plane-surface $-1 -1 $-1 0 0 {z} 0 0 1 1 0 0 forward_v I I I I #
color-adesk-attrib $-1 -1 $-1 $-1 $5 256 #
face $13 -1 $-1 $14 $15 $2 $-1 $16 reversed single #
loop $-1 -1 $-1 $-1 $17 $5 #
plane-surface $-1 -1 $-1 0 0 {-z} 0 0 1 1 0 0 forward_v I I I I #
coedge $-1 -1 $-1 $18 $19 $20 $21 forward $6 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $9 256 #
face $22 -1 $-1 $23 $24 $2 $-1 $25 reversed single #
loop $-1 -1 $-1 $-1 $26 $9 #
plane-surface $-1 -1 $-1 0 {-y} 0 0 1 0 0 0 1 forward_v I I I I #
coedge $-1 -1 $-1 $27 $28 $29 $30 forward $10 $-1 #
coedge $-1 -1 $-1 $31 $12 $32 $33 forward $6 $-1 #
coedge $-1 -1 $-1 $12 $31 $34 $35 forward $6 $-1 #
coedge $-1 -1 $-1 $36 $37 $12 $21 reversed $38 $-1 #
edge $39 -1 $-1 $40 {-y} $41 {y} $20 $42 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $14 256 #
face $43 -1 $-1 $44 $45 $2 $-1 $46 reversed single #
loop $-1 -1 $-1 $-1 $47 $14 #
plane-surface $-1 -1 $-1 {-x} 0 0 1 0 0 0 0 -1 forward_v I I I I #
coedge $-1 -1 $-1 $48 $34 $49 $50 forward $15 $-1 #
coedge $-1 -1 $-1 $51 $17 $48 $52 forward $10 $-1 #
coedge $-1 -1 $-1 $17 $51 $53 $54 forward $10 $-1 #
coedge $-1 -1 $-1 $37 $36 $17 $30 reversed $38 $-1 #
edge $55 -1 $-1 $56 {-y} $57 {y} $29 $58 forward @7 unknown #
coedge $-1 -1 $-1 $19 $18 $59 $60 forward $6 $-1 #
coedge $-1 -1 $-1 $61 $62 $18 $33 reversed $45 $-1 #
edge $63 -1 $-1 $41 {-x} $64 {x} $32 $65 forward @7 unknown #
coedge $-1 -1 $-1 $26 $66 $19 $35 reversed $15 $-1 #
edge $67 -1 $-1 $68 {-x} $40 {x} $34 $69 forward @7 unknown #
coedge $-1 -1 $-1 $29 $20 $66 $70 forward $38 $-1 #
coedge $-1 -1 $-1 $20 $29 $61 $71 reversed $38 $-1 #
loop $-1 -1 $-1 $-1 $36 $44 #
color-adesk-attrib $-1 -1 $-1 $-1 $21 256 #
vertex $-1 -1 $-1 $21 $72 #
vertex $-1 -1 $-1 $21 $73 #
straight-curve $-1 -1 $-1 {x} 0 {z} 0 1 0 I I #
color-adesk-attrib $-1 -1 $-1 $-1 $23 256 #
face $74 -1 $-1 $-1 $38 $2 $-1 $75 reversed single #
loop $-1 -1 $-1 $-1 $61 $23 #
plane-surface $-1 -1 $-1 0 {y} 0 0 -1 0 0 0 -1 forward_v I I I I #
coedge $-1 -1 $-1 $76 $59 $62 $77 forward $24 $-1 #
coedge $-1 -1 $-1 $66 $26 $27 $52 reversed $15 $-1 #
coedge $-1 -1 $-1 $59 $76 $26 $50 reversed $24 $-1 #
edge $78 -1 $-1 $68 {-z} $79 {z} $49 $80 forward @7 unknown #
coedge $-1 -1 $-1 $28 $27 $76 $81 forward $10 $-1 #
edge $82 -1 $-1 $57 {-x} $79 {x} $48 $83 forward @7 unknown #
coedge $-1 -1 $-1 $62 $61 $28 $54 reversed $45 $-1 #
edge $84 -1 $-1 $85 {-x} $56 {x} $53 $86 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $30 256 #
vertex $-1 -1 $-1 $30 $87 #
vertex $-1 -1 $-1 $70 $88 #
straight-curve $-1 -1 $-1 {x} 0 {-z} 0 -1 0 I I #
coedge $-1 -1 $-1 $47 $49 $31 $60 reversed $24 $-1 #
edge $89 -1 $-1 $64 {-y} $68 {y} $59 $90 forward @7 unknown #
coedge $-1 -1 $-1 $53 $32 $37 $71 forward $45 $-1 #
coedge $-1 -1 $-1 $32 $53 $47 $77 reversed $45 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $33 256 #
vertex $-1 -1 $-1 $33 $91 #
straight-curve $-1 -1 $-1 0 {y} {z} -1 0 0 I I #
coedge $-1 -1 $-1 $34 $48 $36 $70 reversed $15 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $35 256 #
vertex $-1 -1 $-1 $60 $92 #
straight-curve $-1 -1 $-1 0 {-y} {z} 1 0 0 I I #
edge $93 -1 $-1 $40 {-z} $57 {z} $36 $94 forward @7 unknown #
edge $95 -1 $-1 $41 {-z} $56 {z} $37 $96 forward @7 unknown #
point $-1 -1 $-1 {x} {-y} {z} #
point $-1 -1 $-1 {x} {y} {z} #
color-adesk-attrib $-1 -1 $-1 $-1 $44 256 #
plane-surface $-1 -1 $-1 {x} 0 0 -1 0 0 0 0 1 forward_v I I I I #
coedge $-1 -1 $-1 $49 $47 $51 $81 reversed $24 $-1 #
edge $97 -1 $-1 $64 {-z} $85 {z} $62 $98 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $50 256 #
vertex $-1 -1 $-1 $81 $99 #
straight-curve $-1 -1 $-1 {-x} {-y} 0 0 0 -1 I I #
edge $100 -1 $-1 $79 {-y} $85 {y} $76 $101 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $52 256 #
straight-curve $-1 -1 $-1 0 {-y} {-z} -1 0 0 I I #
color-adesk-attrib $-1 -1 $-1 $-1 $54 256 #
vertex $-1 -1 $-1 $54 $102 #
straight-curve $-1 -1 $-1 0 {y} {-z} 1 0 0 I I #
point $-1 -1 $-1 {x} {y} {-z} #
point $-1 -1 $-1 {x} {-y} {-z} #
color-adesk-attrib $-1 -1 $-1 $-1 $60 256 #
straight-curve $-1 -1 $-1 {-x} 0 {z} 0 -1 0 I I #
point $-1 -1 $-1 {-x} {y} {z} #
point $-1 -1 $-1 {-x} {-y} {z} #
color-adesk-attrib $-1 -1 $-1 $-1 $70 256 #
straight-curve $-1 -1 $-1 {x} {-y} 0 0 0 -1 I I #
color-adesk-attrib $-1 -1 $-1 $-1 $71 256 #
straight-curve $-1 -1 $-1 {x} {y} 0 0 0 -1 I I #
color-adesk-attrib $-1 -1 $-1 $-1 $77 256 #
straight-curve $-1 -1 $-1 {-x} {y} 0 0 0 -1 I I #
point $-1 -1 $-1 {-x} {-y} {-z} #
color-adesk-attrib $-1 -1 $-1 $-1 $81 256 #
straight-curve $-1 -1 $-1 {-x} 0 {-z} 0 1 0 I I #
point $-1 -1 $-1 {-x} {y} {-z} #
)";

// The box of half lengths {x}, {y}, {z} cut by the plane through the edges x = {x}, z = -{z} and x = -{x}, z = {z}: 5
// faces, 9 edges, 6 vertices.
const char* const kWedgeTemplate = R"(700 80 1 0
20 Halvern ACIS Builder 12 ACIS 7.00 NT 24 Mon May 17 12:27:31 2004
1 9.9999999999999995e-007 1e-010
body $-1 -1 $-1 $1 $-1 $-1 #
lump $-1 -1 $-1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #
color-adesk-attrib $-1 -1 $-1 $-1 $3 256 #
face $8 -1 $-1 $9 $10 $2 $-1 $11 forward single #
loop $-1 -1 $-1 $-1 $12 $3 #
plane-surface $-1 -1 $-1 {x} {-y} {-z} {nx} 0 {nz} {nz} 0 {-nx} forward_v I I I I #
color-adesk-attrib $-1 -1 $-1 $-1 $5 256 #
face $13 -1 $-1 $14 $15 $2 $-1 $16 forward single #
loop $-1 -1 $-1 $-1 $17 $5 #
plane-surface $-1 -1 $-1 {-x} {-y} {z} -1 0 0 0 0 1 forward_v I I I I #
coedge $-1 -1 $-1 $18 $19 $20 $21 forward $6 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $9 256 #
face $22 -1 $-1 $23 $24 $2 $-1 $25 reversed single #
loop $-1 -1 $-1 $-1 $26 $9 #
plane-surface $-1 -1 $-1 {-x} {-y} {-z} 0 0 -1 -1 0 0 forward_v I I I I #
coedge $-1 -1 $-1 $27 $28 $29 $30 forward $10 $-1 #
coedge $-1 -1 $-1 $31 $12 $28 $32 reversed $6 $-1 #
coedge $-1 -1 $-1 $12 $31 $33 $34 forward $6 $-1 #
coedge $-1 -1 $-1 $35 $29 $12 $21 reversed $24 $-1 #
edge $36 -1 $-1 $37 0 $38 {s} $12 $39 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $14 256 #
face $40 -1 $-1 $-1 $41 $2 $-1 $42 forward single #
loop $-1 -1 $-1 $-1 $20 $14 #
plane-surface $-1 -1 $-1 0 {y} 0 0 -1 0 0 0 -1 forward_v I I I I #
coedge $-1 -1 $-1 $33 $43 $35 $44 forward $15 $-1 #
coedge $-1 -1 $-1 $45 $17 $43 $46 reversed $10 $-1 #
coedge $-1 -1 $-1 $17 $45 $18 $32 forward $10 $-1 #
coedge $-1 -1 $-1 $20 $35 $17 $30 reversed $24 $-1 #
edge $47 -1 $-1 $38 0 $48 {c} $17 $49 forward @7 unknown #
coedge $-1 -1 $-1 $19 $18 $50 $51 reversed $6 $-1 #
edge $52 -1 $-1 $53 0 $38 {b} $28 $54 forward @7 unknown #
coedge $-1 -1 $-1 $55 $26 $19 $34 reversed $15 $-1 #
edge $56 -1 $-1 $57 0 $37 {b} $19 $58 forward @7 unknown #
coedge $-1 -1 $-1 $29 $20 $26 $44 reversed $24 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $21 256 #
vertex $-1 -1 $-1 $34 $59 #
vertex $-1 -1 $-1 $32 $60 #
straight-curve $-1 -1 $-1 {x} {y} {-z} {-nz} 0 {nx} I I #
color-adesk-attrib $-1 -1 $-1 $-1 $23 256 #
loop $-1 -1 $-1 $-1 $61 $23 #
plane-surface $-1 -1 $-1 0 {-y} 0 0 -1 0 0 0 -1 forward_v I I I I #
coedge $-1 -1 $-1 $26 $55 $27 $46 forward $15 $-1 #
edge $62 -1 $-1 $48 0 $37 {a} $26 $63 forward @7 unknown #
coedge $-1 -1 $-1 $28 $27 $64 $65 reversed $10 $-1 #
edge $66 -1 $-1 $67 0 $48 {b} $43 $68 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $30 256 #
vertex $-1 -1 $-1 $46 $69 #
straight-curve $-1 -1 $-1 {-x} {y} {z} 0 0 -1 I I #
coedge $-1 -1 $-1 $64 $61 $31 $51 forward $41 $-1 #
edge $70 -1 $-1 $57 0 $53 {s} $50 $71 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $32 256 #
vertex $-1 -1 $-1 $51 $72 #
straight-curve $-1 -1 $-1 {-x} {-y} {z} 0 1 0 I I #
coedge $-1 -1 $-1 $43 $33 $61 $73 reversed $15 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $34 256 #
vertex $-1 -1 $-1 $73 $74 #
straight-curve $-1 -1 $-1 {x} {-y} {-z} 0 1 0 I I #
point $-1 -1 $-1 {x} {y} {-z} #
point $-1 -1 $-1 {-x} {y} {z} #
coedge $-1 -1 $-1 $50 $64 $55 $73 forward $41 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $44 256 #
straight-curve $-1 -1 $-1 {-x} {y} {-z} 1 0 0 I I #
coedge $-1 -1 $-1 $61 $50 $45 $65 forward $41 $-1 #
edge $75 -1 $-1 $53 0 $67 {c} $64 $76 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $46 256 #
vertex $-1 -1 $-1 $73 $77 #
straight-curve $-1 -1 $-1 {-x} {-y} {-z} 0 1 0 I I #
point $-1 -1 $-1 {-x} {y} {-z} #
color-adesk-attrib $-1 -1 $-1 $-1 $51 256 #
straight-curve $-1 -1 $-1 {x} {-y} {-z} {-nz} 0 {nx} I I #
point $-1 -1 $-1 {-x} {-y} {z} #
edge $78 -1 $-1 $67 0 $57 {a} $61 $79 forward @7 unknown #
point $-1 -1 $-1 {x} {-y} {-z} #
color-adesk-attrib $-1 -1 $-1 $-1 $65 256 #
straight-curve $-1 -1 $-1 {-x} {-y} {z} 0 0 -1 I I #
point $-1 -1 $-1 {-x} {-y} {-z} #
color-adesk-attrib $-1 -1 $-1 $-1 $73 256 #
straight-curve $-1 -1 $-1 {-x} {-y} {-z} 1 0 0 I I #
)";

// A frustum of height 2 {h} about the origin: the cone side with two loops, the bottom and the top.
const char* const kFrustumTemplate = R"(700 30 1 0
20 Halvern ACIS Builder 12 ACIS 7.00 NT 24 Wed May 05 14:46:44 2004
1 9.9999999999999995e-007 1e-010
body $-1 -1 $-1 $1 $-1 $-1 #
lump $-1 -1 $-1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #
color-adesk-attrib $-1 -1 $-1 $-1 $3 256 #
face $8 -1 $-1 $9 $10 $2 $-1 $11 forward single #
loop $-1 -1 $-1 $12 $13 $3 #
cone-surface $-1 -1 $-1 0 0 0 0 0 1 {m} 0 0 {k} I I {sin} {cos} {m} forward I I I I #
color-adesk-attrib $-1 -1 $-1 $-1 $5 256 #
face $14 -1 $-1 $-1 $15 $2 $-1 $16 forward single #
loop $-1 -1 $-1 $-1 $17 $5 #
plane-surface $-1 -1 $-1 0 0 {-h} 0 0 -1 -1 0 0 forward_v I I I I #
loop $-1 -1 $-1 $-1 $18 $3 #
coedge $-1 -1 $-1 $13 $13 $17 $19 reversed $6 $-1 #
color-adesk-attrib $-1 -1 $-1 $-1 $9 256 #
loop $-1 -1 $-1 $-1 $20 $9 #
plane-surface $-1 -1 $-1 0 0 {h} 0 0 1 1 0 0 forward_v I I I I #
coedge $-1 -1 $-1 $17 $17 $13 $19 forward $10 $-1 #
coedge $-1 -1 $-1 $18 $18 $20 $21 reversed $12 $-1 #
edge $22 -1 $-1 $23 0 $23 6.2831853071795862 $17 $24 forward @7 unknown #
coedge $-1 -1 $-1 $20 $20 $18 $21 forward $15 $-1 #
edge $25 -1 $-1 $26 0 $26 6.2831853071795862 $20 $27 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $19 256 #
vertex $-1 -1 $-1 $19 $28 #
ellipse-curve $-1 -1 $-1 0 0 {-h} 0 0 -1 {rb} 0 0 {k} I I #
color-adesk-attrib $-1 -1 $-1 $-1 $21 256 #
vertex $-1 -1 $-1 $21 $29 #
ellipse-curve $-1 -1 $-1 0 0 {h} 0 0 1 {rt} 0 0 {k} I I #
point $-1 -1 $-1 {rb} 0 {-h} #
point $-1 -1 $-1 {rt} 0 {h} #
)";

// A cone of height 2 {h} about the origin with its apex at (0, 0, {h}): the cone side and the bottom.
const char* const kConeTemplate = R"(700 24 1 0
20 Halvern ACIS Builder 12 ACIS 7.00 NT 24 Wed May 05 14:46:44 2004
1 9.9999999999999995e-007 1e-010
body $-1 -1 $-1 $1 $-1 $-1 #
lump $-1 -1 $-1 $-1 $2 $0 #
shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
face $4 -1 $-1 $5 $6 $2 $-1 $7 forward single #
color-adesk-attrib $-1 -1 $-1 $-1 $3 256 #
face $8 -1 $-1 $-1 $9 $2 $-1 $10 forward single #
loop $-1 -1 $-1 $11 $12 $3 #
cone-surface $-1 -1 $-1 0 0 0 0 0 1 {m} 0 0 {k} I I {sin} {cos} {m} forward I I I I #
color-adesk-attrib $-1 -1 $-1 $-1 $5 256 #
loop $-1 -1 $-1 $-1 $13 $5 #
plane-surface $-1 -1 $-1 0 0 {-h} 0 0 -1 -1 0 0 forward_v I I I I #
loop $-1 -1 $-1 $-1 $14 $3 #
coedge $-1 -1 $-1 $12 $12 $13 $15 reversed $6 $-1 #
coedge $-1 -1 $-1 $13 $13 $12 $15 forward $9 $-1 #
coedge $-1 -1 $-1 $14 $14 $-1 $16 reversed $11 $-1 #
edge $17 -1 $-1 $18 0 $18 6.2831853071795862 $13 $19 forward @7 unknown #
edge $20 -1 $-1 $21 1 $21 0 $14 $-1 forward @7 unknown #
color-adesk-attrib $-1 -1 $-1 $-1 $15 256 #
vertex $-1 -1 $-1 $15 $22 #
ellipse-curve $-1 -1 $-1 0 0 {-h} 0 0 -1 {rb} 0 0 {k} I I #
color-adesk-attrib $-1 -1 $-1 $-1 $16 256 #
vertex $-1 -1 $-1 $16 $23 #
point $-1 -1 $-1 {rb} 0 {-h} #
point $-1 -1 $-1 0 0 {h} #
)";

// A spindle or horn torus: one face with a loop at each pole (0, 0, {h}) and (0, 0, -{h}); the date line is given
// apart.
const char* const kSpindleTorusTemplate = R"(700 15 1 0
{date}
1 9.9999999999999995e-007 1e-010
-0 body $-1 -1 $-1 $1 $-1 $-1 #
-1 lump $-1 -1 $-1 $-1 $2 $0 #
-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
-3 face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #
-4 loop $-1 -1 $-1 $6 $7 $3 #
-5 torus-surface $-1 -1 $-1 0 0 0 0 0 1 {R} {r} 1 0 0 forward_v I I I I #
-6 loop $-1 -1 $-1 $-1 $8 $3 #
-7 coedge $-1 -1 $-1 $7 $7 $-1 $9 reversed $4 $-1 #
-8 coedge $-1 -1 $-1 $8 $8 $-1 $10 reversed $6 $-1 #
-9 edge $-1 -1 $-1 $11 1 $11 0 $7 $-1 forward @7 unknown #
-10 edge $-1 -1 $-1 $12 1 $12 0 $8 $-1 forward @7 unknown #
-11 vertex $-1 -1 $-1 $9 $13 #
-12 vertex $-1 -1 $-1 $10 $14 #
-13 point $-1 -1 $-1 0 0 {h} #
-14 point $-1 -1 $-1 0 0 {-h} #
End-of-ACIS-data
)";

// A ring torus: one face without loops.
const char* const kRingTorusTemplate = R"(700 5 1 0
@20 Halvern ACIS Builder @12 ACIS 7.00 NT @24 Wed Aug 24 08:53:14 2005
1 9.9999999999999995e-007 1e-010
-0 body $-1 -1 $-1 $1 $-1 $-1 #
-1 lump $-1 -1 $-1 $-1 $2 $0 #
-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #
-3 face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #
-4 torus-surface $-1 -1 $-1 0 0 0 0 0 1 {R} {r} 1 0 0 forward_v I I I I #
)";

}  // namespace ACIS
