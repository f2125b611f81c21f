// The disk BIOS operations over the scripted fake: registers, the attempt
// loop with its resets, and the 1Eh vector swap.
#include "platform/bios/disk_bios.h"

#include <gtest/gtest.h>

#include <vector>

#include "bios_fixture.h"
#include "common/fake_disk.h"

namespace zb::bios {
namespace {

// The members depend on their declaration order: dos is built from dir, and bios from fake and
// *dos, so each must stand below what it uses.
class DiskBiosTest : public ::testing::Test {
 protected:
  test::TempTree dir;
  std::unique_ptr<dos::Dos> dos = test::MakeDos(dir);
  FakeDisk fake;
  DiskBios bios{fake, *dos};
};

TEST_F(DiskBiosTest, FormatTrackLoadsRegistersAndSectorIdTable) {
  EXPECT_EQ(bios.FormatTrack(0, 1, 42, 18), kStatusOk);
  ASSERT_EQ(fake.Calls().size(), 1u);
  const FakeDisk::Record& c = fake.Calls()[0];
  EXPECT_EQ(c.regs.AH(), kFnFormatTrack);
  EXPECT_EQ(c.regs.AL(), 18);
  EXPECT_EQ(c.regs.CH(), 42);
  EXPECT_EQ(c.regs.DH(), 1);
  EXPECT_EQ(c.regs.DL(), 0);
  std::vector<uint8_t> ids;
  // Each sector has a four-byte entry: track, head, sector number counted from 1, and size code 2
  // for 512 bytes (128 << 2). 18 entries make 72 bytes.
  for (uint8_t r = 1; r <= 18; ++r) ids.insert(ids.end(), {42, 1, r, 2});
  EXPECT_EQ(c.data, ids);
}

TEST_F(DiskBiosTest, WriteSectorsPassesTheWholeBufferInOneCallPerAttempt) {
  std::vector<uint8_t> buffer(18 * 512);
  // Since 7 is odd, the bytes run through all 256 values before repeating, so a buffer that
  // arrives zeroed or shifted by a few bytes fails the comparison below.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7);
  fake.FailNext(kFnWriteSectors, 2, kStatusTimeout);

  EXPECT_EQ(bios.WriteSectors(0, 0, 0, 1, 18, buffer), kStatusOk);
  // Two scripted timeouts give write, reset, write, reset, write; no reset follows the attempt
  // that succeeds.
  EXPECT_EQ(fake.Functions(), (std::vector<uint8_t>{3, 0, 3, 0, 3}));
  for (const FakeDisk::Record& c : fake.Calls()) {
    // Resets stand in the same log and carry none of the write's registers, so they are skipped;
    // every retry must repeat the full request.
    if (c.regs.AH() != kFnWriteSectors) continue;
    EXPECT_EQ(c.regs.AL(), 18);
    EXPECT_EQ(c.regs.CL(), 1);
    EXPECT_EQ(c.regs.CH(), 0);
    EXPECT_EQ(c.regs.DH(), 0);
    EXPECT_EQ(c.data, buffer);
  }
}

// The attempt loop: up to 60 attempts, a reset of drive A: after every
// failed one, the AH of the last attempt.
struct LoopCase {
  const char* name;
  uint8_t function;
  // How many calls of `function` in a row are scripted to fail; with writeProtected set the count
  // can be 0 and the attempts fail all the same.
  int failures;
  uint8_t failStatus;
  bool writeProtected;
  // Resets equal attempts when all of them fail, and are one fewer when the last one succeeds: 4
  // failures give 5 attempts and 4 resets.
  int attempts, resets;
  uint8_t result;
};

class AttemptLoopTest : public DiskBiosTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(AttemptLoopTest, AttemptsResetsAndStatus) {
  const LoopCase& c = GetParam();
  fake.FailNext(c.function, c.failures, c.failStatus);
  fake.SetWriteProtected(c.writeProtected);
  std::vector<uint8_t> buffer(512);
  // Only these two operations are told apart: any function other than kFnFormatTrack runs as a
  // write of one sector.
  uint8_t status = c.function == kFnFormatTrack ? bios.FormatTrack(0, 0, 0, 18)
                                                : bios.WriteSectors(0, 1, 0, 5, 1, buffer);
  EXPECT_EQ(status, c.result);
  EXPECT_EQ(fake.Count(c.function), c.attempts);
  EXPECT_EQ(fake.Count(kFnReset), c.resets);
  // Every reset follows a failed attempt and addresses drive A:.
  const auto& calls = fake.Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].regs.AH() != kFnReset) continue;
    EXPECT_EQ(calls[i].regs.DL(), 0);
    // Must stop the test, not just record a failure, because calls[i - 1] would run out of range
    // at i = 0.
    ASSERT_GT(i, 0u);
    EXPECT_EQ(calls[i - 1].regs.AH(), c.function);
  }
}

