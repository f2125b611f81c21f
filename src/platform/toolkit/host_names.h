// The real names behind aliases, for the screens that show DOS names: which
// host name an aliased entry stands for, and that name fitted to a row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zb::dos {
class Dos;
}

namespace zb::toolkit {

// The host name (UTF-8) the last component of `dosPath` stands for, when
// its DOS name is an alias (not the same name in other letter case); ""
// otherwise, and for a path that does not exist.
std::string HostNameBehind(const dos::Dos& dos, std::string_view dosPath);

// A host name (UTF-8) as CP437 for `room` cells: whole when it fits, else
// its start and its end around "...", so the extension stays in sight. Only
// what is shown is shortened.
std::string FitHostName(const std::string& name, size_t room);

}  // namespace zb::toolkit
