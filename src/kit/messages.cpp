/*
 * Turns the result codes of reading, packing and extracting archives into German lines and picks
 * the stream they go to. Damage is worded in one place: DamageWords gives the phrase, DamageText
 * adds the entry concerned, and the line builders for self-extractors, packing, RAR and extraction
 * set that into their own sentences. Wording and destination are decided apart, so a new progress
 * code needs both a text and a place in the matching predicate. Nothing is remembered between
 * calls, but the callables from RarNotesTo and ExtractNotesTo refer to the caller's streams.
 */
#include "kit/messages.h"

#include <ostream>
#include <utility>
#include <vector>

#include "formats/kit_list.h"

namespace zb::kit {

namespace {

// "ist kein ZIP-Archiv", "ist kein LHA- oder RAR-Archiv", ...
std::string NotThe(unsigned formats) {
  // The order of this table, not the value of the bits, is the order of the names in the sentence.
  // A format bit without a row here is silently passed over.
  static constexpr std::pair<unsigned, const char*> kNames[] = {
      {kZipFormat, "ZIP"}, {kLhaFormat, "LHA"}, {kRarFormat, "RAR"}, {kTarFormat, "TAR"},
      {kCpioFormat, "CPIO"}, {k7zFormat, "7Z"}, {kCabFormat, "CAB"}, {kIsoFormat, "ISO"}};
  std::vector<const char*> names;
  // At least one bit has to match a row, since the noun of the sentence comes from the loop below
  // alone.
  for (const auto& [bit, name] : kNames)
    if (formats & bit) names.push_back(name);
  std::string text = "ist kein ";
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    // The last name gets "-Archiv", the one before it "- oder ", earlier ones "-, ". For ZIP, LHA
    // and RAR (size 3), i = 0 adds "-, ", i = 1 meets i + 2 == 3 and i = 2 meets i + 1 == 3: "ist
    // kein ZIP-, LHA- oder RAR-Archiv". A single name meets the first test at once.
    text += i + 1 == names.size() ? "-Archiv" : i + 2 == names.size() ? "- oder " : "-, ";
  }
  return text;
}

// An LHA header's damage and where it is.
std::string At(const std::string& why, const Damage& d) { return why + " an Stelle " + std::to_string(d.offset); }

// Most results are predicates without a subject, so that a caller can put "Das Archiv" or a file
// name before them; changing one to a full sentence breaks those lines. Which of name, found,
// detail, number, offset and formats is read depends on the code, so whoever sets a code must fill
// the fields its case uses.
std::string DamageWords(const Damage& d) {
  const std::string broken = "ist beschädigt: ";
  switch (d.code) {
    case Damage::kNone: return "";
    case Damage::kNotFormat: return NotThe(d.formats);
    case Damage::kNotArj: return "ist kein ARJ-Archiv";
    case Damage::kEncrypted: return "ist verschlüsselt";
    case Damage::kWrongPassword: return "ist verschlüsselt, und das Paßwort stimmt nicht";
    // An empty name is itself a reason for refusal, and "(leer)" keeps the sentence from ending in
    // nothing.
    case Damage::kUnsafeName: return "enthält den unsicheren Namen " + (d.name.empty() ? "(leer)" : d.name);
    case Damage::kLibrary: return broken + (d.detail.empty() ? "Lesefehler" : d.detail);
    case Damage::kReadFailed: return "kann nicht gelesen werden";
    case Damage::kWriteFailed: return "kann nicht geschrieben werden";
    // The system's message is passed on alone, without the "ist beschädigt" wording: the failure
    // need not lie in the archive.
    case Damage::kSystemError: return d.detail;
    case Damage::kEndMissing: return broken + "das Ende fehlt";
    case Damage::kNoName: return broken + "ein Eintrag ohne lesbaren Namen";
    case Damage::kChecksum: return broken + "Prüfsumme von " + d.name + " falsch";
    case Damage::kHeadersDisagree: return "ist beschädigt (Köpfe passen nicht zusammen)";
    case Damage::kZipNoDirectory: return broken + "kein zentrales Verzeichnis";
    case Damage::kZip64EndMissing: return broken + "ZIP64-Ende fehlt";
    case Damage::kZipDirectoryMisplaced: return broken + "zentrales Verzeichnis passt nicht";
    case Damage::kZipDirectoryUnreadable: return broken + "zentrales Verzeichnis nicht lesbar";
    case Damage::kZipDirectoryBroken: return broken + "zentrales Verzeichnis";
    case Damage::kZipLocalHeaderMissing: return broken + "lokaler Kopf von " + d.name + " fehlt";
    case Damage::kZipLocalName: return broken + "der Eintrag " + d.name + " heißt im lokalen Kopf " + d.found;
    case Damage::kZipSharedHeader: return broken + "zwei Einträge teilen sich einen Kopf";
    case Damage::kZipOtherEntries: return broken + "das zentrale Verzeichnis nennt andere Einträge";
    case Damage::kZipNameReadAs: return broken + "der Eintrag " + d.name + " wird als " + d.found + " gelesen";
    case Damage::kRar5: return "ist ein RAR-5-Archiv; dieser Packer ändert nur Archive bis RAR 4";
    case Damage::kRarCut: return "ist beschädigt (abgeschnitten)";
    case Damage::kRarBadHeader: return "ist beschädigt (Kopf ungültig)";
    case Damage::kRarHeaderCrc: return "ist beschädigt (Prüfsumme eines Kopfes falsch)";
    case Damage::kRarNoMainHeader: return "ist beschädigt (Archivkopf fehlt)";
    case Damage::kArjCutInEntry: return broken + "es endet mitten in einem Eintrag";
    case Damage::kArjBadHeader: return broken + "ein Kopf passt nicht";
    case Damage::kArjHeaderCrc: return broken + "Prüfsumme eines Kopfes falsch";
    case Damage::kArjUnknownMethod:
    {
      std::string text = "packt mit einer unbekannten Methode";
      // The number is optional and is dereferenced only when present; without it the sentence
      // simply ends after "Methode".
      if (d.number) text.append(" ").append(std::to_string(*d.number));
      return text;
    }
    case Damage::kArjVolumePiece: return "ist Teil eines mehrteiligen Archivs";
    case Damage::kArjBadData: return broken + "Daten nicht lesbar";
    case Damage::kArjDataCrc: return broken + "Prüfsumme falsch";
    // The kList texts are noun phrases without a verb, unlike the "ist ..." forms above, so they
    // read as a remark of their own.
    case Damage::kListNotArj: return "kein ARJ-Archiv";
    case Damage::kListArjDamaged: return "ARJ-Archiv beschädigt";
    case Damage::kListArjHeaderCrc: return "ARJ-Archiv beschädigt (Prüfsumme eines Kopfes falsch)";
    case Damage::kListArjVolumes: return "ARJ-Archiv mit Folgebänden";
    case Damage::kListArjTooManyVolumes: return "ARJ-Archiv mit zu vielen Folgebänden";
    case Damage::kListNotArc: return "kein ARC-Archiv";
    case Damage::kListArcDamaged: return "ARC-Archiv beschädigt";
    case Damage::kLhaHeader: return broken + "LHA-Kopf bei Byte " + std::to_string(d.offset);
    case Damage::kLhaMethod: return "ist mit der Methode " + d.name + " gepackt, die nicht unterstützt wird";
    case Damage::kLhasaAmbiguous: return "ist für lhasa nicht eindeutig: " + d.name;
    case Damage::kLinkEntry: return "enthält den symbolischen Link " + d.name;
    case Damage::kVolumeMissing: return "der Folgeband " + d.name + " fehlt";
    case Damage::kSetVolumeMissing: return "ist unvollständig: der Folgeband " + d.name + " fehlt";
    case Damage::kSetVolumeNotNext: return "ist unvollständig: " + d.name + " ist nicht der nächste Folgeband";
    case Damage::kSetNotFirstVolume: return "ist nicht der erste Teil eines mehrteiligen Archivs";
    case Damage::kSetTooManyVolumes: return "ist beschädigt (zu viele Folgebände)";
    // Here name and found carry two counts as text, not names: "3" and "5" give "ist beschädigt: 3
    // von 5 Einträgen lesbar".
    case Damage::kSetEntriesMissing: return broken + d.name + " von " + d.found + " Einträgen lesbar";
    case Damage::kUnarUnreadable: return broken + "unar kann es nicht ganz lesen";
    case Damage::kUnarVolumes: return "ist unvollständig: unar liest andere Folgebände";
    case Damage::kFileUnreadable: return "nicht lesbar: " + d.detail;
    case Damage::kNoFile: return "nicht lesbar: keine Datei";
    // The kLha cases down to the end go through At, so the offset must be set with them:
    // kLhaReadError at offset 512 gives "Lesefehler an Stelle 512".
    case Damage::kLhaReadError: return At("Lesefehler", d);
    case Damage::kLhaCutInHeader: return At("Archiv endet mitten im Kopf", d);
    case Damage::kLhaNoHeader: return At("kein LHA-Kopf", d);
    case Damage::kLhaBadHeader: return At("beschädigter Kopf", d);
    case Damage::kLhaUnknownLevel:
      // A missing level is shown as 0, because value_or does not throw where value() would.
      return At("Kopf der Stufe " + std::to_string(d.number.value_or(0)) + " wird nicht unterstützt", d);
    case Damage::kLhaCutInEntry: return At("Archiv endet mitten in einem Eintrag", d);
  }
  // Reached only by a code that has no case above. As the switch has no default, a compiler that
  // checks enum switches can point out a newly added code.
  return "ist beschädigt";
}

}  // namespace

