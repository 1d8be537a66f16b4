// Every link of every record of a drawing of layouts, blocks, a dimension, a hatch and dictionaries
// set in turn to nothing, to the record itself, to a handle the drawing does not hold and to a record
// of each other kind, and every record without its last subclass marker, in its DXF form and (the
// links) in its DWG form: the red line and the blue circle beside them draw as in the control, a
// change that shows in the picture is named, and none fails the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdObjectHandle.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimension/OdDbLeaderImpl.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "platform/gdiplus/GpImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_record_links_table_test {

namespace {

std::string fixture() { return apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/links/links_rich.dxf"); }

struct Item {
  int code;
  std::string value;
};

std::vector<Item> itemsOf(const std::string& text) {
  std::vector<Item> items;
  std::istringstream in(text);
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    items.push_back({std::atoi(code.c_str()), value});
  return items;
}

std::string textOf(const std::vector<Item>& items) {
  std::string text;
  for (const Item& item : items) text += std::to_string(item.code) + "\n" + item.value + "\n";
  return text;
}

bool isHandleCode(int code) { return (code >= 320 && code <= 369) || (code >= 390 && code <= 399); }

// What a link is set to: its record's own handle (empty here), one the drawing does not hold, and a
// record of each kind the drawing has.
struct Target {
  const char* name;
  const char* handle;
};
constexpr Target kTargets[] = {{"nothing", "0"},    {"itself", ""},   {"missing", "2FF"},    {"line", "100"},
                               {"layer", "32"},     {"block", "50"},  {"model_space", "1F"}, {"dictionary", "90"},
                               {"xrecord", "91"},   {"layout", "41"}, {"layer_table", "2"},  {"group", "80"},
                               {"text_style", "11"}};

// The drawings, by name: each link of each record set to each target, each record without its
// last marker.
std::map<std::string, std::string> dxfForms(const std::string& control) {
  const std::vector<Item> items = itemsOf(control);
  std::map<std::string, std::string> drawings;
  std::string kind, own;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.code == 0) {
      kind = item.value;
      own.clear();
    }
    if ((item.code == 5 || item.code == 105) && own.empty()) own = item.value;
    if (!isHandleCode(item.code) || own.empty() || item.value.empty()) continue;
    for (const Target& target : kTargets) {
      std::vector<Item> changed = items;
      changed[i].value = *target.handle ? target.handle : own;
      drawings["link_" + std::to_string(i) + "_" + kind + "_" + own + "_" + std::to_string(item.code) + "_to_" +
               target.name] = textOf(changed);
    }
  }
  for (std::size_t i = 0; i < items.size();) {
    if (items[i].code != 0) {
      ++i;
      continue;
    }
    std::size_t end = i + 1, last = 0;
    for (; end < items.size() && items[end].code != 0; ++end)
      if (items[end].code == 100) last = end;
    if (last) {
      std::vector<Item> changed = items;
      changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(last));
      drawings["marker_" + std::to_string(i) + "_" + items[i].value] = textOf(changed);
    }
    i = end;
  }
  return drawings;
}

using MemoryCopyFiler =
    OdDbDwgCopyFiler<OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;

// Reads an object's fields back with its reference of one number (in the order it files them)
// swapped for another id; counts the references it reads.
class ReferenceSwapFiler : public MemoryCopyFiler {
 public:
  explicit ReferenceSwapFiler(OdDbDatabase* database) { setTargetDatabase(database); }
  int swapAt = -1;
  OdDbObjectId swapWith;
  int read = 0;
  // Whether the reference swapped is one by which the object owns what it names, and what it named.
  bool swappedOwned = false;
  OdDbObjectId swapped;
  OdDbObjectId readSoftOwnerRef() override { return next(true); }
  OdDbObjectId readHardOwnerRef() override { return next(true); }
  OdDbObjectId readSoftPointerRef() override { return next(false); }
  OdDbObjectId readHardPointerRef() override { return next(false); }

 private:
  OdDbObjectId next(bool owned) {
    const OdDbObjectId id = readRawId();

    if (read++ != swapAt) return id;
    swappedOwned = owned;
    swapped = id;
    return swapWith;
  }
};

