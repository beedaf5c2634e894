#include "vesk_api/config.h"

#include <unistd.h>

#include <algorithm>

#include "vesk_api/storage.h"
#include "vesk_api/support/field_merge.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_file.h"

namespace {

constexpr std::string_view WorkingDirectory = "./";

using TPathSetting = TFixedText<64>;

void MakeDirectorySetting(TPathSetting &setting) {
  setting = TConfig::FixPath(setting.View().substr(0, TPathSetting::MaxLength - 1));
}

void MakeFileSetting(TPathSetting &setting) { setting = TConfig::AdjustPath(setting); }

// A Hudson base lies in the Hudson directory of the configuration, so the path of its own stays as it was typed.
void MakeAreaSetting(TPathSetting &setting, uint16_t storage) {
  HasOwnFiles(storage) && FindStorageFormat(storage)->IsDirectory ? MakeDirectorySetting(setting)
                                                                  : MakeFileSetting(setting);
}

auto FindLine(std::vector<CHANNEL> &lines, uint16_t taskNumber) {
  return std::ranges::find_if(lines, [&](const CHANNEL &line) { return line.TaskNumber == taskNumber; });
}

void SetStandardCommands(MODEMSETTINGS &modem) {
  modem.BaudRate = 19200;
  modem.Init2.clear();
  modem.Init3.clear();
  modem.AnswerCommand = "ATA";
  modem.Dialing = "ATDT%s";
  modem.Hangup = "v~^~+++~~ATH";
  modem.OffHook = "ATM0H1";
  modem.StripDashes = false;
  modem.FaxCommand.clear();
}

void SetDefaultModem(MODEMSETTINGS &modem) {
  SetStandardCommands(modem);
  modem.ModemPort = "COM2";
  modem.LockSpeed = true;
  modem.Init1 = "ATZ";
  modem.DialTimeout = 45;
  modem.DcdDropTimeout = 1;
  modem.FaxMessage = "FAX";
}

void SetDefaultSite(CONFIG &config) {
  config.SystemName = "ZuzoVAD Test System";
  config.Sysop = "ZuzoVAD Tester";
  config.Location = "Nowhere";
  config.PhoneNumber = "-Unpublished-";
  config.Flags = "CM,XA";
  config.HostName = "bbs.invalid";
  config.NewsServer = config.MailServer = config.MailServer2 = "localhost";
  constexpr uint16_t WellKnownPorts[] = {23, 21, 80, 25, 109, 119};
  for (size_t i = 0; i < std::size(WellKnownPorts); i++) config.ServicePorts[i].Port = WellKnownPorts[i];
}

void SetDefaultBbs(CONFIG &config) {
  config.NewUserLevel = 10;
  config.NewUserFlags = config.NewUserDenyFlags = 0;
  config.NewUserLimitClass.clear();
  config.NewKeyword = false;
  config.UseAnsi = PreferenceYes;
  config.AskRealName = config.AskCity = config.AskGender = QuestionRequired;
  config.AskCompanyName = config.AskAddress = config.AskPhoneNumber = QuestionOptional;
  config.AnsiAtLogon = LogonAnsiYes;
  config.IemsiLogins = true;
  config.MainMenu = "MAIN";
  config.PacketName = "offline";
}

void SetDefaultPaths(CONFIG &config) {
  config.LogFile = "vesk%u.log";
  config.UsersFile = "users";
  config.NormalInbound = config.KnownInbound = config.ProtectedInbound = "inbound/";
  config.Outbound = "./outbound/";
  config.Nodelist = "nodes/";
  config.HomeDirectory = "home/";
  config.MenuDirectory = "menu/";
  config.LanguageFile = "language";
  config.GeneralTextDirectory = "misc/";
  config.EventsFile = "events";
  config.WorkDirectory = "temp/";
}

void SetDefaultMail(CONFIG &config) {
  config.EMailStorage = config.NetMailStorage = config.BadStorage = config.DupesStorage = StorageSquish;
  config.EMailPath = "email";
  config.NetMailPath = "netmail";
  config.BadPath = "bad_msgs";
  config.DupesPath = "dupes";
  config.NewAreasBase = StorageSquish;
  config.NewAreasPath = WorkingDirectory;
  config.PointFakeNet = 0;
  config.Wazoo = config.Emsi = true;
  config.Janus = false;
  config.ZModemTelnet = false;
  config.SinglePass = false;
  config.SeparateNetMail = true;
}

}  // namespace

bool TConfig::Load(std::string_view config, std::string_view channel) {
  if (!config.empty()) ConfigName = config;
  if (!channel.empty()) ChannelName = channel;
  return Reload();
}

bool TConfig::Reload() {
  const auto bytes = ReadFile(ConfigName);
  if (bytes) Struct2Class(RecordFrom<CONFIG>(*bytes));
  LoadChannel();
  Addresses.Load(AddressDirectory());
  Loaded = Record();
  return bytes.has_value();
}

bool TConfig::LoadOrDefault(std::string_view config, std::string_view channel) {
  New();
  static_cast<ANSWERSETTINGS &>(*this) = {};
  if (Load(config, channel)) return true;
  Default();
  return false;
}

