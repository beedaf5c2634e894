// config.dat is one CONFIG record, shared by all lines. channel.dat has one CHANNEL record for each line, which is
// laid over it. Settings marked "stored only" are edited and saved, and nothing acts on them.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"

// How a new user gets a yes/no preference. Only UseAnsi and UseAvatar can be detected.
enum PreferenceSetting : uint8_t { PreferenceNo, PreferenceYes, PreferenceAsk, PreferenceDetect };
// Whether a new user is asked for a detail; a required one is asked until the answer is not empty.
enum QuestionSetting : uint8_t { QuestionOff, QuestionOptional, QuestionRequired };
enum LogonAnsiSetting : uint8_t { LogonAnsiNo, LogonAnsiYes, LogonAnsiDetect };

struct [[gnu::packed]] MODEMSETTINGS {
  TFixedText<32> ModemPort;  // a device path or a name such as "COM2"
  uint32_t BaudRate = 0;
  uint16_t LockSpeed = 0;  // the port stays at BaudRate after CONNECT
  TFixedText<48> Init1;
  TFixedText<48> Init2;
  TFixedText<48> Init3;
  TFixedText<48> AnswerCommand;
  TFixedText<48> Dialing;  // "%s" is the number
  TFixedText<48> Hangup;
  TFixedText<48> OffHook;       // stored only
  uint16_t DialTimeout = 0;     // seconds
  uint16_t DcdDropTimeout = 0;  // seconds that a BBS session waits for a lost carrier
  uint16_t StripDashes = 0;     // stored only
  TFixedText<48> FaxMessage;    // stored only
  TFixedText<64> FaxCommand;    // format of port number, speed and handle; empty for the built-in receiver
};

// All but the ring message are stored only.
struct [[gnu::packed]] ANSWERSETTINGS {
  TFixedText<32> RingMessage;  // empty for "RING"
  uint8_t ManualAnswer = 0;
  uint8_t LimitedHours = 0;
  uint16_t StartingTime = 0;  // minutes after midnight
  uint16_t EndingTime = 0;
};

struct [[gnu::packed]] CHANNEL {
  uint16_t TaskNumber = 0;
  MODEMSETTINGS Modem;
  TFixedText<64> EventsFile;
  TFixedText<32> MainMenu;
  ANSWERSETTINGS Answer;
};
static_assert(sizeof(CHANNEL) == 628);

struct [[gnu::packed]] SERVICEPORT {
  uint16_t Spare = 0;
  uint16_t Port = 0;
};

struct [[gnu::packed]] CONFIGHEAD {
  uint32_t Reserved = 0;
};

// Directories end in '/' unless they are empty, which means the working directory.
struct [[gnu::packed]] CONFIG : CONFIGHEAD, MODEMSETTINGS {
  TFixedText<64> SystemName;
  TFixedText<48> Sysop;
  TFixedText<48> Location;
  TFixedText<32> PhoneNumber;
  TFixedText<64> Flags;  // nodelist flags

  uint16_t NewUserLevel = 0;
  uint32_t NewUserFlags = 0;
  uint32_t NewUserDenyFlags = 0;
  TFixedText<16> NewUserLimitClass;
  uint8_t NewKeyword = 0;   // only the name "New" starts a registration
  uint8_t UseAnsi = 0;      // PreferenceSetting
  uint8_t AskRealName = 0;  // QuestionSetting, like the five that follow
  uint8_t AskCompanyName = 0;
  uint8_t AskAddress = 0;
  uint8_t AskCity = 0;
  uint8_t AskPhoneNumber = 0;
  uint8_t AskGender = 0;

  TFixedText<64> LogFile;  // "%u" is the task number
  TFixedText<64> SystemPath;
  TFixedText<64> UsersFile;  // without extension
  TFixedText<64> NormalInbound;
  TFixedText<64> KnownInbound;
  TFixedText<64> ProtectedInbound;
  TFixedText<64> Outbound;
  TFixedText<64> Nodelist;
  TFixedText<64> HomeDirectory;
  TFixedText<64> MenuDirectory;
  TFixedText<64> LanguageFile;  // stored only
  TFixedText<64> GeneralTextDirectory;
  TFixedText<64> EventsFile;  // without extension
  TFixedText<32> MainMenu;

  TFixedText<48> HostName;
  TFixedText<48> NewsServer;
  TFixedText<48> MailServer;
  TFixedText<48> MailServer2;  // stored only
  uint16_t PointFakeNet = 0;   // left out of SEEN-BY lines

