/*
 * Finds the host name an aliased DOS entry stands for and shortens it to the cells a row has.
 * HostNameBehind hands out UTF-8, which FitHostName turns into CP437 first, so that one byte is
 * one cell when it counts.
 */
#include "platform/toolkit/host_names.h"

#include <algorithm>

#include "platform/codepage/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace zb::toolkit {

std::string HostNameBehind(const dos::Dos& dos, std::string_view dosPath) {
  const dos::Resolved r = dos.Resolve(dosPath);
  if (r.error != dos::kOk || !r.exists) return "";
  const std::string host = r.host.substr(r.host.find_last_of('/') + 1);
  const size_t cut = dosPath.find_last_of("\\:");
  const std::string_view dosName = cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
  return dos::EqualNoCase(host, codepage::Utf8FromCp437(dosName)) ? "" : host;
}

std::string FitHostName(const std::string& name, size_t room) {
  std::string shown = codepage::Cp437FromUtf8(name);
  if (shown.size() <= room || room < 8) return shown.substr(0, room);
  // With room 20 the tail gets 8 characters and the start 9, which with the 3 dots fill the row.
  const size_t tail = std::min<size_t>(10, (room - 3) / 2);
  std::string out = shown.substr(0, room - 3 - tail);
  out += "...";
  out.append(shown, shown.size() - tail, tail);
  return out;
}

}  // namespace zb::toolkit
