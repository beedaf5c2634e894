// FBUTIL: keeps the file base in step with the download directories.
#include "tools/common/utility.h"
#include "tools/fbutil/maintenance.h"
#include "vesk_api/file_list.h"

namespace {

constexpr std::string_view Usage[] = {
    "-U[K]     Update FILEBASE",
    "          K=Keep file date",
    "-I        Import from FILES.BBS",
    "-E        Export to FILES.BBS",
    "-P[K]     Pack (compress) file base",
    "          K=Purge",
    "-K<d>     Purge files that are <d> days old",
    "-L        Create a list of available files",
    "-C<n>     Multiline descriptions begin at column <n>",
    "-S<c>     Use <c> as the identifier of a multiline description",
};

TContinuation ContinuationOf(const TOptions &options) {
  TContinuation continuation;
  if (const auto column = options.Number('C')) continuation.Column = *column;
  if (const auto symbol = options.Text('S'); symbol && !symbol->empty()) continuation.Symbol = symbol->front();
  return continuation;
}

bool RunSteps(const TOptions &options, TReport &report) {
  const std::string listPath = AbsolutePath(FileListName);
  TConfig config;
  if (!EnterSystem(config, options, report)) return false;

  TFileMaintenance maintenance(config.SystemPath, report);
  if (options.Has("U")) maintenance.UpdateFilebase(options.Has("UK"));
  if (options.Has("I")) maintenance.ImportFilesBBS();
  if (options.Has("K") || options.Has("PK")) maintenance.PurgeFiles(options.Number('K').value_or(UINT16_MAX));
  if (options.Has("P")) maintenance.PackFilebase();
  if (options.Has("E")) maintenance.ExportFilesBBS(ContinuationOf(options));
  if (options.Has("L")) maintenance.CreateFilesList(listPath);
  return std::ranges::any_of(std::array{"U", "I", "K", "P", "E", "L"}, [&](auto step) { return options.Has(step); });
}

}  // namespace

int main(int argc, char **argv) {
  return RunUtility({"FBUTIL", "File", "\r\n", Usage, "UIEPKLCS", RunSteps}, argc, argv);
}
