#pragma once
// The drawing context through which every drawable of a database is drawn: it answers the
// drawing's own settings from the bound database, its header and its host services, and keeps the
// text routines of the default context. Bound to one database at a time, optionally as a reactor of
// it so that it forgets a destroyed database; it may hold a loaded plot style table.

#include "bridge/context/OdGiDefaultContext.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "gs/OdGsDatabaseContext.h"
#include "runtime/services/OdPsPlotStyleTable.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGsView;
class OdGiContextualColors;
class OdStreamBuf;

class OdGiContextForDbDatabase : public OdGiDefaultContext, public OdGsDatabaseContext {
 public:
  ODRX_DECLARE_MEMBERS(OdGiContextForDbDatabase);

  // Option flags.
  enum Flags : OdUInt32 {
    kPlotGeneration = 0x1,
    kShareGsModel = 0x2,
    kTextFlagB = 0x4,
    kNoViewportLinking = 0x8,
    kTextFlagA = 0x10,
    kReactorRegistered = 0x20,
    kContextualColors = 0x40,
    kPaperSpaceOverlay = 0x80,
    kSolidFillPolygons = 0x100,  // solid fills as polygons instead of the fill shell
    kSolidFillPolygonsAndShell = 0x200  // both
  };

  // Holds the bound database and is the object registered as its reactor: it drops the database
  // when the database says goodbye. It never keeps the database alive.
  class DatabaseHolder : public OdStaticRxObject<OdDbDatabaseReactor> {
   public:
    void onDatabaseGoingAway(const OdDbDatabase* database) override;
    OdDbDatabase* m_database = nullptr;
  };

  OdGiContextForDbDatabase();
  ~OdGiContextForDbDatabase() override;

  // A new reference-counted context through the registered class (OdError 254 when it is not).
  static OdSmartPtr<OdGiContextForDbDatabase> createInstance();
  static OdRxObjectPtr pseudoConstructor();

  // Binds the database (null unbinds); with registerReactor the context follows its destruction.
  void bindDatabase(OdDbDatabase* database, bool registerReactor);
  // Reads a plot style table through the "PlotStyleServices" module; nothing without the module.
  void loadPlotStyleTable(OdStreamBuf* stream);
  OdPsPlotStyleTable* plotStyleTable() const { return m_plotStyleTable.get(); }

  OdUInt32 optionFlags() const { return m_flags; }
  void setOptionFlags(OdUInt32 flags) { m_flags = flags; }
  void setTextFlagA(bool on) { setFlag(kTextFlagA, on); }
  bool sharesGsModel() const { return (m_flags & kShareGsModel) != 0; }
  bool usesContextualColors() const { return (m_flags & kContextualColors) != 0; }
  bool paperSpaceOverlayFlag() const { return (m_flags & kPaperSpaceOverlay) != 0; }
  bool viewportLinkingOff() const { return (m_flags & kNoViewportLinking) != 0; }

  // OdGiContext.
  OdRxObject* drawingDatabase() const override;
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override;
  OdUInt32 defaultLineweightSetting() const override;
  double drawingLinetypeScale() const override;
  void fillDefaultTextStyle(OdGiTextStyle& style) const override;
  OdUInt32 circleSidesSetting(OdDbIdStub* viewportId) const override;
  bool plotGenerationFlag() const override { return (m_flags & kPlotGeneration) != 0; }
  OdUInt32 paletteBackgroundColor() const override { return m_paletteBackground; }
  bool trueTypeFillSetting() const override;
  OdUInt32 isolineSetting() const override;
  bool quickTextSetting() const override;
  OdUInt32 textQualitySetting() const override;
  OdUInt32 rasterImageQualitySetting() const override;
  OdInt32 imageFadeSetting() const override;
  bool textFlagQueryA() const override { return (m_flags & kTextFlagA) != 0; }
  OdUInt32 plotStyleModeSetting() const override;
  void plotStyleDataByName(OdDbIdStub* plotStyleNameId, OdPsPlotStyleValues& values) const override;
  void plotStyleDataByColor(int colorIndex, OdPsPlotStyleValues& values) const override;
  OdDbIdStub* objectIdForHandle(OdUInt64 handle) const override;
  void setPlotGenerationFlag(bool on) override { setFlag(kPlotGeneration, on); }
  void setPaletteBackgroundColor(OdUInt32 color) override { m_paletteBackground = color; }
  bool textFlagQueryB() const override { return (m_flags & kTextFlagB) != 0; }
  // 1 with flag 0x100, 2 with 0x200 (alone), else 0.
  OdUInt32 solidFillPolygonMode() const override;

  // Its own operations.
  void fillRecordFromDatabase(OdDbIdStub* viewportId, OdGsClientViewInfo& info) const override;
  virtual void takeObjectIntoState(OdGsView* view);
  virtual void refreshContextualColors(OdGiContextualColors* colors);

  // What the layouts ask.
  OdDbDatabase* database() const override { return m_holder.m_database; }
  OdGiContext* giContext() override { return this; }
  bool contextFlagBit0() const override { return plotGenerationFlag(); }

 private:
  void setFlag(OdUInt32 bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  // The database's host services; null without a database.
  class OdDbHostAppServices* hostServices() const;
  // Fills the record from a plot style of the held table, converting its lineweight index.
  bool fillFromPlotStyle(OdRxObject* style, OdPsPlotStyleValues& values) const;

  OdUInt32 m_flags = 0;
  DatabaseHolder m_holder;
  OdUInt32 m_paletteBackground = 0;
  OdPsPlotStyleTablePtr m_plotStyleTable;
};

using OdGiContextForDbDatabasePtr = OdSmartPtr<OdGiContextForDbDatabase>;
