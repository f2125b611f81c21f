// The boot sector built from the template and the 1440 KB format.
#include "platform/bios/disk_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace zb::bios {
namespace {

// Checks the built boot sector at fixed offsets: the fields of the 1440 KB format, the boot
// program, the message and the zero filler around them. The raw template and a second geometry
// then show which values the builder puts in. Word reads the two-byte fields, low byte first. The
// last test covers the choice of a format by drive type.
uint16_t Word(const Sector& s, size_t at) { return static_cast<uint16_t>(s[at] | (s[at + 1] << 8)); }

TEST(BootSector, FieldsOfThe1440Format) {
  const Sector s = BuildBootSector(kFormatInfo1440, kDriveParams1440);
  EXPECT_EQ(s[0], 0xEB);
  EXPECT_EQ(s[1], 0x35);
  EXPECT_EQ(s[2], 0x90);
  // The displacement counts from the end of the two-byte jump instruction: 2 + 0x35 = 0x37.
  EXPECT_EQ(2 + s[1], kBootProgram);  // the short jump lands on the boot program
  EXPECT_EQ(std::string(s.begin() + 3, s.begin() + 11), "MSCOPY10");
  struct Field {
    size_t at;
    int bytes;
    unsigned value;
  };
  for (const Field& f : {Field{0x0B, 2, 512}, Field{0x0D, 1, 1}, Field{0x0E, 2, 1}, Field{0x10, 1, 2},
                         Field{0x11, 2, 224}, Field{0x13, 2, 2880}, Field{0x15, 1, 0xF0},
                         Field{0x16, 2, 9}, Field{0x18, 2, 18}, Field{0x1A, 2, 2}, Field{0x1C, 2, 0},
                         Field{0x1E, 2, 0}, Field{0x20, 2, 0}, Field{0x22, 2, 0}, Field{0x24, 1, 0},
                         Field{0x25, 1, 0}, Field{0x26, 1, 0}}) {
    EXPECT_EQ(f.bytes == 2 ? Word(s, f.at) : s[f.at], f.value) << std::hex << "offset " << f.at;
  }
  EXPECT_EQ(s[0x1FE], 0x55);
  EXPECT_EQ(s[0x1FF], 0xAA);
}

TEST(BootSector, ProgramMessageAndZeroFiller) {
  const Sector s = BuildBootSector(kFormatInfo1440, kDriveParams1440);
  for (size_t i = 0x27; i < 0x37; ++i) EXPECT_EQ(s[i], 0) << std::hex << i;
  EXPECT_TRUE(std::equal(kBootProgramCode.begin(), kBootProgramCode.end(), s.begin() + 0x37));
  for (size_t i = 0x37 + kBootProgramCode.size(); i < 0x66; ++i) EXPECT_EQ(s[i], 0);

  const std::string message(s.begin() + 0x66, s.begin() + 0x66 + 104);
  // The 104 bytes run from 0x66 up to 0xCE. The literal is split after \x81 because a hex escape
  // swallows all hex digits that follow it, and the next letter, c, is one.
  EXPECT_EQ(message,
            "\r\nFORMATIERT MIT ZORBEL-BOX\r\n\r\nKeine Systemdiskette !\r\n"
            "Bitte Diskette wechseln und eine Taste dr\x81" "cken!\r\n");
  // The message ends at the first zero; the rest up to the signature is zero.
  for (size_t i = 0xCE; i < 0x1FE; ++i) ASSERT_EQ(s[i], 0) << std::hex << i;
}

TEST(BootSector, TemplateHoldsPlaceholdersUntilTheFormatFillsThem) {
  EXPECT_EQ(BootTemplate.message.length, 104);
  struct Placeholder {
    size_t at;
    uint8_t value;
  };
  // Sectors per cluster and the head count already hold 1 and 2 in the template; the other fields
  // listed stay zero until BuildBootSector runs.
  for (const Placeholder& p : {Placeholder{0x0D, 1}, Placeholder{0x11, 0}, Placeholder{0x13, 0},
                               Placeholder{0x15, 0}, Placeholder{0x16, 0}, Placeholder{0x18, 0},
                               Placeholder{0x1A, 2}}) {
    EXPECT_EQ(BootTemplate.block[p.at], p.value) << std::hex << p.at;
  }
  // Another geometry shows that the fields come from the records.
  const Sector s = BuildBootSector(FormatInfo{0xF9, 2, 3, 112}, DriveParams{2, 80, 9, {}});
  // 2 heads * 80 tracks * 9 sectors = 1440 sectors.
  EXPECT_EQ(Word(s, 0x13), 1440);
  EXPECT_EQ(s[0x15], 0xF9);
  EXPECT_EQ(s[0x0D], 2);
  EXPECT_EQ(Word(s, 0x11), 112);
  EXPECT_EQ(Word(s, 0x16), 3);
  EXPECT_EQ(Word(s, 0x18), 9);
}

TEST(SelectDiskFormat, OnlyType4) {
  for (uint8_t type = 0; type <= 5; ++type) {
    DriveParams params{};
    FormatInfo info{};
    // Both records are new and zeroed for each type, so the values checked below can only come
    // from this call.
    EXPECT_EQ(SelectDiskFormat(type, params, info), type == 4) << int(type);
    if (type == 4) {
      EXPECT_EQ(params.sectorsPerTrack, 18);
      EXPECT_EQ(params.paramTable, kDisketteParamTableAt);
      // 0xE0 is 224, the root entry count that the boot sector carries at offset 0x11.
      EXPECT_EQ(info.rootEntries, 0xE0);
    }
  }
}

}  // namespace
}  // namespace zb::bios
