/*
 * Turns one macro table into the sequence of conditional transfers that moves the header section
 * between a filer and the database. The includer defines a row macro and passes it as R; the table
 * calls it once per value, and that macro can hand its first and third arguments to
 * ODDB_DWGHV_WHEN and ODDB_DWGHV_PLACE to get a condition and a storage expression. The conditions
 * are run-time expressions, so a row has to compile even for versions that skip it. Rows carry no
 * tag or length, so one that is wrongly skipped, added, moved or given another filing misplaces
 * the values after it.
 */
#pragma once
// The header variables section of a DWG file (R13 and later), written once in file order: every
// value with the versions and filers that carry it, its filing and where it is kept. The section
// interleaves header variables, dimension variables, the database's table and dictionary ids and
// values of no variable, in an order of its own, so it is a table of its own; the variables in it
// are named by their identifiers in the header and dimension variable tables. The reader expands
// it, and so can a writer.
//
// R(when, filing, place, name)
//
// when: All, To21 (R14 and older), From22 (AC1500 on), To23 (before AC1018), From24, From26 (the
// R2007 format on), From28, From30, FileFiler (a file filer only), To23FileFiler, and PlotStyleById
// (From22, when the CEPSNTYPE already read is 3).
//
// filing: the filer's value and how it is stored: Bool (stored 0 or 1), Int8, UInt8, UInt8Flag (a
// byte, stored 1 when not 0), Int16, Int16LowByte (an int16 of which the low byte is kept), Int32,
// Int64, Double, String, Handle, HardPointer, HardOwner, Point2d, Point3d, Direction (three doubles
// as a vector), Color (OdCmColor::readDwg), Date (day number and milliseconds, the milliseconds
// clamped to the day), and three that are stored through conversions: PackedFlags (the int32 of
// CELWEIGHT, ENDCAPS, JOINSTYLE and five modes), LegacyDimfit (the byte of R14's DIMFIT, into
// DIMATFIT and DIMTMOVE) and LegacyDimunit (the int16 of R14's DIMUNIT, into DIMLUNIT and DIMFRAC).
//
// place and name: Hv (a header variable), Dim (a dimension variable), Db (a member of the database
// implementation), Kept (a member of its round-trip values), Extra (a member of the extras that the
// caller resolves), FileExtra (an extra that only a file filer keeps), Header and Dims (the whole
// header or dimension variables, for the conversions), Unused (read and dropped; the name says what
// it was, or "_"), Host (an application setting of the host services: dropped when read, taken
// from the services when written).
//
// The expansions of when and place below read a context c with the members version, fileFiler, h
// (the header variables), db (the database implementation), kept, extras, unused and unusedId.

