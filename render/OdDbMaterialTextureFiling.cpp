/*
 * Files a tree of variants to DWG and DXF and reads it back, with one recursive writer and one
 * recursive reader for each form. Each call handles one node; a table calls the same function for
 * its elements with the depth raised by one, starting from 0 in the public functions. DWG puts a
 * type word before a value and a count before a table's elements. DXF has neither: the group code
 * tells the type, and group 292 closes a table. The writer and reader of a form must change
 * together.
 */
#include "render/OdDbMaterialTextureFiling.h"

#include "database/color/OdCmColor.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

namespace {

void checkDepth(int depth) {
  // The root counts as depth 0, so depth 32 still passes and 33 throws. Each call checks on entry,
  // which keeps deeply nested file data from recursing without bound.
  if (depth > kTextureVariantDepthLimit) throw OdError(eInvalidInput);
}

void writeDwg(OdDbDwgFiler* filer, const OdGiVariant& value, int depth) {
  checkDepth(depth);
  filer->writeInt16(OdInt16(value.type()));
  switch (value.type()) {
    case OdGiVariant::kBoolean: filer->writeBool(value.booleanValue()); break;
    case OdGiVariant::kInt: filer->writeInt16(OdInt16(value.integerValue())); break;
    case OdGiVariant::kDouble: filer->writeDouble(value.doubleValue()); break;
    case OdGiVariant::kColor: {
      OdCmColor color;
      color.setRawValue(value.colorValue().rawValue());
      color.writeDwg(filer);
      break;
    }
    case OdGiVariant::kString: filer->writeString(value.stringValue()); break;
    case OdGiVariant::kTable: {
      // Elements of no type are not filed, and the count covers only those filed.
      OdInt16 count = 0;
      OdString name;
      // The count precedes the elements in the stream, so it takes a pass of its own: three
      // elements, one of them kUndefined, give 2. The second loop has to skip by the same test, or
      // the reader would lose its place.
      for (OdInt32 k = 0; k < value.tableSize(); ++k)
        if (value.tableElementAt(k, name)->type() != OdGiVariant::kUndefined) ++count;
      filer->writeInt16(count);
      for (OdInt32 k = 0; k < value.tableSize(); ++k) {
        const OdGiVariant* element = value.tableElementAt(k, name);
        if (element->type() == OdGiVariant::kUndefined) continue;
        filer->writeString(name);
        writeDwg(filer, *element, depth + 1);
      }
      break;
    }
    default: break;
  }
}

void readDwg(OdDbDwgFiler* filer, OdGiVariant& value, int depth) {
  checkDepth(depth);
  // A type word with no case here leaves value as it was and takes nothing more from the filer.
  switch (filer->readInt16()) {
    case OdGiVariant::kBoolean: value.setBooleanValue(filer->readBool()); break;
    case OdGiVariant::kInt: value.setIntegerValue(filer->readInt16()); break;
    case OdGiVariant::kDouble: value.setDoubleValue(filer->readDouble()); break;
    case OdGiVariant::kColor: {
      OdCmColor color;
      color.readDwg(filer);
      value.setColorValue(OdCmRawColor(color.rawValue()));
      break;
    }
    case OdGiVariant::kString: value.setStringValue(filer->readString()); break;
    case OdGiVariant::kTable: {
      const OdInt16 count = filer->readInt16();
      for (OdInt16 k = 0; k < count; ++k) {
        const OdString name = filer->readString();
        OdGiVariantPtr element = OdGiVariant::createObject();
        readDwg(filer, *element, depth + 1);
        value.setTableElement(name, *element);
      }
      break;
    }
    default: break;
  }
}

void writeDxf(OdDbDxfFiler* filer, const OdGiVariant& value, int depth) {
  checkDepth(depth);
  switch (value.type()) {
    case OdGiVariant::kBoolean: filer->writeBool(291, value.booleanValue()); break;
    case OdGiVariant::kInt: filer->writeInt16(271, OdInt16(value.integerValue())); break;
    case OdGiVariant::kDouble: filer->writeDouble(469, value.doubleValue()); break;
    case OdGiVariant::kColor: {
      OdCmColor color;
      color.setRawValue(value.colorValue().rawValue());
      color.writeDxfGroups(filer);
      // The reader takes one group after a colour. Without this one it would swallow the next 300
      // or 292 of the enclosing table.
      filer->writeBool(291, false);
      break;
    }
    case OdGiVariant::kString: filer->writeString(301, value.stringValue()); break;
    case OdGiVariant::kTable: {
      OdString name;
      for (OdInt32 k = 0; k < value.tableSize(); ++k) {
        const OdGiVariant* element = value.tableElementAt(k, name);
        if (element->type() == OdGiVariant::kUndefined) continue;
        filer->writeString(300, name);
        writeDxf(filer, *element, depth + 1);
      }
      // A table holding only a = 5 goes out as 300 a, 271 5, 292 false.
      filer->writeBool(292, false);
      break;
    }
    default: break;
  }
}

void readDxf(OdDbDxfFiler* filer, OdGiVariant& value, int depth) {
  checkDepth(depth);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 291: value.setBooleanValue(filer->readBool()); return;
      case 271: value.setIntegerValue(filer->readInt16()); return;
      case 469: value.setDoubleValue(filer->readDouble()); return;
      case 62:
      case 420:
      case 430: {
        // The code was consumed to choose this case, so the group is handed back for readDxfGroup
        // to read from its start.
        filer->replayCurrentItem();
        OdCmColor color;
        color.readDxfGroup(filer);
        value.setColorValue(OdCmRawColor(color.rawValue()));
        // The terminator.
        if (!filer->atDataSectionEnd()) filer->nextGroupCode();
        return;
      }
      case 301: value.setStringValue(filer->readString()); return;
      case 300: {
        const OdString name = filer->readString();
        OdGiVariantPtr element = OdGiVariant::createObject();
        // The nested call stops after this element's value, so the loop goes on with a sibling's
        // 300 or the closing 292.
        readDxf(filer, *element, depth + 1);
        value.setTableElement(name, *element);
        break;
      }
      case 292: return;
      default: break;
    }
  }
}

}  // namespace

void writeTextureVariantDwg(OdDbDwgFiler* filer, const OdGiVariant& value) { writeDwg(filer, value, 0); }
void readTextureVariantDwg(OdDbDwgFiler* filer, OdGiVariant& value) { readDwg(filer, value, 0); }
void writeTextureVariantDxf(OdDbDxfFiler* filer, const OdGiVariant& value) { writeDxf(filer, value, 0); }
void readTextureVariantDxf(OdDbDxfFiler* filer, OdGiVariant& value) { readDxf(filer, value, 0); }
