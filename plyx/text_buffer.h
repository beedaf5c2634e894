// The text of a full-screen editor: a cursor, word wrap, and a window that follows the cursor. It draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/collect.h"

// Wrapping is for the window only: a line ends where Enter was pressed. Rows and columns are the window's, from 1.
class TTextBuffer {
 public:
  // A line may hold line feeds of its own. The cursor starts on the first character. Typing adds nothing once the
  // text holds `capacity` bytes, a line feed counted for each line.
  TTextBuffer(const TCollection<std::string> &lines, size_t width, size_t height, size_t capacity = SIZE_MAX);

  // Takes a key as plyx/keys.h numbers it: the arrows, KeyHome, KeyEnd, KeyBackspace, KeyDelete, KeyEnter, Ctrl-Y
  // (removes the row) and the printable characters. Others do nothing, KeyRubout among them.
  void Edit(int key);

  int CursorRow() const { return static_cast<int>(RowOfCursor() - FirstRow) + 1; }
  int CursorColumn() const { return static_cast<int>(Cursor - Starts[RowOfCursor()]) + 1; }

  // Hands over the rows that differ from when they were last handed over; those below the text are empty.
  void DrawChanges(const std::function<void(int row, std::string_view text)> &draw);
  // For when the screen has been used for something else.
  void ForgetDrawn();

  // The last one is always empty.
  TCollection<std::string> Lines() const;

 private:
  size_t Rows() const { return Starts.size() - 1; }
  size_t RowOfCursor() const;
  size_t LastOf(size_t row) const { return Starts[row + 1] - 1; }
  std::string_view RowText(size_t row) const;
  void LayOut();
  void Replace(size_t position, size_t length, std::string_view text);
  void PlaceCursor(size_t row, size_t column);
  void RemoveRow(size_t row, size_t column);
  void Obey(int key);

  size_t Width;
  size_t Capacity;
  std::string Buffer;          // always ends in a line feed
  std::vector<size_t> Starts;  // of each row in Buffer, and then its size
  size_t Cursor = 0;           // always on a character
  size_t FirstRow = 0;
  std::vector<std::optional<std::string>> Drawn;  // by window row
};