// The entry comes after the phrase whatever the code is: kArjDataCrc with entry A.TXT gives "ist
// beschädigt: Prüfsumme falsch (A.TXT)". With an empty entry the parentheses are dropped too.
std::string DamageText(const Damage& damage) {
  return DamageWords(damage) + (damage.entry.empty() ? "" : " (" + damage.entry + ")");
}

// The entry count is used only for kMade, the system's detail only for the two file errors, and
// the damage only when the archive failed its test; the other outcomes need none of them.
std::string SfxMadeLine(const SfxMade& made, const std::string& archive, const std::string& program) {
  const std::string who = "Selbstentpacker: ";
  switch (made.outcome) {
    case SfxMade::kMade: return program + " erstellt (" + std::to_string(made.entries) + " Einträge)";
    case SfxMade::kProgramExists: return who + program + " gibt es schon";
    case SfxMade::kArchiveUnreadable: return who + archive + " kann nicht gelesen werden: " + made.detail;
    case SfxMade::kArchiveFailsTest: return who + archive + " " + DamageText(made.damage) + " - kein Programm erstellt";
    case SfxMade::kProgramUnwritable: return who + program + " kann nicht geschrieben werden: " + made.detail;
  }
  return who + program;
}

int ReportSfxMade(const SfxMade& made, const std::string& archive, const std::string& program, std::ostream& out,
                  std::ostream& err) {
  // Only kMade counts as success, so an outcome added later goes to err and returns kSfxFailed
  // until it is named here. The same flag picks stream and status, which therefore cannot
  // disagree.
  const bool ok = made.outcome == SfxMade::kMade;
  (ok ? out : err) << SfxMadeLine(made, archive, program) << "\n";
  return ok ? kSfxOk : kSfxFailed;
}

