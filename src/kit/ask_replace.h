// The question a kit program asks on the terminal (standard input) before
// it replaces a file: "alle" and "keine" hold for the rest of the run; no
// answer (the end of the input) means no.
#pragma once

#include <iostream>
#include <string>

namespace zb::kit {

class AskReplace {
 public:
  bool operator()(const std::string& name) {
    if (all_ != 0) return all_ > 0;
    for (;;) {
      std::cout << name << " gibt es schon. Ersetzen? (J)a, (N)ein, (A)lle, (K)eine: " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) {
        std::cout << "\n";
        return false;
      }
      const char c = line.empty() ? ' ' : static_cast<char>(line[0] | 0x20);
      if (c == 'j') return true;
      if (c == 'n') return false;
      if (c == 'a') return (all_ = 1) > 0;
      if (c == 'k') return (all_ = -1) > 0;
    }
  }

 private:
  int all_ = 0;
};

}  // namespace zb::kit
