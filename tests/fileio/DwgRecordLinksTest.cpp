// DWG records whose links to other records are wrong cost only themselves: two records of one
// handle both read (the second given a free handle) with every reference taken to the record of
// the kind it needs, a record whose counts disagree with its style or its own size left out, and an
// entity whose owner is missing or itself drawn in the block that holds it; each repair named. The
// shared reproducers beside their controls, and a drawing of ours written by the engine's own
// writer and spoiled one link at a time, drawn as the converter draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectHandle.h"
#include "database/object/OdStubBTree.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "dimension/OdDbRotatedDimension.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "hatch/OdDbHatch.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbViewport.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/PictureFixture.h"
#include "tests/support/TestText.h"

namespace fileio_dwg_record_links_test {

namespace {

constexpr OdUInt32 kRed = 0xFF0000;
constexpr OdUInt32 kBlue = 0x0000FF;

// The file's bytes, empty when it does not read.
std::string fileBytes(const std::string& path) {
  std::string bytes;
  if (!corpus::readBytes(path, bytes)) bytes.clear();
  return bytes;
}

std::string reproPath(const std::string& name) {
  std::string path(RASTOVA_TESTDATA_DIR);
  path.append("/../repro/").append(name);
  return path;
}

// Whether any warning of the report holds the words.
bool warned(const OdDbHostAppServices& host, const std::string& words) {
  for (const std::string& line : host.repairReport().warnings())
    if (line.find(words) != std::string::npos) return true;
  return false;
}

std::string warningsOf(const OdDbHostAppServices& host) {
  std::string all;
  for (const std::string& line : host.repairReport().warnings()) all += line + "\n";
  return all;
}

// Points along the line and the circle of a drawing, with the colour each is drawn in.
struct Probe {
  OdGePoint3d at;
  OdUInt32 color;
};

std::vector<Probe> probesOf(OdDbDatabase* db) {
  std::vector<Probe> probes;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    if (OdDbLinePtr line = OdDbLinePtr::cast(object.get()); !line.isNull()) {
      const OdGePoint3d a = line->fetchStartPoint(), b = line->fetchEndPoint();
      for (int k = 1; k < 10; ++k) probes.push_back({a + (b - a) * (k / 10.0), kRed});
    } else if (OdDbCirclePtr circle = OdDbCirclePtr::cast(object.get()); !circle.isNull()) {
      const OdGePoint3d c = circle->fetchCenter();
      const double r = circle->fetchRadius();
      for (int k = 0; k < 12; ++k) {
        const double a = (k + 0.5) * 3.14159265358979323846 / 6.0;
        probes.push_back({OdGePoint3d(c.x + r * std::cos(a), c.y + r * std::sin(a), 0.0), kBlue});
      }
    }
  }
  return probes;
}

// The hue of the brightest pixel within a pixel of the point (red or blue when that channel leads,
// else the pixel), 0 when nothing is drawn there: edges of anti-aliased lines are dimmer.
OdUInt32 colorNear(const testpicture::Picture& p, const OdGePoint3d& at) {
  long column = 0, row = 0;
  p.pixelOf(at.x, at.y, column, row);
  OdUInt32 best = 0;
  int brightest = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const OdUInt32 c = p.rgb(column + dx, row + dy);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r + g + b > brightest) {
        brightest = r + g + b;
        best = r > g && r > b ? kRed : b > r && b > g ? kBlue : c;
      }
    }
  return best;
}

// Every probe of the control drawn in the picture in its colour, and at the same pixel as in the
// control's picture: nothing else moved the view.
void expectDrawnAsControl(const testpicture::Picture& picture, const testpicture::Picture& control,
                          const std::vector<Probe>& probes) {
  ASSERT_GT(probes.size(), 10u);
  for (const Probe& probe : probes) {
    long cc = 0, cr = 0, pc = 0, pr = 0;
    control.pixelOf(probe.at.x, probe.at.y, cc, cr);
    picture.pixelOf(probe.at.x, probe.at.y, pc, pr);
    ASSERT_EQ(colorNear(control, probe.at), probe.color) << "the control at " << probe.at.x << ", " << probe.at.y;
    EXPECT_EQ(colorNear(picture, probe.at), probe.color) << "at " << probe.at.x << ", " << probe.at.y;
    EXPECT_TRUE(std::labs(pc - cc) <= 1 && std::labs(pr - cr) <= 1)
        << "at " << probe.at.x << ", " << probe.at.y << ": pixel " << pc << "," << pr << ", in the control " << cc
        << "," << cr;
  }
}

