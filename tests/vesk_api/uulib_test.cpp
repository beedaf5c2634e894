#include "vesk_api/uulib.h"

#include <gmock/gmock.h>

#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;

TEST(TextEncoders, ConvertSingleLines) {
  TUULib codec;
  codec.Encode("Cat");
  EXPECT_EQ(codec.Result(), "#0V%T");
  codec.Encode("Cat\x80");
  EXPECT_EQ(codec.Result(), "$0V%T@```");
  for (const char *line : {"$0V%T@```", "$0V%T@"}) {
    EXPECT_EQ(codec.Decode(line), 4);
    EXPECT_EQ(codec.Result(), "Cat\x80");
  }
  codec.Decode64("TWE=TQ==TWFu");
  EXPECT_EQ(codec.Result(), "MaMMan");
  EXPECT_EQ(codec.Decode64(std::string(1000, 'A')), 128);
}

TEST(TextEncoders, SplitAFileIntoPartsUntilTheNamesRunOut) {
  const TTestSystem system;
  system.Write("data", RandomBytes(200));
  TUULib codec;
  codec.MaxLines = 2;
  EXPECT_FALSE(codec.EncodeFile("data", "part98"));
  ASSERT_TRUE(codec.EncodeFile("data", "part8", "pic.gif"));
  EXPECT_THAT(system.List(), ElementsAre("data", "par10", "part8", "part9"));
  EXPECT_THAT(system.Read("part8"), testing::StartsWith("begin 644 pic.gif\nM"));
  EXPECT_THAT(system.Read("par10"), testing::EndsWith("\n`\nend\n"));

  system.Write("joined", "Hello\r\n" + system.Read("part8") + system.Read("part9") + system.Read("par10") + "Bye\n");
  ASSERT_TRUE(codec.DecodeFile("joined", "copy"));
  EXPECT_EQ(system.Read("copy"), RandomBytes(200));
}

TEST(TextEncoders, ExtractEachAttachmentInItsOwnEncoding) {
  const TTestSystem system;
  EXPECT_TRUE(TUULib().Decode(TCollection<std::string>{
      "begin 644 pic.gif", "#0V%T", "`", "end", "Some text", "--b", "Content-Type: text/plain; name=\"wrong\"",
      "Content-Transfer-Encoding: base64", "Content-Disposition: attachment; filename=\"one\"", "", "endz",
      "TQ==", "--b", "Content-Type: text/plain; name=\"two\"", "", "#0V%T"}));
  EXPECT_THAT(system.List(), ElementsAre("one", "pic.gif", "two"));
  EXPECT_EQ(system.Read("pic.gif") + system.Read("one") + system.Read("two"), "CatzwsMCat");
}

TEST(TextEncoders, AnAttachmentNeitherLeavesTheDirectoryNorOverwrites) {
  const TTestSystem system;
  system.Write("users.dat", "users");
  const auto extract = [](const std::string &name) {
    return TUULib().Decode(TCollection<std::string>{"begin 644 " + name, "#0V%T", "end"});
  };
  for (const char *name : {"", ".", "..", "a/", "users.dat", "../users.dat"}) EXPECT_FALSE(extract(name)) << name;
  EXPECT_TRUE(extract("..\\..\\new"));
  EXPECT_THAT(system.List(), ElementsAre("new", "users.dat"));
  EXPECT_EQ(system.Read("users.dat"), "users");
}

}  // namespace
