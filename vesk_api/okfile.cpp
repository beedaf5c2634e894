/*
 * Finds a requestable name by testing records against it; the first match is loaded.
 */
#include "vesk_api/okfile.h"

#include "vesk_api/support/text.h"

TOkFile::TOkFile(std::string_view directory) : TRecordCursor(JoinPath(AdjustPath(directory), "okfile.dat")) {}

bool TOkFile::Read(std::string_view name) {
  return LoadFirst([&](const OKFILE &record) { return EqualsNoCase(record.Name, name); });
}
