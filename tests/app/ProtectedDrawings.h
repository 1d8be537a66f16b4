#pragma once
// Password-protected DWG drawings written by the engine, for the tests of the password prompt:
// the bundled house drawing saved with a password in the DWG formats that carry one.

#include <string>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/app/AppTestFolder.h"

namespace apptest {

inline const std::string kHouseDrawing = std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/house.dxf";

struct ProtectedVersion {
  const char* name;
  int version;
};
inline constexpr ProtectedVersion kProtectedVersions[] = {{"R2004", OdDb::kDwgVersionR2004},
                                                          {"R2007", OdDb::kDwgVersionR2007},
                                                          {"R2010", OdDb::kDwgVersionR2010},
                                                          {"R2013", OdDb::kDwgVersionR2013}};

// A mixed-case password and one beyond ASCII (UTF-8).
inline const char* const kMixedCasePassword = "HoUse-Key 7";
inline const char* const kNonAsciiPassword = "Gr\xC3\xBC\xC3\x9F-\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87-\xE5\xAF\x86";

// Saves the house drawing as a DWG of the version with the password (engine started by the
// settings). Empty on success, else the error.
inline std::string writeProtectedHouse(CIMGOpenDwg& settings, const std::string& target, int version,
                                       const std::string& password) {
  try {
    OdRxObjectPtr object = settings.services.readDrawingFile(wideText(kHouseDrawing), false, false, 0x40, OdString());
    OdDbDatabasePtr database = OdDbDatabasePtr(object.get());
    if (database.isNull()) return "not a database";
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1 << 16);
    database->writeDrawingStream(stream.get(), 0, version, wideText(password));
    std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
    stream->rewind();
    if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
    writeFile(target, bytes);
    return std::string();
  } catch (const OdError& error) {
    return narrowText(error.fullDescription());
  }
}

}  // namespace apptest
