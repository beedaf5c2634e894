/*
 * Puts questions to the caller and stores acceptable answers in the fields of `session.User`.
 * `AskText` and `ReadPassword` do the reading; the loops around them add each question's own
 * checks and ask again on a bad answer. An aborted session comes back as an empty optional or an
 * empty password, which ends those loops with the field unchanged. `AskAlias` and `ChangePassword`
 * also call `Update` on the record; the other questions change it in memory only, so their caller
 * must store it.
 */
#include "bbs/terminal/questions.h"

#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int FewestLines = 10;
constexpr int MostLines = 66;
constexpr std::string_view DatePattern = "mm-dd-yyyy";

// A required detail needs at least one character. An optional one may be left empty, and that
// empty answer replaces the old value; only an abort keeps it.
template <size_t Width>
void AskDetail(const TSessionContext &session, TText question, uint8_t setting, TFixedText<Width> &field,
               unsigned flags = InputField) {
  const size_t minLength = setting == QuestionRequired ? 1 : 0;
  if (const auto answer = AskText(*session.Embedded, question, minLength, field.MaxLength, flags)) field = *answer;
}

// Checks all three parts before it stores the first, so a refused date leaves the record as it
// was. A month or day that is no number becomes 0 and fails the range test, as month 13 does.
bool StoreBirthDate(USER &user, std::string_view text) {
  const auto parts = SplitWords(text, "-");
  if (parts.size() != 3) return false;
  const uint32_t month = ParseNumber(parts[0]).value_or(0);
  const uint32_t day = ParseNumber(parts[1]).value_or(0);
  const auto year = ParseNumber(parts[2]);
  if (month < 1 || month > 12 || day < 1 || day > 31 || !year || *year > UINT16_MAX) return false;
  user.BirthMonth = month;
  user.BirthDay = day;
  user.BirthYear = *year;
  return true;
}

// Has the caller type `password` once more, and sets it when the two agree.
bool ConfirmPassword(const TSessionContext &session, std::string_view password) {
  TEmbedded &terminal = *session.Embedded;
  std::string again;
  while (again.empty() && !terminal.AbortSession()) again = ReadPassword(terminal, TText::ReenterPassword);
  if (again.empty()) return false;
  // Letter case does not count here: "Secret" confirms "SECRET". What is set is the first entry,
  // as it was typed.
  if (!EqualsNoCase(again, password)) {
    terminal.Printf(TText::PasswordsDiffer);
    return false;
  }
  session.User->SetPassword(password);
  return true;
}

}  // namespace

std::optional<std::string> AskText(TEmbedded &terminal, TText question, size_t minLength, size_t maxLength,
                                   unsigned flags) {
  while (!terminal.AbortSession()) {
    terminal.Printf(question);
    const std::string answer(Trim(terminal.Input(maxLength, flags)));
    // The answer is measured after trimming: with a minimum of 3, " ab " counts as 2 and the
    // question is put again. Input cut short by an abort is dropped whatever its length.
    if (!terminal.AbortFlag && answer.size() >= minLength) return answer;
  }
  return std::nullopt;
}

std::optional<bool> AskYesNo(TEmbedded &terminal, TWording question, AnswerFlags preset, std::string_view help) {
  while (!terminal.AbortSession()) {
    terminal.Printf(question);
    // The help answer is allowed only when there is a file to show. After the file the loop puts
    // the question again.
    const AnswerResult answer = terminal.GetAnswer(help.empty() ? preset : preset | AllowHelp);
    if (answer == AnswerYes || answer == AnswerNo) return answer == AnswerYes;
    if (answer == AnswerHelp) terminal.DisplayFile(help);
  }
  return std::nullopt;
}

std::string ReadPassword(TEmbedded &terminal, TText question, unsigned flags) {
  terminal.Printf(question);
  const std::string password = terminal.Input(MaxPasswordLength, flags | InputPassword);
  // Part of a password typed before an abort must not pass for a whole one. A caller that needs to
  // tell an abort from an empty entry has to look at `AbortFlag`.
  return terminal.AbortFlag ? "" : password;
}

void AskCity(const TSessionContext &session, unsigned flags) {
  AskDetail(session, TText::AskCity, session.Cfg->AskCity, session.User->City, flags);
}

void AskCompany(const TSessionContext &session) {
  AskDetail(session, TText::AskCompanyName, session.Cfg->AskCompanyName, session.User->Company);
}

void AskAddress(const TSessionContext &session) {
  AskDetail(session, TText::AskAddress, session.Cfg->AskAddress, session.User->Address);
}

