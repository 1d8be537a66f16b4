/*
 * Collects repairs as they are noted, drops repeats, and turns the rest into one warning line per
 * kind. A repair enters through odDbNoteRepair, which adds the drawing and the origin of the
 * handle and passes it to the host services. The report's note then hashes the record, skips it if
 * the key was seen, and otherwise raises the tally of its kind. The tallies, keys and drawing name
 * share one mutex, and the warnings are worded from a copy of the tallies.
 */
#include "database/core/OdDbRepairReport.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "platform/Utf8.h"

namespace {

// The report is read outside the program: each character whole, a lone surrogate as U+FFFD.
std::string repairUtf8Of(const OdString& text) {
  const std::u16string_view units(text.c_str(), std::size_t(text.getLength()));
  // The text ends at its first NUL, if it has one; otherwise find gives npos and substr keeps it
  // whole.
  return ::utf8Of(units.substr(0, units.find(u'\0')), Utf8LoneSurrogates::kReplaced);
}

// FNV-1a over the kind's address and the record's code units (its name, handle, what tells it
// apart, and its drawing unless it is the one converted): the records told apart without keeping
// their texts.
std::uint64_t keyOf(const OdDbRepairKind& kind, const OdDbRepair& repair, bool withDrawing) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::uint64_t value) {
    // Eight bytes, lowest first, so a code unit and an address go through the same steps.
    for (int i = 0; i < 8; ++i) {
      hash ^= (value >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  };
  mix(reinterpret_cast<std::uintptr_t>(&kind));
  const OdString none;
  for (const OdString* text :
       {&repair.record, &repair.handle, &repair.distinct, withDrawing ? &repair.drawing : &none}) {
    for (int i = 0; i < text->getLength(); ++i) mix(text->codeUnitAt(i));
    // Closes each text with a value no 16-bit code unit can have, so "AB" then "C" does not hash
    // like "A" then "BC".
    mix(0xFFFFFFFFu);
  }
  return hash;
}

// Past this many records the report still counts each note but no longer tells repeats apart, so
// that a hostile drawing of millions of bad records costs no more memory.
constexpr std::size_t kMaxKeys = 1u << 20;

}  // namespace

struct OdDbRepairReport::Impl {
  struct Tally {
    // Compared by address and read again when the warnings are worded, so the kind must outlive
    // the report.
    const OdDbRepairKind* kind;
    OdUInt64 count;
    OdDbRepair first;
  };
  mutable std::mutex mutex;
  OdString drawing;
  std::vector<Tally> tallies;
  // Keys of the records already counted, for all kinds together; the kind is part of the key.
  std::unordered_set<std::uint64_t> seen;

  // The caller holds the mutex, and the pointer is good only while it does, since a new tally may
  // move the vector's elements.
  const Tally* find(const OdDbRepairKind& kind) const {
    for (const Tally& tally : tallies)
      if (tally.kind == &kind) return &tally;
    return nullptr;
  }
};

OdDbRepairReport::OdDbRepairReport() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OdDbRepairReport::~OdDbRepairReport() = default;

void OdDbRepairReport::note(const OdDbRepairKind& kind, const OdDbRepair& repair) {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  // A record of the drawing converted is that drawing's whether its drawing is named or not.
  const bool own = repair.drawing.isEmpty() || repair.drawing == m_impl->drawing;
  // Once 1,048,576 keys are held nothing more is looked up or inserted, so even a record seen
  // before is counted again.
  if (m_impl->seen.size() < kMaxKeys) {
    const std::uint64_t key = keyOf(kind, repair, !own || repair.drawing.isEmpty());
    if (!m_impl->seen.insert(key).second) return;
  }
  for (Impl::Tally& tally : m_impl->tallies) {
    if (tally.kind == &kind) {
      ++tally.count;
      return;
    }
  }
  Impl::Tally tally{&kind, 1, repair};
  // The drawing converted goes without saying; without one, no drawing is named.
  if (own || m_impl->drawing.isEmpty()) tally.first.drawing = OdString();
  m_impl->tallies.push_back(std::move(tally));
}

// Belongs before the first note: keys already stored are not recomputed, so a record noted earlier
// under this name would count a second time.
void OdDbRepairReport::setDrawing(const OdString& fileName) {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->drawing = fileName;
}

OdString OdDbRepairReport::drawing() const {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->drawing;
}

OdDbRepair::HandleOrigin odDbHandleOrigin(const OdDbObjectId& id) {
  const OdDbIdStub* stub = id.stub();
  // An id without a stub has no flags to ask, so its handle counts as the file's.
  if (!stub) return OdDbRepair::HandleOrigin::kFile;
  // Tested before kHandleMade, so a stub carrying both flags reads as given.
  if (stub->flagSet(OdDbIdStub::kHandleGiven)) return OdDbRepair::HandleOrigin::kGiven;
  return stub->flagSet(OdDbIdStub::kHandleMade) ? OdDbRepair::HandleOrigin::kMade : OdDbRepair::HandleOrigin::kFile;
}