// The object refiled through the filer, its reference of the number swapped: the count of its
// references.
int refile(OdDbObject* object, ReferenceSwapFiler& filer, int swapAt, const OdDbObjectId& with) {
  filer.swapAt = swapAt;
  filer.swapWith = with;
  filer.read = 0;
  filer.rewind();
  object->writeDwgFields(&filer);
  filer.truncateHere();
  filer.rewind();
  object->readDwgFields(&filer);
  return filer.read;
}

std::string dwgBytes(OdDbDatabase* database) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1 << 16);
  database->writeDrawingStream(stream.get(), 0, OdDb::kDwgVersionR2000, OdString());
  std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// The DWG forms: the control read by the engine, one reference of one of its records swapped for
// each target (the records of the file, by their handles), written as an R2000 DWG. Of the
// references, in turn, those of one share of `shares` (each share's forms with the control).
std::map<std::string, std::string> dwgForms(const std::string& control, int& writesRefused, int share, int shares) {
  std::map<std::string, std::string> drawings;
  CRastovaApp app;
  app.settings.startKit();
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "control.dxf", control);
  const auto read = [&] {
    OdRxObjectPtr object =
        app.settings.services.readDrawingFile(wideText(folder / "control.dxf"), false, false, 0x40, OdString());
    return OdDbDatabasePtr(object.get());
  };
  OdDbDatabasePtr counted = read();
  if (counted.isNull()) return drawings;
  // The records of the file and the references each files. Every form refiles every record (a
  // dimension read so makes its block again), the control too.
  std::vector<std::pair<OdUInt64, int>> records;
  for (OdUInt64 handle = 1; handle < 0x200; ++handle) {
    OdDbObjectPtr object = counted->idFromHandle(OdObjectHandle(handle)).fetchObject(OdDb::kForWrite);
    if (object.isNull()) continue;
    OdStaticRxObject<ReferenceSwapFiler> filer(counted.get());
    const int references = refile(object.get(), filer, -1, OdDbObjectId());
    if (references > 0) records.emplace_back(handle, references);
  }
  drawings["control"] = dwgBytes(counted.get());
  counted = nullptr;
  const auto refileOthers = [&](OdDbDatabase* db, OdUInt64 swapped) {
    for (const auto& [handle, references] : records) {
      if (handle == swapped) continue;
      OdDbObjectPtr object = db->idFromHandle(OdObjectHandle(handle)).fetchObject(OdDb::kForWrite);
      OdStaticRxObject<ReferenceSwapFiler> filer(db);
      if (!object.isNull()) refile(object.get(), filer, -1, OdDbObjectId());
    }
  };
  int reference = 0;
  for (const auto& [handle, references] : records) {
    for (int number = 0; number < references; ++number) {
      if (reference++ % shares != share) continue;
      for (const Target& target : kTargets) {
        // The kinds of record a DWG reference may name beside those of its DXF twin's links.
        const std::string name = target.name;
        if (name == "model_space" || name == "xrecord" || name == "group" || name == "text_style") continue;
        OdDbDatabasePtr db = read();
        if (db.isNull()) continue;
        const OdDbObjectId self = db->idFromHandle(OdObjectHandle(handle));
        OdDbObjectId with;
        if (name == "itself")
          with = self;
        else if (name != "nothing")
          with = db->idFromHandle(OdObjectHandle(std::strtoull(target.handle, nullptr, 16)), true);
        OdDbObjectPtr object = self.fetchObject(OdDb::kForWrite);
        if (object.isNull()) continue;
        OdStaticRxObject<ReferenceSwapFiler> filer(db.get());
        refile(object.get(), filer, number, with);
        object = nullptr;
        // An object that owns itself never ends the writer's walks of what it owns: no file of
        // this writer holds one.
        if (filer.swappedOwned && with == self) {
          ++writesRefused;
          continue;
        }
        // A link set to another record of the kind it names already (a line's layer to another
        // layer) is no fault of the file.
        const auto classOf = [](const OdDbObjectId& id) {
          OdDbObjectPtr named = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead, true);
          return named.isNull() ? nullptr : named->classDescriptor();
        };
        if (classOf(with) && classOf(with) == classOf(filer.swapped)) continue;
        // The writer writes a layer or linetype link of none (or of a record it does not hold) as
        // the default, which a file may hold.
        const OdString original = classOf(filer.swapped) ? classOf(filer.swapped)->className() : OdString();
        if ((name == "nothing" || name == "missing") && (original == OdString(OD_T("AcDbLinetypeTableRecord")) ||
                                                         original == OdString(OD_T("AcDbLayerTableRecord"))))
          continue;
        // A dimension style's links of none name arrow blocks when they name any.
        if (name == "block" && original.isEmpty() && classOf(self) &&
            OdString(classOf(self)->className()) == OdString(OD_T("AcDbDimStyleTableRecord")))
          continue;
        refileOthers(db.get(), handle);
        try {
          char record[32];
          std::snprintf(record, sizeof record, "%llX", static_cast<unsigned long long>(handle));
          drawings["ref_" + std::string(record) + "_" + std::to_string(number) + "_to_" + name] = dwgBytes(db.get());
        } catch (const OdError&) {
          ++writesRefused;  // the writer's concern, not the reader's
        }
      }
    }
  }
  app.settings.stopKit();
  return drawings;
}

