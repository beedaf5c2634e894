/*
 * Binds the record cursor to protocol.dat and gives it two tests: any letter case for finding, an
 * exact match with the current Key for deleting.
 */
#include "vesk_api/protocol.h"

#include "vesk_api/support/text.h"

TProtocol::TProtocol(std::string_view directory) : TRecordCursor(JoinPath(AdjustPath(directory), "protocol.dat")) {}

bool TProtocol::Read(std::string_view key) {
  return LoadFirst([&](const PROTOCOL &record) { return EqualsNoCase(record.Key, key); });
}

bool TProtocol::Delete() {
  return DeleteIf([this](const PROTOCOL &record) { return record.Key == Key; });
}