// The path goes through OneLine so that control characters in a name cannot split the line. The
// percentage is read only for kPacked: 42 gives "gepackt auf 42 %".
std::string PackedEntryLine(const PackedEntry& entry) {
  // Stands for whatever is neither a directory nor packed, so the two tests below only override
  // it.
  std::string how = "gespeichert";
  if (entry.how == PackedEntry::kDirectory) how = "Verzeichnis";
  if (entry.how == PackedEntry::kPacked) how = "gepackt auf " + std::to_string(entry.percent) + " %";
  return OneLine(entry.path) + "  " + how;
}

namespace {

// Gives only the reason; PackProblemLine puts it in parentheses after the path. kNone has no words
// and yields an empty text.
std::string PathFaultText(PathFault fault) {
  switch (fault) {
    case PathFault::kNone: break;
    case PathFault::kDotPart: return "Pfad mit . oder ..";
    case PathFault::kSeparatorByte: return "Byte FF im Namen, im LHA-Format das Trennzeichen der Verzeichnisse";
    case PathFault::kEmptyName: return "leerer Name";
    case PathFault::kTooLong: return "Pfad zu lang";
  }
  return "";
}

}  // namespace

// Works in two stages. Problems of the whole run return from the first switch; kLeftOut alone
// leaves it by break, and the second switch then words the reason a single entry was skipped.
std::string PackProblemLine(const PackProblem& p) {
  // Despite the variable's name this is the archive only in the first switch. For kLeftOut it
  // holds the path of the entry, which the last line prints.
  const std::string archive = OneLine(p.name);
  switch (p.code) {
    case PackProblem::kLeftOut: break;
    case PackProblem::kArchiveUnopened: return "LHA: " + archive + ": " + p.detail;
    case PackProblem::kNoArchiveFile: return "LHA: " + archive + ": keine Archivdatei";
    case PackProblem::kArchiveUnreadable:
      return "LHA: " + archive + ": kein lesbares LHA-Archiv (" + DamageText(p.damage) + "), nichts geändert";
    case PackProblem::kNothingToPack: return "LHA: keine Dateien zum Packen gefunden";
    case PackProblem::kArchiveUnwritable: return "LHA: " + archive + ": kann nicht geschrieben werden: " + p.detail;
    case PackProblem::kWriteFailed:
    // Both failures share the ending, which depends on oldKept: true says the previous archive is
    // still there unchanged, false that none was created. A write error "X" on A.LZH with oldKept
    // set gives "LHA: Schreibfehler: X, A.LZH bleibt unverändert".
    case PackProblem::kArchiveUnreplaced: {
      const std::string why = p.code == PackProblem::kWriteFailed ? "Schreibfehler: " + p.detail
                                                                  : archive + ": kann nicht ersetzt werden: " + p.detail;
      return "LHA: " + why + ", " + archive + (p.oldKept ? " bleibt unverändert" : " nicht angelegt");
    }
  }
  // The detail is the starting value, which kSystemError keeps as it is; the other reasons replace
  // it, and kReadError puts a word before it.
  std::string why = p.detail;
  switch (p.reason) {
    case PackProblem::kSystemError: break;
    case PackProblem::kPathRefused: why = PathFaultText(p.path); break;
    case PackProblem::kChanged: why = "hat sich beim Packen geändert"; break;
    case PackProblem::kNoFile: why = "keine Datei"; break;
    case PackProblem::kTooBig: why = "4 GB oder größer, zu groß für LHA"; break;
    case PackProblem::kReadError: why = "Lesefehler: " + p.detail; break;
    case PackProblem::kSpecial: why = "weder Datei noch Verzeichnis"; break;
  }
  return "Nicht gepackt: " + archive + " (" + why + ")";
}