#define ODDB_DWGHV_WHEN_All(c) true
// The exact complement of From22 as long as no version lies between R14 and AC1500. Many dimension
// variables rely on that: DIMTOL has a To21 row in the old dimension block and a From22 row
// further down, so a given file reads it once, at the place its version uses. Changing the bound
// of one macro alone would read such variables twice or not at all.
#define ODDB_DWGHV_WHEN_To21(c) ((c).version <= OdDb::kDwgVersionR14)
// Besides moving a variable, a From22 row can change its filing. DIMTAD is a UInt8 in its To21 row
// and an Int16LowByte here, and DIMZIN goes from UInt8 to Int16, so the two rows of a variable
// cannot be merged into one All row. DIMPOST and DIMAPOST keep their String filing but move from
// after DIMGAP to before DIMSCALE.
#define ODDB_DWGHV_WHEN_From22(c) ((c).version >= OdDb::kDwgVersionAC1500)
// Overlaps From22 rather than complementing it: for an R2000 file both hold, while To21 and From24
// do not. Such a file therefore has the viewportEntityHeader pointer near the start, but not the
// shortValue before it, and uses the From22 dimension rows. For R14, To21 and To23 both hold and
// both of those early values are present.
#define ODDB_DWGHV_WHEN_To23(c) ((c).version <= OdDb::kDwgVersionR2000)
// Some rows under this condition only consume space: a Bool after LIMCHECK, three Int32 after
// PICKSTYLE and three more after TDUUPDATE. They have to stay although nothing keeps their values,
// because dropping the three before TDINDWG, for example, would make the filer take the first of
// them for the start of that date. The run from SORTENTS to PROJECTNAME is also present from this
// version on.
#define ODDB_DWGHV_WHEN_From24(c) ((c).version >= OdDb::kDwgVersion24)
// Guards the long tail that starts at CAMERADISPLAY as well as single values in the middle of the
// section. CMATERIAL, for instance, sits between CELTYPE and DIMSTYLE, so in an older file the
// DIMSTYLE pointer follows CELTYPE directly. For a version below this bound the last value is
// m_continuousLinetypeId; from it on, the last one is SHADOWPLANELOCATION.
#define ODDB_DWGHV_WHEN_From26(c) ((c).version >= OdDb::kDwgVersionAC701a)
// Covers one run of five dimension values, from DIMTXTDIRECTION to DIMMZS, which stands between
// DIMFXLON and DIMTXSTY. A version that meets From26 but not this bound goes from DIMFXLON
// straight to the DIMTXSTY pointer.
#define ODDB_DWGHV_WHEN_From28(c) ((c).version >= OdDb::kDwgVersion28)
// Used by two rows: the Int64 REQUIREDVERSIONS, which then comes before everything else, and
// unnamedReference, which follows the visual style dictionary. As the first row depends on it, a
// wrong version in the context shifts the section from its very first value: an older file starts
// with the double kept as value instead.
#define ODDB_DWGHV_WHEN_From30(c) ((c).version >= OdDb::kDwgVersion30)
// Depends on the kind of filer and not on the version. The one row that uses it directly is
// m_handleSeed, between CECOLOR and CLAYER; with another kind of filer CLAYER follows CECOLOR at
// once. Reader and writer must therefore agree on fileFiler as well as on version, or the handle
// is taken for a pointer.
#define ODDB_DWGHV_WHEN_FileFiler(c) ((c).fileFiler)
// Both parts have to hold, which limits m_vxTableId to R2000 and older files. In a newer file, or
// with another kind of filer, m_groupDictionaryId comes directly after m_dimStyleTableId. The
// argument c is expanded twice here, so pass a plain name and not an expression with side effects.
#define ODDB_DWGHV_WHEN_To23FileFiler(c) (ODDB_DWGHV_WHEN_To23(c) && (c).fileFiler)
// The one condition that depends on a value of the section itself, so it has to be evaluated when
// its row is reached and not ahead of time. CEPSNTYPE is filed by the row just before: if it reads
// 3, the CEPSNID pointer follows; if it reads 0, the next value is the FINGERPRINTGUID string.
// Moving the CEPSNID row above CEPSNTYPE, or working out all conditions first, would test whatever
// h held before. The version test comes first, so below AC1500 CEPSNTYPE is not looked at.
#define ODDB_DWGHV_WHEN_PlotStyleById(c) (ODDB_DWGHV_WHEN_From22(c) && (c).h.CEPSNTYPE == 3)
// Picks the condition by pasting the row's first argument onto the prefix: From22 becomes
// ODDB_DWGHV_WHEN_From22(c). A new kind of condition needs only another macro with this prefix,
// and a misspelt one normally fails to compile because no macro has the pasted name.
#define ODDB_DWGHV_WHEN(when, c) ODDB_DWGHV_WHEN_##when(c)

