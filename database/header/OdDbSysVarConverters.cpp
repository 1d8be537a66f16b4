// Converters between the stored and the outside form of system-variable values. Each one works out
// the new value first and changes the buffer only at the end, so a refused value leaves it as it was.

#include "database/header/OdDbSysVarConverters.h"

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

namespace {

// setSysVarByName passes 1 on the way in and sysVarOutsideValue passes 0 on the way out. Testing
// for "not 1" means a stray number such as 2 or -1 only produces text for display.
bool outward(OdInt32 direction) { return direction != 1; }

// Replaces what the buffer holds, so callers must take the old value out of it first.
void setText(OdResBuf* value, const OdString& text) {
  value->setTypeCode(5005);
  value->setStringValue(text);
}

void setId(OdResBuf* value, const OdDbObjectId& id) {
  value->setTypeCode(330);
  value->setObjectIdValue(id);
}

// Being noreturn, it lets callers carry on after the check without a return or an else branch.
[[noreturn]] void invalidInput() { throw OdError(eInvalidInput); }

// Records of a symbol table. noneName: the name that stands for the null id, or null.
void convertTableRecord(OdDbDatabase* database, OdResBuf* value, OdInt32 direction, const OdDbObjectId& tableId,
                        const OdChar* noneName, bool dropUnderscore) {
  // The buffer is checked before the database, so when both are null the caller gets
  // OdError_InvalidResBuf.
  if (!value) throw OdError_InvalidResBuf();
  if (!database) invalidInput();
  if (outward(direction)) {
    const OdDbObjectId id = value->objectIdValue(database);
    OdString name;
    OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject();
    // A null id, or an object that is no symbol table record, fails the cast and leaves the name
    // empty unless noneName steps in below.
    if (OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(object.get()))
      name = record->recordName();
    else if (noneName && !dropUnderscore && id.isNull())
      name = OdString(noneName);
    // Built-in arrowheads are named "_Name"; "__Name" is a user block and keeps both.
    if (dropUnderscore && name.getLength() > 1 && name.codeUnitAt(0) == u'_' && name.codeUnitAt(1) != u'_')
      name = name.substringFrom(1);
    setText(value, name);
    return;
  }
  const OdString name = value->stringValue();
  // Tested before the table is opened, so the none name gives the null id even when the table is
  // missing or has a record of that name.
  if (noneName && name.compareWith(noneName) == 0) {
    setId(value, OdDbObjectId());
    return;
  }
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject().get());
  // A missing table, an empty name and an unknown name all end as the null id, so the one test
  // below refuses all three.
  const OdDbObjectId id = (table.isNull() || name.isEmpty()) ? OdDbObjectId() : table->lookupId(name);
  if (id.isNull()) invalidInput();
  setId(value, id);
}

// What an inward name without an entry does: kRefuse throws, kNullId stores the null id. The empty
// name and the default name are let through under both.
enum class Missing { kRefuse, kNullId };

// Entries of a dictionary. defaultName: the name that an unknown id shows as and that, like the
// empty name, stands for the null id when the dictionary has no entry of it.
void convertDictionaryEntry(OdDbDatabase* database, OdResBuf* value, OdInt32 direction, const OdDbObjectId& dictId,
                            const OdString& defaultName, Missing missing) {
  if (!value) throw OdError_InvalidResBuf();
  if (!database) invalidInput();
  // Opened ahead of the direction test because both ways need it: outward to find the name of an
  // id, inward to find the id of a name.
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(dictId.fetchObject().get());
  if (outward(direction)) {
    const OdDbObjectId id = value->objectIdValue(database);
    OdString name = (dictionary.isNull() || id.isNull()) ? OdString() : dictionary->nameOf(id);
    if (name.isEmpty()) name = defaultName;
    setText(value, name);
    return;
  }
  const OdString name = value->stringValue();
  // The lookup comes before the default name is considered, so a real entry called "Standard"
  // gives its own id. Only when there is no such entry does "Standard" fall through to the null
  // id.
  OdDbObjectId id = (dictionary.isNull() || name.isEmpty()) ? OdDbObjectId() : dictionary->entryId(name);
  // With an empty defaultName the last part is true for every name, so under kRefuse any non-empty
  // unknown name is refused.
  if (id.isNull() && missing == Missing::kRefuse && !name.isEmpty() &&
      (defaultName.isEmpty() || name.compareWith(defaultName) != 0))
    invalidInput();
  setId(value, id);
}

// Callers evaluate this as an argument, before convertDictionaryEntry has checked the database, so
// it has to cope with null itself.
OdString viewStyleDefault(OdDbDatabase* database) {
  return OdString(database && database->getMEASUREMENT() == 1 ? OD_T("Metric50") : OD_T("Imperial24"));
}

