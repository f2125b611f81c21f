#include "pack/packer_job.h"

#include "pack/runner.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"

namespace zb {

std::optional<int> RunInPackerWindow(Program& p, const PackerJob& job) {
  if (job.markBeforeWindow) SetMemoryTop(p, MemoryMark::HeapTop);
  OpenPackerWindow(p, 1, 2, 80, 24);
  if (!job.markBeforeWindow) SetMemoryTop(p, MemoryMark::HeapTop);
  if (!job.notice.empty()) p.out.WriteLn(job.notice);
  std::vector<std::string> lines = job.lines;
  if (job.prepare && !job.prepare(lines)) {
    ClosePackerWindow(p);
    return std::nullopt;
  }
  int result = 0;
  for (const std::string& line : lines) result = FirstFailure(result, RunCommand(p, line));
  if (job.finish) result = job.finish(result);
  ClosePackerWindow(p);

  const EndMessage end =
      job.end ? job.end(result) : EndMessage{result == 0 ? job.column : 0, EndMessageText(job.operation, result)};
  if (job.boxBeforeTone) {
    p.tk.HideCursor();
    DrawEndBox(p, end.column, end.text);
    p.tk.Tone(220, 200);
    WaitForEsc(p);
  } else {
    ShowEndMessage(p, end.column, end.text);
  }
  return result;
}

}  // namespace zb
