#pragma once

#include "bbs/terminal/context.h"

class TFileData;

// Makes current the file area that a call begins in: the caller's last one, else the first that they may enter, else a
// blank one.
void ChooseStartingArea(const TSessionContext &session, TFileData &area);
