// The floor of the start-up benchmark: a bare ncurses program that draws
// one full screen of 80x25 in colour, as the program's first screen is,
// with the same last words, and waits for a key.
//
//   barescreen
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_BLACK, COLOR_CYAN);
  for (int y = 0; y < 25; ++y) {
    attrset(COLOR_PAIR(y % 2 ? 1 : 2));
    for (int x = 0; x < 80; ++x) mvaddch(y, x, y == 0 || y == 24 ? ' ' : ACS_CKBOARD);
  }
  attrset(COLOR_PAIR(2));
  mvaddstr(24, 2, "Programm verlassen");
  refresh();
  getch();
  endwin();
  return 0;
}
