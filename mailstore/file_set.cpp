/*
 * Opens the files of one base together and gives the means to read them in blocks and to take back
 * writes. Open settles a half-done replacement before it opens anything, then records which index
 * file it holds; HeldStamp compares that with the file the path names now. TUndoableWrites and
 * TBlockReader keep pointers or references to files, which must outlive them.
 */
#include "mailstore/file_set.h"

#include <unistd.h>

#include <algorithm>

// The files of a base lie in one directory, whose absolute name is found once.
TFileSet::TFileSet(const std::vector<std::string> &paths) : Files(paths.size()), Copies(paths.size()) {
  std::optional<std::string> directory;
  std::string absolute;
  for (const std::string &path : paths) {
    const std::string adjusted = AdjustPath(path);
    if (const std::string_view in = DirectoryOf(adjusted); !directory || *directory != in) {
      // A copy, since `in` points into `adjusted`, which ends with this turn of the loop.
      directory = in;
      absolute = AbsolutePath(in);
    }
    Paths.push_back(JoinPath(absolute, FileNameOf(adjusted)));
  }
}

bool TFileSet::Open() {
  std::ranges::fill(Copies, nullptr);
  bool opened = SettleReplacement(Paths);
  for (size_t i = 0; opened && i < Files.size(); i++) opened = Files[i].Open(Paths[i], FileMode::Create);
  Opened = opened ? FileInfo(Files.front().Descriptor()) : std::nullopt;
  if (!Opened) Close();
  return Opened.has_value();
}

void TFileSet::Close() {
  std::ranges::generate(Files, [] { return TFile(); });
  std::ranges::fill(Copies, nullptr);
  Opened.reset();
}

std::optional<TFileInfo> TFileSet::HeldStamp() const {
  const auto named = Opened ? FileInfo(Paths.front()) : std::nullopt;
  return named && named->SameFile(*Opened) ? named : std::nullopt;
}

std::shared_ptr<const TDescriptor> TFileSet::Copy(size_t which) {
  std::shared_ptr<const TDescriptor> &copy = Copies[which];
  if ((!copy || !copy->IsOpen()) && Files[which].IsOpen()) {
    copy = std::make_shared<const TDescriptor>(dup(Files[which].Descriptor()));
  }
  return copy && copy->IsOpen() ? copy : nullptr;
}

TUndoableWrites::~TUndoableWrites() {
  // Last first, so that where two changes touched the same bytes, the oldest ones are written last
  // and remain.
  for (; !Steps.empty(); Steps.pop_back()) {
    const auto &[file, offset, oldBytes] = Steps.back();
    (void)(oldBytes.empty() ? file->Truncate(offset) : file->WriteAt(offset, oldBytes));
  }
}

bool TUndoableWrites::Append(TFile &file, uint64_t end, std::string_view bytes) {
  if (end + bytes.size() >= UINT32_MAX) return false;
  // Noted before the write, so that one which stops halfway is taken back too.
  Steps.push_back({&file, end, {}});
  return file.WriteAt(end, bytes);
}

std::string_view TBlockReader::Bytes(uint64_t offset, uint64_t size) {
  if (offset < Start || offset + size > Start + Block.size()) {
    Start = offset;
    Fill(size);
  }
  // After a Fill, Start equals the offset, so the view may be short or empty at the end of the
  // file but never starts outside the block.
  return std::string_view(Block).substr(offset - Start, size);
}

void TBlockReader::Fill(uint64_t size) {
  // A large size may come from a damaged file.
  Block.resize(size <= BlockSize ? BlockSize : std::min(size, File.Size()));
  const auto count = File.ReadSome(Start, Block.data(), Block.size());
  Block.resize(count.value_or(0));
  if (!count) Failed = true;
}