// The pixels of the red line and the blue circle.
std::vector<int> lineAndCircle(const apptest::FolderPicture& picture) {
  std::vector<int> pixels;
  const int width = picture.image->width();
  for (int i = 0; i < width * picture.image->height(); ++i) {
    const OdUInt32 p = picture.image->premultipliedData()[i];
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if ((r > 150 && g < 110 && b < 110) || (b > 150 && r < 110 && g < 110)) pixels.push_back(i);
  }
  return pixels;
}

void checkFormsInto(const std::map<std::string, std::string>& drawings, const char* extension,
                    const std::string& viewLinks, const std::string& activeViewLinks,
                    std::map<std::string, apptest::FolderPicture>& pictures) {
  ASSERT_TRUE(drawings.count("control"));
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : drawings) {
    apptest::writeFile(folder / ("in/" + name + extension), bytes);
    names.push_back(name);
  }
  std::string log;
  // The drawing's saved view: a link that moves a record elsewhere does not move the line.
  apptest::FolderJob job{264, 120};
  job.areaType = 1;
  pictures = apptest::convertFolder(folder, names, log, job);
  const apptest::FolderPicture& control = pictures["control"];
  ASSERT_TRUE(control.image);
  EXPECT_EQ(control.warnings, "");
  const std::vector<int> expected = lineAndCircle(control);
  ASSERT_GT(expected.size(), 40u);
  int unnamed = 0, changed = 0;
  for (const auto& [name, drawing] : drawings) {
    SCOPED_TRACE(name);
    const apptest::FolderPicture& picture = pictures[name];
    ASSERT_TRUE(picture.image) << "not converted";
    // The links of the viewport table and of its active record choose the picture's view: a view
    // made afresh for a link that names none places the line elsewhere.
    const bool view = name.rfind(viewLinks, 0) == 0 || name.rfind(activeViewLinks, 0) == 0 ||
                      // A paper space entity of ENTITIES whose owner link names another block goes
                      // to model space, as the reader of the section does, over the line.
                      name == "link_524_LINE_105_330_to_block";
    if (!view) {
      EXPECT_EQ(lineAndCircle(picture), expected);
    }
    if (picture.differing(control) == 0) continue;
    ++changed;
    // A change that shows is named. The dimension's style link set to none or to a record the
    // drawing does not hold is no fault of the file: the engine, making the refiled dimension's
    // block again, takes the current style with the current variables as its overrides before it
    // writes (a DWG whose link names none is named, below).
    if (picture.warnings.empty() && name != "ref_103_9_to_nothing" && name != "ref_103_9_to_missing") {
      ++unnamed;
      ADD_FAILURE() << "changed the picture without a warning";
    }
  }
  EXPECT_EQ(log.find("failed!"), std::string::npos) << log.substr(0, 2000);
  EXPECT_EQ(unnamed, 0) << "of " << changed << " changed pictures";
}

// Converts the forms and checks each beside the control; the pictures, with their warnings.
std::map<std::string, apptest::FolderPicture> checkForms(const std::map<std::string, std::string>& drawings,
                                                         const char* extension, const std::string& viewLinks,
                                                         const std::string& activeViewLinks) {
  std::map<std::string, apptest::FolderPicture> pictures;
  checkFormsInto(drawings, extension, viewLinks, activeViewLinks, pictures);
  return pictures;
}

