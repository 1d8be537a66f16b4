#pragma once
// Names of the files a batch writes. A layout's name comes from the drawing and may hold anything;
// what goes into a file name is cleaned first. Within one batch no file is written twice: a name
// taken by an earlier drawing or layout gives way to the next candidate.

#include <set>
#include <string>
#include <vector>

// The layout's name as it can stand in a file name: path separators, "..", control characters and
// the characters other systems' file names cannot hold (: * ? " < > |) are removed, and blanks and
// dots at either end trimmed. Empty when nothing is left.
std::string layoutFileNamePart(const std::string& layoutName);

// The output base (no extension) of one layout of a drawing: the drawing's base, "_" and the
// cleaned layout name; a layout whose name cleans to nothing takes its position ("Layout3").
std::string layoutOutputBase(const std::string& drawingBase, const std::string& layoutName, std::size_t position);

// What a layout's log line says when its picture's name does not hold the layout's name as it
// stands (the base layoutOutputBase made of it); empty when it does.
std::string layoutNameNote(const std::string& layoutName, const std::string& base);

// The output base with its last part (the file's name without extension) cut to what a file name
// may hold beside the longest extension written: a page or layout of a long name still gets its
// picture. A UTF-8 character is never cut in two. The base itself when it fits.
std::string fittedOutputBase(const std::string& base);
// What a log line says when the file's name was cut (empty when it was not).
std::string shortenedNote(const std::string& wanted, const std::string& given);

class BatchOutputNames {
 public:
  // Takes the first candidate no earlier claim of this batch holds; when every one is taken, the
  // last with "_2", "_3", ... appended. Candidates are output bases without extension.
  std::string claim(const std::vector<std::string>& candidates);
  bool taken(const std::string& base) const { return m_claimed.count(base) != 0; }
  void clear() { m_claimed.clear(); }

 private:
  std::set<std::string> m_claimed;
};

// What a drawing's log line says when its file got another name than its first choice.
std::string renamedNote(const std::string& wanted, const std::string& given);