class DwgRecordLinks : public PictureFixture {
 protected:
  // The drawing of the bytes as the converter opens it when the normal open works (the tests ask
  // that it does), with the host keeping what was repaired.
  struct Opened {
    std::string bytes;
    OdStaticRxObject<OdDbHostAppServices> host;
    OdDbDatabasePtr db;
    std::string error;
  };
  static void open(Opened& into, std::string bytes, bool recovering = false) {
    into.bytes = std::move(bytes);
    into.db = nullptr;
    try {
      if (!recovering) {
        into.db = dbtest::loadDrawingBytes(into.bytes, &into.host);
        return;
      }
      // As the converter recovers a drawing whose normal open fails.
      OdDbDatabasePtr db = dbtest::newDatabase();
      OdDbDatabaseHostedState::of(db)->setHostAppServices(&into.host);
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(into.bytes.data(), into.bytes.size());
      OdDbAuditInfo audit;
      audit.assignFixMode(true);
      db->readDrawingStream(stream.get(), false, &audit, OdString());
      into.db = db;
    } catch (const OdError& e) {
      into.error = dbtest::narrow(e.fullDescription());
    }
  }
};

// The shared reproducers, each with its control: the LAYER "0" carrying the LINE's handle, and an
// MLINE whose element count is not its style's.
TEST_F(DwgRecordLinks, ReproducersDrawTheLineAndCircleOfTheirControls) {
  const struct {
    const char* file;
    const char* control;
    const char* named;  // words of the warning that names the repair
    // Words that name a record by the handle the load gave it in place of the file's, or empty.
    const char* given;
  } cases[] = {
      {"H2-layer0-handle-is-the-lines.dwg", "H2-control.dwg", "LAYER (handle 2F) (with the LINE",
       "names ACDBPLACEHOLDER (given handle "},
      {"H2-min-layer0-handle-is-the-lines.dwg", "H2-min-control.dwg", "LAYER (handle 2F) (with the LINE",
       "linetype link of LAYER (given handle "},
      {"C2-mline-element-count-1-of-2.dwg", "C2-control.dwg", "MLINE (handle 8A) (1 elements, its style's 2)", ""},
      {"C2-min-mline-element-count-1-of-2.dwg", "C2-min-control.dwg", "MLINE (handle 8A) (1 elements, its style's 2)",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = fileBytes(reproPath(c.file));
    const std::string controlBytes = fileBytes(reproPath(c.control));
    if (bytes.empty() || controlBytes.empty()) GTEST_SKIP() << "the shared reproducers are absent";
    Opened control, spoiled;
    open(control, controlBytes);
    open(spoiled, bytes);
    ASSERT_FALSE(control.db.isNull()) << control.error;
    if (spoiled.db.isNull()) {
      ADD_FAILURE() << "the normal open fails: " << spoiled.error;
      continue;
    }
    EXPECT_TRUE(warned(spoiled.host, c.named)) << warningsOf(spoiled.host);
    EXPECT_FALSE(warned(control.host, c.named)) << warningsOf(control.host);
    if (*c.given) {
      EXPECT_TRUE(warned(spoiled.host, c.given)) << warningsOf(spoiled.host);
    }
    const std::vector<Probe> probes = probesOf(control.db.get());
    const testpicture::Picture controlPicture = testpicture::drawActiveLayout(*control.db, c.control, 400, 300);
    const testpicture::Picture picture = testpicture::drawActiveLayout(*spoiled.db, c.file, 400, 300);
    // The MLINE's control holds the multiline, which is left out: the view differs by its place.
    if (std::string(c.file).rfind("C2", 0) == 0) {
      for (const Probe& probe : probes) EXPECT_EQ(colorNear(picture, probe.at), probe.color);
      long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      picture.pixelOf(probes.front().at.x, probes.front().at.y, x0, y0);
      picture.pixelOf(probes[8].at.x, probes[8].at.y, x1, y1);
      EXPECT_GT(std::hypot(double(x1 - x0), double(y1 - y0)), 100.0) << "the line is drawn at its size";
    } else {
      expectDrawnAsControl(picture, controlPicture, probes);
    }
  }
}

// A drawing of ours with the links these tests spoil: layers, a block with its reference, a
// dimension (and its block), a hatch, a dictionary of our own holding a dictionary and an xrecord,
// a circle in paper space; and beside them the red line (by its layer) and the blue circle.
struct RichDrawing {
  OdDbDatabasePtr db;
  OdDbObjectId line, circle, insert, blockLine, dimension, hatch, paperCircle;
};

RichDrawing richDrawing() {
  RichDrawing d;
  d.db = dbtest::newDatabase();
  OdDbDatabase* db = d.db.get();
  db->createInitialContents(0);
  OdDbLayerTableRecordPtr red = OdDbLayerTableRecord::newInstance();
  red->setRecordName(OdString(OD_T("Red")));
  OdDbLayerTableRecordImpl::getImpl(red.get())->m_color.setColorIndexValue(1);
  const OdDbObjectId redLayer =
      OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get())
          ->addRecord(red.get());
  red = nullptr;

  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("B")));
  const OdDbObjectId blockId =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get())
          ->addRecord(block.get());
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->applyDatabaseDefaults(db);
    line->assignStartPoint(OdGePoint3d(0, 0, 0));
    line->assignEndPoint(OdGePoint3d(10, 10, 0));
    line->setColorIndexValue(3);
    d.blockLine = block->addEntity(line.get());
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->applyDatabaseDefaults(db);
    circle->assignCenter(OdGePoint3d(5, 5, 0));
    circle->assignRadius(4);
    circle->setColorIndexValue(3);
    block->addEntity(circle.get());
  }
  block = nullptr;

  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDbLinePtr line = OdDbLine::createObject();
  line->applyDatabaseDefaults(db);
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(100, 60, 0));
  line->setLayerById(redLayer);
  d.line = space->addEntity(line.get());
  line = nullptr;
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->applyDatabaseDefaults(db);
  circle->assignCenter(OdGePoint3d(50, 30, 0));
  circle->assignRadius(20);
  circle->setColorIndexValue(5);
  d.circle = space->addEntity(circle.get());
  circle = nullptr;

  OdDbBlockReferencePtr insert = OdDbBlockReference::newInstance();
  insert->applyDatabaseDefaults(db);
  insert->assignBlockRecord(blockId);
  insert->assignPosition(OdGePoint3d(130, 10, 0));
  d.insert = space->addEntity(insert.get());
  insert = nullptr;

  OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
  dimension->applyDatabaseDefaults(db);
  d.dimension = space->addEntity(dimension.get());
  dimension->assignFirstExtensionPoint(OdGePoint3d(0, -20, 0));
  dimension->assignSecondExtensionPoint(OdGePoint3d(100, -20, 0));
  dimension->assignDimensionLinePoint(OdGePoint3d(50, -30, 0));
  dimension->setColorIndexValue(3);
  dimension->recomputeDimBlock(true);
  dimension = nullptr;

  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  hatch->applyDatabaseDefaults(db);
  d.hatch = space->addEntity(hatch.get());
  hatch->assignPattern(OdDbHatch::kPreDefined, OdString(OD_T("SOLID")));
  OdGeFlatPointArray square;
  for (const auto& [x, y] : {std::pair{130.0, 40.0}, {150.0, 40.0}, {150.0, 60.0}, {130.0, 60.0}})
    square.append(OdGeFlatPoint(x, y));
  hatch->addPolylineLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, square, OdGeDoubleArray());
  hatch->setColorIndexValue(3);
  hatch = nullptr;
  space = nullptr;

  OdDbBlockTableRecordPtr paper = OdDbBlockTableRecordPtr::cast(db->idOfPaperSpace().fetchObject(OdDb::kForWrite));
  OdDbCirclePtr paperCircle = OdDbCircle::createObject();
  paperCircle->applyDatabaseDefaults(db);
  paperCircle->assignCenter(OdGePoint3d(20, 20, 0));
  paperCircle->assignRadius(5);
  d.paperCircle = paper->addEntity(paperCircle.get());
  paperCircle = nullptr;
  paper = nullptr;

  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
  OdDbDictionaryPtr ours = OdDbDictionary::createObject();
  named->putEntry(OdString(OD_T("RASTOVA_LINKS")), ours.get());
  OdDbDictionaryPtr inner = OdDbDictionary::createObject();
  ours->putEntry(OdString(OD_T("INNER")), inner.get());
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  xrecord->appendItems(OdResBuf::newWithString(1, OdString(OD_T("kept"))).get());
  inner->putEntry(OdString(OD_T("DATA")), xrecord.get());
  return d;
}

