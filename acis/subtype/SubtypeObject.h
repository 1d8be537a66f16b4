#pragma once
// The common base of the variable parts of intcurve, spline-surface and pcurve geometry (int_cur,
// spl_sur and par_cur sub-types), their framing between block markers, the numbering by which a
// later definition refers back to one already read or written ("ref" and a number), and the table
// from the names read to the classes made.

#include <string>

#include "acis/file/AUXLogical.h"
#include "acis/file/Entity.h"

namespace ACIS {

class SUBTYPE_OBJECT : public BASE_OBJECT {
 public:
  // Registers the object with the model, which owns it from then on.
  explicit SUBTYPE_OBJECT(File* file);
  ~SUBTYPE_OBJECT() override = default;
  // The name written for the stream version.
  virtual std::string subtypeName(int32_t version) const = 0;
  // Before the own fields: below 21200 presetLeadFields, from 21200 readLeadFields; writeLeadFields
  // always. After them from 21500 the tail fields.
  virtual void presetLeadFields() {}
  virtual void readLeadFields(AUXStreamIn&) {}
  virtual void writeLeadFields(AUXStreamOut&) {}
  virtual void readTailFields(AUXStreamIn&) {}
  virtual void writeTailFields(AUXStreamOut&) {}

  int32_t subtypeNumber() const { return m_subtypeNumber; }
  void setSubtypeNumber(int32_t number) { m_subtypeNumber = number; }
  void clearSubtypeNumber() { m_subtypeNumber = -1; }
  AUXLogicalTF& tailFlag() { return m_tailFlag; }

 protected:
  // The tail flag as a logical, for the sub-types that carry it.
  void readTailFlag(AUXStreamIn& in);
  void writeTailFlag(AUXStreamOut& out);

 private:
  int32_t m_subtypeNumber = -1;
  AUXLogicalTF m_tailFlag;
};

// A sub-type of a name no class answers to: it keeps the name and, unread, everything up to the
// end of its block, and writes both back, so that a model holding one still reads and writes.
class SubUnknown : public SUBTYPE_OBJECT {
 public:
  SubUnknown(File* file, const std::string& name) : SUBTYPE_OBJECT(file), m_name(name) {}
  // References to records could not follow the records' new numbers on writing: a block that holds
  // one (other than the null reference) is refused with code 2.
  AUXStreamIn& readFrom(AUXStreamIn& in) override {
    m_tokens.clear();
    in.readRawBlockTokens(m_tokens);
    for (const RawToken& token : m_tokens)
      if (token.type == 12 && token.text != "-1") raise(ABError::kUnexpectedData);
    return in;
  }
  // The block's end follows as a mark of its own, outside any text section.
  AUXStreamOut& writeTo(AUXStreamOut& out) override { return out.writeRawTokens(m_tokens).endTextSection(); }
  std::string subtypeName(int32_t) const override { return m_name; }
  const RawTokenList& rawTokens() const { return m_tokens; }

 private:
  std::string m_name;
  RawTokenList m_tokens;
};

typedef SUBTYPE_OBJECT* (*SubtypeCreator)(File* file, const char* name);
struct SubtypeRow {
  const char* name;
  SubtypeCreator creator;
};

// The rows of the name table, closed by an empty row.
const SubtypeRow* subtypeNameTable();
// The creator of the first row whose name equals the word without regard to case, or null.
SubtypeCreator findSubtypeCreator(const std::string& word);

// One framed sub-type, or a reference to one read before in this pass (null when no sub-type
// bears the number).
SUBTYPE_OBJECT* makeSubtypeByName(File* file, AUXStreamIn& in);
// The sub-type framed, or "ref" and its number when it was written before in this pass.
AUXStreamOut& writeSubtype(SUBTYPE_OBJECT* subtype, AUXStreamOut& out);

}  // namespace ACIS
