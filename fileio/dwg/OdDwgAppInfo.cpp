#include "fileio/dwg/OdDwgAppInfo.h"

#include <cstring>

#include "runtime/streams/OdStreamBuf.h"

void OdDwgAppInfo::initDefaults(OdUInt32 engineVersion) {
  const int part0 = int(engineVersion & 0xFF);
  const int part1 = int((engineVersion >> 8) & 0xFF);
  const int part2 = int((engineVersion >> 16) & 0xFF);
  const int part3 = int((engineVersion >> 24) & 0xFF);
  classVersion = 2;
  name = OdString(OD_T("AppInfoDataList"));
  formatVersion = 3;
  versionText.printFormatted(OD_T("%d.%d.%d.%d"), part0, part1, part2, part3);
  comment = OdString(OD_T("This file was last saved by an application of Halvern or by one licensed by Halvern."));
  productText.printFormatted(
      OD_T("<ProductInformation name =\"%ls\" build_version=\"%d.%d\" registry_version=\"%d.%d\" ")
          OD_T("install_id_string=\"%ls\" registry_localeID=\"%d\"/>"),
      OdString(OD_T("Corvane(R).NET for .dwg files")), part2, part3, part0, part1, OdString(OD_T("Halvern")), 1033);
  std::memset(checksums, 0, sizeof(checksums));
}

OdUInt64 padStreamToMultiple(OdStreamBuf* stream, OdUInt32 blockSize, const OdUInt8* fill) {
  const OdUInt64 position = stream->currentPosition();
  if (blockSize == 0) return position;
  const OdUInt32 rest = OdUInt32(position % blockSize);
  if (rest == 0) return position;
  stream->writeBytes(fill, blockSize - rest);
  return stream->currentPosition();
}
