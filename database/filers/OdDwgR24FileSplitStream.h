#pragma once
// The object stream of R2010 and later files: the object type in its R2010 coding, no data-size RL;
// the loader gives the handle stream's start (setHandleStreamStart) before splitAtDataEnd.

#include "database/filers/OdDwgR21FileSplitStream.h"

class OdDwgR24FileSplitStream : public OdDwgR21FileSplitStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR24FileSplitStream);

  OdDwgR24FileSplitStream();
  ~OdDwgR24FileSplitStream() override;

  // BB 0 and an RC (0 to 495); BB 1 and an RC plus 0x1F0 (496 to 751); BB 2 or 3 and an RS.
  OdUInt16 readObjectType() override;
  void writeObjectType(OdUInt16 type) override;
  void splitAtDataEnd() override;
  OdBinaryData detachBuffer() override;
};

using OdDwgR24FileSplitStreamPtr = OdSmartPtr<OdDwgR24FileSplitStream>;
