#include "bbs/files/home.h"

#include <algorithm>

#include "vesk_api/config.h"
#include "vesk_api/outbound_tree.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

std::string HomeDirectoryOf(const CONFIG &config, const USER &user) {
  return JoinPath(JoinPath(AdjustPath(config.HomeDirectory), user.MailBox), "");
}

bool IsNamedForPacket(const CONFIG &config, std::string_view name, std::string_view extension) {
  const std::string id = config.PacketName.Str();
  return EqualsNoCase(name, std::string(id).append(extension)) ||
         EqualsNoCase(name, id.substr(0, DosNameLength).append(extension));
}

bool IsReplyPacketName(const CONFIG &config, std::string_view name) {
  const std::string_view extension = ExtensionOf(name);
  const auto isReply = [&](std::string_view reply) { return IsNamedForPacket(config, name, reply); };
  const auto isBundle = [&](std::string_view day) {
    return extension.size() == day.size() + 1 && StartsWithNoCase(extension, day);
  };
  return std::ranges::any_of(ReplyExtensions, isReply) || std::ranges::any_of(DayExtensions, isBundle);
}

FILETAG OwnFileTag(std::string_view library, std::string_view path, uint32_t size) {
  FILETAG tag{.Size = size, .DeleteAfter = 1};
  tag.Area = library;
  tag.Name = FileNameOf(path);
  tag.Complete = path;
  return tag;
}

bool FindTag(TFileTag &list, const FILETAG &tag) {
  for (bool more = list.First(); more; more = list.Next()) {
    const bool sameKind = EqualsNoCase(list.Area, tag.Area) && list.DeleteAfter == tag.DeleteAfter;
    if (sameKind && (tag.Area.empty() ? list.Complete == tag.Complete : list.Name == tag.Name)) return true;
  }
  return false;
}

uint16_t AddTag(TFileTag &list, const FILETAG &tag) {
  list.Reindex();
  const bool listed = FindTag(list, tag);
  const uint32_t owner = list.UserId;
  static_cast<FILETAG &>(list) = tag;
  list.UserId = owner;
  return (listed ? list.Update() : list.Add()) ? list.Index : 0;
}
