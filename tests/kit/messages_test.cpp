/*
 * Checks, word for word, the German lines that outcomes of packing, extracting and making
 * self-extractors are turned into, and the stream a written line goes to. PackProblemLine,
 * PackedEntryLine and DamageText return text, while ReportSfxMade and the functions made by
 * RarNotesTo and ExtractNotesTo write to out or err. Those that write get fresh streams for each
 * case, and ExpectLineOn then looks at both. A Damage can be part of several of these outcomes, so
 * the wording DamageText gives it turns up again inside the longer lines.
 */
#include "kit/messages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zb::kit {
namespace {

// The one line `line` on `out` when `onOut`, else on `err`; nothing on the other.
void ExpectLineOn(const std::ostringstream& out, const std::ostringstream& err, bool onOut, const char* line) {
  // The line break is added here and the whole stream compared, so a missing break, a second line
  // or a stray space fails.
  EXPECT_EQ((onOut ? out : err).str(), std::string(line) + "\n");
  EXPECT_EQ((onOut ? err : out).str(), "") << line;
}

TEST(SfxMadeWords, EachOutcomeHasItsLineOnItsStream) {
  struct Case {
    // The text is the system's error message and the number the count of entries, which only the
    // line for kMade shows. Where the archive fails its test, a Damage supplies the words in
    // brackets: kRarCut gives abgeschnitten.
    SfxMade made;
    const char* line;
  } cases[] = {
      {{SfxMade::kMade, "", 3}, "T.EXE erstellt (3 Einträge)"},
      {{SfxMade::kProgramExists, "", 0}, "Selbstentpacker: T.EXE gibt es schon"},
      {{SfxMade::kArchiveUnreadable, "No such file or directory", 0},
       "Selbstentpacker: T.RAR kann nicht gelesen werden: No such file or directory"},
      {{SfxMade::kArchiveFailsTest, "", 0, Damage::kRarCut},
       "Selbstentpacker: T.RAR ist beschädigt (abgeschnitten) - kein Programm erstellt"},
      {{SfxMade::kProgramUnwritable, "No space left on device", 0},
       "Selbstentpacker: T.EXE kann nicht geschrieben werden: No space left on device"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    // Only kMade counts as success, and this one flag settles both the expected return value and
    // the stream: kSfxOk goes with out, kSfxFailed with err.
    const bool made = c.made.outcome == SfxMade::kMade;
    EXPECT_EQ(ReportSfxMade(c.made, "T.RAR", "T.EXE", out, err), made ? kSfxOk : kSfxFailed) << c.line;
    ExpectLineOn(out, err, made, c.line);
  }
}

TEST(PackWords, ArchiveProblemsAndStoredEntries) {
  auto problem = [](PackProblem::Code code, std::string detail, bool oldKept) {
    PackProblem p;
    p.code = code;
    // The control character must come out as ^A in each line made from this name, also where the
    // name stands twice, as in the case of kArchiveUnreplaced.
    p.name = "T\x01.LZH";
    p.detail = std::move(detail);
    p.oldKept = oldKept;
    return PackProblemLine(p);
  };
  EXPECT_EQ(problem(PackProblem::kArchiveUnopened, "Permission denied", false), "LHA: T^A.LZH: Permission denied");
  EXPECT_EQ(problem(PackProblem::kNoArchiveFile, "", false), "LHA: T^A.LZH: keine Archivdatei");
  EXPECT_EQ(problem(PackProblem::kArchiveUnwritable, "Read-only file system", false),
            "LHA: T^A.LZH: kann nicht geschrieben werden: Read-only file system");
  // Here oldKept is true and the line ends by saying that the old archive is unchanged; the next
  // case has it false and ends by saying that none was created.
  EXPECT_EQ(problem(PackProblem::kWriteFailed, "No space left on device", true),
            "LHA: Schreibfehler: No space left on device, T^A.LZH bleibt unverändert");
  EXPECT_EQ(problem(PackProblem::kArchiveUnreplaced, "Busy", false),
            "LHA: T^A.LZH: kann nicht ersetzt werden: Busy, T^A.LZH nicht angelegt");

  PackProblem damaged;
  damaged.code = PackProblem::kArchiveUnreadable;
  damaged.name = "T.LZH";
  damaged.damage = Damage::kLhaUnknownLevel;
  // The position and the level are kept beside the code and are put in where its text names them.
  // kLhaUnknownLevel uses both, 3 and 42; kLhaCutInEntry further down names only a position, 7.
  damaged.damage.offset = 42;
  damaged.damage.number = 3;
  EXPECT_EQ(PackProblemLine(damaged),
            "LHA: T.LZH: kein lesbares LHA-Archiv (Kopf der Stufe 3 wird nicht unterstützt an Stelle 42), nichts geändert");
  damaged.damage = Damage::kLhaCutInEntry;
  damaged.damage.offset = 7;
  EXPECT_EQ(PackProblemLine(damaged),
            "LHA: T.LZH: kein lesbares LHA-Archiv (Archiv endet mitten in einem Eintrag an Stelle 7), nichts geändert");
  PackProblem refused;
  refused.reason = PackProblem::kPathRefused;
  refused.name = "../X";
  refused.path = PathFault::kDotPart;
  EXPECT_EQ(PackProblemLine(refused), "Nicht gepackt: ../X (Pfad mit . oder ..)");
  refused.path = PathFault::kTooLong;
  EXPECT_EQ(PackProblemLine(refused), "Nicht gepackt: ../X (Pfad zu lang)");

  // The percentage counts only for a packed entry: 42 is printed for B.TXT, while the 100 of the
  // directory and of the stored file does not appear. The directory's name brings its own slash.
  EXPECT_EQ(PackedEntryLine({"SUB/", PackedEntry::kDirectory, 100}), "SUB/  Verzeichnis");
  EXPECT_EQ(PackedEntryLine({"A.TXT", PackedEntry::kStored, 100}), "A.TXT  gespeichert");
  EXPECT_EQ(PackedEntryLine({"B.TXT", PackedEntry::kPacked, 42}), "B.TXT  gepackt auf 42 %");
}

TEST(RarWords, EachNoteHasItsLineOnItsStream) {
  struct Case {
    // The fields are the code, the name, the system's error text and whether the entry is a
    // directory; the last adds the slash in SUB/. A fifth, a Damage, is given only for kUnusable
    // and supplies its reason.
    RarNote note;
    // An error text is optional for kCommentUnreadable: with one, a colon and the text follow, and
    // without one the sentence simply ends. kOldCommentLost and kNothingToPack are given T.RAR but
    // do not print it.
    const char* line;
    // True where the note reports work under way, which goes to out. Warnings about skipped files
    // and reasons for giving up go to err, so they stay visible when out is redirected.
    bool progress;
  } cases[] = {
      {{RarNote::kStored, "SUB", "", true}, "  SUB/", true},
      {{RarNote::kStored, "A.TXT", "", false}, "  A.TXT", true},
      {{RarNote::kAdding, "T.RAR", "", false}, "Ergänze T.RAR", true},
      {{RarNote::kCreating, "T.RAR", "", false}, "Erstelle T.RAR", true},
      {{RarNote::kCommenting, "T.RAR", "", false}, "Kommentar für T.RAR", true},
      {{RarNote::kOutside, "../X", "", false}, "RAR: ../X ist kein Name unterhalb des aktuellen Verzeichnisses - ausgelassen", false},
      {{RarNote::kBackslash, "A\\B", "", false},
       "RAR: A\\B enthält einen \\, den RAR-Archive als Verzeichnistrenner lesen - ausgelassen", false},
      {{RarNote::kNotFound, "X", "", false}, "RAR: X nicht gefunden - ausgelassen", false},
      {{RarNote::kSpecial, "FIFO", "", false}, "RAR: FIFO ist weder Datei noch Verzeichnis - ausgelassen", false},
      {{RarNote::kChanged, "X", "", false}, "RAR: X hat sich beim Packen geändert - ausgelassen", false},
      {{RarNote::kUnreadable, "X", "Permission denied", false},
       "RAR: X kann nicht gelesen werden: Permission denied - ausgelassen", false},
      {{RarNote::kOldCommentLost, "T.RAR", "", false}, "RAR: der alte Kommentar im Archivkopf geht verloren", false},
      {{RarNote::kNothingToPack, "T.RAR", "", false}, "RAR: keine Dateien zum Packen gefunden", false},
      {{RarNote::kArchiveUnwritable, "T.RAR", "Read-only file system", false},
       "RAR: T.RAR kann nicht geschrieben werden: Read-only file system", false},
      {{RarNote::kWriteFailed, "T.RAR", "No space left on device", false},
       "RAR: T.RAR kann nicht geschrieben werden: No space left on device - das Archiv bleibt, wie es war", false},
      {{RarNote::kArchiveUnreadable, "T.RAR", "Permission denied", false},
       "RAR: T.RAR kann nicht gelesen werden: Permission denied", false},
      {{RarNote::kUnusable, "T.RAR", "", false, Damage::kRarCut},
       "RAR: T.RAR ist beschädigt (abgeschnitten) - nichts geändert", false},
      {{RarNote::kUnusable, "T.RAR", "", false, Damage::kRar5},
       "RAR: T.RAR ist ein RAR-5-Archiv; dieser Packer ändert nur Archive bis RAR 4 - nichts geändert", false},
      {{RarNote::kVolume, "T.RAR", "", false}, "RAR: T.RAR ist ein Teil eines mehrteiligen Archivs - nichts geändert", false},
      {{RarNote::kSolid, "T.RAR", "", false}, "RAR: T.RAR ist ein solides Archiv - nichts geändert", false},
      {{RarNote::kLocked, "T.RAR", "", false}, "RAR: T.RAR ist gegen Änderungen gesperrt - nichts geändert", false},
      {{RarNote::kEncrypted, "T.RAR", "", false}, "RAR: T.RAR hat verschlüsselte Köpfe - nichts geändert", false},
      {{RarNote::kCommentUnreadable, "cmt", "Permission denied", false},
       "RAR: Kommentardatei cmt kann nicht gelesen werden: Permission denied", false},
      {{RarNote::kCommentUnreadable, "cmt", "", false}, "RAR: Kommentardatei cmt kann nicht gelesen werden", false},
      {{RarNote::kArchiveMissing, "T.RAR", "", false}, "RAR: Archiv T.RAR nicht gefunden", false},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    // RarNotesTo returns a function tied to the two streams, called here at once with a single
    // note. Streams cannot be copied, so they must live as long as that function is used.
    RarNotesTo(out, err)(c.note);
    ExpectLineOn(out, err, c.progress, c.line);
  }
}

TEST(ExtractWords, EachNoteHasItsLineOnItsStream) {
  using M = TargetTree::Meets;
  // meets says what stands in the way, and where names the part of the path at which it was found.
  // For L/A the link is at L, so the line names both; for D where stays empty, and the line speaks
  // of the entry itself.
  auto note = [](ExtractNote::Code code, std::string name, std::string detail = "", M meets = M::kNothing,
                 std::string where = "") {
    ExtractNote n{code, std::move(name), std::move(detail)};
    n.meets = meets;
    n.where = std::move(where);
    return n;
  };
  // For the codes that rest on a Damage. The line puts Das Archiv in front of the damage's
  // wording, then the entry's name in brackets if there is one. kAborted and kNothingExtracted go
  // on to say what became of the extraction; kDamaged does not.
  auto damaged = [](ExtractNote::Code code, std::string name, Damage damage) {
    ExtractNote n{code, std::move(name)};
    n.damage = std::move(damage);
    return n;
  };
  struct Case {
    ExtractNote note;
    const char* line;
    // A file that was not replaced is reported on out like a placed one, not on err as a failure.
    bool progress;
  } cases[] = {
      {note(ExtractNote::kPlaced, "SUB/A.TXT"), "  SUB/A.TXT", true},
      {note(ExtractNote::kNotReplaced, "A.TXT"), "  A.TXT nicht ersetzt", true},
      {note(ExtractNote::kInTheWay, "L/A", "", M::kLink, "L"), "L/A: führt über den symbolischen Link L - ausgelassen",
       false},
      {note(ExtractNote::kInTheWay, "F/A", "", M::kNotDirectory, "F"), "F/A: F ist kein Verzeichnis - ausgelassen", false},
      {note(ExtractNote::kInTheWay, "D", "", M::kDirectory), "D: ein Verzeichnis steht im Weg - ausgelassen", false},
      {note(ExtractNote::kInTheWay, "P", "", M::kOther), "P: ein Gerät oder eine Pipe steht im Weg - ausgelassen", false},
      {note(ExtractNote::kInTheWay, "S/A", "Permission denied", M::kError, "S"),
       "S/A: S: Permission denied - ausgelassen", false},
      {note(ExtractNote::kNoFileOrDirectory, "LINK"), "LINK: weder Datei noch Verzeichnis - ausgelassen", false},
      {note(ExtractNote::kFailed, "A.TXT", "No space left on device"), "A.TXT: No space left on device", false},
      {damaged(ExtractNote::kAborted, "", LibraryDamage("Bad CRC")),
       "Das Archiv ist beschädigt: Bad CRC - Entpacken abgebrochen", false},
      {note(ExtractNote::kTargetFailed, "/ziel", "Permission denied"), "Zielverzeichnis /ziel: Permission denied", false},
      {damaged(ExtractNote::kNothingExtracted, "", Damage::kEncrypted),
       "Das Archiv ist verschlüsselt - nichts ausgepackt", false},
      {damaged(ExtractNote::kNothingExtracted, "A.TXT", Damage::kArjDataCrc),
       "Das Archiv ist beschädigt: Prüfsumme falsch (A.TXT) - nichts ausgepackt", false},
      {damaged(ExtractNote::kDamaged, "", Damage::kZipOtherEntries),
       "Das Archiv ist beschädigt: das zentrale Verzeichnis nennt andere Einträge", false},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    ExtractNotesTo(out, err)(c.note);
    ExpectLineOn(out, err, c.progress, c.line);
  }
}

// Every code a reader hands up, with the facts it names; the line each
// gives is the one the kit's programs and the window show.
TEST(DamageWords, EachCodeHasItsText) {
  using D = Damage;
  // Takes its Damage by value and returns the changed copy, so calls can be nested: lha sets the
  // position 9, and the outer call for kLhaUnknownLevel adds level 4, which puts both numbers into
  // one text.
  auto with = [](D d, auto set) {
    set(d);
    return d;
  };
  const D method = with(D::kArjUnknownMethod, [](D& d) {
    d.number = 7;
    d.entry = "A.TXT";
  });
  const D unreadable = with(D::kFileUnreadable, [](D& d) { d.detail = "Permission denied"; });
  auto lha = [&](D::Code code) { return with(code, [](D& d) { d.offset = 9; }); };
  struct Case {
    // A row starts from a bare code, a code with one or two strings, or a maker such as NotFormat.
    // That one names the formats of its mask with oder before the last: kLhaFormat | kRarFormat
    // gives LHA- oder RAR-, and kAnyFormat names ZIP, LHA and RAR. Missing facts are covered too:
    // LibraryDamage with a null text says Lesefehler, and kUnsafeName without a name says (leer).
    D damage;
    // Texts that begin with a verb need a subject: the longer lines above put T.RAR or Das Archiv
    // in front. Those of the kList codes have no such verb and can stand by themselves.
    const char* text;
  } cases[] = {
      {NotFormat(kZipFormat), "ist kein ZIP-Archiv"},
      {NotFormat(kLhaFormat | kRarFormat), "ist kein LHA- oder RAR-Archiv"},
      {NotFormat(kAnyFormat), "ist kein ZIP-, LHA- oder RAR-Archiv"},
      {NotFormat(kTarFormat | kCpioFormat), "ist kein TAR- oder CPIO-Archiv"},
      {D::kNotArj, "ist kein ARJ-Archiv"},
      {D::kEncrypted, "ist verschlüsselt"},
      {D::kWrongPassword, "ist verschlüsselt, und das Paßwort stimmt nicht"},
      {with(D::kEncrypted, [](D& d) { d.entry = "GEHEIM.TXT"; }), "ist verschlüsselt (GEHEIM.TXT)"},
      {{D::kUnsafeName, "../X"}, "enthält den unsicheren Namen ../X"},
      {D::kUnsafeName, "enthält den unsicheren Namen (leer)"},
      {LibraryDamage("Truncated input file"), "ist beschädigt: Truncated input file"},
      {LibraryDamage(nullptr), "ist beschädigt: Lesefehler"},
      {D::kReadFailed, "kann nicht gelesen werden"},
      {D::kWriteFailed, "kann nicht geschrieben werden"},
      {SystemDamage("Permission denied"), "Permission denied"},
      {D::kEndMissing, "ist beschädigt: das Ende fehlt"},
      {D::kNoName, "ist beschädigt: ein Eintrag ohne lesbaren Namen"},
      {{D::kChecksum, "A.TXT"}, "ist beschädigt: Prüfsumme von A.TXT falsch"},
      {D::kHeadersDisagree, "ist beschädigt (Köpfe passen nicht zusammen)"},
      {D::kZipNoDirectory, "ist beschädigt: kein zentrales Verzeichnis"},
      {D::kZip64EndMissing, "ist beschädigt: ZIP64-Ende fehlt"},
      {D::kZipDirectoryMisplaced, "ist beschädigt: zentrales Verzeichnis passt nicht"},
      {D::kZipDirectoryUnreadable, "ist beschädigt: zentrales Verzeichnis nicht lesbar"},
      {D::kZipDirectoryBroken, "ist beschädigt: zentrales Verzeichnis"},
      {{D::kZipLocalHeaderMissing, "A.TXT"}, "ist beschädigt: lokaler Kopf von A.TXT fehlt"},
      {{D::kZipLocalName, "A.TXT", "B.TXT"}, "ist beschädigt: der Eintrag A.TXT heißt im lokalen Kopf B.TXT"},
      {D::kZipSharedHeader, "ist beschädigt: zwei Einträge teilen sich einen Kopf"},
      {D::kZipOtherEntries, "ist beschädigt: das zentrale Verzeichnis nennt andere Einträge"},
      {{D::kZipNameReadAs, "A\\B", "A/C"}, "ist beschädigt: der Eintrag A\\B wird als A/C gelesen"},
      {D::kRar5, "ist ein RAR-5-Archiv; dieser Packer ändert nur Archive bis RAR 4"},
      {D::kRarCut, "ist beschädigt (abgeschnitten)"},
      {D::kRarBadHeader, "ist beschädigt (Kopf ungültig)"},
      {D::kRarHeaderCrc, "ist beschädigt (Prüfsumme eines Kopfes falsch)"},
      {D::kRarNoMainHeader, "ist beschädigt (Archivkopf fehlt)"},
      {D::kArjCutInEntry, "ist beschädigt: es endet mitten in einem Eintrag"},
      {D::kArjBadHeader, "ist beschädigt: ein Kopf passt nicht"},
      {D::kArjHeaderCrc, "ist beschädigt: Prüfsumme eines Kopfes falsch"},
      {D::kArjUnknownMethod, "packt mit einer unbekannten Methode"},
      {method, "packt mit einer unbekannten Methode 7 (A.TXT)"},
      {D::kArjVolumePiece, "ist Teil eines mehrteiligen Archivs"},
      {D::kArjBadData, "ist beschädigt: Daten nicht lesbar"},
      {D::kArjDataCrc, "ist beschädigt: Prüfsumme falsch"},
      {D::kListNotArj, "kein ARJ-Archiv"},
      {D::kListArjDamaged, "ARJ-Archiv beschädigt"},
      {D::kListArjHeaderCrc, "ARJ-Archiv beschädigt (Prüfsumme eines Kopfes falsch)"},
      {D::kListArjVolumes, "ARJ-Archiv mit Folgebänden"},
      {D::kListArjTooManyVolumes, "ARJ-Archiv mit zu vielen Folgebänden"},
      {D::kListNotArc, "kein ARC-Archiv"},
      {D::kListArcDamaged, "ARC-Archiv beschädigt"},
      {{D::kVolumeMissing, "T.A01"}, "der Folgeband T.A01 fehlt"},
      {{D::kSetVolumeMissing, "T.R00"}, "ist unvollständig: der Folgeband T.R00 fehlt"},
      {{D::kSetVolumeNotNext, "T.R01"}, "ist unvollständig: T.R01 ist nicht der nächste Folgeband"},
      {D::kSetNotFirstVolume, "ist nicht der erste Teil eines mehrteiligen Archivs"},
      {D::kSetTooManyVolumes, "ist beschädigt (zu viele Folgebände)"},
      {{D::kSetEntriesMissing, "2", "3"}, "ist beschädigt: 2 von 3 Einträgen lesbar"},
      {D::kUnarUnreadable, "ist beschädigt: unar kann es nicht ganz lesen"},
      {D::kUnarVolumes, "ist unvollständig: unar liest andere Folgebände"},
      {unreadable, "nicht lesbar: Permission denied"},
      {D::kNoFile, "nicht lesbar: keine Datei"},
      {lha(D::kLhaReadError), "Lesefehler an Stelle 9"},
      {lha(D::kLhaCutInHeader), "Archiv endet mitten im Kopf an Stelle 9"},
      {lha(D::kLhaNoHeader), "kein LHA-Kopf an Stelle 9"},
      {lha(D::kLhaBadHeader), "beschädigter Kopf an Stelle 9"},
      {with(lha(D::kLhaUnknownLevel), [](D& d) { d.number = 4; }), "Kopf der Stufe 4 wird nicht unterstützt an Stelle 9"},
      {lha(D::kLhaCutInEntry), "Archiv endet mitten in einem Eintrag an Stelle 9"},
  };
  for (const auto& c : cases) EXPECT_EQ(DamageText(c.damage), c.text);
  // A default Damage carries no words at all, so a sentence built around it would be left with a
  // gap.
  EXPECT_EQ(DamageText(Damage()), "");
}

}  // namespace
}  // namespace zb::kit
