// What a caller's uploads have stored, so that a reply packet that comes again, whole or mended after a refusal, stores
// none of its replies a second time.
//
// The record is a file of dated lines beside the caller's home directory, with one line "<digest> <time stored>" for
// each reply, oldest first; the digest is 16 hexadecimal digits. It is read and changed only while the caller's replies
// are locked, and it forgets what is older than KeptDays or beyond MostKept entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/offline/dated_lines.h"
#include "mailstore/lines.h"

inline constexpr size_t MostKept = 2000;

class TStoredReplies {
 public:
  // Loads the record; a missing or unreadable one is empty.
  explicit TStoredReplies(std::string path);

  // Of the area's key, the stored sender, the addressee, the subject and the text as the reader wrote it.
  static uint64_t Digest(std::string_view area, std::string_view from, std::string_view to, std::string_view subject,
                         const TTextLines &text);

  bool Has(uint64_t digest) const;
  // Records the digest in the file; false when that failed.
  [[nodiscard]] bool Add(uint64_t digest);

  const std::string &Path() const { return Record.Path(); }

 private:
  TDatedLines Record;
};
