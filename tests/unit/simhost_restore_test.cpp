// A document travels between processes as its snapshot: restoring one gives
// the same document (records, staff lists, entries, fonts), and bytes that
// are no complete snapshot are refused.
#include <gtest/gtest.h>

#include "demo_document.h"
#include "document_job.h"
#include "simhost.h"

namespace {

using simhost::Host;

// The snapshot is taken after a font is set, so the font must travel as well. Re-snapshotting the
// copy must give the same bytes, and staff slots, measure count and entry lookup come back with
// it.
TEST(SimDocumentRestore, GivesTheSameDocumentBack) {
    Host().Reset();
    simhost::BuildDemoDocument();
    Host().Document().SetFont(40, "Engraver Text");
    const std::vector<std::uint8_t> snapshot = Host().Document().Snapshot();

    simhost::SimDocument copy;
    ASSERT_TRUE(copy.Restore(snapshot));
    EXPECT_EQ(copy.Snapshot(), snapshot);
    EXPECT_EQ(copy.StaffAtSlot(2, 0), 2);
    EXPECT_EQ(copy.MeasureCount(), 4);
    ASSERT_NE(copy.FontName(40), nullptr);
    // New entries get numbers after the restored ones.
    const std::int32_t highest = copy.AllEntries().back().entries.back().entryNumber;
    EXPECT_GT(copy.NewEntryNumber(), highest);
    EXPECT_NE(copy.CellOfEntry(highest), std::nullopt);
    Host().Reset();
}

// Three inputs are refused: the snapshot cut short by 3 bytes, the snapshot with one extra byte,
// and four 0xFF bytes. After the first refusal the copy has no measures.
TEST(SimDocumentRestore, RefusesBrokenSnapshots) {
    Host().Reset();
    simhost::BuildDemoDocument();
    std::vector<std::uint8_t> snapshot = Host().Document().Snapshot();
    simhost::SimDocument copy;
    std::vector<std::uint8_t> cut(snapshot.begin(), snapshot.end() - 3);
    EXPECT_FALSE(copy.Restore(cut));
    EXPECT_EQ(copy.MeasureCount(), 0);
    snapshot.push_back(0);
    EXPECT_FALSE(copy.Restore(snapshot));
    EXPECT_FALSE(copy.Restore({0xFF, 0xFF, 0xFF, 0xFF}));
    Host().Reset();
}

// endPosition is set to the largest signed 32-bit value to show that it survives encoding.
// Dropping the last byte of an encoded result makes both decoders refuse it.
TEST(DocumentJob, JobsAndResultsSurviveTheirFiles) {
    harness::DocumentJob job;
    job.command = 1;
    job.region.startSlot = 2;
    job.region.endPosition = 0x7FFFFFFF;
    job.layerCount = 3;
    job.document = {1, 2, 3};
    const auto decoded = harness::DecodeJob(harness::EncodeJob(job));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->command, 1u);
    EXPECT_EQ(+decoded->region.startSlot, 2);
    EXPECT_EQ(+decoded->region.endPosition, 0x7FFFFFFF);
    EXPECT_EQ(decoded->layerCount, 3);
    EXPECT_EQ(decoded->document, job.document);

    harness::JobResult result;
    result.answer = 1;
    result.misuse = {"a frame freed twice"};
    result.document = {9, 8};
    std::vector<std::uint8_t> bytes = harness::EncodeResult(result);
    const auto back = harness::DecodeResult(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->misuse, result.misuse);
    EXPECT_EQ(back->document, result.document);
    bytes.pop_back();
    EXPECT_FALSE(harness::DecodeResult(bytes).has_value());
    EXPECT_FALSE(harness::DecodeJob(bytes).has_value());
}

}  // namespace
