#pragma once
// A field ("FIELD", class "AcDbField"): a piece of live text inside a text, MText, attribute or table
// cell. It keeps the code that names its evaluator, the child fields and objects the code refers to,
// the value of its last evaluation and the text formatted from it, and further named values.

#include "database/fields/OdValue.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbField;
using OdDbFieldPtr = OdSmartPtr<OdDbField>;

class OdDbField : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbField);

  // Code flags of getFieldCode.
  enum FieldCodeFlag : OdInt32 {
    kFieldCode = 1,  // object placeholders as direct object references
    kEvaluatedText = 2,  // the value text instead of the code
    kEvaluatedChildren = 4,  // children as their evaluated text
    kObjectReference = 8,  // the field as its field reference
    kAddMarkers = 16,  // enclosed in "%<" and ">%"
    kStripOptions = 64,  // without the evaluator name and the format option
    kPreserveFields = 2048,  // children as field references
    kForExpression = 4096  // with 2: the value formatted for an expression
  };
  // Code flags of setFieldCode.
  static constexpr OdInt32 kPreserveChildren = 128;
  static constexpr OdInt32 kTextField = 256;
  // Child fields deeper than this are left as their placeholders, as are children already being
  // built (a field listing itself, or a cycle).
  static constexpr int kMostChildDepth = 16;

  // Registers and retires the class "AcDbField" (OdError 312 / 254 on a second registration / a
  // retirement without one).
  static void rxInit();
  static void rxUninit();

  // A new field through the registered class (OdError 254 when it is not registered).
  static OdDbFieldPtr createObject();

  // Adds a field without id to the database without owner and with a new handle; 31 "Already in
  // Database" when it has an id.
  OdResult makeResidentWithoutOwner(OdDbDatabase* database);
  OdResult addToDatabase(OdDbDatabase* database) { return makeResidentWithoutOwner(database); }
  // Read check; the ids of the fields this field holds.
  OdArray<OdDbObjectId> childFieldIds() const;
  // The child list itself, for the attach and detach operations; no check.
  OdArray<OdDbObjectId>& childFieldList();

  // The code and its forms.
  OdResult setFieldCode(const OdString& code, OdInt32 flags = 0, const OdArray<OdDbFieldPtr>* children = nullptr);
  void getFieldCode(OdString& code, OdInt32 flags) const;
  OdString getFieldCode(OdInt32 flags = kFieldCode) const;
  // The code as stored, its child and object placeholders unresolved.
  OdString storedFieldCode() const;

  OdString evaluatorId() const;
  void setEvaluatorId(const OdString& id);
  // 4 "Not applicable" when the value has data type 0.
  OdResult getValue(OdValue& value) const;
  OdString getFormat() const;
  OdResult setFormat(const OdString& format);
  OdInt32 evaluationOption() const;
  // 4 and no change for options of 64 or more.
  OdResult setEvaluationOption(OdInt32 options);
  OdInt32 state() const;
  OdInt32 evaluationStatus(OdInt32* errorCode = nullptr, OdString* message = nullptr) const;
  OdString valueText() const;

  int childCount() const;
  // Null for an index not below the count, or an erased, missing or non-field child.
  OdDbFieldPtr getChild(int index, OdDb::OpenMode mode) const;

  // The named values (keys compared exactly).
  OdFieldValue getData(const OdString& key) const;
  OdResult setData(const OdString& key, const OdValue& value);
  int dataCount() const;

  bool isTextFieldWithChildren() const;
  // A code read from an older file in the drawing's code page, re-read in that of the style's font.
  void decodeCodeForTextStyle(const OdDbObjectId& styleId);
  // The checksum of an evaluated text: sum of code unit x (position + 1).
  static double textChecksum(const OdString& text);

  // Closing a changed text field with children makes its value the evaluated text of its children
  // and stores that text's checksum.
  void beforeCloseHook() override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  static OdDbFieldPtr tryCast(OdRxObject* object) { return OdDbFieldPtr::cast(object); }

 protected:
  ~OdDbField() override;
};
