// The message areas of one call: the current area, its open base, and the commands that work on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "bbs/messages/area_view.h"
#include "bbs/terminal/context.h"

// Without a base every command but the choice of an area does nothing.
class TMessage : public TSessionContext {
 public:
  bool ShowKludges = false;
  TMsgData MsgData;                 // the current area; blank until one is opened, and never one that was forbidden
  std::unique_ptr<TMailStore> Msg;  // its base; null when it keeps no messages

  explicit TMessage(const TSessionContext &context);

  // message_areas.cpp
  // Opens that area, or else the first that the caller may read; when there is none, nothing changes.
  void OpenArea(std::string_view key);
  // `argument`, unless empty, is taken as the first answer. True when an area was opened.
  bool SelectArea(std::string_view argument = {});
  bool SelectNewArea(std::string_view argument = {});

  // message.cpp. These move the caller's last-read pointer to the last message that they showed.
  void ReadMessages();
  void ReadNext() { ReadNearest(true); }
  void ReadPrevious() { ReadNearest(false); }
  void Read(uint32_t number);
  void ReadOriginal() { FollowLink(&TMessageHeader::ReplyTo); }
  void ReadReply() { FollowLink(&TMessageHeader::NextReply); }
  void ReadNonStop();

  // These work on the message last shown, or else on the one at the last-read position.
  void DisplayCurrent();
  void Unreceive();
  void Reply();

  void Write();
  void Delete();

  // message_lists.cpp
  void BriefList();
  void TitleList();

 private:
  friend class TMessageList;

  TAreaView View() { return {*this, MsgData, *Msg, ViewedIn::Area, ShowKludges}; }
  uint32_t LastReadNumber() const;
  uint32_t CurrentNumber() const;
  uint32_t FindVisible(uint32_t from, bool forward) const;
  bool Show(uint32_t number);
  void ReadNearest(bool forward);
  void FollowLink(uint32_t TMessageHeader::*link);
  uint32_t ReadingLoop(uint32_t first, bool forward);

  bool TryArea(std::string_view key);
  bool StepArea(bool forward);

  void PlainList(uint32_t from);
  int ShowTitle(int count);

  uint32_t Shown = 0;  // the number of the message that the caller last saw in this area
};