// A decimal number of the whole text, or -1.
int decimalOf(const OdString& text) {
  // Six digits give at most 999999, so the sum below cannot overflow an int. Callers apply their
  // own tighter range.
  if (text.isEmpty() || text.getLength() > 6) return -1;
  int number = 0;
  for (int n = 0; n < text.getLength(); ++n) {
    const OdChar c = text.codeUnitAt(n);
    // Signs, blanks and decimal points are refused too: "-5" gives -1 because of its first
    // character, while "007" gives 7.
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c - u'0');
  }
  return number;
}

// Takes the text by value, since stripping the quotes and raising the case change it. Raising it
// first lets "red" or "ByLayer" match the upper-case names below.
OdCmColor colorOfText(OdString text) {
  text.stripLeadingChar(u'"');
  text.stripTrailingChar(u'"');
  text.toUpperInPlace();
  OdCmColor color;
  if (text.compareWith(OD_T("BYLAYER")) == 0) {
    color.setColorIndexValue(256);
    return color;
  }
  if (text.compareWith(OD_T("BYBLOCK")) == 0) {
    color.setColorIndexValue(0);
    return color;
  }
  // The order matters: a name's position plus one is its colour index, so RED gives 1 and WHITE
  // gives 7.
  static const OdChar* const kNames[] = {OD_T("RED"),  OD_T("YELLOW"),  OD_T("GREEN"), OD_T("CYAN"),
                                         OD_T("BLUE"), OD_T("MAGENTA"), OD_T("WHITE")};
  for (int n = 0; n < 7; ++n)
    if (text.compareWith(kNames[n]) == 0) {
      color.setColorIndexValue(OdInt16(n + 1));
      return color;
    }
  const bool rgbPrefix = text.indexOfText(OD_T("RGB:")) == 0;
  // A comma alone marks a triple, so "10,20,30" works without the prefix. The prefix alone also
  // leads here, where a text without two commas is refused.
  if (rgbPrefix || text.indexOfChar(u',') >= 0) {
    const OdString triple = rgbPrefix ? text.substringFrom(4) : text;
    const int first = triple.indexOfChar(u',');
    const int second = first < 0 ? -1 : triple.indexOfCharFrom(u',', first + 1);
    // Exactly two commas are required. For "255,128,0" first is 3 and second is 7, so green is the
    // 3 units from position 4 and blue starts at position 8.
    if (second < 0 || triple.indexOfCharFrom(u',', second + 1) >= 0) invalidInput();
    const int red = decimalOf(triple.substring(0, first));
    const int green = decimalOf(triple.substring(first + 1, second - first - 1));
    const int blue = decimalOf(triple.substringFrom(second + 1));
    // An empty or non-numeric part arrives as -1 and fails here, so "10,,30" is refused. The check
    // also makes the narrowing to bytes below lossless.
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) invalidInput();
    color.setTrueColorRgb(OdUInt8(red), OdUInt8(green), OdUInt8(blue));
    return color;
  }
  const int index = decimalOf(text);
  // 0 and 256 are accepted as the numeric forms of BYBLOCK and BYLAYER, and 257 is refused. Text
  // that is no number, the empty text included, arrives as -1.
  if (index < 0 || index > 256) invalidInput();
  color.setColorIndexValue(OdInt16(index));
  return color;
}

// Gives texts that colorOfText reads back. The two special colours are tested first so that they
// show as words, while index 1 shows as "1" and not as "RED". A colour of none of these kinds
// gives the empty text.
OdString textOfColor(const OdCmColor& color) {
  OdString text;
  if (color.isByLayerColor()) return OdString(OD_T("BYLAYER"));
  if (color.isByBlockColor()) return OdString(OD_T("BYBLOCK"));
  if (color.isTrueColor())
    text.printFormatted(OD_T("RGB:%d,%d,%d"), int(color.redByte()), int(color.greenByte()), int(color.blueByte()));
  else if (color.isIndexColor())
    text.printFormatted(OD_T("%d"), int(color.colorIndexValue()));
  return text;
}

}  // namespace

void convertBoolSysVar(OdDbDatabase*, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (outward(direction)) {
    const bool flag = value->boolValue();
    value->setTypeCode(5003);
    value->setInt16Value(flag ? 1 : 0);
    return;
  }
  const OdInt16 number = value->int16Value();
  // A converter is not told which variable it serves, so only the bounds go into the error.
  if (number != 0 && number != 1) throw makeSysvarRangeErrorInt(OdString(), 0, 1);
  value->setTypeCode(290);
  value->setBoolValue(number == 1);
}

void convertInt8SysVar(OdDbDatabase*, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (outward(direction)) {
    // Going through the unsigned type makes a stored -56 show as 200 and not as a negative number.
    const OdUInt8 byte = static_cast<OdUInt8>(value->int8Value());
    value->setTypeCode(5003);
    value->setInt16Value(OdInt16(byte));
    return;
  }
  const OdInt16 number = value->int16Value();
  value->setTypeCode(280);
  // Keeps the low eight bits: 200 is stored as the signed byte -56, which the outward branch turns
  // back into 200.
  value->setInt8Value(static_cast<OdInt8>(number & 0xFF));
}