// Yields the member itself and not a copy, so the same expression can be filled by a reader or
// taken as the source by a writer. R(All, Double, Hv, LTSCALE) gives ((c).h.LTSCALE). The name is
// inserted as it stands, which is why _3DDWFPREC has its leading underscore: an identifier cannot
// start with a digit.
#define ODDB_DWGHV_PLACE_Hv(c, name) ((c).h.name)
// Dimension variables are members of the database implementation and not of h. The paste adds the
// prefix, so DIMSCALE in the table becomes db.m_DIMSCALE; a row that spelled the prefix itself
// would end up with it twice. Both the To21 and the From22 row of a variable lead to this same
// member, whatever their filings are.
#define ODDB_DWGHV_PLACE_Dim(c, name) ((c).db.m_##name)
// Works on the same object as Dim but pastes nothing, so these rows have to spell the full member
// name, such as m_blockTableId. Writing a dimension variable with this place and without its
// prefix would name a member that the other code does not use.
#define ODDB_DWGHV_PLACE_Db(c, name) ((c).db.name)
// The name may carry a subscript because it is inserted as tokens: ones[0] gives
// ((c).kept.ones[0]). The rows need room for three doubles in ones, four strings in strings and
// two integers in ints, besides value and shortValue. shortValue is filed for R14 and older only,
// so after a newer file it holds whatever it was initialised with.
#define ODDB_DWGHV_PLACE_Kept(c, name) ((c).kept.name)
// Holds values that cannot go straight into the database. R14 and older files give three strings
// here, blockNames[0] to blockNames[2], whereas from AC1500 on DIMBLK, DIMBLK1 and DIMBLK2 are
// hard pointers stored directly. Depending on the version some extras are not filed at all, so the
// caller must give them an empty state first and expect to find it unchanged.
#define ODDB_DWGHV_PLACE_Extra(c, name) ((c).extras.name)
// Chooses the destination and not whether the value is present: its row, paperSpaceBlock, has the
// condition All, so the pointer is filed with either kind of filer and the values after it stay in
// place. The result can be assigned to only if extras.name and unusedId have the same type; with
// different types the conditional would give a temporary, or not compile. The argument c is
// expanded three times.
#define ODDB_DWGHV_PLACE_FileExtra(c, name) ((c).fileFiler ? (c).extras.name : (c).unusedId)
// Ignores the name, hence the _ in its row. One PackedFlags integer spreads over several header
// variables, so the conversion needs the whole of h and not a single member.
#define ODDB_DWGHV_PLACE_Header(c, name) ((c).h)
// The names DIMFIT and DIMUNIT in these rows are labels only and need no member behind them.
// LegacyDimfit sets two variables from one byte and LegacyDimunit two from one int16, so each gets
// the object that holds them all. The rows are To21; from AC1500 on, DIMATFIT, DIMTMOVE, DIMLUNIT
// and DIMFRAC have rows of their own.
#define ODDB_DWGHV_PLACE_Dims(c, name) ((c).db)
// One destination serves rows filed as Bool, Int32 and Double, so c.unused has to be acceptable to
// the code for each of these filings. Its content means nothing afterwards, since the next unused
// row may replace it. A writer still has to put out a value of the right filing for each of these
// rows.
#define ODDB_DWGHV_PLACE_Unused(c, name) ((c).unused)
// Needs a member host in the context, in addition to those listed above, with members named like
// the variables, such as OSMODE. The rows that use it are all To21: BLIPMODE, ATTREQ, ATTDIA,
// DELOBJ, DRAGMODE, OSMODE, COORDS and PICKSTYLE. As conditions are tested at run time, a context
// that expands this macro for those rows needs the member even when it handles newer versions
// only.
#define ODDB_DWGHV_PLACE_Host(c, name) ((c).host.name)
// Dispatches as ODDB_DWGHV_WHEN does, with the name passed on: Dim and DIMTXT give
// ((c).db.m_DIMTXT). The name is not pasted at this step, so the preprocessor expands it first; a
// macro that happens to share a variable's name and is defined at the point of use would replace
// it before the member is formed.
#define ODDB_DWGHV_PLACE(place, c, name) ODDB_DWGHV_PLACE_##place(c, name)