bool isOfClass(const OdDbObjectId& id, const OdRxClass* cls) {
  OdDbObjectPtr object = id.fetchObject();
  return !object.isNull() && cls && object->classDescriptor()->isDerivedFromClass(cls);
}

// The tables, their records and the block records of the drawing.
std::vector<OdDbObjectId> tablesAndRecords(OdDbDatabase* db) {
  std::vector<OdDbObjectId> ids;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    const OdDbObjectId id(it.current());
    if (isOfClass(id, OdDbSymbolTable::desc()) || isOfClass(id, OdDbSymbolTableRecord::desc())) ids.push_back(id);
  }
  return ids;
}

std::string describe(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject();
  std::string text = object.isNull() ? std::string("?") : dbtest::narrow(object->classDescriptor()->dxfName());
  if (OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(object.get()); !record.isNull())
    text += " \"" + dbtest::narrow(record->recordName()) + "\"";
  return text + " " + dbtest::narrow(handleToText(id.handleValue()));
}

// The drawing written while a stub carries another handle than its own, or another owner.
std::string writtenWithHandle(OdDbDatabase* db, const OdDbObjectId& id, OdUInt64 handle, int version) {
  OdObjectHandle& held = const_cast<OdObjectHandle&>(id.stub()->handle());
  const OdObjectHandle own = held;
  held = OdObjectHandle(handle);
  std::string bytes;
  try {
    bytes = dbtest::writeDrawingBytes(db, 0, version);
  } catch (...) {
    held = own;
    throw;
  }
  held = own;
  return bytes;
}