// The DWG forms of the control, each read afresh, edited in place (not the one of no edit) and
// written as it then stands.
using FormEdit = std::function<void(OdDbDatabase*)>;
std::map<std::string, std::string> editedForms(const std::string& control,
                                               const std::vector<std::pair<std::string, FormEdit>>& edits) {
  std::map<std::string, std::string> drawings;
  CRastovaApp app;
  app.settings.startKit();
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "control.dxf", control);
  for (const auto& [name, edit] : edits) {
    OdRxObjectPtr object =
        app.settings.services.readDrawingFile(wideText(folder / "control.dxf"), false, false, 0x40, OdString());
    OdDbDatabasePtr db = OdDbDatabasePtr(object.get());
    if (db.isNull()) continue;
    if (edit) edit(db.get());
    drawings[name] = dwgBytes(db.get());
  }
  app.settings.stopKit();
  return drawings;
}

// The DWG forms whose header names a line as each current record and as the dimension text style.
std::map<std::string, std::string> headerForms(const std::string& control) {
  using Variable = OdDbObjectId& (*)(OdDbDatabase*);
  const std::vector<std::pair<std::string, Variable>> variables = {
      {"CLAYER", [](OdDbDatabase* db) -> OdDbObjectId& { return OdDbDatabaseHeaderState::of(db)->header().CLAYER; }},
      {"CELTYPE", [](OdDbDatabase* db) -> OdDbObjectId& { return OdDbDatabaseHeaderState::of(db)->header().CELTYPE; }},
      {"TEXTSTYLE",
       [](OdDbDatabase* db) -> OdDbObjectId& { return OdDbDatabaseHeaderState::of(db)->header().TEXTSTYLE; }},
      {"DIMSTYLE",
       [](OdDbDatabase* db) -> OdDbObjectId& { return OdDbDatabaseHeaderState::of(db)->header().DIMSTYLE; }},
      {"CMLSTYLE",
       [](OdDbDatabase* db) -> OdDbObjectId& { return OdDbDatabaseHeaderState::of(db)->header().CMLSTYLE; }},
      {"DIMTXSTY",
       [](OdDbDatabase* db) -> OdDbObjectId& {
         return OdDbDatabaseHeaderState::of(db)->dimensionVariables().m_DIMTXSTY;
       }},
  };
  std::vector<std::pair<std::string, FormEdit>> edits = {{"control", nullptr}};
  for (const auto& [name, variable] : variables)
    edits.emplace_back(
        name, [variable = variable](OdDbDatabase* db) { variable(db) = db->idFromHandle(OdObjectHandle(0x100)); });
  return editedForms(control, edits);
}

// The DWG form whose dimension's style link names none as the file stores it: set in place, the
// dimension is not made again (which takes the current style and variables) before it is written.
// The writer writes a link to a record the drawing does not hold as none too.
std::map<std::string, std::string> dimensionStyleForms(const std::string& control) {
  return editedForms(
      control, {{"control", nullptr}, {"nothing", [](OdDbDatabase* db) {
                                         OdDbObjectPtr dimension =
                                             db->idFromHandle(OdObjectHandle(0x103)).fetchObject(OdDb::kForRead);
                                         if (!dimension.isNull())
                                           OdDbDimensionImpl::getImpl(dimension.get())->m_dimStyleId = OdDbObjectId();
                                       }}});
}

// A style link of an annotation entity, set in place as a file may store it.
struct StyleLink {
  const char* name;  // the form's name
  OdUInt64 entity;  // the entity's handle
  OdDbObjectId& (*field)(OdDbObject* entity);
  const char* warning;  // the link's words in its warning
};

OdDbObjectId& mtextStyle(OdDbObject* e) { return static_cast<OdDbMTextImpl*>(OdDbObjectImpl::getImpl(e))->m_styleId; }
OdDbObjectId& mlineStyle(OdDbObject* e) { return OdDbMlineImpl::getImpl(e)->m_styleId; }
OdDbObjectId& leaderStyle(OdDbObject* e) { return OdDbLeaderImpl::getImpl(e)->m_dimStyleId; }
OdDbObjectId& mleaderStyle(OdDbObject* e) { return OdDbMLeaderImpl::getImpl(e)->m_styleId; }
OdDbObjectId& mleaderTextStyle(OdDbObject* e) { return OdDbMLeaderImpl::getImpl(e)->m_textStyleId; }

