// Field access: conversions by data type, change tracking, clearing and filling.
#include "storage/field_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/storage_fixture.h"

namespace {

using test_support::StorageFixture;

// Checks field access against the files that the fixture opens afresh for each test. Values go in
// through set_field and are then checked in two ways: as raw bytes and flags taken straight from
// the descriptors, and as values read back with get_field. The raw view matters because a
// conversion that was wrong in the same way in both directions would still survive a round trip.
// Messages are recorded, so that failing calls can be checked for their location and text as well
// as their status.
class FieldAccessTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on files that did
  // not open.
  void SetUp() override { ASSERT_EQ(fixture.open(), 0); }
  // The field must exist and have bytes, as neither is checked here. The string is built with an
  // explicit length because stored numbers contain zero bytes.
  std::string stored(int16_t field) {
    const storage::FieldDescriptor d = storage::find_field(2, field, fixture.data);
    return std::string(reinterpret_cast<const char*>(d.data_bytes()), d.length());
  }
  uint8_t flag(int16_t field) { return storage::find_field(2, field, fixture.data).flag(); }

  // Declared before the fixture, so it is constructed first and destroyed last.
  test_support::MessageRecorder messages;
  StorageFixture fixture;
};

TEST_F(FieldAccessTest, NumbersAreStoredBigEndianAndDoublesLittleEndian) {
  const int16_t count = -2;
  const int32_t date = 36526;
  const double hours = 2.5;
  ASSERT_EQ(storage::set_field(2, test_support::kCountField, &count, fixture.data), 0);
  ASSERT_EQ(storage::set_field(2, test_support::kDateField, &date, fixture.data), 0);
  ASSERT_EQ(storage::set_field(2, test_support::kHoursField, &hours, fixture.data), 0);
  // -2 is FFFEh in 16 bits, and 36526 is 8EAEh, widened to four bytes. The double 2.5 has the bit
  // pattern 4004h followed by zeros, so in little-endian order its last two bytes are 04h 40h.
  EXPECT_EQ(stored(test_support::kCountField), std::string("\xFF\xFE", 2));
  EXPECT_EQ(stored(test_support::kDateField), std::string("\x00\x00\x8E\xAE", 4));
  EXPECT_EQ(stored(test_support::kHoursField), std::string("\0\0\0\0\0\0\x04\x40", 8));
  // The results of the reads below are not tested, but a read that failed would leave these zeros
  // and the comparisons would catch it.
  int16_t count_back = 0;
  int32_t date_back = 0;
  double hours_back = 0;
  storage::get_field(2, test_support::kCountField, &count_back, fixture.data);
  storage::get_field(2, test_support::kDateField, &date_back, fixture.data);
  storage::get_field(2, test_support::kHoursField, &hours_back, fixture.data);
  EXPECT_EQ(count_back, -2);
  EXPECT_EQ(date_back, 36526);
  EXPECT_EQ(hours_back, 2.5);
}

TEST_F(FieldAccessTest, AmountsAreScaledByTenThousand) {
  struct Case {
    double value;
    int32_t stored;
    double read_back;
  };
  // The stored column is the value times 10000 after rounding: 0.00005 goes to 0.0001, then 0.01,
  // then 1. 300000 would need 3000000000, which is above INT32_MAX, so the limit is stored and
  // reads back as 214748.3647.
  const Case cases[] = {
      {1234.5678, 12345678, 1234.5678},
      {-0.5, -5000, -0.5},
      {0.00005, 1, 0.0001},  // rounded half up to 4 decimals first
      {12.34564, 123456, 12.3456},
      {300000.0, INT32_MAX, 214748.3647},  // beyond 32 bits: the nearest value held
  };
  for (const Case& c : cases) {
    ASSERT_EQ(storage::set_field(2, test_support::kAmountField, &c.value, fixture.data), 0);
    const std::string bytes = stored(test_support::kAmountField);
    // The number is put together by hand, so the check does not depend on the big-endian helpers
    // under test. Going through uint8_t keeps a byte such as FFh from being sign-extended where
    // char is signed; -5000 has the bytes FF FF EC 78.
    const int32_t raw = static_cast<int32_t>(
        (uint32_t{static_cast<uint8_t>(bytes[0])} << 24) | (uint32_t{static_cast<uint8_t>(bytes[1])} << 16) |
        (uint32_t{static_cast<uint8_t>(bytes[2])} << 8) | uint32_t{static_cast<uint8_t>(bytes[3])});
    EXPECT_EQ(raw, c.stored) << c.value;
    double back = 0;
    storage::get_field(2, test_support::kAmountField, &back, fixture.data);
    // Reading multiplies by 0.01 twice, so the comparison allows the few units in the last place
    // that EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(back, c.read_back) << c.value;
  }
}

TEST_F(FieldAccessTest, TextIsBlankPaddedAndReadWithATerminator) {
  ASSERT_EQ(storage::set_field(2, test_support::kNameField, "BAKER", fixture.data), 0);
  EXPECT_EQ(stored(test_support::kNameField), "BAKER" + std::string(15, ' '));
  // 20 characters of the field and the terminator that get_field adds.
  char name[21];
  ASSERT_EQ(storage::get_field(2, test_support::kNameField, name, fixture.data), 0);
  EXPECT_STREQ(name, ("BAKER" + std::string(15, ' ')).c_str());
}