void AskPhone(const TSessionContext &session) {
  AskDetail(session, TText::AskDayPhone, session.Cfg->AskPhoneNumber, session.User->Phone);
}

void AskGender(const TSessionContext &session) {
  while (const auto answer = AskText(*session.Embedded, TText::AskSex, 0, 1)) {
    // The key is a single character and no terminated string, hence the view of length 1. An empty
    // answer matches neither key.
    const bool male = EqualsNoCase(*answer, {&session.Language->MaleKey, 1});
    const bool female = EqualsNoCase(*answer, {&session.Language->FemaleKey, 1});
    if (!male && !female && session.Cfg->AskGender == QuestionRequired) continue;
    session.User->Gender = female;
    return;
  }
}

void AskAlias(const TSessionContext &session) {
  TUser &user = *session.User;
  const size_t minLength = session.Cfg->AskRealName == QuestionRequired ? MinNameLength : 0;
  while (const auto alias = AskText(*session.Embedded, TText::AskAlias, minLength, user.RealName.MaxLength)) {
    // No alias means that the caller's own name stands in for it, so `RealName` is not left empty.
    if (alias->empty()) {
      user.RealName = user.Name.View();
      UpdateUser(session);
      return;
    }
    // Tested as it is stored, at once: another line may take the same alias meanwhile.
    const std::string before = user.RealName.Str();
    user.RealName = SingleSpaced(*alias);
    if (user.Update()) return;
    // Without this the refused alias would stay in memory and go out with the next update of the
    // record.
    user.RealName = before;
    SayNameUnusable(*session.Embedded, *alias);
  }
}

std::string SingleSpaced(std::string_view name) {
  std::string single;
  for (const std::string_view word : SplitWords(name, " ")) single.append(single.empty() ? "" : " ").append(word);
  return single;
}

void AskScreenLines(const TSessionContext &session) {
  while (const auto answer = AskText(*session.Embedded, TText::AskLines, 0, 2)) {
    const int64_t lines = LeadingNumber(*answer);
    if (lines < FewestLines || lines > MostLines) continue;
    // Sets both the record and the running terminal, so that the new height counts at once in this
    // call.
    session.User->ScreenHeight = session.Embedded->ScreenLines = lines;
    return;
  }
}

void SetBirthDate(const TSessionContext &session) {
  // The least and the greatest length are both 10, so "1-2-1990" is asked again and "01-02-1990"
  // goes on to be parsed.
  while (const auto date = AskText(*session.Embedded, TText::AskBirthDate, DatePattern.size(), DatePattern.size())) {
    if (!StoreBirthDate(*session.User, *date)) continue;
    CheckBirthday(session);
    return;
  }
}

void CheckBirthday(const TSessionContext &session) {
  const tm today = LocalNow();
  // `tm_mon` counts from 0, so March is 2 there and 3 in the record.
  if (today.tm_mday == session.User->BirthDay && today.tm_mon + 1 == session.User->BirthMonth) {
    session.Embedded->DisplayFile("birthday");
  }
}

bool ChoosePassword(const TSessionContext &session) {
  while (!session.Embedded->AbortSession()) {
    const std::string password = ReadPassword(*session.Embedded, TText::AskPassword);
    if (password.size() >= MinPasswordLength && ConfirmPassword(session, password)) return true;
  }
  return false;
}

void ChangePassword(const TSessionContext &session) {
  TEmbedded &terminal = *session.Embedded;
  if (!session.User->CheckPassword(ReadPassword(terminal, TText::CurrentPassword, 0))) {
    // An abort gives an empty password, which fails the check too. It is sorted out here so that
    // it is not logged as a wrong one.
    if (terminal.AbortFlag) return;
    session.Log->Write("!Invalid current pwd");
    terminal.Printf(TText::WrongPassword);
    return;
  }
  std::string password;
  while ((password = ReadPassword(terminal, TText::AskPassword, 0)).size() < MinPasswordLength) {
    if (terminal.AbortFlag) return;
    terminal.Printf(TText::WhyPassword, MaxPasswordLength);
  }
  // Two entries that differ end the change with the old password in force, whereas
  // `ChoosePassword` starts over.
  if (ConfirmPassword(session, password)) UpdateUser(session);
}

void SayNameUnusable(TEmbedded &terminal, std::string_view name) {
  if (TUser::IsEveryone(name)) return terminal.Printf("\n" LIGHT_MAGENTA "\"All\" means everyone in messages.\n");
  terminal.Printf("\n" LIGHT_MAGENTA "That name is not available.\n");
}

void UpdateUser(const TSessionContext &session) {
  if (!session.User->Update()) session.Log->Write("|Can't update user's record");
}
