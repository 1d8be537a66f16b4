/*
 * Runs the user commands on dynamic block references and prints their results through the host's
 * user interaction object. Five of them share one path: resolve the session, ask for a selection,
 * wrap each suitable reference in an OdDbDynBlockReference view and hand that view to the
 * command's own lambda. Values are read and changed through the property objects the view
 * collects, and each successful change re-evaluates the block before the next prompt. The command
 * that prints names takes no selection and walks the block table instead.
 */
#include "dynblocks/representation/OdDbDynBlockCommands.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbCommandContext.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/xdata/OdResBuf.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/editor/OdEdCancel.h"
#include "runtime/errors/OdError.h"
#include "indexes/OdDbSelectionSet.h"

namespace {

OdString text(const char* narrow) { return OdString(narrow); }

// With "%g" a value keeps six significant digits, so 1234567.0 prints as 1.23457e+06. The printed
// text is for reading and does not round-trip to the exact value.
OdString numberText(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return text(buffer);
}

OdString integerText(long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", value);
  return text(buffer);
}

template <class T, class P>
T* castHeldOrThrow(P* object) {
  // The smart pointer made here is gone on return and the result is a bare pointer, so it is valid
  // only while the caller's own reference lives. The error names the class found and the class
  // wanted, with null for the former when there was no object.
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(object);
  if (typed.isNull()) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, T::desc());
  // The caller holds the object.
  return typed.heldObject();
}

struct Session {
  OdDbCommandContext* context;
  OdDbUserIO* io;
};

// Commands call this first and may then use io without a null check, since a context that offers
// no user interaction ends in an exception here.
Session sessionOf(OdEdCommandContext* context) {
  OdDbCommandContext* drawing = castHeldOrThrow<OdDbCommandContext>(context);
  OdDbUserIO* io = drawing->userInteraction();
  if (!io) throw OdError(eNotApplicable);
  return {drawing, io};
}

// Calls the function with a view of every selected reference that has a dynamic definition.
template <class Visit>
void forEachSelectedDynamicReference(OdDbUserIO* io, const char* prompt, Visit visit) {
  // The smart pointers selection and walk keep the set and its iterator alive; set and it are bare
  // pointers into them, so both must stay in scope until the loop ends.
  OdSelectionSetPtr selection = io->requestSelection(text(prompt), 0, nullptr, OdString(), nullptr);
  OdDbSelectionSet* set = castHeldOrThrow<OdDbSelectionSet>(selection.get());
  OdSelectionSetIteratorPtr walk = set->newIterator();
  OdDbSelectionSetIterator* it = castHeldOrThrow<OdDbSelectionSetIterator>(walk.get());
  for (; !it->done(); it->next()) {
    OdDbObjectPtr object = it->objectId().fetchObject();
    OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(object.get());
    if (reference.isNull()) continue;
    // The view lives for one pass of the loop, so a visitor must not keep the reference to it.
    // Plain blocks and other entities are skipped without a message.
    OdDbDynBlockReference view(reference.get());
    if (!view.hasDynamicDefinition()) continue;
    visit(view, reference.get());
  }
}

// The last property of the name, or null.
OdDbDynBlockReferencePropertyPtr propertyNamed(const OdArray<OdDbDynBlockReferencePropertyPtr>& properties,
                                               const char16_t* name) {
  OdDbDynBlockReferencePropertyPtr found;
  // There is no early exit, so when two properties share the name the later one in the list wins.
  for (const OdDbDynBlockReferencePropertyPtr& p : properties)
    if (!p.isNull() && p->propertyName() == OdString(name)) found = p;
  return found;
}

OdString valueText(const OdDbDynBlockReferenceProperty& property) {
  OdResBufPtr value = property.value();
  return odDbFormatDynPropertyValue(value.get());
}

void reportSet(OdDbUserIO* io, bool done) {
  io->printMessage(text(done ? "Value set successfully" : "Value set failed"));
}

// One request for a new value of the current value's kind; false when the user gave nothing.
bool askNewValue(OdDbUserIO* io, const OdResBuf* current, OdResBufPtr& answer) {
  const int code = current ? current->typeCode() : 0;
  answer = OdResBuf::createWithTypeCode(code);
  const OdString prompt = text("Enter new value:");
  constexpr int kOptions = static_cast<int>(0x80000000u);
  try {
    switch (code) {
      case 1: answer->setStringValue(io->requestString(prompt, kOptions, OdString(), OdString(), nullptr)); break;
      case 11: {
        // The request takes the current point by address, so the local copy has to outlive the
        // call.
        const OdGePoint3d at = current->pointValue();
        answer->setPointValue(io->requestPoint(prompt, kOptions, &at, OdString(), nullptr));
        break;
      }
      case 40: answer->setDoubleValue(io->requestReal(prompt, kOptions, 0.0, OdString(), nullptr)); break;
      case 70:
        answer->setInt16Value(static_cast<OdInt16>(io->requestInteger(prompt, kOptions, 0, OdString(), nullptr)));
        break;
      case 90: answer->setInt32Value(io->requestInteger(prompt, kOptions, 0, OdString(), nullptr)); break;
      default: break;
    }
  } catch (const OdEdEmptyInput&) {
    // Empty input is the one exception turned into a result, and the caller then leaves the
    // property as it is. Any other exception passes through and ends the command.
    return false;
  }
  return true;
}

}  // namespace