std::string RarNoteLine(const RarNote& n) {
  // Shared start of the refusals and errors. The four progress codes do without it, and a few
  // messages build their own because they name no file or put a word before the name.
  const std::string rar = "RAR: " + n.name;
  switch (n.code) {
    // Indented, with a slash marking a directory: DOCS becomes "  DOCS/".
    case RarNote::kStored: return "  " + n.name + (n.directory ? "/" : "");
    case RarNote::kAdding: return "Ergänze " + n.name;
    case RarNote::kCreating: return "Erstelle " + n.name;
    case RarNote::kCommenting: return "Kommentar für " + n.name;
    case RarNote::kOutside: return rar + " ist kein Name unterhalb des aktuellen Verzeichnisses - ausgelassen";
    case RarNote::kBackslash:
      return rar + " enthält einen \\, den RAR-Archive als Verzeichnistrenner lesen - ausgelassen";
    case RarNote::kNotFound: return rar + " nicht gefunden - ausgelassen";
    case RarNote::kSpecial: return rar + " ist weder Datei noch Verzeichnis - ausgelassen";
    case RarNote::kChanged: return rar + " hat sich beim Packen geändert - ausgelassen";
    case RarNote::kUnreadable: return rar + " kann nicht gelesen werden: " + n.detail + " - ausgelassen";
    case RarNote::kOldCommentLost: return "RAR: der alte Kommentar im Archivkopf geht verloren";
    case RarNote::kNothingToPack: return "RAR: keine Dateien zum Packen gefunden";
    case RarNote::kArchiveUnwritable: return rar + " kann nicht geschrieben werden: " + n.detail;
    case RarNote::kWriteFailed:
      return rar + " kann nicht geschrieben werden: " + n.detail + " - das Archiv bleibt, wie es war";
    case RarNote::kArchiveUnreadable: return rar + " kann nicht gelesen werden: " + n.detail;
    case RarNote::kUnusable: return rar + " " + DamageText(n.damage) + " - nichts geändert";
    case RarNote::kVolume: return rar + " ist ein Teil eines mehrteiligen Archivs - nichts geändert";
    case RarNote::kSolid: return rar + " ist ein solides Archiv - nichts geändert";
    case RarNote::kLocked: return rar + " ist gegen Änderungen gesperrt - nichts geändert";
    case RarNote::kEncrypted: return rar + " hat verschlüsselte Köpfe - nichts geändert";
    case RarNote::kCommentUnreadable:
      // The colon is added only together with a detail, so the line never ends in a bare one.
      return "RAR: Kommentardatei " + n.name + " kann nicht gelesen werden" + (n.detail.empty() ? "" : ": " + n.detail);
    case RarNote::kArchiveMissing: return "RAR: Archiv " + n.name + " nicht gefunden";
  }
  return rar;
}

