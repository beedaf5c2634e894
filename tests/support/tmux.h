// A real terminal for tests of what a person sees.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Runs a command in the working directory, in a UTF-8 terminal on a tmux server of its own.
class TTmux {
 public:
  explicit TTmux(std::string_view command, int columns = 80, int rows = 25);
  TTmux(const TTmux &) = delete;
  TTmux &operator=(const TTmux &) = delete;
  ~TTmux();

  void Type(std::string_view text) const;
  // Key names as tmux spells them, such as "Down Down Enter" or "M-x".
  void Press(std::string_view keys) const;

  std::string Screen() const;
  // These wait. A failure shows the screen.
  [[nodiscard]] testing::AssertionResult Shows(std::string_view text) const;
  [[nodiscard]] testing::AssertionResult Hides(std::string_view text) const;
  [[nodiscard]] testing::AssertionResult Ends() const;
  // Waits for each text in turn and then presses its keys; stops at the first text that does not come.
  [[nodiscard]] testing::AssertionResult Follows(
      std::initializer_list<std::pair<std::string_view, std::string_view>> steps) const;

  // Any other tmux command; returns its output.
  std::string Command(std::string_view arguments) const;

 private:
  std::string Socket;
};