// The cases sit on both sides of the limit: 59 failures still succeed on attempt 60, while 60
// failures return the error. With 100 scripted, the loop must still end at 60.
INSTANTIATE_TEST_SUITE_P(
    Loop, AttemptLoopTest,
    ::testing::Values(
        LoopCase{"FirstTry", kFnFormatTrack, 0, 0, false, 1, 0, 0},
        LoopCase{"FifthAttempt", kFnFormatTrack, 4, kStatusTimeout, false, 5, 4, 0},
        LoopCase{"LastAttempt", kFnFormatTrack, 59, kStatusSectorNotFound, false, 60, 59, 0},
        LoopCase{"WriteProtected", kFnFormatTrack, 0, 0, true, 60, 60, kStatusWriteProtected},
        LoopCase{"SixtyFailures", kFnFormatTrack, 60, 0x10, false, 60, 60, 0x10},
        LoopCase{"WriteFifthAttempt", kFnWriteSectors, 4, kStatusTimeout, false, 5, 4, 0},
        LoopCase{"WriteNeverGivesUpEarly", kFnWriteSectors, 100, kStatusControllerFailure, false,
                 60, 60, kStatusControllerFailure}),
    [](const auto& p) { return std::string(p.param.name); });

struct DriveTypeCase {
  bool noDrive;
  uint8_t type;
  uint8_t expected;
};

// The last case has a type of 4 set as well as no drive, so a result of 0 shows that the reported
// type is dropped on carry.
TEST_F(DiskBiosTest, GetDriveTypeIsBlOrZeroOnCarry) {
  for (const DriveTypeCase& c : {DriveTypeCase{false, 4, 4}, DriveTypeCase{false, 3, 3},
                                 DriveTypeCase{true, 4, 0}}) {
    // A new fake for each case keeps the call count at one; dos is shared from the fixture.
    FakeDisk f;
    f.SetNoDrive(c.noDrive);
    f.SetDriveType(c.type);
    DiskBios b(f, *dos);
    EXPECT_EQ(b.GetDriveType(0), c.expected) << "noDrive " << c.noDrive;
    ASSERT_EQ(f.Calls().size(), 1u);
    EXPECT_EQ(f.Calls()[0].regs.AH(), kFnGetDriveParams);
    EXPECT_EQ(f.Calls()[0].regs.DL(), 0);
  }
}

TEST_F(DiskBiosTest, SetMediaTypeIsOneCallWhateverTheResult) {
  // Five failures are scripted but one call is expected, which shows that this operation runs
  // outside the attempt loop: no retry and no reset.
  fake.FailNext(kFnSetMediaType, 5, kStatusMediaTypeNotFound);
  bios.SetMediaType(0, kDriveParams1440);
  ASSERT_EQ(fake.Calls().size(), 1u);
  const Regs& r = fake.Calls()[0].regs;
  EXPECT_EQ(r.AH(), kFnSetMediaType);
  // CH holds the highest track number, counted from 0, so 80 tracks give 79.
  EXPECT_EQ(r.CH(), 79);
  EXPECT_EQ(r.CL(), 18);
  EXPECT_EQ(r.DL(), 0);
}

TEST_F(DiskBiosTest, ParamTableVectorIsInstalledAndRestored) {
  const uint32_t before = 0xF000EFC7;
  // Sets a known starting value, so that the restore is checked against an address the test chose.
  // This call is itself the first entry in the log compared below.
  dos->SetVector(kParamTableVector, before);

  bios.InstallParamTable(kDriveParams1440);
  EXPECT_EQ(dos->GetVector(kParamTableVector), kDisketteParamTableAt.Vector());
  bios.RestoreParamTable();
  EXPECT_EQ(dos->GetVector(kParamTableVector), before);

  using Entry = std::pair<uint8_t, uint32_t>;
  EXPECT_EQ(dos->VectorLog(),
            (std::vector<Entry>{{0x1E, before}, {0x1E, kDisketteParamTableAt.Vector()}, {0x1E, before}}));
}

TEST_F(DiskBiosTest, RestoreWithoutInstallLeavesTheVectorAlone) {
  const size_t logged = dos->VectorLog().size();
  bios.RestoreParamTable();
  // Compares the log's length and not the vector, because writing the same value back would leave
  // the vector equal but still be a write.
  EXPECT_EQ(dos->VectorLog().size(), logged);
}

}  // namespace
}  // namespace zb::bios