std::string writtenWithOwner(OdDbDatabase* db, const OdDbObjectId& id, const OdDbObjectId& owner, int version) {
  OdDbIdStub* stub = id.stub();
  const OdDbObjectId own = stub->ownerId();
  stub->setOwnerId(owner);
  std::string bytes;
  try {
    bytes = dbtest::writeDrawingBytes(db, 0, version);
  } catch (...) {
    stub->setOwnerId(own);
    throw;
  }
  stub->setOwnerId(own);
  return bytes;
}

const struct {
  const char* name;
  int version;
} kVersions[] = {
    {"R2000", OdDb::kDwgVersionR2000}, {"R2007", OdDb::kDwgVersionR2007}, {"R2013", OdDb::kDwgVersionR2013}};

class DwgRecordLinksTable : public DwgRecordLinks {
 protected:
  // The drawing written whole and opened, with what the spoiled ones are held to.
  struct Control {
    Opened opened;
    std::vector<Probe> probes;
    testpicture::Picture picture;
  };
  static void openControl(Control& control, std::string bytes, bool recovering = false) {
    open(control.opened, std::move(bytes), recovering);
    ASSERT_FALSE(control.opened.db.isNull()) << control.opened.error;
    control.probes = probesOf(control.opened.db.get());
    control.picture = testpicture::drawActiveLayout(*control.opened.db, "links", 240, 160);
  }
  // Opens the spoiled bytes and checks them against the control: the normal open works, the line
  // and the circle are drawn as in the control, and the repair is named.
  void expectAsControl(const std::string& what, std::string bytes, const testpicture::Picture& control,
                       const std::vector<Probe>& probes, const char* named, bool recovering = false) {
    SCOPED_TRACE(what);
    Opened spoiled;
    open(spoiled, std::move(bytes), recovering);
    if (spoiled.db.isNull()) {
      ADD_FAILURE() << (recovering ? "the recovery fails: " : "the normal open fails: ") << spoiled.error;
      return;
    }
    if (named) {
      EXPECT_TRUE(warned(spoiled.host, named)) << warningsOf(spoiled.host);
    }
    try {
      expectDrawnAsControl(testpicture::drawActiveLayout(*spoiled.db, "links", 240, 160), control, probes);
    } catch (const OdError& e) {
      ADD_FAILURE() << "the drawing fails: " << dbtest::narrow(e.fullDescription());
    }
  }

  // Each of the records given the line's and the circle's handle, and they given the record's.
  void expectEveryPairAsControl(const RichDrawing& d, const std::vector<OdDbObjectId>& records, int version,
                                const testpicture::Picture& control, const std::vector<Probe>& probes,
                                bool recovering) {
    for (const OdDbObjectId& entity : {d.line, d.circle}) {
      for (const OdDbObjectId& record : records) {
        const std::string pair = describe(record) + " and " + describe(entity);
        expectAsControl(pair + ", the record given the entity's handle",
                        writtenWithHandle(d.db.get(), record, OdUInt64(entity.handleValue()), version), control, probes,
                        "share", recovering);
        expectAsControl(pair + ", the entity given the record's handle",
                        writtenWithHandle(d.db.get(), entity, OdUInt64(record.handleValue()), version), control, probes,
                        "share", recovering);
      }
    }
  }
};

// Every table, record and block record given the line's or the circle's handle, and the line and the
// circle given theirs.
TEST_F(DwgRecordLinksTable, EveryHandleSharedByATableObjectAndAnEntity) {
  RichDrawing d = richDrawing();
  const std::vector<OdDbObjectId> records = tablesAndRecords(d.db.get());
  ASSERT_GT(records.size(), 20u);
  for (const auto& version : kVersions) {
    SCOPED_TRACE(version.name);
    Opened control;
    open(control, dbtest::writeDrawingBytes(d.db.get(), 0, version.version));
    ASSERT_FALSE(control.db.isNull()) << control.error;
    EXPECT_TRUE(control.host.repairReport().empty()) << warningsOf(control.host);
    const std::vector<Probe> probes = probesOf(control.db.get());
    const testpicture::Picture picture = testpicture::drawActiveLayout(*control.db, "links", 240, 160);
    expectEveryPairAsControl(d, records, version.version, picture, probes, false);
  }
}

