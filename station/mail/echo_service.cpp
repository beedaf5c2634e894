/*
 * Builds the two tables through which areafix and raid reach their areas: fixed wording plus three
 * functions, each made from a template for the echomail or the file area types. A caller goes
 * through the function pointers and needs no branch on the kind of area. Each call makes its own
 * area or link object from the system path, so the two services share no open state.
 */
#include "station/mail/echo_service.h"

#include "vesk_api/filedata.h"

namespace {

using ::IsEcho;
// With the using declaration, IsEcho(areas) in Echoes picks its test by the type of the record.
bool IsEcho(const FILES &area) { return !area.FileEchoTag.empty(); }

template <typename Areas>
std::vector<TEcho> Echoes(const TConfig &config) {
  std::vector<TEcho> echoes;
  Areas areas(config.SystemPath);
  for (bool more = areas.First(); more; more = areas.Next()) {
    // The area object doubles as the current record, so tag and name are copied out before Next
    // moves on.
    if (IsEcho(areas)) echoes.push_back({std::string(areas.Tag()), areas.Display.Str()});
  }
  return echoes;
}

template <typename Areas>
bool HasArea(const TConfig &config, std::string_view tag) {
  return Areas(config.SystemPath).ReadEcho(tag);
}

template <typename List>
TLinkList OpenLinks(const TConfig &config) {
  return List(config.SystemPath);
}

}  // namespace

// Designated initializers must keep the order in which TEchoService declares its fields.
const TEchoService AreafixService{.LogName = "AreaMgr",
                                  .Name = "areafix",
                                  .Signature = "Area Manager",
                                  .Topology = "Echomail",
                                  .ReportSubject = "EchoMail changes report",
                                  .Areas = "echomail",
                                  .HelpSubject = "Areafix help",
                                  .HelpFile = "afxhelp.txt",
                                  .EchoMail = true,
                                  .Echoes = Echoes<TMsgData>,
                                  .HasArea = HasArea<TMsgData>,
                                  .OpenLinks = OpenLinks<TEchoLink>};

const TEchoService RaidService{.LogName = "Raid",
                               .Name = "raid",
                               .Signature = "File Area Manager",
                               .Topology = "Fileecho",
                               .ReportSubject = "FileEcho changes report",
                               .Areas = "file",
                               .HelpSubject = "Raid help",
                               .HelpFile = "raidhelp.txt",
                               .EchoMail = false,
                               .Echoes = Echoes<TFileData>,
                               .HasArea = HasArea<TFileData>,
                               .OpenLinks = OpenLinks<TFilechoLink>};