// clang-format off
#define ODDB_DWG_HEADER_LAYOUT(R)                          \
  R(From30, Int64, Hv, REQUIREDVERSIONS)                   \
  R(All, Double, Kept, value)                              \
  R(All, Double, Kept, ones[0])                            \
  R(All, Double, Kept, ones[1])                            \
  R(All, Double, Kept, ones[2])                            \
  R(All, String, Kept, strings[0])                         \
  R(All, String, Kept, strings[1])                         \
  R(All, String, Kept, strings[2])                         \
  R(All, String, Kept, strings[3])                         \
  R(All, Int32, Kept, ints[0])                             \
  R(All, Int32, Kept, ints[1])                             \
  R(To21, Int16, Kept, shortValue)                         \
  R(To23, HardPointer, Extra, viewportEntityHeader)        \
  R(All, Bool, Hv, DIMASO)                                 \
  R(All, Bool, Hv, DIMSHO)                                 \
  R(To21, Bool, Unused, _)                                 \
  R(All, Bool, Hv, PLINEGEN)                               \
  R(All, Bool, Hv, ORTHOMODE)                              \
  R(All, Bool, Hv, REGENMODE)                              \
  R(All, Bool, Hv, FILLMODE)                               \
  R(All, Bool, Hv, QTEXTMODE)                              \
  R(All, Bool, Hv, PSLTSCALE)                              \
  R(All, Bool, Hv, LIMCHECK)                               \
  R(To21, Bool, Host, BLIPMODE)                          \
  R(From24, Bool, Unused, _)                               \
  R(All, Bool, Hv, USRTIMER)                               \
  R(All, Bool, Hv, SKPOLY)                                 \
  R(All, Bool, Hv, ANGDIR)                                 \
  R(All, Bool, Hv, SPLFRAME)                               \
  R(To21, Bool, Host, ATTREQ)                            \
  R(To21, Bool, Host, ATTDIA)                            \
  R(All, Bool, Hv, MIRRTEXT)                               \
  R(All, Bool, Hv, WORLDVIEW)                              \
  R(To21, Bool, Unused, _)                                 \
  R(All, Bool, Hv, TILEMODE)                               \
  R(All, Bool, Hv, PLIMCHECK)                              \
  R(All, Bool, Hv, VISRETAIN)                              \
  R(To21, Bool, Host, DELOBJ)                            \
  R(All, Bool, Hv, DISPSILH)                               \
  R(All, Bool, Hv, PELLIPSE)                               \
  R(All, Int16, Hv, PROXYGRAPHICS)                         \
  R(To21, Int16, Host, DRAGMODE)                         \
  R(All, Int16, Hv, TREEDEPTH)                             \
  R(All, Int16, Hv, LUNITS)                                \
  R(All, Int16, Hv, LUPREC)                                \
  R(All, Int16, Hv, AUNITS)                                \
  R(All, Int16, Hv, AUPREC)                                \
  R(To21, Int16, Host, OSMODE)                           \
  R(All, Int16, Hv, ATTMODE)                               \
  R(To21, Int16, Host, COORDS)                           \
  R(All, Int16, Hv, PDMODE)                                \
  R(To21, Int16, Host, PICKSTYLE)                        \
  R(From24, Int32, Unused, _)                              \
  R(From24, Int32, Unused, _)                              \
  R(From24, Int32, Unused, _)                              \
  R(All, Int16, Hv, USERI1)                                \
  R(All, Int16, Hv, USERI2)                                \
  R(All, Int16, Hv, USERI3)                                \
  R(All, Int16, Hv, USERI4)                                \
  R(All, Int16, Hv, USERI5)                                \
  R(All, Int16, Hv, SPLINESEGS)                            \
  R(All, Int16, Hv, SURFU)                                 \
  R(All, Int16, Hv, SURFV)                                 \
  R(All, Int16, Hv, SURFTYPE)                              \
  R(All, Int16, Hv, SURFTAB1)                              \
  R(All, Int16, Hv, SURFTAB2)                              \
  R(All, Int16, Hv, SPLINETYPE)                            \
  R(All, Int16, Hv, SHADEDGE)                              \
  R(All, Int16, Hv, SHADEDIF)                              \
  R(All, Int16, Hv, UNITMODE)                              \
  R(All, Int16, Hv, MAXACTVP)                              \
  R(All, Int16, Hv, ISOLINES)                              \
  R(All, Int16, Hv, CMLJUST)                               \
  R(All, Int16, Hv, TEXTQLTY)                              \
  R(All, Double, Hv, LTSCALE)                              \
  R(All, Double, Hv, TEXTSIZE)                             \
  R(All, Double, Hv, TRACEWID)                             \
  R(All, Double, Hv, SKETCHINC)                            \
  R(All, Double, Hv, FILLETRAD)                            \
  R(All, Double, Hv, THICKNESS)                            \
  R(All, Double, Hv, ANGBASE)                              \
  R(All, Double, Hv, PDSIZE)                               \
  R(All, Double, Hv, PLINEWID)                             \
  R(All, Double, Hv, USERR1)                               \
  R(All, Double, Hv, USERR2)                               \
  R(All, Double, Hv, USERR3)                               \
  R(All, Double, Hv, USERR4)                               \
  R(All, Double, Hv, USERR5)                               \
  R(All, Double, Hv, CHAMFERA)                             \
  R(All, Double, Hv, CHAMFERB)                             \
  R(All, Double, Hv, CHAMFERC)                             \
  R(All, Double, Hv, CHAMFERD)                             \
  R(All, Double, Hv, FACETRES)                             \
  R(All, Double, Hv, CMLSCALE)                             \
  R(All, Double, Hv, CELTSCALE)                            \
  R(All, String, Hv, MENUNAME)                             \
  R(All, Date, Hv, TDUCREATE)                              \
  R(All, Date, Hv, TDUUPDATE)                              \
  R(From24, Int32, Unused, _)                              \
  R(From24, Int32, Unused, _)                              \
  R(From24, Int32, Unused, _)                              \
  R(All, Date, Hv, TDINDWG)                                \
  R(All, Date, Hv, TDUSRTIMER)                             \
  R(All, Color, Hv, CECOLOR)                               \
  R(FileFiler, Handle, Db, m_handleSeed)                   \
  R(All, HardPointer, Hv, CLAYER)                          \
  R(All, HardPointer, Hv, TEXTSTYLE)                       \
  R(All, HardPointer, Hv, CELTYPE)                         \
  R(From26, HardPointer, Hv, CMATERIAL)                    \
  R(All, HardPointer, Hv, DIMSTYLE)                        \
  R(All, HardPointer, Hv, CMLSTYLE)                        \
  R(From22, Double, Hv, PSVPSCALE)                         \
  /* Paper space. */                                       \
  R(All, Point3d, Hv, PINSBASE)                            \
  R(All, Point3d, Hv, PEXTMIN)                             \
  R(All, Point3d, Hv, PEXTMAX)                             \
  R(All, Point2d, Hv, PLIMMIN)                             \
  R(All, Point2d, Hv, PLIMMAX)                             \
  R(All, Double, Hv, PELEVATION)                           \
  R(All, Point3d, Hv, PUCSORG)                             \
  R(All, Direction, Hv, PUCSXDIR)                          \
  R(All, Direction, Hv, PUCSYDIR)                          \
  R(All, HardPointer, Hv, PUCSNAME)                        \
  R(From22, HardPointer, Db, m_pucsOrthoRef)                \
  R(From22, Int16, Hv, PUCSORTHOVIEW)                      \
  R(From22, HardPointer, Hv, PUCSBASE)                     \
  R(From22, Point3d, Hv, PUCSORGTOP)                       \
  R(From22, Point3d, Hv, PUCSORGBOTTOM)                    \
  R(From22, Point3d, Hv, PUCSORGLEFT)                      \
  R(From22, Point3d, Hv, PUCSORGRIGHT)                     \
  R(From22, Point3d, Hv, PUCSORGFRONT)                     \
  R(From22, Point3d, Hv, PUCSORGBACK)                      \
  /* Model space. */                                       \
  R(All, Point3d, Hv, INSBASE)                             \
  R(All, Point3d, Hv, EXTMIN)                              \
  R(All, Point3d, Hv, EXTMAX)                              \
  R(All, Point2d, Hv, LIMMIN)                              \
  R(All, Point2d, Hv, LIMMAX)                              \
  R(All, Double, Hv, ELEVATION)                            \
  R(All, Point3d, Hv, UCSORG)                              \
  R(All, Direction, Hv, UCSXDIR)                           \
  R(All, Direction, Hv, UCSYDIR)                           \
  R(All, HardPointer, Hv, UCSNAME)                         \
  /* The dimension block of R14 and older files. */        \
  R(To21, Bool, Dim, DIMTOL)                               \
  R(To21, Bool, Dim, DIMLIM)                               \
  R(To21, Bool, Dim, DIMTIH)                               \
  R(To21, Bool, Dim, DIMTOH)                               \
  R(To21, Bool, Dim, DIMSE1)                               \
  R(To21, Bool, Dim, DIMSE2)                               \
  R(To21, Bool, Dim, DIMALT)                               \
  R(To21, Bool, Dim, DIMTOFL)                              \
  R(To21, Bool, Dim, DIMSAH)                               \
  R(To21, Bool, Dim, DIMTIX)                               \
  R(To21, Bool, Dim, DIMSOXD)                              \
  R(To21, UInt8, Dim, DIMALTD)                             \
  R(To21, UInt8, Dim, DIMZIN)                              \
  R(To21, Bool, Dim, DIMSD1)                               \
  R(To21, Bool, Dim, DIMSD2)                               \
  R(To21, UInt8, Dim, DIMTOLJ)                             \
  R(To21, UInt8, Dim, DIMJUST)                             \
  R(To21, LegacyDimfit, Dims, DIMFIT)                      \
  R(To21, Bool, Dim, DIMUPT)                               \
  R(To21, UInt8, Dim, DIMTZIN)                             \
  R(To21, UInt8, Dim, DIMALTZ)                             \
  R(To21, UInt8, Dim, DIMALTTZ)                            \
  R(To21, UInt8, Dim, DIMTAD)                              \
  R(To21, LegacyDimunit, Dims, DIMUNIT)                    \
  R(To21, Int16, Dim, DIMAUNIT)                            \
  R(To21, Int16, Dim, DIMDEC)                              \
  R(To21, Int16, Dim, DIMTDEC)                             \
  R(To21, Int16, Dim, DIMALTU)                             \
  R(To21, Int16, Dim, DIMALTTD)                            \
  R(To21, HardPointer, Dim, DIMTXSTY)                      \
  /* Back to every version. */                             \
  R(From22, HardPointer, Db, m_ucsOrthoRef)                 \
  R(From22, Int16, Hv, UCSORTHOVIEW)                       \
  R(From22, HardPointer, Hv, UCSBASE)                      \
  R(From22, Point3d, Hv, UCSORGTOP)                        \
  R(From22, Point3d, Hv, UCSORGBOTTOM)                     \
  R(From22, Point3d, Hv, UCSORGLEFT)                       \
  R(From22, Point3d, Hv, UCSORGRIGHT)                      \
  R(From22, Point3d, Hv, UCSORGFRONT)                      \
  R(From22, Point3d, Hv, UCSORGBACK)                       \
  R(From22, String, Dim, DIMPOST)                          \
  R(From22, String, Dim, DIMAPOST)                         \
  /* Dimension variables. */                               \
  R(All, Double, Dim, DIMSCALE)                            \
  R(All, Double, Dim, DIMASZ)                              \
  R(All, Double, Dim, DIMEXO)                              \
  R(All, Double, Dim, DIMDLI)                              \
  R(All, Double, Dim, DIMEXE)                              \
  R(All, Double, Dim, DIMRND)                              \
  R(All, Double, Dim, DIMDLE)                              \
  R(All, Double, Dim, DIMTP)                               \
  R(All, Double, Dim, DIMTM)                               \
  R(From26, Double, Dim, DIMFXL)                           \
  R(From26, Double, Dim, DIMJOGANG)                        \
  R(From26, Int16, Dim, DIMTFILL)                          \
  R(From26, Color, Dim, DIMTFILLCLR)                       \
  R(From22, Bool, Dim, DIMTOL)                             \
  R(From22, Bool, Dim, DIMLIM)                             \
  R(From22, Bool, Dim, DIMTIH)                             \
  R(From22, Bool, Dim, DIMTOH)                             \
  R(From22, Bool, Dim, DIMSE1)                             \
  R(From22, Bool, Dim, DIMSE2)                             \
  R(From22, Int16LowByte, Dim, DIMTAD)                     \
  R(From22, Int16, Dim, DIMZIN)                            \
  R(From22, Int16LowByte, Dim, DIMAZIN)                    \
  R(From26, Int16, Dim, DIMARCSYM)                         \
  R(All, Double, Dim, DIMTXT)                              \
  R(All, Double, Dim, DIMCEN)                              \
  R(All, Double, Dim, DIMTSZ)                              \
  R(All, Double, Dim, DIMALTF)                             \
  R(All, Double, Dim, DIMLFAC)                             \
  R(All, Double, Dim, DIMTVP)                              \
  R(All, Double, Dim, DIMTFAC)                             \
  R(All, Double, Dim, DIMGAP)                              \
  R(To21, String, Dim, DIMPOST)                            \
  R(To21, String, Dim, DIMAPOST)                           \
  R(To21, String, Extra, blockNames[0])                    \
  R(To21, String, Extra, blockNames[1])                    \
  R(To21, String, Extra, blockNames[2])                    \
  R(From22, Double, Dim, DIMALTRND)                        \
  R(From22, Bool, Dim, DIMALT)                             \
  R(From22, Int16LowByte, Dim, DIMALTD)                    \
  R(From22, Bool, Dim, DIMTOFL)                            \
  R(From22, Bool, Dim, DIMSAH)                             \
  R(From22, Bool, Dim, DIMTIX)                             \
  R(From22, Bool, Dim, DIMSOXD)                            \
  R(All, Color, Dim, DIMCLRD)                              \
  R(All, Color, Dim, DIMCLRE)                              \
  R(All, Color, Dim, DIMCLRT)                              \
  R(From22, Int16, Dim, DIMADEC)                           \
  R(From22, Int16, Dim, DIMDEC)                            \
  R(From22, Int16, Dim, DIMTDEC)                           \
  R(From22, Int16, Dim, DIMALTU)                           \
  R(From22, Int16, Dim, DIMALTTD)                          \
  R(From22, Int16, Dim, DIMAUNIT)                          \
  R(From22, Int16, Dim, DIMFRAC)                           \
  R(From22, Int16, Dim, DIMLUNIT)                          \
  R(From22, Int16, Dim, DIMDSEP)                           \
  R(From22, Int16, Dim, DIMTMOVE)                          \
  R(From22, Int16LowByte, Dim, DIMJUST)                    \
  R(From22, Bool, Dim, DIMSD1)                             \
  R(From22, Bool, Dim, DIMSD2)                             \
  R(From22, Int16, Dim, DIMTOLJ)                           \
  R(From22, Int16, Dim, DIMTZIN)                           \
  R(From22, Int16, Dim, DIMALTZ)                           \
  R(From22, Int16, Dim, DIMALTTZ)                          \
  R(From22, Bool, Dim, DIMUPT)                             \
  R(From22, Int16LowByte, Dim, DIMATFIT)                   \
  R(From26, Bool, Dim, DIMFXLON)                           \
  R(From28, Bool, Dim, DIMTXTDIRECTION)                    \
  R(From28, Double, Dim, DIMALTMZF)                        \
  R(From28, String, Dim, DIMALTMZS)                        \
  R(From28, Double, Dim, DIMMZF)                           \
  R(From28, String, Dim, DIMMZS)                           \
  R(From22, HardPointer, Dim, DIMTXSTY)                    \
  R(From22, HardPointer, Dim, DIMLDRBLK)                   \
  R(From22, HardPointer, Dim, DIMBLK)                      \
  R(From22, HardPointer, Dim, DIMBLK1)                     \
  R(From22, HardPointer, Dim, DIMBLK2)                     \
  R(From26, HardPointer, Dim, DIMLTYPE)                    \
  R(From26, HardPointer, Dim, DIMLTEX1)                    \
  R(From26, HardPointer, Dim, DIMLTEX2)                    \
  R(From22, Int16, Dim, DIMLWD)                            \
  R(From22, Int16, Dim, DIMLWE)                            \
  /* Tables and dictionaries. */                           \
  R(All, HardOwner, Db, m_blockTableId)                    \
  R(All, HardOwner, Db, m_layerTableId)                    \
  R(All, HardOwner, Db, m_textStyleTableId)                \
  R(All, HardOwner, Db, m_linetypeTableId)                 \
  R(All, HardOwner, Db, m_viewTableId)                     \
  R(All, HardOwner, Db, m_ucsTableId)                      \
  R(All, HardOwner, Db, m_viewportTableId)                 \
  R(All, HardOwner, Db, m_regAppTableId)                   \
  R(All, HardOwner, Db, m_dimStyleTableId)                 \
  R(To23FileFiler, HardOwner, Db, m_vxTableId)             \
  R(All, HardPointer, Db, m_groupDictionaryId)             \
  R(All, HardPointer, Db, m_mlineStyleDictionaryId)        \
  R(All, HardOwner, Db, m_namedObjectsDictionaryId)        \
  R(From22, Int16, Hv, TSTACKALIGN)                        \
  R(From22, Int16, Hv, TSTACKSIZE)                         \
  R(From22, String, Hv, HYPERLINKBASE)                     \
  R(From22, String, Hv, STYLESHEET)                        \
  R(From22, HardPointer, Db, m_layoutDictionaryId)         \
  R(From22, HardPointer, Db, m_plotSettingsDictionaryId)   \
  R(From22, HardPointer, Db, m_plotStyleNameDictionaryId)  \
  R(From24, HardPointer, Db, m_materialDictionaryId)       \
  R(From24, HardPointer, Db, m_colorDictionaryId)          \
  R(From26, HardPointer, Db, m_visualStyleDictionaryId)    \
  R(From30, HardPointer, Extra, unnamedReference)          \
  R(From22, PackedFlags, Header, _)                        \
  R(From22, Int16, Hv, INSUNITS)                           \
  R(From22, Int16, Hv, CEPSNTYPE)                          \
  R(PlotStyleById, HardPointer, Hv, CEPSNID)               \
  R(From22, String, Hv, FINGERPRINTGUID)                   \
  R(From22, String, Hv, VERSIONGUID)                       \
  R(From24, UInt8, Hv, SORTENTS)                           \
  R(From24, UInt8, Hv, INDEXCTL)                           \
  R(From24, UInt8Flag, Hv, HIDETEXT)                       \
  R(From24, Int8, Hv, XCLIPFRAME)                          \
  R(From24, UInt8, Hv, DIMASSOC)                           \
  R(From24, UInt8, Hv, HALOGAP)                            \
  R(From24, Int16, Hv, OBSCUREDCOLOR)                      \
  R(From24, Int16, Hv, INTERSECTIONCOLOR)                  \
  /* A linetype number (0 to 11): it keeps its byte. */    \
  R(From24, UInt8, Hv, OBSCUREDLTYPE)                      \
  R(From24, UInt8Flag, Hv, INTERSECTIONDISPLAY)            \
  R(From24, String, Hv, PROJECTNAME)                       \
  R(All, HardPointer, FileExtra, paperSpaceBlock)          \
  R(All, HardPointer, Db, m_modelSpaceId)                  \
  R(All, HardPointer, Db, m_byLayerLinetypeId)             \
  R(All, HardPointer, Db, m_byBlockLinetypeId)             \
  R(All, HardPointer, Db, m_continuousLinetypeId)          \
  /* The sequence ends here before the R2007 format. */    \
  R(From26, Bool, Hv, CAMERADISPLAY)                       \
  R(From26, Int32, Unused, _)                              \
  R(From26, Int32, Unused, _)                              \
  R(From26, Double, Unused, _)                             \
  R(From26, Double, Hv, STEPSPERSEC)                       \
  R(From26, Double, Hv, STEPSIZE)                          \
  R(From26, Double, Hv, _3DDWFPREC)                        \
  R(From26, Double, Hv, LENSLENGTH)                        \
  R(From26, Double, Hv, CAMERAHEIGHT)                      \
  R(From26, Int8, Hv, SOLIDHIST)                           \
  R(From26, Int8, Hv, SHOWHIST)                            \
  R(From26, Double, Hv, PSOLWIDTH)                         \
  R(From26, Double, Hv, PSOLHEIGHT)                        \
  R(From26, Double, Hv, LOFTANG1)                          \
  R(From26, Double, Hv, LOFTANG2)                          \
  R(From26, Double, Hv, LOFTMAG1)                          \
  R(From26, Double, Hv, LOFTMAG2)                          \
  R(From26, Int16, Hv, LOFTPARAM)                          \
  R(From26, Int8, Hv, LOFTNORMALS)                         \
  R(From26, Double, Hv, LATITUDE)                          \
  R(From26, Double, Hv, LONGITUDE)                         \
  R(From26, Double, Hv, NORTHDIRECTION)                    \
  R(From26, Int32, Hv, TIMEZONE)                           \
  R(From26, Int8, Hv, LIGHTGLYPHDISPLAY)                   \
  R(From26, Int8, Hv, TILEMODELIGHTSYNCH)                  \
  R(From26, Int8, Hv, DWFFRAME)                            \
  R(From26, Int8, Hv, DGNFRAME)                            \
  R(From26, Bool, Unused, _)                               \
  R(From26, Color, Hv, INTERFERECOLOR)                     \
  R(From26, HardPointer, Hv, INTERFEREOBJVS)               \
  R(From26, HardPointer, Hv, INTERFEREVPVS)                \
  R(From26, HardPointer, Hv, DRAGVS)                       \
  R(From26, Int8, Hv, CSHADOW)                             \
  R(From26, Double, Hv, SHADOWPLANELOCATION)
// clang-format on
