// Carries the edits made to an old copy of a record over to the record as it is now.
#pragma once

#include <string>
#include <vector>

#include "vesk_api/support/file.h"

// Initialises a field of any type and notes its width, so that no record has to list its fields a second time.
struct TFieldProbe {
  std::vector<size_t> *Widths;

  template <typename Field>
  operator Field() const {
    Widths->push_back(sizeof(Field));
    return {};
  }
};

// Adds probes until the record takes no more, and then builds one from them.
template <typename Record>
void MeasureFields(std::vector<size_t> &widths, auto... probes) {
  if constexpr (requires { Record{probes..., TFieldProbe{}}; }) {
    MeasureFields<Record>(widths, probes..., TFieldProbe{&widths});
  } else {
    (void)Record{probes...};
  }
}

// `stored`, with each field in which `edited` differs from `loaded` taken from `edited`. The record must be packed.
template <typename Record>
Record MergeFields(const Record &stored, const Record &loaded, const Record &edited) {
  static_assert(alignof(Record) == 1);
  std::vector<size_t> widths;
  MeasureFields<Record>(widths);

  std::string merged;
  for (const size_t width : widths) {
    const auto field = [&](const Record &record) { return BytesOf(record).substr(merged.size(), width); };
    merged += field(edited) == field(loaded) ? field(stored) : field(edited);
  }
  return RecordFrom<Record>(merged);
}
