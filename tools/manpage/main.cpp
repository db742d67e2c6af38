// manpage FILE: writes the game's man page.
#include <cstdio>
#include <fstream>

#include "startup/cli/options.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: manpage FILE\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << cli::ManPage();
  return out.good() ? 0 : 1;
}
