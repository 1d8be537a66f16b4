#pragma once
// The writers of the paged container: R2004 (file version 25), R2010 (29) and R2013 (31). The
// sections the R2000 writer lays out one after another go, each as a named section, into
// compressed and checksummed pages; the section map and the page map follow them, and the masked
// header block at 0x80 locates both.

#include "fileio/dwg/OdDwgFileWriter.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"

class OdDwgR18FileWriter : public OdDwgFileWriter, public OdDwgR18FileController {
 public:
  static OdSmartPtr<OdDwgR18FileWriter> createObject();

  // The file the pages go to while the drawing is written (a memory stream), with a reference.
  OdStreamBufPtr fileStream() override;
  // A password enciphers the file's pages (through the "OdCrypt" service; OdError 307 without
  // one).
  void setPassword(const OdString& password) override { m_password = password; }

 protected:
  OdDwgR18FileWriter();
  ~OdDwgR18FileWriter() override;

  bool writesVersion(OdInt32 version) const override;
  void writeContainer() override;
  int writerClassIndex() const override;

  // A text of the summary record: a 16-bit count with the terminating character, then the text
  // in the drawing's code page; from R2010 on UTF-16.
  virtual void appendSummaryText(Bytes& out, const OdString& text) const;

  // One named section of the file and how its pages are made.
  struct SectionData {
    enum Kind { kOther, kSummary, kPreview, kSecurity };
    const char16_t* name;
    Bytes data;
    OdUInt32 pageSize;
    bool compressed;
    Kind kind;
  };
  // The sections' contents, in the order the file holds them.
  std::vector<SectionData> sectionContents();

  OdString m_password;

 private:
  // The summary record of the database.
  Bytes summaryInfoData() const;
  // The auxiliary header record: versions, save count and handle seed.
  Bytes auxHeaderData() const;
  // The application-information record of the engine's defaults, laid out for the version.
  Bytes appInfoData() const;
  // The revision history record: no revisions.
  Bytes revisionHistoryData() const;
};

// Also writes R2007 (file version 27), whose texts and object streams it shares, in the container
// of that version: pages protected by Reed-Solomon codewords and checked by 64-bit CRCs.
class OdDwgR24FileWriter : public OdDwgR18FileWriter {
 public:
  static OdSmartPtr<OdDwgR24FileWriter> createObject();

 protected:
  OdDwgR24FileWriter() = default;
  ~OdDwgR24FileWriter() override = default;
  bool writesVersion(OdInt32 version) const override;
  int writerClassIndex() const override;
  void appendSummaryText(Bytes& out, const OdString& text) const override;
  void writeContainer() override;

 private:
  // The R2007 container of the sections.
  void writeR21Container();
};

class OdDwgR27FileWriter : public OdDwgR24FileWriter {
 public:
  static OdSmartPtr<OdDwgR27FileWriter> createObject();

 protected:
  OdDwgR27FileWriter() = default;
  ~OdDwgR27FileWriter() override = default;
  bool writesVersion(OdInt32 version) const override;
  int writerClassIndex() const override;
};

// The DWG writer that lays out the version: R13 to R2000, R2004, R2010 or R2013; null for the
// others.
OdDwgFileWriterPtr newDwgFileWriterFor(OdInt32 version);