TEST_F(FieldAccessTest, ChangeFlagsFollowTheStoredValue) {
  storage::set_field(2, test_support::kNameField, "ADAMS", fixture.data);
  storage::set_field(2, test_support::kNumberField, "000001", fixture.data);
  // Makes "ADAMS" the saved value, the baseline for the next steps: "BAKER" differs from it and
  // gives 'Y', and "ADAMS" again gives 'N'.
  storage::reset_change_tracking(2, fixture.data);
  EXPECT_EQ(flag(test_support::kNameField), 'N');
  storage::set_field(2, test_support::kNameField, "BAKER", fixture.data);
  EXPECT_EQ(flag(test_support::kNameField), 'Y');
  storage::set_field(2, test_support::kNameField, "ADAMS", fixture.data);
  EXPECT_EQ(flag(test_support::kNameField), 'N');
  // A primary key field keeps its flag whatever it is set to.
  storage::set_field(2, test_support::kNumberField, "000002", fixture.data);
  EXPECT_EQ(flag(test_support::kNumberField), 'P');
  // The reset takes the current value as the saved one.
  storage::set_field(2, test_support::kNameField, "CLARK", fixture.data);
  storage::reset_change_tracking(2, fixture.data);
  EXPECT_EQ(flag(test_support::kNameField), 'N');
  // Shows that the reset copied the value and did not merely set the flag: with "ADAMS" still
  // saved, storing "CLARK" would turn the flag to 'Y'.
  storage::set_field(2, test_support::kNameField, "CLARK", fixture.data);
  EXPECT_EQ(flag(test_support::kNameField), 'N');
}

TEST_F(FieldAccessTest, MissingFieldsAndTypesAreReported) {
  // Can stay uninitialized, because each call here fails before it reads or writes the caller's
  // memory.
  char buffer[32];
  EXPECT_EQ(storage::get_field(2, 99, buffer, fixture.data), storage::kNotInDictionary);
  EXPECT_EQ(storage::set_field(3, 1, buffer, fixture.data), storage::kNotInDictionary);
  EXPECT_EQ(storage::clear_record(9, fixture.data), storage::kTypeNotInDictionary);
  // An index file's descriptors have no bytes to read.
  EXPECT_EQ(storage::get_field(1, test_support::kNameField, buffer, fixture.secondary),
            storage::kNotInDictionary);
  // One message for each of the four failing calls, in call order. The assertion is fatal because
  // the lines below index into the list.
  ASSERT_EQ(messages.shown().size(), 4u);
  EXPECT_EQ(messages.shown()[0].location, storage::kGetFieldLocation.number);
  EXPECT_EQ(messages.shown()[0].text, "ZPAY0102.DAT");
  EXPECT_EQ(messages.shown()[1].location, storage::kSetFieldLocation.number);
  EXPECT_EQ(messages.shown()[2].location, storage::kClearRecordLocation.number);
  EXPECT_EQ(messages.shown()[2].status, storage::kTypeNotInDictionary);
}

TEST_F(FieldAccessTest, ClearAndFillRecord) {
  storage::fill_record(fixture.data);
  const uint8_t* start = storage::find_field(2, 0, fixture.data).data_bytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), 64), std::string(64, '\xFF'));
  // Takes the FFh bytes as the saved value, so that "BAKER" is certain to differ and the flag is
  // 'Y' before the clearing has to turn it back.
  storage::reset_change_tracking(2, fixture.data);
  storage::set_field(2, test_support::kNameField, "BAKER", fixture.data);
  ASSERT_EQ(flag(test_support::kNameField), 'Y');
  ASSERT_EQ(storage::clear_record(2, fixture.data), 0);
  EXPECT_EQ(stored(test_support::kNameField), std::string(20, ' '));
  EXPECT_EQ(stored(test_support::kCountField), std::string(2, '\0'));
  EXPECT_EQ(stored(test_support::kAmountField), std::string(4, '\0'));
  EXPECT_EQ(flag(test_support::kNameField), 'N');
}

// Field look-ups are remembered per handle: a handle that a program left and another
// file took finds that file's fields, not the ones it found before (the new file's
// descriptors lie where the old ones lay, in the arena that the leaving reset), and a
// file opened again read only tracks no field.
TEST_F(FieldAccessTest, LookUpsFollowTheFileThatHoldsTheHandle) {
  const int16_t handle = fixture.data;
  // Puts this look-up into the handle's cache; without it there would be no remembered answer that
  // could wrongly survive the change of file.
  ASSERT_TRUE(storage::find_field(2, test_support::kAmountField, handle));
  ASSERT_EQ(flag(test_support::kNameField), 'N');
  test_support::reset_storage_state();
  int16_t index = -1;
  storage::FileListEntry list[] = {{test_support::kPrimaryIndex, 0, 0, &index}, {0, 0, 0, nullptr}};
  ASSERT_EQ(storage::open_files("ZPAY", "01", list), 0);
  // The test proves something only if the index took the very handle that the data file had.
  ASSERT_EQ(index, handle);
  // The index has no record type 2, so a match here could only come from the earlier file's cached
  // look-up.
  EXPECT_FALSE(storage::find_field(2, test_support::kAmountField, handle));
  // The index's one key segment names the number field.
  const storage::FieldDescriptor segment = storage::find_field(1, 0, handle);
  ASSERT_TRUE(segment);
  EXPECT_EQ(segment.field_number(), test_support::kNumberField);

  test_support::reset_storage_state();
  ASSERT_EQ(fixture.open(/*access=*/1), 0);
  ASSERT_EQ(fixture.data, handle);
  // 'X' is neither of the two tracking flags, so set_field leaves it as it is even when a new
  // value is stored.
  EXPECT_EQ(flag(test_support::kNameField), 'X');
  storage::set_field(2, test_support::kNameField, "BAKER", handle);
  EXPECT_EQ(flag(test_support::kNameField), 'X');
}

}  // namespace
