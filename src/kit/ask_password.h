// The password of an encrypted archive, asked on the terminal (standard
// input) with what is typed never shown: it goes nowhere but to the reader
// that decrypts, never onto a command line, into the environment or a file.
#pragma once

#include <string>

namespace zb::kit {

// Asks "Paßwort für TITLE: " and reads one line with the terminal's echo
// off; empty when standard input is no terminal or nothing was typed.
std::string AskPassword(const std::string& title);

}  // namespace zb::kit
