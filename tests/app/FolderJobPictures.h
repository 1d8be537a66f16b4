#pragma once
// The pictures of one folder job over many small drawings beside a line and a circle, for the tests
// that change one stored value per drawing: each picture read back with the warning lines the log
// gives for its drawing, and the pixel counts that compare it with a control's; and the records
// those tests write, as "code value" pairs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"

namespace apptest {

struct StoredGroup {
  int code;
  std::string value;
};

// The groups of "code value code value ..." (no value holds a blank).
inline std::vector<StoredGroup> groupsOf(const char* text) {
  std::vector<StoredGroup> groups;
  std::istringstream in(text);
  for (StoredGroup g; in >> g.code >> g.value;) groups.push_back(g);
  return groups;
}

// The groups as DXF lines between the head and the tail.
inline std::string dxfOf(const std::string& head, const std::vector<StoredGroup>& groups, const std::string& tail) {
  std::string text = head;
  for (const StoredGroup& g : groups) text += std::to_string(g.code) + "\n" + g.value + "\n";
  return text + tail;
}

struct FolderPicture {
  std::unique_ptr<GpImage> image;
  std::string warnings;
  bool inked(int x, int y) const { return (image->premultipliedData()[y * image->width() + x] & 0xFFFFFF) != 0xFFFFFF; }
  int inkedCount() const {
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) n += inked(x, y) ? 1 : 0;
    return n;
  }
  // The pixels inked here that the other leaves white.
  int missing(const FolderPicture& other) const {
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) n += other.inked(x, y) && !inked(x, y) ? 1 : 0;
    return n;
  }
  // The pixels of which some channel differs by more than a quarter.
  int differing(const FolderPicture& other) const {
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        const std::uint32_t a = image->premultipliedData()[y * image->width() + x];
        const std::uint32_t b = other.image->premultipliedData()[y * image->width() + x];
        bool close = true;
        for (int shift = 0; shift < 24; shift += 8)
          close = close && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 64;
        n += close ? 0 : 1;
      }
    return n;
  }
};

constexpr int kFolderPictureWidth = 96, kFolderPictureHeight = 72;

// What a folder job is asked for besides its PNG pictures of the size given on white: the layout
// and the area (the settings file's input area page) and the kinds of drawing it converts.
struct FolderJob {
  int width = kFolderPictureWidth;
  int height = kFolderPictureHeight;
  int spaceType = 0;
  int areaType = 0;
  bool dxf = true;
  bool dwg = true;
};

// Converts the drawings of folder/in in one folder job into folder/out and reads back each picture
// of the names (the drawings' file names without their extension) with the warning
// lines that follow its drawing's line.
inline std::map<std::string, FolderPicture> convertFolder(const ScratchFolder& folder,
                                                          const std::vector<std::string>& names, std::string& log,
                                                          const FolderJob& job = FolderJob()) {
  const std::string settings = folder / "job.qcf";
  writeFile(settings, std::string("Begin InPutPage\nSubFolder :0\nDWG :") + (job.dwg ? "1" : "0") +
                          "\nDXF :" + (job.dxf ? "1" : "0") +
                          "\nDWF :0\nEnd InPutPage\nBegin InPutAreaPage\nSpaceType :" + std::to_string(job.spaceType) +
                          "\nAreaType :" + std::to_string(job.areaType) +
                          "\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                          "BackMode :0\nOutPutPx :1\nOutPixWidth :" +
                          std::to_string(job.width) + "\nOutPixHeight :" + std::to_string(job.height) +
                          "\nEnd OutputFormatSetPage\n");
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  int status = -1;
  app.settings.startKit();
  app.runCommandLine({"/D", folder / "in", "/O", folder / "out", "/C", settings}, status);
  app.settings.stopKit();
  log = out.str() + err.str();
  EXPECT_EQ(status, 0) << log.substr(0, 2000);

  std::map<std::string, FolderPicture> pictures;
  std::istringstream lines(inListOrder(out.str()));
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Convert file ", 0) == 0) {
      const std::size_t name = line.find("/in/");
      const std::size_t end = line.find(" => ", name);
      const std::size_t dot = end == std::string::npos ? end : line.rfind('.', end);
      current = name == std::string::npos || dot == std::string::npos || dot < name
                    ? ""
                    : line.substr(name + 4, dot - name - 4);
    } else if (line.rfind("Warning: ", 0) == 0 && !current.empty()) {
      pictures[current].warnings += line + "\n";
    }
  }
  for (const std::string& name : names) pictures[name].image = GpImage::load(folder / ("out/" + name + ".png"));
  return pictures;
}

}  // namespace apptest
