#pragma once
// An output picture is written under a temporary name in its folder and renamed to its own name
// only when its writer, the flush to the disk and the close all succeeded: a picture that was not
// written whole never stands under a picture's name. A signal that ends the batch removes every
// temporary file, however many are being written or wait for their rename (SignalExit.h).

#include <string>

// What of a file's name its temporary beside it (".NAME.XXXXXX") holds: the whole name, or as much
// of it as leaves the temporary's name short enough for the folder's file system (cut before a
// character, not inside one), so that a file whose own name fits can be written.
std::string temporaryNamePart(const std::string& folder, const std::string& name);

// Where the signal handler finds a temporary file being written.
struct PendingTemporarySlot;

class OutputFileCommit {
 public:
  // Makes the temporary file beside finalPath (".NAME.XXXXXX"), locked while it lives, after
  // removing the stale ones of that name that no live job holds; failed() when it cannot.
  explicit OutputFileCommit(std::string finalPath);
  // Removes the temporary file unless it was committed.
  ~OutputFileCommit();
  OutputFileCommit(const OutputFileCommit&) = delete;
  OutputFileCommit& operator=(const OutputFileCommit&) = delete;

  bool failed() const { return m_temporary.empty(); }
  const std::string& temporaryPath() const { return m_temporary; }
  const std::string& finalPath() const { return m_final; }
  // After the writer succeeded: the file flushed to the disk, the slow part of a commit, which
  // needs no name. False with the system's reason.
  bool flush(std::string& reason);
  // The file flushed (unless flush did) and renamed into place. False with the system's reason,
  // and nothing left under either name.
  bool commit(std::string& reason);
  // The reason a writer failed, for its failure text: the system's, or what the caller says.
  static std::string writeFailure(const std::string& fallback);

  // From now on no temporary file is made: a thread that would make one waits for the end of the
  // process (its picture fails after ten seconds). Async-signal-safe.
  static void refuseNewFiles();
  // Removes every temporary file being written (several when a batch runs on workers), those being
  // made on other threads once they exist; async-signal-safe calls only. A signal that ends the
  // process refuses new ones first, so that none is left.
  static void removePendingFiles(bool& removedAny);

 private:
  void forget();

  std::string m_final;
  std::string m_temporary;
  // The signal handler's slot of the temporary file, or null.
  PendingTemporarySlot* m_slot = nullptr;
  // The temporary file's descriptor, which holds its lock while it is written; -1 when none.
  int m_lock = -1;
  bool m_flushed = false;
};
