// The definitions of the file areas: file.dat, and its index file.idx.
#pragma once

#include "vesk_api/area_file.h"

struct [[gnu::packed]] FILES {
  uint16_t Size = 738;
  TFixedText<128> Display{};
  TFixedText<16> Key{};  // also the area's library in the file base
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;
  uint16_t UploadLevel = 0;
  uint32_t UploadFlags = 0;
  uint32_t UploadDenyFlags = 0;
  uint16_t DownloadLevel = 0;
  uint32_t DownloadFlags = 0;
  uint32_t DownloadDenyFlags = 0;
  uint8_t Reserved1 = 0;
  TFixedText<128> DownloadPath{};
  TFixedText<128> UploadPath{};
  uint8_t CdRom = 0;
  uint8_t FreeDownload = 0;
  uint8_t ShowGlobal = 1;
  TFixedText<32 + 64 + 4> Reserved2{};
  uint32_t ActiveFiles = 0;  // as last counted
  uint32_t Reserved3 = 0;
  TFixedText<64> FileEchoTag{};
  TFixedText<1 + 1 + 128> Reserved4{};

  std::string_view Tag() const { return FileEchoTag; }
  // Both paths end in a slash, unless they are empty.
  void NormalisePaths() {
    DownloadPath = JoinPath(AdjustPath(DownloadPath), "");
    UploadPath = JoinPath(AdjustPath(UploadPath), "");
  }
};
static_assert(sizeof(FILES) == 738 && FILES{}.Size == sizeof(FILES));

extern template class TAreaFile<FILES>;

class TFileData : public TAreaFile<FILES> {
 public:
  explicit TFileData(std::string_view directory = {}) : TAreaFile(directory, "file") {}
};
