// A caller at a board with message areas.
#pragma once

#include <gmock/gmock.h>

#include <regex>

#include "bbs/messages/inquire.h"
#include "bbs/messages/message.h"
#include "bbs/messages/navigation.h"
#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/test_session.h"
#include "vesk_api/support/text.h"

struct TPost {
  std::string Subject;
  std::string From = "Bob Reader";
  std::string To = "All";
  bool Private = false;
  TTextLines Text = {"Text"};
  uint32_t ReplyTo = 0;
  uint32_t NextReply = 0;
};

class AreaFixture : public testing::Test, public TTestSession {
 protected:
  TMessage Reader{Context()};

  // The description is "About KEY".
  void AddArea(std::string_view key, const std::function<void(MESSAGE &)> &settings = {}) {
    TMsgData area(Cfg.SystemPath);
    area.Key = key;
    area.Display = Format("About %s", key);
    area.Path = "msgs/" + ToLower(key);
    if (settings) settings(area);
    ASSERT_TRUE(area.Add());
  }

  TMsgData Stored(std::string_view key) {
    TMsgData area(Cfg.SystemPath);
    EXPECT_TRUE(area.Read(key));
    return area;
  }

  std::unique_ptr<TMailStore> Base(std::string_view key) { return OpenMailStore(Stored(key), Cfg); }

  void Post(std::string_view key, const std::vector<TPost> &posts) {
    const auto base = Base(key);
    for (const TPost &post : posts) {
      ComposeMessage(*base, post.Subject, post.Text);
      base->From = post.From;
      base->To = post.To;
      base->Private = post.Private;
      base->ReplyTo = post.ReplyTo;
      base->NextReply = post.NextReply;
      ASSERT_TRUE(base->Add());
    }
  }

  // Their subjects are "s1", "s2" and so on.
  void PostMany(std::string_view key, int count) {
    std::vector<TPost> posts;
    for (int i = 1; i <= count; i++) posts.push_back({Format("s%d", i)});
    Post(key, posts);
  }

  // What the caller is sent. The line drops when the keys run out.
  template <typename Action>
  std::string Do(std::string_view keys, Action action) {
    Type(keys);
    std::invoke(action, Reader);
    return TakeText();
  }

  std::string Search(InquireKind kind, std::string_view keys) {
    return Do(keys, [&](TMessage &) { TInquire(Context(), Reader.MsgData, kind).Query(); });
  }

  // The subjects of the messages displayed, and "end" for each end of the messages.
  static std::string Seen(const std::string &text) {
    const std::regex mark("Subject: (\\w+)|the (end) of these");
    std::string seen;
    for (std::sregex_iterator match(text.begin(), text.end(), mark), end; match != end; ++match) {
      seen += match->str(1) + match->str(2) + ' ';
    }
    return std::string(TrimRight(seen));
  }
};