// Lists the codes that belong to normal progress. A code missing here is treated as a problem and
// goes to the error stream, so extend this along with RarNoteLine.
bool IsRarProgress(const RarNote& note) {
  return note.code == RarNote::kStored || note.code == RarNote::kAdding || note.code == RarNote::kCreating ||
         note.code == RarNote::kCommenting;
}

RarNotes RarNotesTo(std::ostream& out, std::ostream& err) {
  // Both streams are captured by reference, so they must outlive the returned callable.
  return [&out, &err](const RarNote& note) { (IsRarProgress(note) ? out : err) << RarNoteLine(note) << "\n"; };
}

// Which of name, where, detail and damage is read depends on the code. Names are inserted as they
// come, so the code raising a note makes them printable beforehand, as kitx does with Printable.
std::string ExtractNoteLine(const ExtractNote& n) {
  switch (n.code) {
    case ExtractNote::kPlaced: return "  " + n.name;
    case ExtractNote::kNotReplaced: return "  " + n.name + " nicht ersetzt";
    // The obstacle decides the words. Links, non-directories and errors name the place in where,
    // which may lie above the entry: docs/a.txt meeting a link at docs gives "docs/a.txt: führt
    // über den symbolischen Link docs - ausgelassen". For a directory or a device the entry's own
    // name is enough.
    case ExtractNote::kInTheWay: {
      std::string why;
      switch (n.meets) {
        case TargetTree::Meets::kLink: why = "führt über den symbolischen Link " + n.where; break;
        case TargetTree::Meets::kNotDirectory: why = n.where + " ist kein Verzeichnis"; break;
        case TargetTree::Meets::kDirectory: why = "ein Verzeichnis steht im Weg"; break;
        case TargetTree::Meets::kOther: why = "ein Gerät oder eine Pipe steht im Weg"; break;
        case TargetTree::Meets::kError: why = n.where + ": " + n.detail; break;
        default: break;
      }
      return n.name + ": " + why + " - ausgelassen";
    }
    case ExtractNote::kNoFileOrDirectory: return n.name + ": weder Datei noch Verzeichnis - ausgelassen";
    case ExtractNote::kFailed: return n.name + ": " + n.detail;
    case ExtractNote::kAborted: return "Das Archiv " + DamageText(n.damage) + " - Entpacken abgebrochen";
    case ExtractNote::kTargetFailed: return "Zielverzeichnis " + n.name + ": " + n.detail;
    case ExtractNote::kNothingExtracted:
      // DamageText may already end in an entry in parentheses; the note's own name is a separate
      // addition, left out when empty.
      return "Das Archiv " + DamageText(n.damage) + (n.name.empty() ? "" : " (" + n.name + ")") + " - nichts ausgepackt";
    case ExtractNote::kDamaged: return "Das Archiv " + DamageText(n.damage);
    case ExtractNote::kNotInArchive: return n.name + ": steht nicht im Archiv - ausgelassen";
    case ExtractNote::kNotMade: return n.name + ": vom Packer nicht ausgepackt";
  }
  return n.name;
}

// kNotReplaced counts as progress although nothing was written: keeping an existing file is an
// ordinary outcome, so its line goes to out and not among the errors.
bool IsExtractProgress(const ExtractNote& note) {
  return note.code == ExtractNote::kPlaced || note.code == ExtractNote::kNotReplaced;
}

ExtractNotes ExtractNotesTo(std::ostream& out, std::ostream& err) {
  // The streams are held by reference here too. A caller that passes temporary streams, as the
  // metered extraction may, must not keep the callable beyond them.
  return [&out, &err](const ExtractNote& note) {
    (IsExtractProgress(note) ? out : err) << ExtractNoteLine(note) << "\n";
  };
}

}  // namespace zb::kit