// The drawing of multileaders, leaders, multilines and text: the DWG forms whose entity's style
// link names the drawing's layer "0", each as the file stores it (set in place, written as it is).
std::map<std::string, std::string> styleLinkForms(const std::vector<StyleLink>& links) {
  std::string control =
      apptest::readFile(RASTOVA_FIXTURE_DIR "/fileio/links/D1-scalelist-entry-is-the-model-block.dxf");
  const std::string entry = "  3\nACAD_SCALELIST\n350\n17\n";
  if (control.find(entry) == std::string::npos) return {};
  control.erase(control.find(entry), entry.size());
  std::vector<std::pair<std::string, FormEdit>> edits = {{"control", nullptr}};
  for (const StyleLink& link : links)
    edits.emplace_back(link.name, [&link](OdDbDatabase* db) {
      OdDbObjectPtr entity = db->idFromHandle(OdObjectHandle(link.entity)).fetchObject(OdDb::kForRead);
      if (!entity.isNull()) link.field(entity.get()) = db->idFromHandle(OdObjectHandle(0x27));
    });
  return editedForms(control, edits);
}

// The DXF forms of records of two kinds under one handle: each record given the handle of each key
// record (one others reach it by) and each key given the record's, every reference to the handle
// renamed with it, so that a reference to the handle may mean either. One record of each kind.
std::map<std::string, std::string> sharedHandleForms(const std::string& control) {
  const std::vector<Item> items = itemsOf(control);
  struct Own {
    std::string kind;
    std::string handle;
    std::size_t at;
  };
  std::vector<Own> records;
  std::map<std::string, bool> kinds;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].code != 0 || i + 1 >= items.size() || (items[i + 1].code != 5 && items[i + 1].code != 105)) continue;
    if (items[i].value == "SECTION") continue;
    records.push_back(Own{items[i].value, items[i + 1].value, i + 1});
  }
  // The block table, the root dictionary, the spaces, the model layout, the layer table, the line's
  // layer, the layout dictionary and the paper layout.
  const std::vector<std::string> keys = {"1", "C", "1F", "1B", "22", "2", "32", "1A", "41"};
  const auto renamed = [&items](const Own& record, const std::string& handle) {
    std::vector<Item> changed = items;
    changed[record.at].value = handle;
    for (Item& item : changed)
      if ((isHandleCode(item.code) || item.code == 480 || item.code == 481 || item.code == 1005) &&
          item.value == record.handle)
        item.value = handle;
    return textOf(changed);
  };
  std::map<std::string, std::string> drawings;
  for (const std::string& key : keys) {
    const auto keyRecord =
        std::find_if(records.begin(), records.end(), [&key](const Own& record) { return record.handle == key; });
    if (keyRecord == records.end()) continue;
    std::map<std::string, bool> met;
    for (const Own& record : records) {
      if (record.kind == keyRecord->kind || met[record.kind]) continue;
      met[record.kind] = true;
      drawings["handle_" + record.kind + "_" + record.handle + "_as_" + keyRecord->kind + "_" + key] =
          renamed(record, key);
      drawings["handle_" + keyRecord->kind + "_" + key + "_as_" + record.kind + "_" + record.handle] =
          renamed(*keyRecord, record.handle);
    }
  }
  return drawings;
}

}  // namespace

// Two records of other kinds under one handle (each key record and a record of each kind): the
// second read gets a handle of its own, and every reference to the handle is taken to the record of
// the kind its place needs, as the DWG loader takes them, so that each draws as the control and only
// the shared handle is named.
TEST(RecordLinksTable, EveryHandleSharedByTwoDxfRecordsOfOtherKinds) {
  const std::string control = fixture();
  ASSERT_FALSE(control.empty());
  std::map<std::string, std::string> drawings = sharedHandleForms(control);
  EXPECT_GT(drawings.size(), 250u);
  drawings["control"] = control;
  const std::map<std::string, apptest::FolderPicture> pictures = checkForms(drawings, ".dxf", "-", "-");
  for (const auto& [name, picture] : pictures) {
    if (name == "control" || !picture.image) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(picture.differing(pictures.at("control")), 0);
    EXPECT_EQ(
        picture.warnings.rfind("Warning: 1 record shares its handle with another and is given one of its own: ", 0), 0u)
        << picture.warnings;
    EXPECT_EQ(std::count(picture.warnings.begin(), picture.warnings.end(), '\n'), 1) << picture.warnings;
  }
}

