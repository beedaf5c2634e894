// The editor in the reader's text window: keys and colours around a TTextBuffer.
#pragma once

#include "mailstore/lines.h"
#include "plyx/text_buffer.h"

class TTextEditor {
 public:
  explicit TTextEditor(const TTextLines &text);

  // True when the text is to be saved. Run again, it goes on where it stopped.
  bool Run();
  TTextLines Text() const { return Buffer.Lines(); }

 private:
  void Display();

  TTextBuffer Buffer;
};