  // Each area has a StorageCode and a path, which is a directory for *.MSG.
  uint16_t EMailStorage = 0;
  TFixedText<64> EMailPath;
  uint16_t NetMailStorage = 0;
  TFixedText<64> NetMailPath;
  uint16_t BadStorage = 0;
  TFixedText<64> BadPath;
  uint16_t DupesStorage = 0;
  TFixedText<64> DupesPath;

  SERVICEPORT ServicePorts[6];  // stored only
  uint16_t Wazoo = 0;
  uint16_t Emsi = 0;
  uint16_t Janus = 0;

  uint16_t NewAreasBase = 0;  // StorageCode
  TFixedText<64> NewAreasPath;
  uint16_t NewAreasLevel = 0;
  uint32_t NewAreasFlags = 0;
  uint32_t NewAreasDenyFlags = 0;
  uint16_t NewAreasWriteLevel = 0;
  uint32_t NewAreasWriteFlags = 0;
  uint32_t NewAreasWriteDenyFlags = 0;

  uint8_t AnsiAtLogon = 0;  // LogonAnsiSetting
  uint8_t IemsiLogins = 0;
  uint8_t ImportEmpty = 0;  // netmail without text is stored too
  uint8_t ReplaceTearline = 0;
  TFixedText<32> Tearline;   // "%1" is the version
  uint8_t ForceIntl = 0;     // stored only
  uint8_t SecureMail = 0;    // packet passwords are checked, and senders of echomail and TICs must be linked
  uint8_t KeepNetmail = 0;   // stored only
  uint8_t TrackNetmail = 0;  // stored only
  TFixedText<64> MailOnly;   // shown to callers during a mail-only event
  TFixedText<64> EnterBbs;   // shown to callers before the BBS starts

  // External commands that replace the built-in steps.
  TFixedText<64> ImportCommand;
  TFixedText<64> ExportCommand;
  TFixedText<64> SinglePassCommand;
  TFixedText<128, 63> PackCommand;
  uint8_t SinglePass = 0;
  uint8_t SeparateNetMail = 0;  // netmail is packed before echomail is exported
  TFixedText<64> AreasBbs;
  uint8_t UseAreasBbs = 0;
  uint8_t UpdateAreasBbs = 0;

  TFixedText<64> AfterCaller;
  TFixedText<96, 63> AfterMail;
  uint8_t ZModemTelnet = 0;  // ZModem escapes the bytes that Telnet links change
  uint8_t EnablePpp = 0;
  uint16_t PppTimeLimit = 0;  // kept, but not enforced
  TFixedText<64> PppCommand;  // format of the task number

  // Offline mail.
  TFixedText<64> WorkDirectory;
  TFixedText<16> PacketName;
  uint16_t MaxMessages = 0;  // 0 for no limit

  // Fax; stored only.
  uint8_t UseExternalReceiver = 0;
  uint8_t FaxSpare = 0;
  TFixedText<64> FaxReceivePath;
  TFixedText<64> FaxAfterReceive;
  TFixedText<64> FaxSpareText1;
  TFixedText<64> FaxSpareText2;

  uint8_t NewsSpare = 0;
  uint8_t ProcessLog = 0;    // the mail-processing list also goes to process.log
  uint16_t NewsMaxMsgs = 0;  // for each newsgroup and run; 0 for no limit

  // PreferenceSetting, but AskLines and AskBirthdate only say whether to ask.
  uint8_t UseAvatar = 0;
  uint8_t UseColors = 0;
  uint8_t UseFullScreenEditor = 0;
  uint8_t AskHotkey = 0;
  uint8_t AskIbmChars = 0;
  uint8_t AskLines = 0;
  uint8_t PagePause = 0;
  uint8_t AskScreenClear = 0;
  uint8_t AskBirthdate = 0;
  uint8_t NewMailCheck = 0;
  uint8_t NewFilesCheck = 0;

  uint8_t ExternalEditor = 0;
  TFixedText<64> EditorCommand;
  TFixedText<64> HudsonBase;  // a directory, kept as typed
  TFixedText<64> EditorSpareText;
  uint16_t BadBoard = 0;
  uint16_t DupesBoard = 0;
  uint16_t EMailBoard = 0;
  uint16_t NetMailBoard = 0;
  uint8_t UseFullScreenReader = 0;  // PreferenceSetting
  uint8_t UseFullScreenLists = 0;   // PreferenceSetting
  uint8_t LastSpare = 0;
};
static_assert(sizeof(CONFIG) == 3567);
