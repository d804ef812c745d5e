#include <gtest/gtest.h>

#include <limits>

#include "records/record_file.h"
#include "records_test_support.h"

TEST(RecordEncoding, WritesLittleEndianFieldsWithoutPadding) {
  RecordWriter w;
  w.WriteInt(0x01020304);
  w.WriteInt(-2);
  w.WriteReal(3.0f);
  w.WriteFlag(true);
  w.WriteFlag(false);
  w.WriteDate({1987, 2, 28});
  const Bytes expected = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x40, 0x40,
                          0x01, 0x00, 0xC3, 0x07, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x1C, 0x00,
                          0x00, 0x00};
  EXPECT_EQ(w.Bytes(), expected);

  RecordReader r(w.Bytes());
  std::int32_t a = 0, b = 0;
  float real = 0;
  bool yes = false, no = true;
  engine::Date date;
  EXPECT_TRUE(r.ReadInt(a) && r.ReadInt(b) && r.ReadReal(real) && r.ReadFlag(yes) && r.ReadFlag(no) &&
              r.ReadDate(date));
  EXPECT_EQ(a, 0x01020304);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(real, 3.0f);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_EQ(date, (engine::Date{1987, 2, 28}));
  EXPECT_EQ(r.Position(), expected.size());
  EXPECT_FALSE(r.Failed());
}

TEST(RecordEncoding, AnyNonZeroFlagByteReadsTrue) {
  for (std::uint8_t byte : {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF}) {
    const Bytes bytes{byte};
    RecordReader r(bytes);
    bool flag = byte == 0;
    ASSERT_TRUE(r.ReadFlag(flag));
    EXPECT_EQ(flag, byte != 0) << int(byte);
  }
}

TEST(RecordEncoding, ExtremeIntegersRoundTrip) {
  for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), -1, 0, 300, std::numeric_limits<std::int32_t>::max()}) {
    RecordWriter w;
    w.WriteInt(v);
    RecordReader r(w.Bytes());
    std::int32_t back = 0;
    ASSERT_TRUE(r.ReadInt(back));
    EXPECT_EQ(back, v);
  }
}

// A read past the end fails, leaves its target alone, and every later read fails too.
TEST(RecordEncoding, ReadPastTheEndFailsAndStaysFailed) {
  struct Case {
    const char* Name;
    std::size_t Size;
  };
  for (const Case c : {Case{"empty", 0}, Case{"one byte", 1}, Case{"three bytes", 3}}) {
    const Bytes bytes(c.Size, 0x11);
    RecordReader r(bytes);
    std::int32_t value = 42;
    EXPECT_FALSE(r.ReadInt(value)) << c.Name;
    EXPECT_EQ(value, 42) << c.Name;
    EXPECT_TRUE(r.Failed()) << c.Name;
  }

  Bytes bytes;
  PutInts(bytes, {2024, 3});  // a date cut after its month
  bytes.push_back(0x01);
  RecordReader r(bytes);
  engine::Date date = DefaultRecordDate;
  EXPECT_FALSE(r.ReadDate(date));
  EXPECT_EQ(date, DefaultRecordDate);
  bool flag = false;
  EXPECT_FALSE(r.ReadFlag(flag)) << "a failed reader reads nothing more";
  EXPECT_FALSE(flag);
}

TEST(RecordEncoding, DatesThatAreNoCalendarDayFail) {
  struct Case {
    engine::Date Stored;
    bool Valid;
  };
  const Case cases[] = {
      {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{1, 1, 1}, true},      {{9999, 12, 31}, true},
      {{0, 0, 0}, false},     {{2024, 0, 1}, false},  {{2024, 13, 1}, false}, {{2024, 4, 31}, false},
      {{2024, 1, 0}, false},  {{0, 1, 1}, false},     {{10000, 1, 1}, false}, {{-2024, 3, 1}, false},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    PutInts(bytes, {c.Stored.Year, c.Stored.Month, c.Stored.Day, 7});
    RecordReader r(bytes);
    engine::Date date = DefaultRecordDate;
    std::int32_t after = 0;
    EXPECT_EQ(r.ReadDate(date), c.Valid) << c.Stored.ToString();
    EXPECT_EQ(date, c.Valid ? c.Stored : DefaultRecordDate) << c.Stored.ToString();
    EXPECT_EQ(r.ReadInt(after), c.Valid) << "reading stops at an invalid date";
  }
}

class RecordFileTest : public RecordsTest {};

TEST_F(RecordFileTest, ReadsOnlyAsFarAsTheRecordReaches) {
  const auto path = folder / "big.bin";
  Bytes big(1 << 20, 0xAB);
  WriteBytes(path, big);
  const RecordFile file = ReadRecordFile(path, 40);
  EXPECT_EQ(file.State, RecordFile::Status::Read);
  EXPECT_EQ(file.Bytes, Bytes(40, 0xAB));

  const RecordFile shortFile = ReadRecordFile(path, 2u << 20);
  EXPECT_EQ(shortFile.Bytes.size(), big.size());
}

TEST_F(RecordFileTest, TellsAbsentFromUnreadable) {
  EXPECT_EQ(ReadRecordFile(folder / "none.bin", 8).State, RecordFile::Status::Absent);
  std::filesystem::create_directory(folder / "dir.bin");
  EXPECT_EQ(ReadRecordFile(folder / "dir.bin", 8).State, RecordFile::Status::Unreadable);
  WriteBytes(folder / "plain", {1, 2});
  EXPECT_EQ(ReadRecordFile(folder / "plain" / "x.bin", 8).State, RecordFile::Status::Absent)
      << "a folder that cannot exist holds no file";
}
