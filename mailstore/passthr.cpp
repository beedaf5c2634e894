/*
 * Keeps one message in memory, so adding copies it and reading only rewinds.
 */
#include "mailstore/passthr.h"

bool PASSTHR::Add(const TTextLines &lines) {
  if (&lines != &Text) Text = lines;
  return true;
}

bool PASSTHR::Add(const TMailStore *source) {
  // Both are settled before the base call, as it may overwrite the addresses they fall back on.
  const auto from = source->FromAddress.empty() ? FromAddress : source->FromAddress;
  const auto to = source->ToAddress.empty() ? ToAddress : source->ToAddress;
  const bool added = TMailStore::Add(source);
  FromAddress = from;
  ToAddress = to;
  return added;
}

bool PASSTHR::Read(uint32_t /*number*/, TTextLines &lines, int /*width*/) {
  lines.First();
  return true;
}

bool PASSTHR::GetHWM(uint32_t &mark) {
  mark = 0;
  return true;
}
