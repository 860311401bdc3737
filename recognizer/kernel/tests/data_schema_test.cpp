// The data-file schema: the installer rejects exactly the files the schema's checks reject, a written file
// passes the checks, and the writer refuses writes that do not fit a slot's row.
#include <hwrkernel/data_schema.h>

#include "kernel_fixture.h"

namespace hwrtest {
namespace {

namespace layout = hwr::layout;
namespace slot = hwr::layout::slot;

TEST(DataSchema, TheFixtureFilePassesTheSchemasChecks) {
    const auto& f = fixture_bytes();
    const auto problems = layout::checkDataFile(f.data(), f.size());
    for (const auto& p : problems)
        ADD_FAILURE() << p.what;
}

// Every slot pushed past the end of the file: both builds refuse the file exactly when the schema says a
// build reads the slot, and the schema's check names the slot.
TEST(DataSchema, InstallerAndChecksAgreeOnEverySlot) {
    const auto& fx = fixture_bytes();
    const uint32_t past = static_cast<uint32_t>(fx.size());
    for (int s = 0; s < static_cast<int>(layout::kSlotCount); ++s) {
        std::vector<uint8_t> f = fx;
        set_slot(f, s, past);
        const bool read = layout::readBy(s, layout::kBothBuilds);
        const auto problems = layout::checkDataFile(f.data(), f.size());
        ASSERT_EQ(problems.size(), read ? 1u : 0u) << "slot " << s;
        if (read) {
            EXPECT_EQ(problems[0].slot, s);
            EXPECT_NE(problems[0].what.find("slot " + layout::slotLabel(s)), std::string::npos);
        }
        MappedFile file(f);
        for (const Build* b : {&kPlain, &kEnglish}) {
            Handle k(file.base(), *b);
            EXPECT_EQ(k.setUp() != 0, read) << b->name << " slot " << s;
        }
    }
}

TEST(DataSchema, ValuesMustFitWhole) {
    std::vector<uint8_t> f = fixture_bytes();
    // A 32-bit value whose last two bytes lie past the end; a 16-bit one that just fits.
    const uint32_t tail = static_cast<uint32_t>(f.size() - layout::kTableArea - 2);
    set_slot(f, slot::kSupportedTypes, tail);
    EXPECT_FALSE(layout::slotFits(slot::kSupportedTypes, tail, f.size()));
    EXPECT_TRUE(layout::slotFits(slot::kLangId, tail, f.size()));
    const auto problems = layout::checkDataFile(f.data(), f.size());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].slot, slot::kSupportedTypes);
    MappedFile file(f);
    Handle k(file.base());
    EXPECT_NE(k.setUp(), 0);
}

TEST(DataSchema, ACountedTableShorterThanItsCountIsReported) {
    std::vector<uint8_t> f = fixture_bytes();
    const uint32_t at = layout::kTableArea + slot_of(f, slot::kRecordedStrokeCount);
    const uint32_t huge = 0x10000000;
    std::memcpy(f.data() + at, &huge, 4);
    const auto problems = layout::checkDataFile(f.data(), f.size());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "slot 192 (recorded_stk_count) holds fewer entries than its count");
    // The installer cuts such a table to what the file holds.
    MappedFile file(f);
    Handle k(file.base());
    EXPECT_EQ(k.setUp(), 0);
}

TEST(DataSchema, TheWriterRefusesWritesThatDoNotFitTheRow) {
    struct Case {
        const char* what;
        void (*write)(layout::DirectoryWriter&);
        const char* error;
    };
    const Case cases[] = {
        {"a value into a table slot", [](layout::DirectoryWriter& w) { w.value(slot::kSeqCode, 1); },
         "slot 88 (seqCode) is not a value slot"},
        {"a table into a value slot", [](layout::DirectoryWriter& w) { w.setSlot(slot::kLangId, 0); },
         "slot 162 (langId) is not a table slot"},
        {"32-bit words into a 16-bit table",
         [](layout::DirectoryWriter& w) { w.tableWords(slot::kSeqCode, std::vector<uint32_t>{1}); },
         "slot 88 (seqCode) takes elements of 2 bytes"},
        {"a partial record",
         [](layout::DirectoryWriter& w) {
             w.counted(slot::kRad2MergeCode, 1, std::vector<uint16_t>{1, 2});
         },
         "slot 200 (Rad2MergeCode) holds entries of 6 bytes"},
        {"a count into an uncounted table",
         [](layout::DirectoryWriter& w) { w.counted(slot::kSeqCode, 1, std::vector<uint16_t>{1}); },
         "slot 88 (seqCode) is not a counted table"},
    };
    for (const Case& c : cases) {
        layout::DirectoryWriter w("TEST");
        c.write(w);
        ASSERT_EQ(w.errors().size(), 1u) << c.what;
        EXPECT_EQ(w.errors()[0], c.error) << c.what;
    }
    // Writes that fit: values by their width, and the checksum length set to the whole file.
    layout::DirectoryWriter w("TEST");
    w.value(slot::kChecksumLength, 0);
    w.value(slot::kLangId, 0x1234);
    w.counted(slot::kRad2MergeCode, std::vector<uint16_t>{1, 2, 3});
    const std::vector<uint8_t> bytes = w.finish();
    EXPECT_TRUE(w.errors().empty());
    EXPECT_TRUE(layout::checkDataFile(bytes.data(), bytes.size()).empty());
    EXPECT_EQ(layout::slotValue(bytes.data(), bytes.size(), slot::kChecksumLength), bytes.size());
    EXPECT_EQ(layout::slotValue(bytes.data(), bytes.size(), slot::kLangId), 0x1234u);
}

}  // namespace
}  // namespace hwrtest
