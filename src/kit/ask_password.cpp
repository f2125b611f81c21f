#include "kit/ask_password.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace zb::kit {

std::string AskPassword(const std::string& title) {
  struct termios saved {};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return "";
  struct termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  quiet.c_lflag |= ICANON;
  // Echo goes off before the question shows: a key typed once it is on the
  // screen is neither shown nor thrown away with what was typed before it.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) return "";
  std::cout << "Paßwort für " << title << ": " << std::flush;
  std::string password;
  for (char c;;) {
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1 || c == '\n' || c == '\r') break;
    // Taken whole: a password cut short would only be refused as wrong.
    // The terminal's line buffer bounds what one line holds.
    password += c;
  }
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cout << "\n" << std::flush;
  return password;
}

}  // namespace zb::kit
