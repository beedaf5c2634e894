// The systems linked to each echo: echolink.dat for echomail, fecholnk.dat for file echoes.
#pragma once

#include <string>
#include <string_view>

#include "common/linux.h"
#include "vesk_api/collect.h"
#include "vesk_api/support/slot_file.h"

struct [[gnu::packed]] ECHOLINK {
  uint16_t Free = 0;
  uint32_t TagCrc = 0;  // of the tag in capitals
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;
  TFixedText<32> Domain{};
  uint8_t SendOnly = 0;      // '<': nothing is exported to the link
  uint8_t ReceiveOnly = 0;   // '>': its mail is not accepted
  uint8_t PersonalOnly = 0;  // '!': it gets only what is addressed to its sysop
  uint8_t Passive = 0;       // the same, at its own request
  uint8_t Skip = 0;          // the scanner's note for the message in hand

  uint32_t Owner() const { return TagCrc; }
  ADDR LinkAddress() const { return {Zone, Net, Node, Point, Domain}; }
};
static_assert(sizeof(ECHOLINK) == 51);

// The links of one tag, held in memory between Load and Save. The inherited fields show the current link; an operation
// that finds none to move to leaves them alone. Keep one object for many tags: only the first Load reads the whole
// file.
class TLinkList : public ECHOLINK {
 public:
  bool SkipPoints = false;  // a point's ShortAddress is empty
  std::string Address;
  std::string ShortAddress;  // without what it shares with the link before; set by First and Next

  // Whether the tag has links. The empty tag has none.
  bool Load(std::string_view tag);
  // After Load: tells a list that is out of reach from one that is merely empty.
  bool Readable() const { return Loaded; }
  // Fails, and writes nothing, unless a tag was loaded: an unreadable list must not be replaced by part of it.
  // What another line changed in the stored links since Load stays, unless this list changed the same link.
  [[nodiscard]] bool Save();
  // Gives the stored links of one tag to another.
  [[nodiscard]] bool Change(std::string_view oldTag, std::string_view newTag);

  bool First();
  bool Next();
  bool Previous();
  // Moves to the link with these four numbers. A text may begin with a link's prefixes.
  bool Check(std::string_view address);
  bool Check(const ADDR &address);

  // Inserts the current fields in address order, without looking for a link with the same address.
  void Add();
  // Adds the new ones among words such as "<2:250/10 20 !251/5 .1", each of which continues from the one before.
  bool AddString(std::string_view list);
  void Update();
  void Delete();
  void New();
  void Clear();

  // These leave the cursor and the current fields alone.
  auto begin() const { return List.begin(); }
  auto end() const { return List.end(); }

 protected:
  TLinkList(std::string_view directory, std::string_view fileName);

 private:
  bool Show(const ECHOLINK *link);
  bool AddWord(std::string_view word);
  void Refill();

  TSlotFile<ECHOLINK> File;
  TCollection<ECHOLINK> List;
  bool Loaded = false;
  std::vector<ECHOLINK> Stored;  // as loaded or last saved
};

class TEchoLink : public TLinkList {
 public:
  explicit TEchoLink(std::string_view directory = {}) : TLinkList(directory, "echolink.dat") {}
};

class TFilechoLink : public TLinkList {
 public:
  explicit TFilechoLink(std::string_view directory = {}) : TLinkList(directory, "fecholnk.dat") {}
};
