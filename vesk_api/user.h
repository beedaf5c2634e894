// The user base: users.dat, and its index users.idx.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/support/indexed_file.h"
#include "vesk_api/tags.h"

struct CONFIG;

struct [[gnu::packed]] USER {
  uint16_t Size = 748;
  TFixedText<48> Name{};
  uint32_t Password = 0;  // the CRC-32 of the password in capitals
  TFixedText<48> RealName{};
  TFixedText<36> Company{};
  TFixedText<48> Address{};
  TFixedText<48> City{};
  TFixedText<26> Phone{};
  uint8_t Ansi = 0;
  uint8_t Avatar = 0;
  uint8_t Color = 0;
  uint8_t HotKey = 0;
  uint8_t Reserved1 = 0;
  uint8_t Gender = 0;  // 0 male, else female
  uint8_t FullEditor = 0;
  uint8_t FullReader = 0;
  uint8_t DoNotDisturb = 0;
  uint8_t Reserved2 = 0;
  uint16_t ScreenHeight = 0;
  uint16_t ScreenWidth = 0;
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;  // stored only
  uint32_t FirstCall = 0;  // seconds since 1970
  uint32_t LastCall = 0;
  TFixedText<32> MailBox{};  // the user's own directory below the home and work directories
  TFixedText<16> LimitClass{};
  uint32_t Calls = 0;
  uint32_t TodayTime = 0;  // minutes, as are the three counters
  uint32_t TimeCounter1 = 0;
  uint32_t TimeCounter2 = 0;
  uint32_t TimeCounter3 = 0;
  TFixedText<16> Language{};
  TFixedText<48 + 32 + 32> Reserved3{};
  TFixedText<16> LastMsgArea{};
  TFixedText<16> LastFileArea{};
  uint16_t UploadFiles = 0;
  uint32_t UploadBytes = 0;
  uint16_t DownloadFiles = 0;
  uint32_t DownloadBytes = 0;
  uint16_t TodayDownloadFiles = 0;
  uint32_t TodayDownloadBytes = 0;
  uint8_t ImportEMail = 0;
  uint8_t UseEMailAddress = 0;
  TFixedText<64> EMailAddress{};
  TFixedText<32> Pop3Password{};  // as typed: it has to be sent
  TFixedText<16 + 16> Reserved4{};
  TFixedText<64> ExtraText{};
  uint8_t FullScreenLists = 0;
  uint8_t IbmChars = 0;
  uint8_t MorePrompt = 0;
  uint8_t ScreenClear = 0;
  uint8_t InUserList = 0;
  uint8_t Reserved5 = 0;
  uint8_t MailCheck = 0;
  uint8_t NewFilesCheck = 0;
  uint8_t BirthDay = 0;
  uint8_t BirthMonth = 0;
  uint16_t BirthYear = 0;
  uint32_t Reserved6 = 0;
};
static_assert(sizeof(USER) == 748 && USER{}.Size == sizeof(USER));

// One entry of users.idx. Entries lie in the same order as the records of users.dat.
struct [[gnu::packed]] USERIDX {
  uint16_t Deleted = 0;
  uint32_t NameCrc = 0;
  uint32_t RealNameCrc = 0;
  uint32_t Position = 0;  // byte offset in users.dat

  enum KeyKind : size_t { ById, ByName, ByRealName, ByMailBox, KeyKinds };
  static uint32_t KeyOf(const USER &user, size_t kind);
  bool Live() const { return Deleted == 0; }
  void Describe(const USER &user);
};
static_assert(sizeof(USERIDX) == 14);

// The inherited fields are the current user. A look-up of a name as it is written goes through users.idx and reads
// only the records it points at; any other (in another letter case, by MailBox, a test whether a name is free) reads
// the whole base once. Keep one object for many look-ups: it keeps what it has learnt.
class TUser : public USER {
 public:
  bool ShowKludges = false;  // for the session; never stored
  // Loaded by GetData, Find and Add, and saved by Update. First, Next and Previous leave them empty and unsaved.
  TMsgTag MsgTag;
  TFileTag FileTag;
  // The CRC-32 of the name under which the current user is stored, whatever Name has been edited to.
  uint32_t Id = 0;

  // The files are `prefix` with ".dat" and ".idx".
  explicit TUser(std::string_view prefix = "users");
  // The system's user base. Whoever adds users takes this one: it gives nobody a MailBox whose directory is there
  // already, with the private files of a user who has been deleted.
  explicit TUser(const CONFIG &config);

  void Clear();

  // These blank the current user when there is no such one; an empty name is nobody's. GetData wants the very letters
  // that are stored. Find takes the name or the real name, exactly or else in any letter case.
  bool GetData(std::string_view name, bool alsoRealName = false);
  bool Find(std::string_view name);

  bool First();
  bool Next();
  bool Previous();

  // Refuses an empty name, one that a live user has as name or real name in any letter case, and a real name that
  // NameAvailable would refuse. Fills an empty MailBox. The user starts without tags, whatever a deleted namesake left.
  [[nodiscard]] bool Add();
  // Stores the fields changed since loading, and takes over what others changed in the rest. A new name is refused
  // when a live user has it in any letter case, otherwise the tags move to it; a new real name as NameAvailable would.
  // The test and the change are one step, so two lines cannot both take a name that NameAvailable offered each.
  [[nodiscard]] bool Update();
  // Marks the loaded user as deleted in the index. The fields stay, and so does the record until Pack.
  [[nodiscard]] bool Delete();

  // Whether the current user (a newcomer, after Clear) may take this as name or real name. Private mail is shown by
  // either, so it must not be empty, "All", or another user's name or real name in any letter case.
  bool NameAvailable(std::string_view name);
  // "All", in any letter case: messages to it are for everyone, so it is no one's name.
  static bool IsEveryone(std::string_view name);
  // Gives a stored user without a MailBox one, and updates the record.
  [[nodiscard]] bool EnsureMailBox();

  // Letter case does not count, and an empty password is never right.
  void SetPassword(std::string_view password);
  bool CheckPassword(std::string_view password) const;
  // In whole years; 0 when the date of birth is not set.
  unsigned Age() const;

  [[nodiscard]] bool ChangeLimitClass(std::string_view from, std::string_view to);
  // Drops the deleted users. Refuses when the index or a live user's record has been lost.
  [[nodiscard]] bool Pack();
  [[nodiscard]] bool Reindex();

 private:
  using TFiles = TIndexedFile<USER, USERIDX>;
  using TRow = TFiles::TRow;

  void Show(const USER &user);
  bool MoveTo(const std::optional<TRow> &row);
  bool LoadWithTags(const std::optional<TRow> &row);
  std::optional<TRow> FindExactly(USERIDX::KeyKind kind, std::string_view text);
  std::optional<TRow> FindOther(USERIDX::KeyKind kind, std::string_view text, const std::optional<TRow> &self = {});
  std::optional<TRow> FindLoaded();
  bool CanBeNamed(std::string_view name, const std::optional<TRow> &self = {});
  bool IsFreeName(std::string_view name, const std::optional<TRow> &self = {});
  bool MailBoxTaken(std::string_view box);
  std::string FreeMailBox();

  TFiles Files;
  std::vector<std::string> MailBoxParents;
  USER Loaded;
  std::optional<size_t> Cursor;
};
