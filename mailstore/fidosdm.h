// A directory of FidoNet stored messages, one file for each:
//
//   2.msg, 3.msg ...  MSGHDR, then the lines, each ended by CR, then a NUL
//   1.msg             in an echomail area, a message whose NextReply is the high-water mark
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "mailstore/listed_store.h"
#include "vesk_api/support/file.h"

// Zones and points live in the text's kludges, so only Read gives whole addresses; ReadHeader gives "net/node".
// Number 1 is never given out. The mark's message is listed, but can be neither deleted nor changed.
class FIDOSDM : public TListedStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  static constexpr uint32_t MarkNumber = 1;

  FIDOSDM() : TListedStore({.NewKeepsAddresses = true, .NewMonth = 1, .CopiesReplyLinks = true}) {}
  explicit FIDOSDM(std::string_view directory);

  // False when there is no such directory; the first Add then makes it.
  bool Open(std::string_view directory);
  void Close() override;
  bool Readable() override;

  bool Add(const TTextLines &lines) override;
  bool ReadHeader(uint32_t number) override;
  bool Read(uint32_t number, TTextLines &lines, int width) override;
  bool WriteHeader(uint32_t number) override;
  bool Delete(uint32_t number) override;

  // The mark has 16 bits, and lies in a 1.msg of ours. From 65535 on, and while 1.msg is another program's, GetHWM
  // fails and the caller must go by a mark of its own; SetHWM leaves another program's 1.msg as it is.
  bool GetHWM(uint32_t &mark) override;
  void SetHWM(uint32_t mark) override;
  // Whether 1.msg is the one that SetHWM writes.
  bool HasMarkMessage() const;

 private:
  const TTable &Messages() override;
  void List();
  void NoteOwnChange();

  std::string PathOf(uint32_t number) const;
  TFile OpenMessage(uint32_t number, FileMode mode);
  // Nothing while 1.msg is another program's; the mark's number while there is none.
  std::optional<uint16_t> StoredMark() const;
  bool CreateMessage(std::string_view bytes);

  std::string Directory;  // with its separator; empty while closed
  TTable Table;
  std::multimap<uint32_t, std::string> Names;  // "7.msg" and "7.MSG" are one message
  uint32_t Mark = 0;
  std::optional<TFileInfo> Listed;  // the state of the directory that the three above are known to show
};