// Two records that are no entities under one handle: every table, record, dictionary, layout and
// object the file holds given the handle of a record of another class that the others reach it by
// (the block table, the named objects dictionary, the two space blocks, the model layout, the
// layer table and the line's layer), and those given theirs. The header, the tables, the
// dictionaries, the layouts, the blocks and the line's layer each take the one of the kind they
// need. (Two records of one class leave a reference to their handle nothing to tell them apart.)
TEST_F(DwgRecordLinksTable, EveryHandleSharedByTwoRecordsThatAreNoEntities) {
  RichDrawing d = richDrawing();
  OdDbDatabase* db = d.db.get();
  // One record of each class: the others of a class are read as it is.
  std::vector<OdDbObjectId> records;
  std::vector<const OdRxClass*> classes;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    const OdDbObjectId id(it.current());
    OdDbObjectPtr object = id.fetchObject();
    if (object.isNull() || object->classDescriptor()->isDerivedFromClass(OdDbEntity::desc())) continue;
    if (std::find(classes.begin(), classes.end(), object->classDescriptor()) != classes.end()) continue;
    classes.push_back(object->classDescriptor());
    records.push_back(id);
  }
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  OdDbLinePtr line = OdDbLinePtr::cast(d.line.fetchObject());
  const OdDbObjectId keys[] = {db->idOfBlockTable(), db->idOfNamedObjectsDictionary(),
                               db->idOfModelSpace(), db->idOfPaperSpace(),
                               model->layoutId(),    db->idOfLayerTable(),
                               line->fetchLayerId()};
  model = nullptr;
  line = nullptr;
  ASSERT_GT(records.size(), 15u);
  for (const auto& version : {kVersions[0], kVersions[2]}) {
    SCOPED_TRACE(version.name);
    Control control;
    ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(db, 0, version.version)));
    const std::vector<Probe>& probes = control.probes;
    const testpicture::Picture& picture = control.picture;
    for (const OdDbObjectId& key : keys) {
      for (const OdDbObjectId& record : records) {
        OdDbObjectPtr written = control.opened.db->idFromHandle(record.handleValue()).fetchObject();
        if (record == key || written.isNull() ||
            record.fetchObject()->classDescriptor() == key.fetchObject()->classDescriptor())
          continue;
        const std::string pair = describe(record) + " and " + describe(key);
        expectAsControl(pair + ", the record given the key's handle",
                        writtenWithHandle(db, record, OdUInt64(key.handleValue()), version.version), picture, probes,
                        "share");
        expectAsControl(pair + ", the key given the record's handle",
                        writtenWithHandle(db, key, OdUInt64(record.handleValue()), version.version), picture, probes,
                        "share");
      }
    }
  }
}

// The recovery of R2000 files reads both records of a handle too, and takes each reference where
// the ordinary loader takes it.
TEST_F(DwgRecordLinksTable, RecoveryOfEveryHandleSharedByATableObjectAndAnEntity) {
  RichDrawing d = richDrawing();
  const std::vector<OdDbObjectId> records = tablesAndRecords(d.db.get());
  Control control;
  ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(d.db.get(), 0, OdDb::kDwgVersionR2000), true));
  const std::vector<Probe>& probes = control.probes;
  const testpicture::Picture& picture = control.picture;
  expectEveryPairAsControl(d, records, OdDb::kDwgVersionR2000, picture, probes, true);
}

// Every entity's owner written as nothing, as itself and as a handle no record has.
TEST_F(DwgRecordLinksTable, EveryEntityOwnerMissingOrItself) {
  RichDrawing d = richDrawing();
  const OdDbObjectId missing = d.db->idFromHandle(OdObjectHandle(0xFFFF0), true);
  for (const auto& version : kVersions) {
    SCOPED_TRACE(version.name);
    Control control;
    ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(d.db.get(), 0, version.version)));
    const std::vector<Probe>& probes = control.probes;
    const testpicture::Picture& picture = control.picture;
    for (const OdDbObjectId& entity : {d.line, d.circle, d.insert, d.blockLine, d.dimension, d.hatch, d.paperCircle}) {
      for (const auto& [how, owner] : {std::pair{"nothing", OdDbObjectId()}, {"itself", entity}, {"missing", missing}})
        expectAsControl(describe(entity) + " owned by " + how,
                        writtenWithOwner(d.db.get(), entity, owner, version.version), picture, probes, "owner");
    }
  }
}