const std::string *TConfig::UnreadableFile() const {
  for (const std::string *name : {&ConfigName, &ChannelName}) {
    if (IsUnreadable(*name)) return name;
  }
  return nullptr;
}

bool TConfig::Save(std::string_view config, std::string_view channel) const {
  const bool configSaved = SaveRecord(config.empty() ? ConfigName : config);
  const bool channelSaved = SaveChannel(channel.empty() ? ChannelName : channel);
  return Addresses.Save(AddressDirectory()) && configSaved && channelSaved;
}

void TConfig::Default() {
  SetDefaultModem(*this);
  SetDefaultSite(*this);
  SetDefaultBbs(*this);
  SetDefaultPaths(*this);
  SetDefaultMail(*this);
  SetSystemPath(WorkingDirectory);
  ManualAnswer = true;
  Addresses.Load(AddressDirectory());
}

void TConfig::New() { Struct2Class({}); }

void TConfig::NewChannel() {
  SetStandardCommands(*this);
  LockSpeed = false;
  FaxMessage.clear();
  static_cast<ANSWERSETTINGS &>(*this) = {.RingMessage = TFixedText<32>("RING"), .ManualAnswer = true};
}

void TConfig::Struct2Class(const CONFIG &record) {
  static_cast<CONFIG &>(*this) = record;
  SetSystemPath(record.SystemPath);
  NewsgroupsCommand.clear();
  ConvertPaths();
}

bool TConfig::EnterSystemDirectory() {
  if (Entered()) return true;
  TConfig entered = *this;
  entered.StartDirectory = AbsolutePath(".");
  entered.ConfigName = AbsolutePath(ConfigName);
  entered.ChannelName = AbsolutePath(ChannelName);
  entered.SetSystemPath(SystemPath);
  if (!SystemPath.empty() && chdir(SystemPath.Str().c_str()) != 0) return false;
  *this = std::move(entered);
  return true;
}

void TConfig::ConvertPaths() {
  for (TPathSetting *directory :
       {&SystemPathSetting(), &NormalInbound, &KnownInbound, &ProtectedInbound, &Outbound, &Nodelist, &HomeDirectory,
        &MenuDirectory, &GeneralTextDirectory, &NewAreasPath, &WorkDirectory, &FaxReceivePath}) {
    MakeDirectorySetting(*directory);
  }
  for (TPathSetting *file : {&LogFile, &UsersFile, &LanguageFile, &EventsFile, &AreasBbs}) MakeFileSetting(*file);
  MakeAreaSetting(EMailPath, EMailStorage);
  MakeAreaSetting(NetMailPath, NetMailStorage);
  MakeAreaSetting(BadPath, BadStorage);
  MakeAreaSetting(DupesPath, DupesStorage);
}

std::string TConfig::FixPath(std::string_view value) { return JoinPath(::AdjustPath(value), ""); }

std::string TConfig::AdjustPath(std::string_view value) {
  std::string path = ::AdjustPath(value);
  if (path.ends_with('/')) path.pop_back();
  return path;
}

void TConfig::SetSystemPath(std::string_view setting) {
  SystemPathSetting() = setting;
  if (Entered()) SystemPath = WorkingDirectory;
}

// The addresses go with the setting, so that the next start finds them even when the sysop has just changed it.
std::string TConfig::AddressDirectory() const {
  const std::string directory = FixPath(SystemPathSetting());
  return directory.starts_with('/') ? directory : JoinPath(StartDirectory, directory);
}

CONFIG TConfig::Record() const {
  CONFIG record = *this;
  record.Reserved = 0;
  record.SystemPath = SystemPathSetting();
  return record;
}

// All lines share config.dat, and each holds its own copy of it.
bool TConfig::SaveRecord(std::string_view path) const {
  const TFileLock lock(path);
  if (!lock) return false;
  const CONFIG ours = Record();
  CONFIG record = ours;
  // Read as a load reads it, so that the settings are saved in the form that a load gives them.
  if (const auto stored = ReadFile(path); stored && stored->size() >= sizeof(CONFIG)) {
    TConfig current = *this;
    current.Struct2Class(RecordFrom<CONFIG>(*stored));
    record = MergeFields(current.Record(), Loaded, ours);
  }
  if (!SaveRecords(path, std::span(&record, 1))) return false;
  Loaded = ours;
  return true;
}

void TConfig::LoadChannel() {
  auto lines = LoadRecords<CHANNEL>(ChannelName).value_or(std::vector<CHANNEL>());
  const auto line = FindLine(lines, TaskNumber);
  if (line == lines.end()) return;
  static_cast<MODEMSETTINGS &>(*this) = line->Modem;
  EventsFile = line->EventsFile;
  MainMenu = line->MainMenu;
  static_cast<ANSWERSETTINGS &>(*this) = line->Answer;
}

bool TConfig::SaveChannel(std::string_view path) const {
  const TFileLock lock(path);
  if (!lock) return false;
  auto lines = LoadRecordsOrNone<CHANNEL>(path);
  if (!lines) return false;
  auto line = FindLine(*lines, TaskNumber);
  if (line == lines->end()) line = lines->emplace(line);
  *line = {.TaskNumber = TaskNumber, .Modem = *this, .EventsFile = EventsFile, .MainMenu = MainMenu, .Answer = *this};
  return SaveRecords(path, *lines);
}