// Code 10 is a planar point and drops z, code 11 keeps it: the point (1.5,2,3) prints as "{1.5,2}"
// or "{1.5,2,3}". A null buffer gives empty text, so callers can pass a missing value straight in.
OdString odDbFormatDynPropertyValue(const OdResBuf* value) {
  if (!value) return OdString();
  switch (value->typeCode()) {
    case 1: return value->stringValue();
    case 10: {
      const OdGePoint3d& p = value->pointValue();
      return text("{") + numberText("%g", p.x) + text(",") + numberText("%g", p.y) + text("}");
    }
    case 11: {
      const OdGePoint3d& p = value->pointValue();
      return text("{") + numberText("%g", p.x) + text(",") + numberText("%g", p.y) + text(",") + numberText("%g", p.z) +
             text("}");
    }
    case 40: return numberText("%g", value->doubleValue());
    case 70: return integerText(value->int16Value());
    case 90: return integerText(value->int32Value());
    default: return OdString();
  }
}

void ListPropertiesCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  forEachSelectedDynamicReference(
      s.io, "Select dynamic block reference:", [&](OdDbDynBlockReference& view, OdDbBlockReference*) {
        OdArray<OdDbDynBlockReferencePropertyPtr> properties;
        view.collectProperties(properties);
        for (const OdDbDynBlockReferencePropertyPtr& p : properties) {
          if (p.isNull()) continue;
          // The letters mean visible or hidden, then read-only or writable. A shown, writable
          // property "Distance1" with description "Length" and value 12.5 prints as "Distance1
          // (v,w), Length = 12.5".
          OdString line = p->propertyName() + text(" (") + text(p->isShown() ? "v" : "h") + text(",") +
                          text(p->isReadOnly() ? "r" : "w") + text("), ") + p->description() + text(" = ") +
                          valueText(*p);
          OdResBufPtr value = p->value();
          // Unit kind 1 on a real value is taken as an angle in radians, and whole degrees are
          // added after it: 0.785398 gains " (45°)" and 1.0 gains " (57°)". The rounding affects
          // only this text. A NaN fails the range test below and gets no degrees.
          if (p->unitKind() == 1 && !value.isNull() && value->typeCode() == 40) {
            const double degrees = std::round(value->doubleValue() * 180.0 / std::numbers::pi);
            // A file may hold any angle; one past the integer range has no degree text to give.
            if (std::fabs(degrees) < 2e9)
              line += text(" (") + integerText(static_cast<long long>(degrees)) + OdString(u"\u00b0)");
          }
          s.io->printMessage(line);
        }
      });
}

void BlockMoveCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  forEachSelectedDynamicReference(
      s.io, "Select dynamic block reference:", [&](OdDbDynBlockReference& view, OdDbBlockReference* reference) {
        OdArray<OdDbDynBlockReferencePropertyPtr> properties;
        view.collectProperties(properties);
        OdDbDynBlockReferencePropertyPtr x = propertyNamed(properties, u"Position X");
        OdDbDynBlockReferencePropertyPtr y = propertyNamed(properties, u"Position Y");
        if (x.isNull() || y.isNull()) return;
        OdResBufPtr xValue = x->value(), yValue = y->value();
        // Both values must be reals before the user is asked, because they are used as offsets
        // from the insertion point.
        if (xValue.isNull() || yValue.isNull() || xValue->typeCode() != 40 || yValue->typeCode() != 40) return;
        const OdGePoint3d p = reference->fetchPosition();
        // The suggested point is the insertion point plus the two offsets. With the reference at
        // (10,5) and offsets 3 and 4 it is (13,9).
        const OdGePoint3d suggested(p.x + xValue->doubleValue(), p.y + yValue->doubleValue(), p.z);
        const OdGePoint3d q =
            s.io->requestPoint(text("Enter position"), static_cast<int>(0x80000000u), &suggested, OdString(), nullptr);
        // The picked point is turned back into offsets: for a reference at (10,5), picking (20,9)
        // sets X to 10 and Y to 4. Setting X already evaluates the block, so the position is read
        // anew for Y.
        x->setValue(OdResBuf::newWithDouble(40, q.x - reference->fetchPosition().x).get());
        y->setValue(OdResBuf::newWithDouble(40, q.y - reference->fetchPosition().y).get());
      });
}

void ModifyPropertiesCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  forEachSelectedDynamicReference(
      s.io, "Select dynamic block reference:", [&](OdDbDynBlockReference& view, OdDbBlockReference*) {
        OdArray<OdDbDynBlockReferencePropertyPtr> all;
        view.collectProperties(all);
        OdArray<OdDbDynBlockReferencePropertyPtr> editable;
        // Numbering follows this filtered list, so the number the user types indexes editable and
        // not all.
        for (const OdDbDynBlockReferencePropertyPtr& p : all)
          if (!p.isNull() && p->isShown() && !p->isReadOnly()) editable.push_back(p);
        for (unsigned int i = 0; i < editable.size(); ++i)
          s.io->printMessage(integerText(i + 1) + text(". ") + editable[i]->propertyName() + text(", ") +
                             editable[i]->description() + text(" = ") + valueText(*editable[i]));
        if (editable.isEmpty()) return;
        const OdInt32 k = s.io->requestInteger(text("Select property:"), 0, 1, OdString(), nullptr);
        // Property numbers start at 1, so answer 2 picks editable[1]. The test for k < 1 comes
        // before the cast, which would turn a negative answer into a large unsigned number.
        if (k < 1 || static_cast<unsigned int>(k) > editable.size()) return;
        OdDbDynBlockReferenceProperty& chosen = *editable[static_cast<unsigned int>(k) - 1];
        s.io->printMessage(chosen.propertyName() + text(" = ") + valueText(chosen));
        const OdArray<OdResBufPtr>& allowed = chosen.allowedValues();
        // A property with a list of allowed values is set only from that list. Its entries are
        // numbered from 0, unlike the properties above, so answer 0 is valid and a negative one
        // leaves the property unchanged.
        if (!allowed.isEmpty()) {
          s.io->printMessage(text("Allowed values:"));
          for (unsigned int j = 0; j < allowed.size(); ++j)
            s.io->printMessage(integerText(j) + text(". ") + odDbFormatDynPropertyValue(allowed[j].get()));
          const OdInt32 j = s.io->requestInteger(text("Select value:"), 0, -1, OdString(), nullptr);
          if (j < 0 || static_cast<unsigned int>(j) >= allowed.size()) return;
          reportSet(s.io, chosen.setValue(allowed[static_cast<unsigned int>(j)].get()));
          return;
        }
        // A free value is asked for in the type of the current one, which is why the current value
        // is fetched first.
        OdResBufPtr current = chosen.value();
        OdResBufPtr answer;
        if (!askNewValue(s.io, current.get(), answer)) return;
        reportSet(s.io, chosen.setValue(answer.get()));
      });
}

void ResetBlockCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  // A reference that still inserts its definition directly is left alone by resetBlock, as it has
  // no anonymous block to give up.
  forEachSelectedDynamicReference(s.io, "Select dynamic block reference to reset:",
                                  [&](OdDbDynBlockReference& view, OdDbBlockReference*) { view.resetBlock(); });
}

void ConvertToStaticBlockCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  forEachSelectedDynamicReference(
      s.io, "Select dynamic block reference to convert:", [&](OdDbDynBlockReference& view, OdDbBlockReference*) {
        // The name is asked for separately for each selected reference. The suggested "*U" is the
        // usual prefix of anonymous block names.
        const OdString name =
            s.io->requestString(text("Enter new block name:"), 1, OdString(u"*U"), OdString(), nullptr);
        view.convertToStaticBlock(name);
      });
}

void PrintDynamicBlockNamesCmd::runCommand(OdEdCommandContext* context) {
  const Session s = sessionOf(context);
  OdDbDatabase* database = s.context->contextDatabase();
  if (!database) throw OdError(eNoDatabase);
  OdSmartPtr<OdDbBlockTable> table =
      OdSmartPtr<OdDbBlockTable>::cast(database->idOfBlockTable().fetchObjectOrThrow().get());
  if (table.isNull()) throw OdError(eNotApplicable);
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdSmartPtr<OdDbBlockTableRecord>::cast(it->openCurrent().get());
    // The test for anonymity comes first and spares ordinary named blocks the lookup of the name
    // data.
    if (block.isNull() || !block->isAnonymous() || !hasTrueNameData(block->ownId())) continue;
    // A block that carries only the second form of the data is named by that one.
    OdResBufPtr data = block->xDataFor(OdString(u"AcDbDynamicBlockTrueName"));
    if (data.isNull()) data = block->xDataFor(OdString(u"AcDbDynamicBlockTrueName2"));
    if (data.isNull()) continue;
    // Extended data opens with its application name, so the block's name is the second item and
    // has to be a string of code 1000. A chain of another shape is skipped.
    OdResBufPtr name = data->next();
    if (name.isNull() || name->typeCode() != 1000) continue;
    s.io->printMessage(name->stringValue());
  }
}