// Handles at the top of the range: the line under FFFFFFFFFFFFFFFF, the circle 30 below it, and the
// line's owner naming a handle there that no record holds (taken as any missing owner is) cost
// nothing; a handle seed there, from which no handle can follow, is named and taken as the next
// free one. Each opens normally, draws as the control, and takes new records after its load.
TEST_F(DwgRecordLinksTable, HandlesAndHandleSeedAtTheTopOfTheRange) {
  RichDrawing d = richDrawing();
  OdDbDatabase* db = d.db.get();
  const OdUInt64 top = ~OdUInt64(0);
  const auto seeded = [db](OdUInt64 seed, int version) {
    OdDbDatabaseFiling* filing = OdDbDatabaseFiling::of(db);
    const OdUInt64 own = filing->handleSeed();
    filing->setHandleSeed(seed);
    std::string bytes;
    try {
      bytes = dbtest::writeDrawingBytes(db, 0, version);
    } catch (...) {
      filing->setHandleSeed(own);
      throw;
    }
    filing->setHandleSeed(own);
    return bytes;
  };
  for (const auto& version : kVersions) {
    SCOPED_TRACE(version.name);
    Control control;
    ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(db, 0, version.version)));
    const struct {
      const char* what;
      std::string bytes;
      const char* named;  // words of the one warning, or none
    } cases[] = {
        {"the line's handle the last", writtenWithHandle(db, d.line, top, version.version), nullptr},
        {"the circle's handle 30 below the last", writtenWithHandle(db, d.circle, top - 30, version.version), nullptr},
        {"the line's owner the last handle",
         writtenWithOwner(db, d.line, db->idFromHandle(OdObjectHandle(top), true), version.version), "owner"},
        {"the handle seed the last", seeded(top, version.version),
         "1 handle seed that leaves no room for new records is taken as the next free handle: header variable "
         "HANDSEED (FFFFFFFFFFFFFFFF)"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      Opened opened;
      open(opened, c.bytes);
      ASSERT_FALSE(opened.db.isNull()) << opened.error;
      const std::vector<std::string> warnings = opened.host.repairReport().warnings();
      if (c.named) {
        ASSERT_EQ(warnings.size(), 1u) << warningsOf(opened.host);
        EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
      } else {
        EXPECT_TRUE(warnings.empty()) << warningsOf(opened.host);
      }
      expectDrawnAsControl(testpicture::drawActiveLayout(*opened.db, "top", 240, 160), control.picture, control.probes);
      // New records follow the drawing's handles below the top of the range.
      OdDbBlockTableRecordPtr space =
          OdDbBlockTableRecordPtr::cast(opened.db->idOfModelSpace().fetchObject(OdDb::kForWrite));
      for (int i = 0; i < 40; ++i) {
        OdDbLinePtr line = OdDbLine::createObject();
        line->applyDatabaseDefaults(opened.db.get());
        OdDbObjectId id;
        ASSERT_NO_THROW(id = space->addEntity(line.get()));
        EXPECT_LT(OdUInt64(id.handleValue()), kOdHandleGrowthLimit);
      }
    }
  }
}

// Twenty lines of one handle, in one block's list: every one listed once and drawn, each of the
// nineteen given a handle of its own counted in the one warning. An R2000 block chains its entities
// by their handles: the links that name the shared handle lead nowhere, and the chain is completed
// from the entities that name the block their owner, named.
TEST_F(DwgRecordLinksTable, TwentyLinesOfOneHandleAreEachCounted) {
  RichDrawing d = richDrawing();
  OdDbDatabase* db = d.db.get();
  std::vector<OdDbObjectId> lines;
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    for (int i = 0; i < 19; ++i) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->applyDatabaseDefaults(db);
      line->assignStartPoint(OdGePoint3d(0, 70 + i, 0));
      line->assignEndPoint(OdGePoint3d(100, 70 + i, 0));
      lines.push_back(space->addEntity(line.get()));
    }
  }
  for (const auto& version : {kVersions[0], kVersions[2]}) {
    SCOPED_TRACE(version.name);
    std::vector<OdObjectHandle> own;
    for (const OdDbObjectId& id : lines) {
      OdObjectHandle& held = const_cast<OdObjectHandle&>(id.stub()->handle());
      own.push_back(held);
      held = d.line.handleValue();
    }
    std::string bytes;
    try {
      bytes = dbtest::writeDrawingBytes(db, 0, version.version);
    } catch (...) {
      ADD_FAILURE() << "not written";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) const_cast<OdObjectHandle&>(lines[i].stub()->handle()) = own[i];
    Opened opened;
    open(opened, bytes);
    ASSERT_FALSE(opened.db.isNull()) << opened.error;
    // An R2000 block's chain, whose neighbour links name the handle, is completed from its entities.
    std::vector<std::string> warnings = opened.host.repairReport().warnings();
    if (version.version == OdDb::kDwgVersionR2000) {
      ASSERT_EQ(warnings.size(), 2u) << warningsOf(opened.host);
      EXPECT_EQ(warnings[0],
                "1 chain of entities that breaks off is completed from its other end: BLOCK_RECORD (handle " +
                    dbtest::narrow(handleToText(db->idOfModelSpace().handleValue())) +
                    "): it breaks off before its last entity");
      warnings.erase(warnings.begin());
    }
    ASSERT_EQ(warnings.size(), 1u) << warningsOf(opened.host);
    EXPECT_EQ(warnings[0].rfind("19 records share their handle with another and are given one of their own, the "
                                "first LINE (handle " +
                                    dbtest::narrow(handleToText(d.line.handleValue())) + ")",
                                0),
              0u)
        << warnings[0];
    // Every line once, the other entities of the space with them.
    std::set<OdUInt64> lineHandles;
    std::size_t entities = 0;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(opened.db->idOfModelSpace().fetchObject());
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce(), ++entities)
      if (!OdDbLinePtr::cast(it->openCurrent().get()).isNull())
        lineHandles.insert(OdUInt64(it->currentId().handleValue()));
    EXPECT_EQ(lineHandles.size(), 20u);
    EXPECT_EQ(entities, 24u);
  }
}

