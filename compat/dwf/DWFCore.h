#pragma once
// Streams and errors of the DWF reading library: plain C++, no engine types, so that the package,
// W2D, XAML and W3D readers can be tested on their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace DWFCore {

// Every refusal of the readers: damaged or hostile input, a missing part, an unsupported form.
class DWFException : public std::runtime_error {
 public:
  explicit DWFException(const std::string& message) : std::runtime_error(message) {}
};

// A part the package names but does not hold.
class DWFMissingPartException : public DWFException {
 public:
  explicit DWFMissingPartException(const std::string& partName)
      : DWFException("package part missing: " + partName), m_part(partName) {}
  const std::string& part() const { return m_part; }

 private:
  std::string m_part;
};

// A ZIP archive that holds no part of a DWF or DWFx package (a drawing sent packed): no package
// at all, rather than a damaged one.
class DWFNotAPackageException : public DWFException {
 public:
  DWFNotAPackageException() : DWFException("the archive holds no part of a DWF or DWFx package") {}
};

// A readable byte source. seek origins: 0 start, 1 current position, 2 end.
class DWFInputStream {
 public:
  virtual ~DWFInputStream() = default;
  virtual size_t available() const = 0;
  virtual size_t read(void* buffer, size_t bytes) = 0;
  virtual void seek(int origin, int64_t offset) = 0;
  // Raises DWFException when the bytes read so far, or those still to come, are damaged (a stream
  // that checks its data only as it reads it); others are complete as they are.
  virtual void checkComplete() {}
};

// A stream over bytes held in memory.
class DWFBufferInputStream : public DWFInputStream {
 public:
  explicit DWFBufferInputStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  size_t available() const override { return m_bytes.size() - m_position; }
  size_t read(void* buffer, size_t bytes) override;
  void seek(int origin, int64_t offset) override;
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

// A stream that tells a monitor how many bytes each read delivered; it may own the stream it reads.
class DWFMonitoredInputStream : public DWFInputStream {
 public:
  class Monitor {
   public:
    virtual ~Monitor() = default;
    virtual void notify(size_t bytesRead) = 0;
  };

  DWFMonitoredInputStream(DWFInputStream* source, bool ownSource, Monitor* monitor)
      : m_source(source), m_owns(ownSource), m_monitor(monitor) {}
  ~DWFMonitoredInputStream() override {
    if (m_owns) delete m_source;
  }
  DWFMonitoredInputStream(const DWFMonitoredInputStream&) = delete;
  DWFMonitoredInputStream& operator=(const DWFMonitoredInputStream&) = delete;

  size_t available() const override { return m_source->available(); }
  size_t read(void* buffer, size_t bytes) override {
    const size_t got = m_source->read(buffer, bytes);
    if (m_monitor && got) m_monitor->notify(got);
    return got;
  }
  void seek(int origin, int64_t offset) override { m_source->seek(origin, offset); }
  void checkComplete() override { m_source->checkComplete(); }

 private:
  DWFInputStream* m_source;
  bool m_owns;
  Monitor* m_monitor;
};

// Reads the whole of what the stream has left, refusing more than `limit` bytes.
std::vector<uint8_t> readAll(DWFInputStream& stream, size_t limit);

// Kinds of a file by its first 12 bytes (see classifyHeader).
enum FileKind : int { kDwfPackage = 0, kDwfOldStream = 3, kW2dStream = 2, kZipPackage = 4, kUnknownKind = 5 };

// The kind of a file from its first bytes: "(DWF V" or "(W2D V" with a version "NN.NN)", or the ZIP
// signature. Fewer than 12 bytes (or 4 for ZIP) is unknown.
int classifyHeader(const uint8_t* bytes, size_t size);

}  // namespace DWFCore
