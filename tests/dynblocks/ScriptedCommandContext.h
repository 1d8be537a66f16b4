/*
 * Lets a test run a command without a user and then look at what it asked. The test gives
 * ScriptedContext a ScriptedUserIO and a database, fills the answers and the selection, and starts
 * the command. Requests for numbers, strings and points are recorded first and then take one
 * answer from the front of the queue; a selection request is recorded too but uses the id list.
 * When the answers run out the next such request throws OdEdCancel, so a script that is too short
 * ends in a cancel instead of waiting.
 */
#pragma once
// A host for the drawing commands in tests: the user's answers come from a script, the selection
// is a list of ids, and every prompt and message is kept.

#include <deque>
#include <string>
#include <vector>

#include "database/core/OdDbCommandContext.h"
#include "runtime/editor/OdEdCancel.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "indexes/OdDbSelectionSet.h"

namespace dyntest {

// UTF-8 of the text.
inline std::string utf8(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const unsigned c = text.codeUnitAt(i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes hold 5 + 6 bits: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes hold 4 + 6 + 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Stands on the first id from the start, so a loop tests done() before it calls next(). Past the
// end objectId() gives a null id.
class IdListIterator : public OdDbSelectionSetIterator {
 public:
  std::vector<OdDbObjectId> ids;
  std::size_t at = 0;
  bool done() const override { return at >= ids.size(); }
  // Steps first and then tells whether there is an id at the new place.
  bool next() override { return ++at < ids.size(); }
  OdDbObjectId objectId() const override { return done() ? OdDbObjectId() : ids[at]; }
};

class IdListSelection : public OdDbSelectionSet {
 public:
  std::vector<OdDbObjectId> ids;
  // Each iterator gets its own copy of the ids and its own position, so it does not depend on the
  // set afterwards.
  OdSelectionSetIteratorPtr newIterator() override {
    OdSmartPtr<IdListIterator> it = OdRxObjectImpl<IdListIterator>::createObject();
    it->ids = ids;
    return OdSelectionSetIteratorPtr(it.get());
  }
};

// Each request takes the next answer: "" answers with nothing (OdEdEmptyInput), "=" takes the
// offered default, anything else is read as the request's kind ("x,y,z" for a point).
class ScriptedUserIO : public OdDbUserIO {
 public:
  // Handed out as a new set for each selection request and not used up; an empty list gives an
  // empty set, not an exception.
  std::vector<OdDbObjectId> selected;
  std::deque<std::string> answers;
  // "prompt|options|default" of each request, and the printed lines.
  std::vector<std::string> requests;
  std::vector<std::string> messages;

  OdSelectionSetPtr requestSelection(const OdString& prompt, int options, const OdSelectionSet*, const OdString&,
                                     OdEdInputTracker*) override {
    note(prompt, options, "");
    OdSmartPtr<IdListSelection> set = OdRxObjectImpl<IdListSelection>::createObject();
    set->ids = selected;
    return OdSelectionSetPtr(set.get());
  }
  // An answer that is no number makes std::stoi throw, so a script out of step with the prompts
  // fails instead of passing a made-up value.
  OdInt32 requestInteger(const OdString& prompt, int options, OdInt32 value, const OdString&,
                         OdEdInputTracker*) override {
    const std::string a = answer(prompt, options, std::to_string(value));
    return a == "=" ? value : std::stoi(a);
  }
  double requestReal(const OdString& prompt, int options, double value, const OdString&, OdEdInputTracker*) override {
    const std::string a = answer(prompt, options, std::to_string(value));
    return a == "=" ? value : std::stod(a);
  }
  // The answers "" and "=" have their special meaning here too, so a script cannot enter either of
  // them as text.
  OdString requestString(const OdString& prompt, int options, const OdString& value, const OdString&,
                         OdEdInputTracker*) override {
    const std::string a = answer(prompt, options, utf8(value));
    return a == "=" ? value : OdString(a.c_str());
  }
  OdGePoint3d requestPoint(const OdString& prompt, int options, const OdGePoint3d* value, const OdString&,
                           OdEdInputTracker*) override {
    // Without a default the origin is offered, and "=" then returns that.
    const OdGePoint3d offered = value ? *value : OdGePoint3d();
    const std::string a = answer(
        prompt, options, std::to_string(offered.x) + "," + std::to_string(offered.y) + "," + std::to_string(offered.z));
    if (a == "=") return offered;
    OdGePoint3d p;
    // Coordinates left out keep their initial value, so "3,4" sets x and y alone.
    std::sscanf(a.c_str(), "%lf,%lf,%lf", &p.x, &p.y, &p.z);
    return p;
  }
  void printMessage(const OdString& text) override { messages.push_back(utf8(text)); }

  // File prompts are not scripted: they cancel at once, leaving no record and using no answer.
  OdString getFilePath(const OdString&, int, const OdString&, const OdString&, const OdString&, const OdString&,
                       const OdString&) override {
    throw OdEdCancel();
  }
  // The get calls forward to the request calls, so both interfaces share one queue and one record.
  OdString getString(const OdString& prompt, int options, const OdString& value, const OdString& keywords) override {
    return requestString(prompt, options, value, keywords, nullptr);
  }
  double getReal(const OdString& prompt, int options, double value, const OdString& keywords) override {
    return requestReal(prompt, options, value, keywords, nullptr);
  }
  int getInt(const OdString& prompt, int options, int value, const OdString& keywords) override {
    return requestInteger(prompt, options, value, keywords, nullptr);
  }
  // Takes the default without a record or an answer; a script must not count keyword prompts.
  int getKeyword(const OdString&, const OdString&, int defaultIndex, int) override { return defaultIndex; }
  void putString(const OdString& text) override { printMessage(text); }

 private:
  void note(const OdString& prompt, int options, const std::string& offered) {
    // Options are written as unsigned, so a value with the top bit set appears as a large positive
    // number.
    requests.push_back(utf8(prompt) + "|" + std::to_string(static_cast<unsigned>(options)) + "|" + offered);
  }
  std::string answer(const OdString& prompt, int options, const std::string& offered) {
    // Recorded before anything can throw, so the request that ended the command is the last one in
    // the list.
    note(prompt, options, offered);
    if (answers.empty()) throw OdEdCancel();
    std::string a = answers.front();
    // Removed before the test for emptiness, so a command that asks again after an empty input
    // gets the next answer.
    answers.pop_front();
    if (a.empty()) throw OdEdEmptyInput();
    return a;
  }
};

class ScriptedContext : public OdDbCommandContext {
 public:
  // Neither pointer is owned: the test sets both and keeps the objects alive while the command
  // runs.
  ScriptedUserIO* io = nullptr;
  OdDbDatabase* database = nullptr;
  OdDbUserIO* userInteraction() override { return io; }
  OdDbDatabase* contextDatabase() override { return database; }
  OdEdUserIO* userIO() override { return io; }
  OdRxObject* baseDatabase() override { return nullptr; }
};

}  // namespace dyntest