// A paper layout whose viewport list names a record of each kind that is no viewport (an entity, a
// layout, a dictionary, a table, a block record), beside its viewport or in its place, in the
// versions that keep the list: the link is dropped and named, the drawing drawn as the control, and
// the layout lists its viewport as the control does.
TEST_F(DwgRecordLinksTable, EveryLayoutViewportLinkOfTheWrongKind) {
  RichDrawing d = richDrawing();
  OdDbDatabase* db = d.db.get();
  const OdDbObjectId paperLayout = OdDbBlockTableRecordPtr::cast(db->idOfPaperSpace().fetchObject())->layoutId();
  const OdDbObjectId modelLayout = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject())->layoutId();
  ASSERT_FALSE(paperLayout.isNull());
  {
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    viewport->setCenterPointValue(OdGePoint3d(5, 5, 0));
    viewport->setWidthValue(8);
    viewport->setHeightValue(6);
    OdDbBlockTableRecordPtr::cast(db->idOfPaperSpace().fetchObject(OdDb::kForWrite))->addEntity(viewport.get());
  }
  OdDbLayoutPtr layoutObject = OdDbLayoutPtr::cast(paperLayout.fetchObject(OdDb::kForWrite));
  OdDbLayoutImpl::rebuildViewportListsFromViewports(layoutObject.get());
  OdDbLayoutImpl* layout = OdDbLayoutImpl::getImpl(layoutObject.get());
  const OdArray<OdDbObjectId> own = layout->m_viewportIds, ownCurrent = layout->m_currentViewportIds;
  ASSERT_FALSE(own.isEmpty());
  const auto listed = [&](OdDbDatabase* read) {
    std::vector<OdUInt64> handles;
    OdDbLayoutPtr of = OdDbLayoutPtr::cast(read->idFromHandle(paperLayout.handleValue()).fetchObject());
    if (of.isNull()) return handles;
    for (OdDbObjectIteratorPtr it = of->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true)) {
      EXPECT_NO_THROW(it->openCurrent(OdDb::kForRead));
      handles.push_back(OdUInt64(it->currentId().handleValue()));
    }
    return handles;
  };
  for (const auto& version : {kVersions[1], kVersions[2]}) {
    SCOPED_TRACE(version.name);
    Control control;
    ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(db, 0, version.version)));
    const std::vector<OdUInt64> viewports = listed(control.opened.db.get());
    ASSERT_FALSE(viewports.empty());
    for (const OdDbObjectId& wrong :
         {d.line, modelLayout, db->idOfNamedObjectsDictionary(), db->idOfBlockTable(), db->idOfModelSpace()}) {
      for (const bool inPlace : {false, true}) {
        const auto spoil = [&](OdArray<OdDbObjectId> list) {
          if (inPlace)
            list[list.size() - 1] = wrong;
          else
            list.push_back(wrong);
          return list;
        };
        layout->m_viewportIds = spoil(own);
        layout->m_currentViewportIds = spoil(ownCurrent);
        const std::string bytes = dbtest::writeDrawingBytes(db, 0, version.version);
        layout->m_viewportIds = own;
        layout->m_currentViewportIds = ownCurrent;
        const std::string what = "a viewport link to " + describe(wrong) + (inPlace ? " in its place" : " beside it");
        expectAsControl(what, bytes, control.picture, control.probes, "viewport link");
        Opened spoiled;
        open(spoiled, bytes);
        ASSERT_FALSE(spoiled.db.isNull()) << spoiled.error;
        EXPECT_EQ(listed(spoiled.db.get()), viewports) << what;
      }
    }
  }
}

