// The questions that fill the caller's record, at registration and from the menus. One that the session's end cuts
// short stores nothing.
#pragma once

#include <optional>
#include <string>

#include "bbs/terminal/context.h"
#include "bbs/terminal/embedded.h"

inline constexpr size_t MinNameLength = 3;
inline constexpr size_t MaxNameLength = 35;
inline constexpr size_t MinPasswordLength = 4;
inline constexpr size_t MaxPasswordLength = 15;

// Asks until the answer, less the blanks at its ends, has `minLength` characters. Nothing when the session aborts.
std::optional<std::string> AskText(TEmbedded &terminal, TText question, size_t minLength, size_t maxLength,
                                   unsigned flags = InputField);
// A yes/no question that offers help when it has a file for it. Nothing when the session aborts.
std::optional<bool> AskYesNo(TEmbedded &terminal, TWording question, AnswerFlags preset, std::string_view help = {});
// Empty when the session aborts.
std::string ReadPassword(TEmbedded &terminal, TText question, unsigned flags = InputField);

// These insist on an answer where the configuration requires one.
void AskCity(const TSessionContext &session, unsigned flags = InputField);
void AskCompany(const TSessionContext &session);
void AskAddress(const TSessionContext &session);
void AskPhone(const TSessionContext &session);
void AskGender(const TSessionContext &session);
// Of a stored user, whose record it updates.
void AskAlias(const TSessionContext &session);

void AskScreenLines(const TSessionContext &session);
void SetBirthDate(const TSessionContext &session);
void CheckBirthday(const TSessionContext &session);

// A new user's. False when the session aborts.
[[nodiscard]] bool ChoosePassword(const TSessionContext &session);
void ChangePassword(const TSessionContext &session);

// A name or alias as a new one is stored: runs of blanks are hard to tell from one blank on a screen, so that with them
// a second name would read as the first. Each run becomes one blank, and none is left at either end.
std::string SingleSpaced(std::string_view name);
// Says that the name cannot be taken, and why when it stands for everyone.
void SayNameUnusable(TEmbedded &terminal, std::string_view name);
// Stores the record, or logs that it cannot.
void UpdateUser(const TSessionContext &session);