TEST(RecordLinksTable, ADwgDimensionWhoseStyleLinkNamesNoStyleTakesTheCurrentOne) {
  const std::string control = fixture();
  ASSERT_FALSE(control.empty());
  const std::map<std::string, std::string> drawings = dimensionStyleForms(control);
  ASSERT_EQ(drawings.size(), 2u);
  const std::map<std::string, apptest::FolderPicture> pictures = checkForms(drawings, ".dwg", "-", "-");
  const apptest::FolderPicture& nothing = pictures.at("nothing");
  EXPECT_NE(nothing.warnings.find("dimension style link of DIMENSION (handle 103): names nothing"), std::string::npos)
      << nothing.warnings;
  // The current style is the control's: the dimension draws as there.
  EXPECT_EQ(nothing.differing(pictures.at("control")), 0);
}

// A style link of a text, multileader, leader or multiline that names a record of another kind is
// dropped to the style its setter takes for none, the entity drawn with it and the link named.
TEST(RecordLinksTable, AStyleLinkOfTheWrongKindIsDroppedToItsSettersDefault) {
  const std::vector<StyleLink> links = {
      {"mtext_style", 0x53, mtextStyle, "text style link of MTEXT (handle 53)"},
      {"mline_style", 0x58, mlineStyle, "multiline style link of MLINE (handle 58)"},
      {"leader_style", 0x57, leaderStyle, "dimension style link of LEADER (handle 57)"},
      {"mleader_style", 0x3B, mleaderStyle, "multileader style link of MULTILEADER (handle 3B)"},
      {"mleader_text_style", 0x3B, mleaderTextStyle, "text style link of MULTILEADER (handle 3B)"},
  };
  const std::map<std::string, std::string> drawings = styleLinkForms(links);
  ASSERT_EQ(drawings.size(), links.size() + 1);
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : drawings) {
    apptest::writeFile(folder / ("in/" + name + ".dwg"), bytes);
    names.push_back(name);
  }
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, names, log);
  ASSERT_TRUE(pictures.at("control").image) << log;
  EXPECT_EQ(pictures.at("control").warnings, "");
  for (const StyleLink& link : links) {
    const apptest::FolderPicture& picture = pictures.at(link.name);
    EXPECT_NE(picture.warnings.find(std::string(link.warning) + ": names LAYER (handle 27)"), std::string::npos)
        << link.name << ": " << picture.warnings;
    EXPECT_EQ(picture.differing(pictures.at("control")), 0) << link.name;
  }
}

TEST(RecordLinksTable, HeaderHandlesOfTheWrongKindAreTakenAsTheStandardRecords) {
  const std::string control = fixture();
  ASSERT_FALSE(control.empty());
  const std::map<std::string, std::string> drawings = headerForms(control);
  ASSERT_EQ(drawings.size(), 7u);
  const std::map<std::string, apptest::FolderPicture> pictures = checkForms(drawings, ".dwg", "-", "-");
  for (const auto& [name, picture] : pictures) {
    if (name == "control") continue;
    EXPECT_NE(picture.warnings.find("header variable $" + name + ": names LINE (handle 100)"), std::string::npos)
        << name << ": " << picture.warnings;
  }
}

TEST(RecordLinksTable, EveryLinkAndMarkerOfADxfDrawingCostsOnlyItsRecord) {
  const std::string control = fixture();
  ASSERT_FALSE(control.empty());
  std::map<std::string, std::string> drawings = dxfForms(control);
  EXPECT_GT(drawings.size(), 1000u);
  drawings["control"] = control;
  checkForms(drawings, ".dxf", "-", "-");
}

// The DWG forms are made and converted in shares, each a ctest entry of its own, so that the cores
// share the work; together they hold every form, each share more than its part of 500.
constexpr int kDwgShares = 8;
class RecordLinksTableInShares : public ::testing::TestWithParam<int> {};

TEST_P(RecordLinksTableInShares, EveryReferenceOfADwgDrawingCostsOnlyItsRecord) {
  const std::string control = fixture();
  ASSERT_FALSE(control.empty());
  int refused = 0;
  const std::map<std::string, std::string> drawings = dwgForms(control, refused, GetParam(), kDwgShares);
  EXPECT_GT(drawings.size() - 1, 500u / kDwgShares);
  checkForms(drawings, ".dwg", "ref_8_", "ref_30_");
  std::printf("%zu DWG forms, %d the writer refused\n", drawings.size(), refused);
}

INSTANTIATE_TEST_SUITE_P(Shards, RecordLinksTableInShares, ::testing::Range(0, kDwgShares));

}  // namespace app_record_links_table_test
