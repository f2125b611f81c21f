// A temporary tree for the LHA writer's tests: files to pack under src/,
// archives beside it, and the readers we did not write (lhasa, bsdtar) run
// on what the writer made.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/temp_tree.h"
#include "formats/lha/lha_pack.h"
#include "kit/messages.h"

namespace zb::kit::test {

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a sh command line; its exit status and standard output.
inline Ran Sh(const std::string& command) {
  Ran r;
  FILE* p = popen(("(" + command + ") </dev/null").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A path in single quotes for Sh.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a writer told of its work: name, bytes done, bytes in all.
struct WorkSeen {
  std::string name;
  uint64_t done = 0, total = 0;
};

// The work reports make sense: the total never changes, the figure only
// rises and ends at the total; `names` is every name reported, in order,
// each once.
inline void ExpectWorkRisesToTheTotal(const std::vector<WorkSeen>& seen, uint64_t total,
                                      const std::vector<std::string>& names) {
  ASSERT_FALSE(seen.empty());
  std::vector<std::string> reported;
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].total, total);
    if (i > 0) {
      EXPECT_GE(seen[i].done, seen[i - 1].done);
    }
    if (reported.empty() || reported.back() != seen[i].name) reported.push_back(seen[i].name);
  }
  EXPECT_EQ(seen.back().done, total);
  EXPECT_EQ(reported, names);
}

struct LhaTree {
  zb::testing::TempTree tree;
  std::vector<std::string> progress, problems;
  std::vector<WorkSeen> work;
  // Called after each entry stored, while the archive is written.
  std::function<void()> whileWriting;

  LhaTree() { tree.Dir("src"); }

  // Packs `names` (relative to src/) into `archive` (relative to the tree),
  // from inside src/ as the kit adapter does, with `threads` compressing
  // ahead of the writer.
  PackStatus Pack(const std::string& archive, const std::vector<std::string>& names, size_t threads = 0) {
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(tree.Path("src").c_str()) != 0) return kNothingChanged;
    PackRequest request;
    request.archive = tree.Path(archive);
    request.names.assign(names.begin(), names.end());
    request.threads = threads;
    PackReport report;
    report.progress = [this](const PackedEntry& e) {
      progress.push_back(PackedEntryLine(e));
      if (whileWriting) whileWriting();
    };
    report.problem = [this](const PackProblem& p) { problems.push_back(PackProblemLine(p)); };
    report.working = [this](const std::string& n, uint64_t done, uint64_t total) { work.push_back({n, done, total}); };
    PackStatus status = zb::kit::Pack(request, report);
    if (chdir(here) != 0) return kNothingChanged;
    return status;
  }

  // lhasa's listing of an archive: "METHOD NAME" a line, in archive order.
  std::string Listing(const std::string& archive) {
    Ran r = Sh("lhasa v " + Quoted(tree.Path(archive)) + " | sed -n '3,$p' | head -n -2 | cut -c47-51,70-");
    return r.out;
  }

  // Extracts with lhasa into `to` (relative to the tree); its exit status.
  int ExtractWithLhasa(const std::string& archive, const std::string& to) {
    tree.Dir(to);
    return Sh("lhasa xqw=" + Quoted(tree.Path(to)) + " " + Quoted(tree.Path(archive)) + " >/dev/null").status;
  }

  int ExtractWithBsdtar(const std::string& archive, const std::string& to) {
    tree.Dir(to);
    return Sh("LC_ALL=C.UTF-8 bsdtar -xf " + Quoted(tree.Path(archive)) + " -C " + Quoted(tree.Path(to))).status;
  }

  // diff -r of two directories of the tree: empty when they are equal.
  std::string Diff(const std::string& a, const std::string& b) {
    return Sh("diff -r " + Quoted(tree.Path(a)) + " " + Quoted(tree.Path(b)) + " 2>&1").out;
  }
};

}  // namespace zb::kit::test
