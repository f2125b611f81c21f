/*
 * Checks the scripted back end that stands in for a terminal: events are pushed first, Poll hands
 * them out in that order, and the results are read from the flushed screen, the recorded calls and
 * a clock that moves only with the script. Each test builds its own back end, so no script or
 * clock carries over. The last two tests cover the screen buffer's bounds and the Alt key codes.
 */
#include "platform/video/headless.h"

#include <gtest/gtest.h>

#include "platform/video/keys.h"

namespace zb::video {
namespace {

TEST(Headless, DeliversScriptInOrderAndKeepsFlushedScreen) {
  HeadlessBackend be;
  be.PushKey(kKeyF1);
  be.PushText("a\x84");
  be.PushMouse(3, 4, 2);
  be.PushResize();
  InputEvent e = be.Poll(-1);
  EXPECT_EQ(e.kind, InputEvent::kKey);
  // Extended keys are 256 plus the PC scan code; F1 has scan code 59.
  EXPECT_EQ(e.key, 315);
  EXPECT_EQ(be.Poll(0).key, 'a');
  EXPECT_EQ(be.Poll(0).key, 0x84);  // bytes are CP437 codes, not sign-extended
  e = be.Poll(0);
  EXPECT_EQ(e.kind, InputEvent::kMouse);
  EXPECT_EQ(e.x, 3);
  EXPECT_EQ(e.y, 4);
  EXPECT_EQ(e.button, 2);
  EXPECT_EQ(be.Poll(0).kind, InputEvent::kResize);
  // Polls that find an event ready take no time.
  EXPECT_EQ(be.NowMs(), 0);

  ScreenBuffer s;
  s.At(1, 1).ch = 'X';
  be.Flush(s);
  s.At(1, 1).ch = 'Y';  // drawing after the flush does not show
  EXPECT_EQ(be.Shown().Text(1, 1, 1), "X");
  EXPECT_EQ(be.flushes, 1);
}

// No real time passes. The first three calls add 250 + 50 + 100 = 400, so the wait of 1000 makes
// 'x' due at 1400: still hidden at 700, there at 1500. The second wait counts from 1500, which
// puts 'y' at 1700.
TEST(Headless, FakeClockAdvancesByTimeoutsSleepsAndWaits) {
  HeadlessBackend be;
  EXPECT_EQ(be.Poll(250).kind, InputEvent::kNone);
  EXPECT_EQ(be.NowMs(), 250);
  be.Sleep(50);
  be.Tone(440, 100);
  EXPECT_EQ(be.NowMs(), 400);

  be.PushWait(1000);
  be.PushKey('x');
  EXPECT_FALSE(be.KeyWaiting());
  EXPECT_EQ(be.Poll(300).kind, InputEvent::kNone);  // the key is not there yet
  EXPECT_EQ(be.NowMs(), 700);
  be.Sleep(800);                                     // time passes past it
  EXPECT_TRUE(be.KeyWaiting());
  EXPECT_EQ(be.Poll(0).key, 'x');
  EXPECT_EQ(be.NowMs(), 1500);

  be.PushWait(200);
  be.PushKey('y');
  EXPECT_EQ(be.Poll(-1).key, 'y');  // a blocking poll jumps to the event
  EXPECT_EQ(be.NowMs(), 1700);
}

TEST(Headless, RecordsSpeakerKeyboardAndSuspend) {
  HeadlessBackend be;
  be.Beep();
  be.Beep();
  be.Tone(880, 30);
  be.SetTypematic(250, 30);
  be.Suspend();
  EXPECT_TRUE(be.suspended);
  be.Resume();
  EXPECT_EQ(be.beeps, 2);
  // ASSERT, not EXPECT: reading element 0 of an empty vector must not be reached.
  ASSERT_EQ(be.tones.size(), 1u);
  EXPECT_EQ(be.tones[0], std::make_pair(880, 30));
  ASSERT_EQ(be.typematic.size(), 1u);
  EXPECT_EQ(be.typematic[0], std::make_pair(250, 30));
  EXPECT_FALSE(be.suspended);
  EXPECT_EQ(be.suspends + be.resumes, 2);
}

TEST(Headless, RunningOutOfScriptFailsLoudly) {
  HeadlessBackend be;
  be.PushKey(kKeyEsc);
  EXPECT_EQ(be.Poll(-1).key, kKeyEsc);
  // With the script empty, a poll without a timeout could never return, so it throws instead of
  // hanging the test.
  EXPECT_THROW(be.Poll(-1), ScriptExhausted);

  // A loop polling with a timeout for a key that never comes.
  HeadlessBackend idle;
  idle.maxIdlePolls = 50;
  EXPECT_THROW(
      {
        for (;;) idle.Poll(100);
      },
      ScriptExhausted);
  HeadlessBackend waiting;
  // KeyWaiting has to count against the limit as well, since this loop never calls Poll.
  waiting.maxIdlePolls = 50;
  EXPECT_THROW(
      {
        while (!waiting.KeyWaiting()) {
        }
      },
      ScriptExhausted);
}

TEST(ScreenBufferTest, TextClipsAndOffscreenAccessIsHarmless) {
  ScreenBuffer s;
  s.At(1, 2).ch = 'a';
  s.At(80, 2).ch = 'z';
  EXPECT_EQ(s.Text(2).size(), 80u);
  EXPECT_EQ(s.Text(2, 0, 2), "a ");
  // Columns past 80 are cut off, so 79 to 99 yields just two characters.
  EXPECT_EQ(s.Text(2, 79, 99), " z");
  EXPECT_EQ(s.Text(0), "");
  EXPECT_EQ(s.Text(26), "");
  s.At(81, 1).ch = 'Q';
  s.At(0, 0).ch = 'Q';
  // The writes outside the screen are dropped: reading the same place gives a blank, not the Q.
  EXPECT_EQ(s.At(81, 1).ch, ' ');
  EXPECT_EQ(std::as_const(s).At(1, 26).ch, ' ');
}

TEST(Keys, AltKeysAreScanCodes) {
  struct Case { char c; int key; } cases[] = {
      {'A', 256 + 30}, {'a', 256 + 30}, {'Q', 256 + 16}, {'Z', 256 + 44},
      {'M', 256 + 50}, {'X', 256 + 45}, {'1', 256 + 120}, {'0', 256 + 129},
  };
  for (auto [c, key] : cases) EXPECT_EQ(AltKey(c), key) << c;
  // Both cases of a letter share one code, so the way back yields the capital: 'z' gives 300, and
  // 300 gives 'Z'.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(AltLetter(AltKey(c)), c);
  EXPECT_EQ(AltKey('-'), 0);
  EXPECT_EQ(AltLetter(kKeyF1), 0);
  EXPECT_EQ(AltLetter('a'), 0);
}

}  // namespace
}  // namespace zb::video
