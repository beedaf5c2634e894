// Each kind of section: its fields, and how the core library stores it.
#include "starter/mksystem/layout.h"

#include "bbs/session/menu_commands.h"
#include "starter/mksystem/fields.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"
#include "vesk_api/menu.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/packer.h"

namespace {

// Lets Fill handle a section whose one setting is not part of any record.
struct TText {
  std::string Text;
};

// Name is the one the menu is saved under; while it is empty, no [menu] has begun and AddItem
// refuses.
struct TNamedMenu : TMenu {
  std::string Name;
};

// What later sections build on.
struct TSystem {
  // Gathers the settings of all [config] and [address] sections, and is saved once, at the very
  // end.
  TConfig Config;
  TNamedMenu Menu;
};

// FIELD makes the member's own name the name looked for in the source, so renaming a member
// changes what sources must say.
const TField<TConfig> ConfigFields[] = {
    FIELD(SystemName),
    FIELD(Sysop),
    FIELD(Location),
    FIELD(PhoneNumber),
    FIELD(Flags),
    FIELD(ModemPort),
    FIELD(BaudRate),
    FIELD(LockSpeed),
    FIELD(Init1),
    FIELD(Init2),
    FIELD(Init3),
    FIELD(AnswerCommand),
    FIELD(Dialing),
    FIELD(Hangup),
    FIELD(DialTimeout),
    FIELD(NewUserLevel),
    FIELD(NewUserLimitClass),
    FIELD(NewKeyword),
    FIELD(UseAnsi),
    FIELD(UseAvatar),
    FIELD(UseColors),
    FIELD(UseFullScreenEditor),
    FIELD(UseFullScreenReader),
    FIELD(UseFullScreenLists),
    FIELD(AskRealName),
    FIELD(AskCompanyName),
    FIELD(AskAddress),
    FIELD(AskCity),
    FIELD(AskPhoneNumber),
    FIELD(AskGender),
    FIELD(AskHotkey),
    FIELD(AskIbmChars),
    FIELD(AskLines),
    FIELD(AskScreenClear),
    FIELD(AskBirthdate),
    FIELD(PagePause),
    FIELD(NewMailCheck),
    FIELD(NewFilesCheck),
    FIELD(AnsiAtLogon),
    FIELD(EnterBbs),
    FIELD(MailOnly),
    FIELD(MainMenu),
    FIELD(NormalInbound),
    FIELD(KnownInbound),
    FIELD(ProtectedInbound),
    FIELD(Outbound),
    FIELD(EMailStorage),
    FIELD(EMailPath),
    FIELD(NetMailStorage),
    FIELD(NetMailPath),
    FIELD(BadStorage),
    FIELD(BadPath),
    FIELD(DupesStorage),
    FIELD(DupesPath),
    FIELD(NewAreasBase),
    FIELD(NewAreasPath),
    FIELD(NewAreasLevel),
    FIELD(NewAreasWriteLevel),
    FIELD(Wazoo),
    FIELD(Emsi),
    FIELD(Janus),
    FIELD(SecureMail),
    FIELD(PacketName),
    FIELD(MaxMessages),
};

const TField<TText> AddressFields[] = {
    FIELD_AS(Address, Text),
};

const TField<TText> DirectoryFields[] = {
    FIELD_AS(Path, Text),
};

const TField<TPacker> CompressorFields[] = {
    FIELD(Key), FIELD(Display), FIELD(PackCmd), FIELD(UnpackCmd), FIELD(Id), FIELD(Position), FIELD(Linux),
};

// Typed by EVENT although Fill is given a TEvents: Record is deduced from the table alone, and the
// object converts to it.
const TField<EVENT> EventFields[] = {
    FIELD(Title),
    FIELD(Hour),
    FIELD(Minute),
    FIELD(WeekDays),
    FIELD(Length),
    FIELD(MailOnly),
    FIELD(ForcedPoll),
    FIELD(ReservedFor),
    FIELD(SendNormal),
    FIELD(SendCrash),
    FIELD(SendDirect),
    FIELD(SendImmediate),
    FIELD(CallDelay),
    FIELD(StartImport),
    FIELD(StartExport),
    FIELD(ExportMail),
    FIELD(ImportNormal),
    FIELD(ImportKnown),
    FIELD(ImportProtected),
    FIELD(Command),
    FIELD(AllowFileRequests),
    FIELD(MakeFileRequests),
    FIELD(ProcessTic),
};

const TField<LIMITS> LimitFields[] = {
    FIELD(Key),     FIELD(Level),         FIELD(AccessFlags), FIELD(DenyFlags),  FIELD(CallTime),
    FIELD(DayTime), FIELD(DayDownloadKB), FIELD(ForceLevel),  FIELD(ForceFlags), FIELD(ForceDenyFlags),
};

const TField<MESSAGE> MessageAreaFields[] = {
    FIELD(Key),        FIELD(Display),  FIELD(Level),   FIELD(WriteLevel),  FIELD(Storage),
    FIELD(Path),       FIELD(EchoMail), FIELD(EchoTag), FIELD(Origin),      FIELD(Address),
    FIELD(ShowGlobal), FIELD(Offline),  FIELD(MaxDays), FIELD(MaxMessages),
};

const TField<FILES> FileAreaFields[] = {
    FIELD(Key),          FIELD(Display),    FIELD(Level),        FIELD(UploadLevel), FIELD(DownloadLevel),
    FIELD(DownloadPath), FIELD(UploadPath), FIELD(FreeDownload), FIELD(ShowGlobal),  FIELD(FileEchoTag),
};

// Prompt and the colours lie inside Header, so they need a name of their own; Name is the member
// that TNamedMenu adds.
const TField<TNamedMenu> MenuFields[] = {
    FIELD(Name),
    FIELD_AS(Prompt, Header.Prompt),
    FIELD_AS(Color, Header.Color),
    FIELD_AS(Hilight, Header.Hilight),
};

// A command is given by its name. A number, as older sources have it, is read too.
bool SetCommand(MENUITEM &item, std::string_view text) {
  // A command's name wins over a number. ValueOf yields nothing for text that NumberOf cannot read
  // or a number above what Command can hold, and the setting is then refused with Command
  // unchanged.
  const auto *named = std::ranges::find(MenuCommandNames, text, &TMenuCommandName::Name);
  const auto code =
      named != std::end(MenuCommandNames) ? static_cast<uint16_t>(named->Code) : ValueOf<decltype(item.Command)>(text);
  if (code) item.Command = *code;
  return code.has_value();
}

// Command has its own setter in place of FIELD, which would know no command names.
const TField<MENUITEM> ItemFields[] = {
    FIELD(Display), FIELD(Color),       FIELD(Hilight),   FIELD(Key),       {"Command", SetCommand}, FIELD(Argument),
    FIELD(Level),   FIELD(AccessFlags), FIELD(DenyFlags), FIELD(Automatic), FIELD(FirstTime),
};

bool Stored(bool done, const TSection &section) { return done || Complain(section.Where, "cannot be stored"); }

bool Configure(TSystem &system, const TSection &section) { return Fill(system.Config, ConfigFields, section); }

bool AddAddress(TSystem &system, const TSection &section) {
  TText address;
  // The order of the && keeps a section with a bad field from adding anything.
  return Fill(address, AddressFields, section) && Stored(system.Config.Addresses.Add(address.Text), section);
}

bool AddDirectory(TSystem &, const TSection &section) {
  TText path;
  return Fill(path, DirectoryFields, section) && Stored(BuildPath(path.Text), section);
}

bool AddEvent(TSystem &system, const TSection &section) {
  // EventsFile is not among ConfigFields, so no [config] section can move it, wherever it stands.
  TEvents events(system.Config.EventsFile);
  events.Load();
  events.New();
  // Fill works on the record that New has begun; returning here skips both Add and Save.
  if (!Fill(events, EventFields, section)) return false;
  events.Add();
  return Stored(events.Save(), section);
}

template <typename Database, const auto &Fields>
bool AddRecord(TSystem &, const TSection &section) {
  // Database serves as the store and as the record being filled, so New must come before Fill and
  // Add after it.
  Database database;
  database.New();
  return Fill(database, Fields, section) && Stored(database.Add(), section);
}

bool BeginMenu(TSystem &system, const TSection &section) {
  // Starting from an empty menu drops the items of the one before, which are stored already.
  TNamedMenu &menu = system.Menu = {};
  menu.Path = system.Config.MenuDirectory.Str();
  // Saved at once, so a menu without items exists too; one without a Name is refused.
  return Fill(menu, MenuFields, section) && Stored(!menu.Name.empty() && menu.Save(menu.Name), section);
}

bool AddItem(TSystem &system, const TSection &section) {
  TNamedMenu &menu = system.Menu;
  if (menu.Name.empty()) return Complain(section.Where, "an item needs a [menu] before it");
  menu.New();
  if (!Fill(menu, ItemFields, section)) return false;
  menu.Add();
  // Saving after each item means that three items make four saves with the one in BeginMenu, and
  // that nothing has to mark the end of a menu.
  return Stored(menu.Save(menu.Name), section);
}

struct TKind {
  std::string_view Name;
  bool (*Store)(TSystem &, const TSection &);
};

constexpr TKind Kinds[] = {
    {"config", Configure},
    {"address", AddAddress},
    {"directory", AddDirectory},
    {"compressor", AddRecord<TPacker, CompressorFields>},
    {"event", AddEvent},
    {"limit", AddRecord<TLimits, LimitFields>},
    {"message area", AddRecord<TMsgData, MessageAreaFields>},
    {"file area", AddRecord<TFileData, FileAreaFields>},
    {"menu", BeginMenu},
    {"item", AddItem},
};

bool SaveConfiguration(TConfig &config) {
  // The paths are converted before the views below are taken, since a later change could leave
  // these pointing at old text.
  config.ConvertPaths();
  const std::string_view directories[] = {
      config.NormalInbound, config.KnownInbound,  config.ProtectedInbound, config.Outbound,
      config.Nodelist,      config.HomeDirectory, config.MenuDirectory,    config.GeneralTextDirectory,
      config.WorkDirectory, config.NewAreasPath};
  // all_of stops at the first directory that fails, and the configuration is then not saved.
  return (std::ranges::all_of(directories, BuildPath) && config.Save()) ||
         Complain(config.ConfigName, "cannot be stored");
}

}  // namespace

// Stores the sections in order and stops at the first that fails; what earlier ones stored stays
// on disk, but the configuration is not saved. With no sections the defaults alone are saved.
bool LayOut(const std::vector<TSection> &sections) {
  TSystem system;
  system.Config.Default();
  for (const TSection &section : sections) {
    const TKind *kind = std::ranges::find(Kinds, section.Kind, &TKind::Name);
    if (kind == std::end(Kinds)) return Complain(section.Where, "no such section");
    if (!kind->Store(system, section)) return false;
  }
  return SaveConfiguration(system.Config);
}