// Every entry of every table set to nothing, to a missing handle, to an entity, to a layout and to
// another table: the record the entry named is listed in its table again and named, and the drawing
// is drawn as the control.
TEST_F(DwgRecordLinksTable, EveryTableEntrySetToNothingOrARecordOfAnotherKind) {
  RichDrawing d = richDrawing();
  OdDbDatabase* db = d.db.get();
  const OdDbObjectId missing = db->idFromHandle(OdObjectHandle(0xFFFF0), true);
  const OdDbObjectId modelLayout = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject())->layoutId();
  for (const auto& version : {kVersions[0], kVersions[2]}) {
    SCOPED_TRACE(version.name);
    Control control;
    ASSERT_NO_FATAL_FAILURE(openControl(control, dbtest::writeDrawingBytes(db, 0, version.version)));
    for (const OdDbObjectId& tableId : tablesAndRecords(db)) {
      OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject().get());
      if (table.isNull()) continue;
      OdDbSymbolTableImpl* items = OdDbSymbolTableImpl::getImpl(table.get());
      for (OdUInt32 i = 0; i < items->itemCount(); ++i) {
        const OdDbObjectId record = items->items()[i].id;
        OdSmartPtr<OdDbSymbolTableRecord> named = OdDbSymbolTableRecord::tryCast(record.fetchObject().get());
        if (named.isNull()) continue;
        for (const auto& [how, wrong] : {std::pair{"nothing", OdDbObjectId()},
                                         {"missing", missing},
                                         {"the line", d.line},
                                         {"the model layout", modelLayout},
                                         {"the layer table", db->idOfLayerTable()}}) {
          if (wrong == tableId) continue;
          items->replaceItemId(i, wrong);
          std::string bytes;
          try {
            bytes = dbtest::writeDrawingBytes(db, 0, version.version);
          } catch (...) {
          }
          items->replaceItemId(i, record);
          if (bytes.empty()) continue;  // a writer that cannot write it is no file to read
          const std::string what = describe(tableId) + " entry of " + describe(record) + " set to " + how;
          expectAsControl(what, bytes, control.picture, control.probes, "listed again");
          Opened spoiled;
          open(spoiled, bytes);
          ASSERT_FALSE(spoiled.db.isNull()) << spoiled.error;
          OdSmartPtr<OdDbSymbolTable> read =
              OdDbSymbolTable::tryCast(spoiled.db->idFromHandle(tableId.handleValue()).fetchObject().get());
          ASSERT_FALSE(read.isNull()) << what;
          bool listed = false;
          for (OdDbSymbolTableIteratorPtr it = read->makeIterator(); !it->isDone(); it->advance())
            listed = listed || it->currentId().handleValue() == record.handleValue();
          EXPECT_TRUE(listed) << what;
        }
      }
    }
  }
}

// An entity of ours whose reader reads another count of values than its writer wrote: its record
// reads past or short of its own size.
class CountedEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(CountedEntity);
  CountedEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new CountedEntity(), kOdAdopt); }
  static inline int written = 4;
  static inline int read = 4;  // values; past the written ones, single bits
  void writeDwgFields(OdDbDwgFiler* filer) const override {
    OdDbEntity::writeDwgFields(filer);
    filer->writeInt32(written);
    for (int i = 0; i < written; ++i) filer->writeDouble(2.5 + i);
  }
  OdResult readDwgFields(OdDbDwgFiler* filer) override {
    const OdResult status = OdDbEntity::readDwgFields(filer);
    if (status != eOk) return status;
    filer->readInt32();
    for (int i = 0; i < read; ++i)
      i < written ? static_cast<void>(filer->readDouble()) : static_cast<void>(filer->readBool());
    return eOk;
  }
};

}  // namespace

ODRX_DEFINE_MEMBERS_LINKAGE(inline, CountedEntity, OdDbEntity, OD_T("RastovaTestCountedEntity"),
                            CountedEntity::construct, 0, 0, 0, OD_T("RASTOVATESTCOUNTED"), OD_T(""), 0)

namespace {

// A record whose reader leaves whole values of its data is left out and named; the line and the
// circle beside it are drawn as in the control, and so they are beside one whose reader runs past.
TEST_F(DwgRecordLinksTable, EntityThatReadsPastOrShortOfItsRecord) {
  CountedEntity::rxInit();
  {
    RichDrawing d = richDrawing();
    OdSmartPtr<CountedEntity> counted(CountedEntity::construct());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(d.db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    const OdDbObjectId countedId = space->addEntity(counted.get());
    counted = nullptr;
    space = nullptr;
    for (const auto& version : kVersions) {
      SCOPED_TRACE(version.name);
      const std::string bytes = dbtest::writeDrawingBytes(d.db.get(), 0, version.version);
      Opened control;
      open(control, bytes);
      ASSERT_FALSE(control.db.isNull()) << control.error;
      EXPECT_FALSE(warned(control.host, "size")) << warningsOf(control.host);
      EXPECT_FALSE(control.db->idFromHandle(countedId.handleValue(), false).fetchObject().isNull());
      const std::vector<Probe> probes = probesOf(control.db.get());
      const testpicture::Picture picture = testpicture::drawActiveLayout(*control.db, "links", 240, 160);
      // Short: left out and named. Past: its reader fails at the end of its data, and the record of
      // a class the drawing lists is kept in a proxy, as before.
      CountedEntity::read = 2;
      expectAsControl("read short", bytes, picture, probes, "does not read to its own size");
      CountedEntity::read = 16;
      expectAsControl("read past", bytes, picture, probes, nullptr);
      CountedEntity::read = 4;
    }
  }
  CountedEntity::rxUninit();
}

}  // namespace

}  // namespace fileio_dwg_record_links_test
