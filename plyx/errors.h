#pragma once

namespace plyx {

// What the kit's operations return. Each also leaves its code in `_winfo.errorCode`, which is the only place for it
// when the operation returns something else (a handle, a tag, an index).
enum ErrorCode : int {
  Success = 0,
  Escaped = 1,  // the user left with Esc, or the keyboard closed
  ErrNotFound = 3,
  ErrNoWindow = 4,
  ErrCoordinates = 5,
  ErrFormat = 6,
  ErrNoFields = 7,
  ErrTooLong = 8,
  ErrBoxType = 9,
  ErrNothingSelectable = 13,
  ErrMenuOrder = 14,
  ErrMenuUnfinished = 15,
  ErrNoMenu = 16,
  ErrMenuNotBegun = 17,
  ErrNoForm = 19,
  ErrNoHelpRecord = 20,
  ErrHelpStackFull = 21,
  ErrHelpStackEmpty = 22,
  ErrDirectory = 23,
  ErrInitialTag = 25,
};

}  // namespace plyx