void convertColorSysVar(OdDbDatabase*, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (outward(direction)) {
    OdCmColor color;
    colorFromResBuf(value, color);
    setText(value, textOfColor(color));
    return;
  }
  const OdCmColor color = colorOfText(value->stringValue());
  value->setTypeCode(5011);
  value->setColorValue(color);
}

// The table id is worked out before convertTableRecord can check the database, hence the null test
// here; the null database is still passed on and refused there. With the underscore dropped,
// "_Dot" shows as "Dot", and a null id shows as the empty text although "." is what sets it.
void convertBlockSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfBlockTable() : OdDbObjectId(), OD_T("."),
                     true);
}
// Without a none name, a null id shows as the empty text and no inward text can produce the null
// id. The linetype, layer and dimension style converters work the same way.
void convertTextStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfTextStyleTable() : OdDbObjectId(), nullptr,
                     false);
}
void convertLinetypeSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfLinetypeTable() : OdDbObjectId(), nullptr,
                     false);
}
void convertLayerSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfLayerTable() : OdDbObjectId(), nullptr,
                     false);
}
void convertDimStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfDimStyleTable() : OdDbObjectId(), nullptr,
                     false);
}
// Here "." works both ways: a null id shows as "." and "." sets the null id.
void convertUcsSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertTableRecord(database, value, direction, database ? database->idOfUcsTable() : OdDbObjectId(), OD_T("."),
                     false);
}

void convertMlineStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfMlineStyleDictionary(true) : OdDbObjectId(), OdString(),
                         Missing::kNullId);
}
void convertTableStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfTableStyleDictionary(true) : OdDbObjectId(),
                         OdString(OD_T("Standard")), Missing::kRefuse);
}
void convertMLeaderStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfMLeaderStyleDictionary(true) : OdDbObjectId(),
                         OdString(OD_T("Standard")), Missing::kRefuse);
}
// The accepted default follows the drawing's units: without an entry of that name, "Metric50"
// gives the null id in a metric drawing and is refused in any other.
void convertDetailViewStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfDetailViewStyleDictionary(true) : OdDbObjectId(),
                         viewStyleDefault(database), Missing::kRefuse);
}
void convertSectionViewStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfSectionViewStyleDictionary(true) : OdDbObjectId(),
                         viewStyleDefault(database), Missing::kRefuse);
}
// With no default name, a null id shows as the empty text and the empty text sets the null id.
void convertMaterialSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction, database ? database->idOfMaterialDictionary(true) : OdDbObjectId(),
                         OdString(), Missing::kRefuse);
}
void convertVisualStyleSysVar(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  convertDictionaryEntry(database, value, direction,
                         database ? database->idOfVisualStyleDictionary(true) : OdDbObjectId(), OdString(),
                         Missing::kRefuse);
}

void dimdsepVariableConverter(OdDbDatabase*, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (outward(direction)) {
    // Read as unsigned so that character codes above 32767, which are negative in the 16-bit
    // value, come back as the same character.
    const OdUInt16 code = static_cast<OdUInt16>(value->int16Value());
    OdString text;
    if (code != 0) text.appendChar(static_cast<OdChar>(code));
    setText(value, text);
    return;
  }
  const OdString text = value->stringValue();
  // Exactly one character; a character outside the 16-bit range takes two units and is refused.
  if (text.getLength() != 1 || text.codeUnitAt(0) == 0) invalidInput();
  const OdChar c = text.codeUnitAt(0);
  value->setTypeCode(5003);
  value->setInt16Value(static_cast<OdInt16>(c));
}

void convertCodePageSysVar(OdDbDatabase*, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (outward(direction)) {
    const int id = value->int16Value();
    // Negative numbers share the description of page 0.
    const OdCodePageDesc& page = codePageDescriptor(id < 0 ? 0 : id);
    setText(value, OdString(page.name ? page.name : OD_T("")));
    return;
  }
  const OdString name = value->stringValue();
  const int id =
      name.compareIgnoringCase(OD_T("undefined")) == 0 ? 0 : codePageIdFromName(name.wideChars(), name.getLength());
  // 0 means both "undefined" and a name that was not found, so the name is compared again to
  // refuse only the second case.
  if (id == 0 && name.compareIgnoringCase(OD_T("undefined")) != 0) invalidInput();
  value->setTypeCode(5003);
  value->setInt16Value(OdInt16(id));
}

// Touches neither argument, so null is fine here. A row that uses it still differs from a row with
// no converter: setSysVarByName then refuses a null value and hands the setter a copy.
void noOperation(OdDbDatabase*, OdResBuf*, OdInt32) {}
