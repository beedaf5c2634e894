// What the tag commands share with the downloads and the lists.
#pragma once

#include "bbs/terminal/context.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/filebase.h"
#include "vesk_api/tags.h"

// The three texts of a question for files to tag.
struct TTagPrompt {
  TText Question;
  TText Found;
  TText NotFound;
  bool OnOneLine = false;  // each overwrites the one before
};

// Asks once for file names, and adds those that `catalogue` has to `list`. False when the answer is empty.
bool AskForTags(const TSessionContext &caller, const TTagPrompt &prompt, TFileBase &catalogue, TFileTag &list);

// A row of the list of tags, and the line below that list.
void ShowTag(const TSessionContext &caller, const FILETAG &tag);
void ShowTagTotal(const TSessionContext &caller);
