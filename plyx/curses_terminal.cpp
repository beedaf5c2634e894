// The real terminal. ncurses sets its modes and draws on it; input is read directly, so that `poll` tells the truth.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include "plyx/codepage.h"
#include "plyx/terminal.h"
#include "vesk_api/support/shell.h"

namespace plyx {
namespace {

constexpr short CursesColors[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

volatile std::sig_atomic_t damaged = 0;  // by a resize or an external command

// Terminals with eight colours have only pairs 0 to 63, and pair 0 is fixed as grey on black. Grey on grey, which
// would be pair 64, takes the number that this leaves free.
constexpr short colorpair(int foreground, int background) {
  if (foreground == LightGray && background == Black) return 0;
  if (foreground == LightGray && background == LightGray) return 8;
  return static_cast<short>(foreground + 8 * background + 1);
}

void definecolors() {
  start_color();
  for (int background = Black; background <= LightGray; ++background) {
    for (int foreground = Black; foreground <= LightGray; ++foreground) {
      const short pair = colorpair(foreground, background);
      if (pair != 0) init_pair(pair, CursesColors[foreground], CursesColors[background]);
    }
  }
}

attr_t rendition(int attr) {
  const short pair = colorpair(attr & ForegroundBits, (attr & BackgroundBits) >> BackgroundShift);
  return COLOR_PAIR(pair) | ((attr & IntensityBit) != 0 ? A_BOLD : 0) | ((attr & BlinkBit) != 0 ? A_BLINK : 0);
}

// Without Unicode, every style of line is drawn with the terminal's one set of line characters.
chtype narrowpicture(uint8_t ch) {
  const chtype lines[] = {ACS_ULCORNER, ACS_HLINE, ACS_URCORNER, ACS_VLINE, ACS_VLINE, ACS_LLCORNER, ACS_HLINE,
                          ACS_LRCORNER, ACS_PLUS,  ACS_LTEE,     ACS_RTEE,  ACS_TTEE,  ACS_BTEE};
  for (const BoxType type : {BoxSingle, BoxDouble, BoxDoubleSides, BoxDoubleTop}) {
    const size_t piece = _box_table[type].find(static_cast<char>(ch));
    if (piece != std::string_view::npos) return lines[piece];
  }
  return toplain(ch) == '#' && ch != '#' ? ACS_CKBOARD : static_cast<chtype>(toplain(ch));
}

class TCursesTerminal final : public TTerminal {
 public:
  TCursesTerminal() {
    definecolors();
    raw();
    nonl();
    noecho();
    typeahead(-1);

    struct sigaction action {};
    action.sa_handler = [](int) { damaged = 1; };
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &FormerResizeAction);
    damaged = 1;  // ncurses believes LINES and COLUMNS, which may be stale

    ObserveExternalCommands([](bool running) { running ? Lend() : Reclaim(); });
  }

  ~TCursesTerminal() override {
    ObserveExternalCommands({});
    sigaction(SIGWINCH, &FormerResizeAction, nullptr);
    endwin();  // ncurses keeps the screen: its delscreen would leak the colour pairs
  }

  // A cell outside a small terminal fails to move the cursor and is skipped.
  void Draw(int row, int col, std::span<const Cell> cells) override {
    for (const Cell cell : cells) {
      if (wmove(stdscr, row, col++) == ERR) return;
      const attr_t look = rendition(cell.attr);
      if (Utf8) {
        const wchar_t text[] = {static_cast<wchar_t>(tounicode(cell.ch)), 0};
        cchar_t picture{};
        setcchar(&picture, text, look, static_cast<short>(PAIR_NUMBER(static_cast<int>(look))), nullptr);
        wadd_wchnstr(stdscr, &picture, 1);
      } else {
        const chtype picture[] = {narrowpicture(cell.ch) | look, 0};
        waddchnstr(stdscr, picture, 1);
      }
    }
  }

  void Show(int cursorRow, int cursorCol, bool cursorVisible) override {
    curs_set(cursorVisible ? 1 : 0);
    wmove(stdscr, cursorRow, cursorCol);
    wrefresh(stdscr);
  }

  bool TakeDamage() override {
    if (damaged == 0) return false;
    damaged = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) resize_term(size.ws_row, size.ws_col);
    ::wclear(stdscr);
    return true;
  }

  std::optional<uint8_t> Peek(TDeadline deadline) override {
    while (Next == End && !InputLost) {
      if (PollUntil(STDIN_FILENO, POLLIN, deadline)) Read();
      if (TimeUp(deadline)) break;
    }
    return Next < End ? std::optional(Input[Next]) : std::nullopt;
  }

  void Skip() override { ++Next; }

  void Sleep(TDeadline deadline, int descriptor) override {
    pollfd watched[] = {{STDIN_FILENO, POLLIN, 0}, {descriptor, POLLIN, 0}};
    if (Next == End) PollUntil(watched, deadline);
  }

  bool Lost() const override { return InputLost; }
  bool SendsUtf8() const override { return Utf8; }

 private:
  // A command gets the shell's terminal modes, except that Ctrl-C and Ctrl-Z still do not signal: they would reach us.
  static void Lend() {
    curs_set(1);
    reset_shell_mode();
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_lflag &= ~ISIG;
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
  }

  // The command may have left the terminal in any state; the refresh after endwin sets all of it up again.
  static void Reclaim() {
    endwin();
    wrefresh(stdscr);
    damaged = 1;
    videoupdate();
  }

  void Read() {
    const ssize_t count = read(STDIN_FILENO, Input.data(), Input.size());
    Next = 0;
    End = count > 0 ? count : 0;
    InputLost = count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN);
  }

  const bool Utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  struct sigaction FormerResizeAction {};
  std::array<uint8_t, 256> Input{};
  size_t Next = 0;
  size_t End = 0;
  bool InputLost = false;
};

}  // namespace

std::unique_ptr<TTerminal> opencurses() {
  std::setlocale(LC_CTYPE, "");
  if (newterm(nullptr, stdout, stdin) == nullptr) return nullptr;
  return std::make_unique<TCursesTerminal>();
}

}  // namespace plyx
