// echotoss.log: the tags of the echoes that have received mail since the last scan, one to a line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/collect.h"

// A list in the order of adding, in which no two tags are equal in any letter case.
class TEchotoss {
 public:
  TFixedText<64> Tag;

  explicit TEchotoss(std::string_view directory);

  bool Add(std::string_view tag);  // false when it is listed already, or empty
  bool First();
  bool Next();
  void Clear();

  // Adds the file's tags to the list; false when there is no file.
  bool Load();
  // Stores the list, and after it the tags that only the file has: another line may have added them.
  [[nodiscard]] bool Save();
  void Delete();
  // Load and Delete in one step, so that no tag stored between the two is lost.
  bool Take();

 private:
  bool Show(const std::string *tag);
  // The tags of the stored text that the list lacks, in the order of the file.
  std::vector<std::string> OnlyIn(std::string_view stored) const;

  std::string Path;
  TCollection<std::string> List;
  std::unordered_set<std::string> InCapitals;
  std::string ListText;  // the list as the file has it

  // What the last Save wrote, and the tags of it that came from the file. While the file holds just that, the next
  // Save need not look at every tag again: the list has only grown since.
  std::string Saved;
  std::vector<std::string> SavedOnlyStored;
  // What Save read of the file. It grows with every save of a toss, so its room is kept from one save to the next.
  std::string Stored;
};
