// The real archiver of the tests.
#pragma once

#include <string_view>

#include "vesk_api/packer.h"

// Adds zip and unzip, under the key "ZIP", to packer.dat in `directory`, and returns them as the current archiver.
inline TPacker AddZipPacker(std::string_view directory = {}) {
  TPacker packer(directory);
  packer.Key = "ZIP";
  packer.Display = "Zip";
  packer.PackCmd = "zip -jq %a %f";
  packer.UnpackCmd = "unzip -joqq %a %f";
  packer.Id = "504B0304";
  packer.Linux = true;
  if (!packer.Add()) packer.New();
  return packer;
}
