// Flow files: the lists of files to send to one system, one on a line, ending in CR LF.
//
//   path        send the file and leave it      ~path       already sent
//   ^path       send it, then delete it         path!name   send it under another name
//   #path       send it, then empty it
//
// One that names no existing file is a poll. Every change is made under the flow file's lock and leaves all other lines
// exactly as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class AfterSending { Keep, Delete, Truncate };

struct TFlowLine {
  std::string Path;    // empty for a blank line and for one marked as sent
  std::string Name{};  // to send it under; filled by ParseFlowLine, never written
  AfterSending After = AfterSending::Keep;
};

TFlowLine ParseFlowLine(std::string_view line);
// Without the line end.
std::string FlowLineText(const TFlowLine &line);

bool FlowFileLists(std::string_view flowFile, std::string_view path);

// Appends, all or none, the lines whose files are not listed yet. Creates the flow file and its directories, even for
// no line at all. Refuses a path that holds a control character.
[[nodiscard]] bool AddToFlowFile(std::string_view flowFile, const std::vector<TFlowLine> &lines);

// Puts the lines of `from` before those of `to` that they do not repeat, and deletes `from` once that is written.
[[nodiscard]] bool MergeFlowFile(std::string_view from, std::string_view to);