namespace {

// Opens a parenthesis that the caller must close after the handle. Null means the handle is not
// written at all.
const char* handleWords(OdDbRepair::HandleOrigin origin) {
  switch (origin) {
    case OdDbRepair::HandleOrigin::kMade: return nullptr;
    case OdDbRepair::HandleOrigin::kGiven: return " (given handle ";
    default: return " (handle ";
  }
}

}  // namespace

OdString odDbRepairHandleText(const OdDbObjectId& id) {
  const char* words = id.isNull() ? nullptr : handleWords(odDbHandleOrigin(id));
  return words ? OdString(words) + handleToText(id.handleValue()) + OD_T(")") : OdString();
}

void odDbNoteRepair(const OdDbDatabase* database, const OdDbRepairKind& kind, OdDbRepair repair) {
  OdDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (!host) return;
  // Replaces whatever drawing the caller had put in the repair.
  repair.drawing = database->storedNameString();
  // Only an undecided origin is looked up, through the handle's hexadecimal text in the database's
  // handle tree. An empty text or a null handle ends as kFile.
  if (repair.handleOrigin == OdDbRepair::HandleOrigin::kAsRecorded) {
    const OdObjectHandle handle =
        repair.handle.isEmpty() ? OdObjectHandle() : OdObjectHandle::fromHexText(repair.handle.c_str());
    repair.handleOrigin =
        handle.isNull()
            ? OdDbRepair::HandleOrigin::kFile
            : odDbHandleOrigin(OdDbObjectId(OdDbDatabaseImpl::getImpl(database)->handleTree().find(handle)));
  }
  host->noteRepair(kind, repair);
}

std::string OdDbRepairReport::describe(const OdDbRepairKind& kind, const OdDbRepair& repair) {
  std::string text = repairUtf8Of(repair.record);
  // A made handle yields no words and an empty one nothing to write, so the record then stands by
  // its name alone.
  if (const char* words = handleWords(repair.handleOrigin); words && !repair.handle.isEmpty())
    text += words + repairUtf8Of(repair.handle) + ")";
  if (!repair.drawing.isEmpty()) {
    // The search names the files it finds with backslashes; the system's own separator is "/".
    std::string drawing = repairUtf8Of(repair.drawing);
    std::replace(drawing.begin(), drawing.end(), '\\', '/');
    text += " of the referenced drawing \"" + drawing + "\"";
  }
  // A detail "a continuous line" becomes " (a continuous line)", or ": a continuous line" for a
  // kAfterColon kind.
  if (!repair.detail.isEmpty()) {
    if (kind.detail == OdDbRepairKind::Detail::kAfterColon)
      text += ": " + repairUtf8Of(repair.detail);
    else
      text += " (" + repairUtf8Of(repair.detail) + ")";
  }
  return text;
}

std::vector<std::string> OdDbRepairReport::warnings() const {
  std::vector<Impl::Tally> tallies;
  {
    // Only the copy is made under the lock, so threads that note repairs do not wait for the
    // sorting and wording.
    const std::lock_guard<std::mutex> lock(m_impl->mutex);
    tallies = m_impl->tallies;
  }
  std::stable_sort(tallies.begin(), tallies.end(), [](const Impl::Tally& a, const Impl::Tally& b) {
    // Equal orders fall back to the text of the words, not the kind's address, which keeps the
    // sequence the same from run to run.
    if (a.kind->order != b.kind->order) return a.kind->order < b.kind->order;
    return std::string(a.kind->one) < std::string(b.kind->one);
  });
  std::vector<std::string> lines;
  lines.reserve(tallies.size());
  for (const Impl::Tally& tally : tallies) {
    const std::string record = describe(*tally.kind, tally.first);
    // The singular words carry their own "1", while the plural ones start with a space and follow
    // the number: 3 gives "3 links that name ...".
    if (tally.count == 1)
      lines.push_back(tally.kind->one + record);
    else
      lines.push_back(std::to_string(tally.count) + tally.kind->many + record);
  }
  return lines;
}

OdUInt64 OdDbRepairReport::count(const OdDbRepairKind& kind) const {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  const Impl::Tally* tally = m_impl->find(kind);
  return tally ? tally->count : 0;
}

OdDbRepair OdDbRepairReport::first(const OdDbRepairKind& kind) const {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  const Impl::Tally* tally = m_impl->find(kind);
  return tally ? tally->first : OdDbRepair();
}

bool OdDbRepairReport::empty() const {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->tallies.empty();
}

// Only the Impl pointers change places, so each mutex stays with the records it guards; neither is
// locked here.
void OdDbRepairReport::swap(OdDbRepairReport& other) noexcept { m_impl.swap(other.m_impl); }

void OdDbRepairReport::clear() {
  const std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->drawing = OdString();
  m_impl->tallies.clear();
  // The keys must go with the tallies, or the same records noted afterwards would be dropped as
  // repeats.
  m_impl->seen.clear();
}
