/*
 * Finds limit classes in limits.dat through the inherited cursor: Read and Same match the key in
 * any letter case, while Delete takes only an exact match.
 */
#include "vesk_api/limits.h"

#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

bool TLimitRules::Same(const LIMITS &stored, const LIMITS &loaded) { return EqualsNoCase(stored.Key, loaded.Key); }

TLimits::TLimits(std::string_view directory) : TRecordCursor(JoinPath(AdjustPath(directory), "limits.dat")) {}

bool TLimits::Read(std::string_view key) {
  return LoadFirst([&](const LIMITS &limits) { return EqualsNoCase(limits.Key, key); });
}

bool TLimits::Delete() {
  return DeleteIf([this](const LIMITS &limits) { return limits.Key == Key; });
}
