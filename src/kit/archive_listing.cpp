/*
 * Prints an archive's entries as a table while they are being read, so rows come out before it is
 * known whether the rest can be read. The three entry points differ in where the entries come
 * from, and all feed them to one Table, which sums sizes and counts as rows pass and prints the
 * totals last. The two that read an archive build the Table at the first entry, because its
 * constructor already prints the head.
 */
#include "kit/archive_listing.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "kit/messages.h"

namespace zb::kit {
namespace {

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The listing's table: a head, a line per entry, the totals.
class Table {
 public:
  Table(const std::string& title, std::ostream& out) : out_(out) {
    out_ << "Archiv " << title << "\n\n"
         << "     Größe  Datum       Zeit      Name\n"
         << "----------  ----------  --------  " << std::string(44, '-') << "\n";
  }
  void Row(const EntryFacts& e) {
    const bool dir = e.kind == EntryFacts::kDirectory;
    // The defaults stay for a directory's size and for an entry without a time. They are as wide
    // as the values they replace, 10 and 20 characters, so the names stay in line.
    char size[24] = "     <DIR>", when[64] = "                    ";
    if (!dir) {
      snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(e.size));
      total_ += e.size;
      ++files_;
    } else {
      ++dirs_;
    }
    struct tm tm {};
    if (e.mtime && localtime_r(&e.mtime->tv_sec, &tm)) {
      snprintf(when, sizeof when, "%02d.%02d.%04d  %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
               tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    out_ << size << "  " << when << "  " << Printable(e.name) << (dir ? "/" : "")
         << (e.encrypted ? "  (verschlüsselt)" : "") << "\n";
  }
  void Totals(const std::string& comment) {
    out_ << "----------\n";
    char sum[24];
    snprintf(sum, sizeof sum, "%10llu", static_cast<unsigned long long>(total_));
    out_ << sum << "  " << Plural(files_, "Datei", "Dateien") << ", " << Plural(dirs_, "Verzeichnis", "Verzeichnisse")
         << "\n";
    if (!comment.empty()) out_ << "\nKommentar:\n" << comment << "\n";
  }

 private:
  std::ostream& out_;
  uint64_t total_ = 0;
  size_t files_ = 0, dirs_ = 0;
};

}  // namespace

int ListArchive(const ArchiveRange& archive, const std::string& title, std::ostream& out, std::ostream& err,
                unsigned formats) {
  // The head once the archive is open, before its first entry.
  std::optional<Table> table;
  std::string comment;
  Damage damage;
  const ListingRead read = ReadListing(
      archive, formats,
      [&](const EntryFacts& e) {
        if (!table) table.emplace(title, out);
        table->Row(e);
      },
      comment, damage);
  // Encrypted headers hide every entry: no empty table, only what it is.
  const bool hidden = read == ListingRead::kBroken && !table && damage.code == Damage::kEncrypted;
  if (read == ListingRead::kUnopened || hidden) {
    err << title << " " << DamageText(damage) << "\n";
    return kExtractFailed;
  }
  // An archive with no entries still gets a head before its totals.
  if (!table) table.emplace(title, out);
  table->Totals(comment);
  // Entries read before the damage are already in the table, so their totals close it first, and
  // the damage then goes to `err` with a failing status.
  if (read == ListingRead::kBroken) {
    err << title << " " << DamageText(damage) << "\n";
    return kExtractFailed;
  }
  return kExtractOk;
}

int ListFacts(const std::vector<EntryFacts>& entries, const std::string& title, std::ostream& out,
              const std::string& comment) {
  Table table(title, out);
  for (const EntryFacts& e : entries) table.Row(e);
  table.Totals(comment);
  return kExtractOk;
}

int ListEntries(EntrySource& source, const std::string& title, std::ostream& out, std::ostream& err) {
  std::optional<Table> table;
  Damage damage;
  const bool read = ReadListing(
      source,
      [&](const EntryFacts& e) {
        if (!table) table.emplace(title, out);
        table->Row(e);
      },
      damage);
  // Unlike ListArchive, a failed read ends here without totals, and rows already written stay as
  // they are.
  if (!read) {
    err << title << " " << DamageText(damage) << "\n";
    return kExtractFailed;
  }
  if (!table) table.emplace(title, out);
  table->Totals("");
  return kExtractOk;
}

}  // namespace zb::kit
