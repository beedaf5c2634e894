/*
 * Lays out message areas, file areas, links and nodes for a test, and puts incoming files in
 * place. Both kinds of area are added first and then get their links under the same tag. A record
 * that cannot be stored fails the test, but the layout goes on.
 */
#include "tests/support/echo_system.h"

#include <gtest/gtest.h>

#include "vesk_api/filedata.h"
#include "vesk_api/support/text.h"

namespace {

void Link(TLinkList &&list, std::string_view tag, std::string_view links) {
  list.Load(tag);
  list.AddString(links);
  // With no links given, Save is not called at all.
  EXPECT_TRUE(links.empty() || list.Save());
}

}  // namespace

TEchoSystem::TEchoSystem() {
  Config.Default();
  Config.SystemPath = "./";
  Config.Addresses.Add("2:100/1");
  Config.Addresses.Add("3:7/1");
}

MESSAGE TEchoSystem::AddEcho(std::string_view tag, std::string_view links, uint16_t storage) {
  TMsgData area;
  area.Key = tag;
  area.EchoTag = tag;
  area.Display = Format("About %s", tag);
  area.EchoMail = true;
  area.Storage = storage;
  area.Path = "msg/" + ToLower(tag);
  area.Board = 7;
  EXPECT_TRUE(area.Add());
  Link(TEchoLink(), tag, links);
  return area;
}

void TEchoSystem::AddFileEcho(std::string_view tag, std::string_view links) {
  TFileData area;
  area.Key = tag;
  area.FileEchoTag = tag;
  area.Display = Format("About %s", tag);
  area.DownloadPath = Format("files/%s/", ToLower(tag));
  EXPECT_TRUE(area.Add());
  Link(TFilechoLink(), tag, links);
}

void TEchoSystem::AddNode(std::string_view address, const std::function<void(NODES &)> &settings) {
  TNodes node(Config.Nodelist);
  node.Address = address;
  // Runs after the address is set and before Add, so that what it sets is stored too.
  settings(node);
  EXPECT_TRUE(node.Add());
}

void TEchoSystem::ReceiveTic(std::string_view area, std::string_view file, std::string_view bytes,
                             std::string_view more) {
  Write(Format("inbound/%s", file), bytes);
  // A file new.zip is announced by new.tic. The CRC is the complement of what StringCrc32 returns,
  // padded to eight hex digits.
  Write(Format("inbound/%s.tic", WithoutExtension(file)),
        Format("Area %s\nFile %s\nFrom 2:100/2\nOrigin 2:5/5\nCRC %08X\n%s", area, file, ~StringCrc32(bytes), more));
}

std::string LinkedTo(TLinkList &&links, std::string_view tag) {
  std::string text;
  // When Load finds nothing, the text stays empty.
  for (bool more = links.Load(tag); more; more = links.Next()) text += (text.empty() ? "" : " ") + links.Address;
  return text;
}
