// File areas and their entries, laid out for a test.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/test_system.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"
#include "vesk_api/support/format.h"

// `area` has the other fields. Downloads and uploads share the directory of the key's name.
inline void AddFileArea(std::string_view key, FILES area = {}) {
  area.Key = key;
  if (area.Display.empty()) area.Display = Format("About %s", key);
  area.DownloadPath = area.UploadPath = JoinPath(key, "");
  EXPECT_TRUE(TFileData().Insert(area));
}

// The file, and its entry of 9 March 2001.
inline void AddLibraryFile(std::string_view area, std::string_view name, std::string_view bytes = "data",
                           const TCollection<std::string> &description = {}) {
  TFileBase base("");
  base.Area = area;
  base.Name = name;
  base.Size = bytes.size();
  base.UploadDate = base.FileDate = {9, 3, 2001, 12, 30};
  base.Description = description;
  EXPECT_TRUE(base.Add() && AppendToFile(JoinPath(area, name), bytes));
}
