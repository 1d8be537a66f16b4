#include "app/TextFilePieces.h"

#include <cerrno>
#include <cstdio>
#include <memory>

bool readTextFilePieces(const std::string& path, std::vector<std::string>& pieces, int& error,
                        TextLineEnds lineEnds, std::size_t pieceCharacters) {
  const bool loneReturnEnds = lineEnds == TextLineEnds::kAlsoLoneReturn;
  error = 0;
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = errno ? errno : ENOENT;
    return false;
  }
  std::string piece;
  bool pendingReturn = false;
  auto emit = [&] {
    const std::size_t zero = piece.find('\0');
    if (zero != std::string::npos) piece.resize(zero);
    pieces.push_back(std::move(piece));
    piece.clear();
  };
  auto put = [&](char c) {
    if (c == '\n') {
      emit();
      return;
    }
    piece += c;
    if (pieceCharacters != 0 && piece.size() == pieceCharacters) emit();
  };
  char buffer[1 << 16];
  // The loop follows the file's bytes and ends with them.
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
    for (std::size_t i = 0; i < read; ++i) {
      const char c = buffer[i];
      if (pendingReturn) {
        pendingReturn = false;
        if (c != '\n') put(loneReturnEnds ? '\n' : '\r');
      }
      if (c == '\r') {
        pendingReturn = true;
        continue;
      }
      put(c);
    }
    if (read < sizeof buffer) break;
  }
  if (pendingReturn) put(loneReturnEnds ? '\n' : '\r');
  if (!piece.empty()) emit();
  if (std::ferror(file.get())) {
    error = errno ? errno : EIO;
    return false;
  }
  return true;
}
