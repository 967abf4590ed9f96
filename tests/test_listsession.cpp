#include "session/listsession.h"

#include "engine/checksumlines.h"
#include "engine_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

ChecksumBatch Batch(std::vector<ChecksumEntry> entries, std::size_t notUnderstood = 0)
{
    ChecksumBatch batch;
    batch.entries = std::move(entries);
    batch.notUnderstood = notUnderstood;
    return batch;
}

ChecksumReadEnd Complete()
{
    ChecksumReadEnd end;
    end.complete = true;
    return end;
}

std::vector<std::string> NamesOf(const FileList& files)
{
    std::vector<std::string> names;
    for (std::size_t index = 0; index < files.Count(); ++index)
        names.emplace_back(files.Name(index));
    return names;
}

std::vector<std::string> Names(const ListSession& session)
{
    std::vector<std::string> names;
    for (std::size_t row = 0; row < session.RowCount(); ++row)
        names.emplace_back(session.Name(row));
    return names;
}

TEST(ListSession, FilesAreListedWaitingUnderTheirNames)
{
    ListSession session;
    const RowSpan added = session.AddFiles({{"/home/u/a.txt", "a.txt"}, {"/home/u/Urlaub/2024/b.jpg", "2024/b.jpg"},
                                            {"C:\\x\\y.txt", "x/y.txt"}}); // a name spelled otherwise than its path
    EXPECT_EQ(added, (RowSpan{0, 3}));
    ASSERT_EQ(session.RowCount(), 3u);
    EXPECT_EQ(Names(session), (std::vector<std::string>{"a.txt", "2024/b.jpg", "x/y.txt"}));
    EXPECT_EQ(session.Path(2), "C:\\x\\y.txt");
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(session.State(row), RowState::Waiting);
        EXPECT_EQ(session.RowAlgorithm(row), MD5AlgorithmId);
        EXPECT_FALSE(session.HasDigest(row));
        EXPECT_EQ(session.VerdictOf(row), Verdict::None);
    }
    EXPECT_EQ(session.Mode(), ListMode::Digests);
    EXPECT_FALSE(session.ShowsResults());
}

TEST(ListSession, OneJobDigestsTheRowsAndResultsLandByIndexInAnyOrder)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}});
    EXPECT_TRUE(session.PlanDigests().Empty()); // nothing was shown yet
    EXPECT_TRUE(session.Digesting());
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->algorithm, MD5AlgorithmId);
    EXPECT_EQ(NamesOf(*job->files), (std::vector<std::string>{"/d/a", "/d/b", "/d/c"}));

    const FileResult results[] = {Result(2, FileOutcome::Digested, 16, 0xC2), Result(0, FileOutcome::Missing, 0, 0),
                                  Result(7, FileOutcome::Digested, 16, 0x77)}; // of no row: passed over
    EXPECT_EQ(session.ApplyResults(results), (RowSpan{0, 3}));
    EXPECT_EQ(session.State(0), RowState::Done);
    EXPECT_EQ(session.Note(0), RowNote::Missing);
    EXPECT_FALSE(session.HasDigest(0));
    EXPECT_EQ(session.State(1), RowState::Waiting);
    ASSERT_EQ(session.Digest(2).size(), 16u);
    EXPECT_EQ(session.Digest(2)[15], 0xC2);

    EXPECT_FALSE(session.NextJob());
    EXPECT_FALSE(session.Digesting());
    // A late result of the finished job changes nothing.
    const FileResult late[] = {Result(1, FileOutcome::Digested, 16, 0x11)};
    EXPECT_TRUE(session.ApplyResults(late).Empty());
    EXPECT_EQ(session.State(1), RowState::Waiting);
}

TEST(ListSession, AnEmptyListPlansNoJob)
{
    ListSession session;
    session.PlanDigests();
    EXPECT_FALSE(session.NextJob());
    EXPECT_FALSE(session.Digesting());
}

TEST(ListSession, StopMarksTheWaitingRowsAndTakesNoLaterResult)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}});
    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    const FileResult first[] = {Result(0, FileOutcome::Digested, 16, 1)};
    session.ApplyResults(first);
    EXPECT_EQ(session.Stop(), (RowSpan{1, 2}));
    EXPECT_FALSE(session.Digesting());
    EXPECT_EQ(session.State(0), RowState::Done);
    EXPECT_EQ(session.State(1), RowState::Stopped);
    EXPECT_EQ(session.State(2), RowState::Stopped);
    const FileResult late[] = {Result(1, FileOutcome::Digested, 16, 1)};
    EXPECT_TRUE(session.ApplyResults(late).Empty());
    EXPECT_EQ(session.Summary().stopped, 2u);
    EXPECT_FALSE(session.NextJob());
}

TEST(ListSession, DigestingAgainStartsEveryRowOverAndSaysWhichShowedAResult)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}, {"/d/e", "e"}});
    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    const FileResult results[] = {Result(1, FileOutcome::Digested, 16, 1), Result(2, FileOutcome::Unreadable, 0, 0)};
    session.ApplyResults(results);
    session.Stop(); // rows 0 and 3 stopped

    EXPECT_EQ(session.PlanDigests(), (RowSpan{0, 4}));
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(session.State(row), RowState::Waiting);
        EXPECT_FALSE(session.HasDigest(row));
    }
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->files->Count(), 4u);
}

TEST(ListSession, AChecksumFileIsListedRelativeToItsFolderAndDigestedOneAlgorithmAfterTheOther)
{
    ListSession session;
    session.StartCheck("/srv/spiegel/SUMS");
    EXPECT_EQ(session.Mode(), ListMode::Checked);
    session.AddChecksumEntries(Batch({Entry("a.iso", SHA256AlgorithmId, 1), Entry("/abs/b.iso", MD5AlgorithmId, 2)}));
    session.AddChecksumEntries(Batch({Entry("unter/c.iso", SHA256AlgorithmId, 3)}, 4));
    EXPECT_EQ(session.EndChecksumRead(Complete()), CheckListing::Ready);
    EXPECT_EQ(session.NotUnderstood(), 4u);
    EXPECT_EQ(session.Path(0), "/srv/spiegel/a.iso");
    EXPECT_EQ(session.Path(1), "/abs/b.iso");
    EXPECT_EQ(session.Path(2), "/srv/spiegel/unter/c.iso");
    EXPECT_EQ(Names(session), (std::vector<std::string>{"a.iso", "/abs/b.iso", "unter/c.iso"}));
    // Lines of two algorithms: the chosen one stays.
    EXPECT_EQ(session.Algorithm(), MD5AlgorithmId);

    session.PlanDigests();
    std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->algorithm, SHA256AlgorithmId);
    EXPECT_EQ(NamesOf(*job->files), (std::vector<std::string>{"/srv/spiegel/a.iso", "/srv/spiegel/unter/c.iso"}));
    const FileResult sha[] = {Result(1, FileOutcome::Digested, 32, 3), Result(0, FileOutcome::Digested, 32, 9)};
    EXPECT_EQ(session.ApplyResults(sha), (RowSpan{0, 3}));

    job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->algorithm, MD5AlgorithmId);
    EXPECT_EQ(NamesOf(*job->files), (std::vector<std::string>{"/abs/b.iso"}));
    // Index 1 of the SHA-256 job, come late, would land on the wrong row.
    const FileResult md5[] = {Result(0, FileOutcome::Digested, 16, 2), Result(1, FileOutcome::Digested, 32, 7)};
    EXPECT_EQ(session.ApplyResults(md5), (RowSpan{1, 1}));
    EXPECT_FALSE(session.NextJob());

    EXPECT_EQ(session.VerdictOf(0), Verdict::Mismatch);
    EXPECT_EQ(session.VerdictOf(1), Verdict::Match);
    EXPECT_EQ(session.VerdictOf(2), Verdict::Match);
    const ListSummary summary = session.Summary();
    EXPECT_EQ(summary.rows, 3u);
    EXPECT_EQ(summary.matched, 2u);
    EXPECT_EQ(summary.mismatched, 1u);
    EXPECT_EQ(summary.notUnderstood, 4u);
}

TEST(ListSession, LinesOfOneAlgorithmMakeItTheChosenOne)
{
    ListSession session;
    session.StartCheck("SHA256SUMS", 2);
    session.AddChecksumEntries(Batch({Entry("a", SHA256AlgorithmId, 1), Entry("b", SHA256AlgorithmId, 2)}));
    EXPECT_EQ(session.EndChecksumRead(Complete()), CheckListing::Ready);
    EXPECT_EQ(session.Algorithm(), SHA256AlgorithmId);
    EXPECT_EQ(session.Path(0), "a"); // a checksum file named without a folder
    EXPECT_EQ(session.Summary().itemsLeftOut, 2u);
}

TEST(ListSession, AChecksumFileReadOnlyInPartLeavesNoRows)
{
    ListSession session;
    session.StartCheck("/d/SUMS");
    session.AddChecksumEntries(Batch({Entry("a", MD5AlgorithmId, 1)}));
    ChecksumReadEnd end;
    end.open = OpenResult::Opened;
    end.complete = false;
    EXPECT_EQ(session.EndChecksumRead(end), CheckListing::Unreadable);
    EXPECT_EQ(session.RowCount(), 0u);
    EXPECT_EQ(session.Mode(), ListMode::Digests);
}

TEST(ListSession, AChecksumFileWithoutEntriesSaysHowManyLinesWereNotUnderstood)
{
    ListSession session;
    session.StartCheck("/d/SUMS");
    session.AddChecksumEntries(Batch({}, 3));
    EXPECT_EQ(session.EndChecksumRead(Complete()), CheckListing::NoEntries);
    EXPECT_EQ(session.NotUnderstood(), 3u);
}

TEST(ListSession, EachOutcomeOfACheckedRowHasItsVerdictAndNote)
{
    struct Case {
        FileOutcome outcome;
        std::size_t length;
        std::uint8_t fill; // the expected digest's bytes are 5
        Verdict verdict;
        RowNote note;
    };
    const Case cases[] = {
        {FileOutcome::Digested, 16, 5, Verdict::Match, RowNote::None},
        {FileOutcome::Digested, 16, 6, Verdict::Mismatch, RowNote::None},
        // Digested while it changed: the digest is compared all the same, the note says it.
        {FileOutcome::Changed, 16, 5, Verdict::Match, RowNote::Changed},
        {FileOutcome::Changed, 16, 4, Verdict::Mismatch, RowNote::Changed},
        {FileOutcome::Missing, 0, 0, Verdict::Missing, RowNote::Missing},
        {FileOutcome::NotAFile, 0, 0, Verdict::Unreadable, RowNote::NotAFile},
        {FileOutcome::Unreadable, 0, 0, Verdict::Unreadable, RowNote::Unreadable},
    };
    ListSession session;
    session.StartCheck("/d/SUMS");
    std::vector<ChecksumEntry> entries;
    for (std::size_t i = 0; i < std::size(cases) + 2; ++i)
        entries.push_back(Entry(std::string(1, 'f').append(std::to_string(i)), MD5AlgorithmId, 5));
    session.AddChecksumEntries(Batch(entries));
    ASSERT_EQ(session.EndChecksumRead(Complete()), CheckListing::Ready);
    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    std::vector<FileResult> results;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        results.push_back(Result(i, cases[i].outcome, cases[i].length, cases[i].fill));
    session.ApplyResults(results);
    session.Stop(); // the second to last row stopped, and the last too

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(session.VerdictOf(i), cases[i].verdict) << i;
        EXPECT_EQ(session.Note(i), cases[i].note) << i;
    }
    EXPECT_EQ(session.VerdictOf(std::size(cases)), Verdict::Stopped);
    const ListSummary summary = session.Summary();
    EXPECT_EQ(summary, (ListSummary{9, 2, 2, 1, 2, 2, 0, 0}));
}

TEST(ListSession, NoVerdictBeforeARowIsDoneNorForPlainDigests)
{
    ListSession session;
    session.StartCheck("/d/SUMS");
    session.AddChecksumEntries(Batch({Entry("a", MD5AlgorithmId, 5)}));
    session.EndChecksumRead(Complete());
    session.PlanDigests();
    EXPECT_EQ(session.VerdictOf(0), Verdict::None);

    ListSession plain;
    plain.AddFiles({{"/d/a", "a"}});
    plain.PlanDigests();
    ASSERT_TRUE(plain.NextJob());
    const FileResult results[] = {Result(0, FileOutcome::Missing, 0, 0)};
    plain.ApplyResults(results);
    EXPECT_EQ(plain.VerdictOf(0), Verdict::None);
    EXPECT_EQ(plain.Note(0), RowNote::Missing);
}

// Rows 0 and 2 digested with MD5: 0 has bytes 0xAB, 2 has 0xCD.
ListSession DigestedThree()
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}});
    session.PlanDigests();
    session.NextJob();
    const FileResult results[] = {Result(0, FileOutcome::Digested, 16, 0xAB), Result(1, FileOutcome::Missing, 0, 0),
                                  Result(2, FileOutcome::Digested, 16, 0xCD)};
    session.ApplyResults(results);
    session.NextJob();
    return session;
}

TEST(ListSession, APastedDigestOfTheChosenAlgorithmIsComparedAtOnce)
{
    ListSession session = DigestedThree();
    const PasteOutcome outcome = session.ComparePasted("MD5: " + std::string(32, 'c'));
    // "cc…c" is no digest of any row: nothing found among them, but a digest it is.
    EXPECT_TRUE(outcome.found);
    EXPECT_FALSE(outcome.switched);
    EXPECT_FALSE(outcome.digestsNeeded);
    EXPECT_EQ(session.Mode(), ListMode::Pasted);
    EXPECT_EQ(session.Summary().matched, 0u);

    std::string cdcd;
    for (int i = 0; i < 16; ++i)
        cdcd += "CD";
    ASSERT_TRUE(session.ComparePasted(cdcd).found);
    EXPECT_EQ(session.VerdictOf(0), Verdict::None);
    EXPECT_EQ(session.VerdictOf(1), Verdict::None); // no digest: no verdict, never "FALSCH"
    EXPECT_EQ(session.VerdictOf(2), Verdict::Match);
    EXPECT_EQ(session.Summary().matched, 1u);
}

TEST(ListSession, APastedDigestOfAnotherLengthSwitchesTheAlgorithmAndNeedsNewDigests)
{
    ListSession session = DigestedThree();
    const PasteOutcome outcome = session.ComparePasted(std::string(64, 'a'));
    EXPECT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.switched);
    EXPECT_TRUE(outcome.digestsNeeded);
    EXPECT_TRUE(session.PasteSwitched());
    EXPECT_EQ(session.Algorithm(), SHA256AlgorithmId);
    session.PlanDigests();
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->algorithm, SHA256AlgorithmId);
    const FileResult results[] = {Result(1, FileOutcome::Digested, 32, 0xAA)};
    session.ApplyResults(results);
    EXPECT_EQ(session.VerdictOf(1), Verdict::Match);
}

TEST(ListSession, ATextWithoutADigestChangesNothing)
{
    ListSession session = DigestedThree();
    EXPECT_FALSE(session.ComparePasted("kein Hashwert hier").found);
    EXPECT_EQ(session.Mode(), ListMode::Digests);
    EXPECT_EQ(session.Algorithm(), MD5AlgorithmId);

    ListSession empty;
    EXPECT_FALSE(empty.ComparePasted(std::string(32, 'a')).found);
    EXPECT_EQ(empty.Mode(), ListMode::Digests);
}

TEST(ListSession, APasteAfterACheckDropsTheChecksumFilesDigests)
{
    ListSession session;
    session.StartCheck("/d/SUMS");
    session.AddChecksumEntries(Batch({Entry("a", MD5AlgorithmId, 5), Entry("b", MD5AlgorithmId, 6)}, 1));
    session.EndChecksumRead(Complete());
    session.PlanDigests();
    session.NextJob();
    const FileResult results[] = {Result(0, FileOutcome::Digested, 16, 5), Result(1, FileOutcome::Digested, 16, 7)};
    session.ApplyResults(results);
    session.NextJob();
    std::string sevens;
    for (int i = 0; i < 16; ++i)
        sevens += "07";
    ASSERT_TRUE(session.ComparePasted(sevens).found);
    EXPECT_EQ(session.VerdictOf(0), Verdict::None);
    EXPECT_EQ(session.VerdictOf(1), Verdict::Match);
    EXPECT_EQ(session.Summary().notUnderstood, 0u);
    // The rows still name their files.
    EXPECT_EQ(session.Path(0), "/d/a");
    EXPECT_EQ(Names(session), (std::vector<std::string>{"a", "b"}));
}

TEST(ListSession, ChoosingAnotherAlgorithmAfterACheckDigestsEveryRowAnewWithIt)
{
    ListSession session;
    session.StartCheck("/d/SHA256SUMS");
    session.AddChecksumEntries(Batch({Entry("a", SHA256AlgorithmId, 5), Entry("b", SHA256AlgorithmId, 6)}));
    session.EndChecksumRead(Complete());
    session.PlanDigests();
    session.NextJob();
    const FileResult results[] = {Result(0, FileOutcome::Digested, 32, 5), Result(1, FileOutcome::Digested, 32, 6)};
    session.ApplyResults(results);
    session.NextJob();
    ASSERT_EQ(session.Summary().matched, 2u);

    EXPECT_TRUE(session.ChooseAlgorithm(SHA1AlgorithmId));
    // No SHA-256 digest may stay under the name SHA-1, and no verdict about them.
    EXPECT_EQ(session.Algorithm(), SHA1AlgorithmId);
    EXPECT_EQ(session.Mode(), ListMode::Digests);
    EXPECT_FALSE(session.ShowsResults());
    session.PlanDigests();
    for (std::size_t row = 0; row < 2; ++row) {
        EXPECT_FALSE(session.HasDigest(row));
        EXPECT_EQ(session.RowAlgorithm(row), SHA1AlgorithmId);
        EXPECT_EQ(session.VerdictOf(row), Verdict::None);
    }
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->algorithm, SHA1AlgorithmId);
    EXPECT_EQ(job->files->Count(), 2u);
    EXPECT_FALSE(session.NextJob());
}

TEST(ListSession, ASwitchWhileDigestingTakesNoResultOfTheOldAlgorithm)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}});
    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    ASSERT_TRUE(session.ChooseAlgorithm(SHA1AlgorithmId));
    EXPECT_FALSE(session.Digesting());
    const FileResult md5[] = {Result(0, FileOutcome::Digested, 16, 1)};
    EXPECT_TRUE(session.ApplyResults(md5).Empty());
    EXPECT_FALSE(session.HasDigest(0));
    EXPECT_FALSE(session.NextJob());

    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    ASSERT_TRUE(session.ComparePasted(std::string(64, 'a')).switched);
    const FileResult sha1[] = {Result(1, FileOutcome::Digested, 20, 1)};
    EXPECT_TRUE(session.ApplyResults(sha1).Empty());
    EXPECT_FALSE(session.HasDigest(1));
}

TEST(ListSession, ALongerDigestThanTheRowsFirstAlgorithmGivesIsKeptWhole)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}});
    session.ChooseAlgorithm(SHA512AlgorithmId);
    session.PlanDigests();
    ASSERT_TRUE(session.NextJob());
    const FileResult results[] = {Result(0, FileOutcome::Digested, 64, 0xE1), Result(1, FileOutcome::Digested, 64, 0xE2)};
    session.ApplyResults(results);
    ASSERT_EQ(session.Digest(0).size(), 64u);
    EXPECT_TRUE(std::ranges::all_of(session.Digest(0), [](std::uint8_t byte) { return byte == 0xE1; }));
    EXPECT_TRUE(std::ranges::all_of(session.Digest(1), [](std::uint8_t byte) { return byte == 0xE2; }));
    EXPECT_EQ(session.Path(1), "/d/b");
    EXPECT_EQ(session.Name(0), "a");
}

TEST(ListSession, ChoosingTheSameAlgorithmOrOneForAnEmptyListDigestsNothing)
{
    ListSession session = DigestedThree();
    EXPECT_FALSE(session.ChooseAlgorithm(MD5AlgorithmId));
    EXPECT_TRUE(session.HasDigest(0));

    ListSession empty;
    EXPECT_FALSE(empty.ChooseAlgorithm(SHA512AlgorithmId));
    EXPECT_EQ(empty.Algorithm(), SHA512AlgorithmId);
    empty.AddFiles({{"/d/a", "a"}});
    EXPECT_EQ(empty.RowAlgorithm(0), SHA512AlgorithmId);
}

TEST(ListSession, ClearForgetsRowsCheckAndPlanButKeepsTheAlgorithm)
{
    ListSession session;
    session.ChooseAlgorithm(SHA384AlgorithmId);
    session.StartCheck("/d/SUMS", 3);
    session.AddChecksumEntries(Batch({Entry("a", MD5AlgorithmId, 5)}, 2));
    session.Clear();
    EXPECT_EQ(session.RowCount(), 0u);
    EXPECT_EQ(session.Mode(), ListMode::Digests);
    EXPECT_EQ(session.Summary(), ListSummary{});
    EXPECT_EQ(session.Algorithm(), SHA384AlgorithmId);
    EXPECT_FALSE(session.Digesting());
}

struct NamesCase {
    std::vector<GatheredFile> files;
    std::vector<std::string> shown;
};

TEST(ListSession, RowsOfTheSameNameAreShownByTheShortestPathPartThatTellsThemApart)
{
    const NamesCase cases[] = {
        {{{"/p/2023/bild.jpg", "bild.jpg"}, {"/p/2024/bild.jpg", "bild.jpg"}, {"/p/x.txt", "x.txt"}},
         {"2023/bild.jpg", "2024/bild.jpg", "x.txt"}},
        // Two of three share a folder name: they need one part more.
        {{{"/x/a/c/f", "f"}, {"/x/b/c/f", "f"}, {"/x/b/d/f", "f"}}, {"a/c/f", "b/c/f", "d/f"}},
        // Files found in two dropped folders, named below them.
        {{{"/u/Anna/2024/x.jpg", "2024/x.jpg"}, {"/u/Ben/2024/x.jpg", "2024/x.jpg"}},
         {"Anna/2024/x.jpg", "Ben/2024/x.jpg"}},
        // One file listed twice is one file: its name tells it.
        {{{"/d/a.txt", "a.txt"}, {"/d/a.txt", "a.txt"}}, {"a.txt", "a.txt"}},
        {{{"/d/a.txt", "a.txt"}, {"/d/a.txt", "a.txt"}, {"/e/a.txt", "a.txt"}}, {"d/a.txt", "d/a.txt", "e/a.txt"}},
        // A path with no more parts is shown whole.
        {{{"a.txt", "a.txt"}, {"/a.txt", "a.txt"}}, {"a.txt", "/a.txt"}},
        {{{"/d/a", "a"}, {"/d/b", "b"}}, {"a", "b"}},
    };
    for (const NamesCase& c : cases) {
        ListSession session;
        session.AddFiles(c.files);
        session.ListingDone();
        EXPECT_EQ(Names(session), c.shown) << c.shown.front();
        for (std::size_t row = 0; row < c.files.size(); ++row)
            EXPECT_EQ(session.Path(row), c.files[row].path);
    }
}

TEST(ListSession, EveryNameSharedAmongThousandsOfRowsIsToldApart)
{
    // Three dropped folders of the same 3,000 names, between names of their own.
    ListSession session;
    std::vector<GatheredFile> files;
    std::vector<std::string> shown;
    for (const std::string folder : {"eins", "zwei", "drei"}) {
        for (int i = 0; i < 3000; ++i) {
            const std::string name = std::to_string(i) + ".txt";
            files.push_back({"/u/" + folder + "/" + name, name});
            shown.push_back(folder + "/" + name);
            files.push_back({"/u/" + folder + "/" + folder + std::to_string(i), folder + std::to_string(i)});
            shown.push_back(folder + std::to_string(i));
        }
    }
    session.AddFiles(files);
    EXPECT_EQ(session.ListingDone(), (RowSpan{0, files.size() - 1}));
    EXPECT_EQ(Names(session), shown);
}

TEST(ListSession, ListingDoneSaysWhichRowsItRenamed)
{
    ListSession session;
    session.AddFiles({{"/p/1/a", "a"}, {"/p/b", "b"}, {"/p/c", "c"}, {"/p/2/a", "a"}, {"/p/e", "e"}});
    EXPECT_EQ(session.ListingDone(), (RowSpan{0, 4}));
    EXPECT_TRUE(session.ListingDone().Empty()); // told apart already
}

TEST(ListSession, AJobsFilesStayNamedWhileTheListChangesAndAfterItIsGone)
{
    // A stopped job's thread may still be in a read when the list is
    // emptied and filled anew: the names it was lent must not change.
    ListSession session;
    std::vector<GatheredFile> files;
    for (int i = 0; i < 40000; ++i) // more rows than a block of their places holds
        files.push_back({"/alt/" + std::to_string(i), std::to_string(i)});
    session.AddFiles(files);
    session.PlanDigests();
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    ASSERT_EQ(job->files->Count(), files.size());

    session.ApplyResults(std::vector<FileResult>{Result(39999, FileOutcome::Digested, 16, 0xAB)});
    session.AddFiles({{"/dazu", "dazu"}});
    session.Clear();
    std::vector<GatheredFile> others;
    for (int i = 0; i < 40000; ++i)
        others.push_back({"/neu/" + std::to_string(i), std::to_string(i)});
    session.AddFiles(others);

    EXPECT_EQ(job->files->Count(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        ASSERT_EQ(job->files->Name(i), files[i].path) << i;
}

TEST(ListSession, AJobReadsItsPathsWhileTheListIsWrittenBesideThem)
{
    // The engine's threads read the rows' paths while the window's thread
    // lists more rows and takes results into the same blocks.
    constexpr std::size_t Files = 3000;
    ListSession session;
    std::vector<GatheredFile> files;
    for (std::size_t i = 0; i < Files; ++i)
        files.push_back({"/gibt/es/nicht/" + std::to_string(i), std::to_string(i)});
    session.AddFiles(files);
    session.PlanDigests();
    const std::optional<DigestJobOrder> job = session.NextJob();
    ASSERT_TRUE(job);
    JobRecord record;
    HashEngine engine;
    engine.Start(job->files, job->algorithm, record.Ready(engine));
    std::size_t applied = 0;
    std::size_t added = 0;
    ASSERT_TRUE(record.WaitFor([&](const JobRecord& r) {
        session.ApplyResults(std::span(r.results).subspan(applied));
        applied = r.results.size();
        session.AddFiles({{"/dazu/" + std::to_string(added), "dazu"}});
        ++added;
        return r.finished > 0;
    }));
    const auto results = record.ByIndex();
    ASSERT_EQ(results.size(), Files);
    for (const auto& [index, result] : results)
        EXPECT_EQ(result.outcome, FileOutcome::Missing) << index;
    EXPECT_EQ(job->files->Name(Files - 1), files.back().path);
}

TEST(ListSession, AMillionCheckedRowsStayCompact)
{
    ListSession session;
    session.StartCheck("/srv/spiegel/SHA256SUMS");
    const std::size_t rows = 1'000'000;
    std::vector<ChecksumEntry> entries;
    std::size_t pathBytes = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        entries.push_back(Entry("pool/main/p/paket-" + std::to_string(i) + ".deb", SHA256AlgorithmId, 1));
        pathBytes += std::string_view("/srv/spiegel/").size() + entries.back().name.size();
        if (entries.size() == QueuedChecksumEntries || i + 1 == rows) {
            session.AddChecksumEntries(Batch(std::move(entries)));
            entries.clear();
        }
    }
    ASSERT_EQ(session.RowCount(), rows);
    // Beside the paths' own bytes, a SHA-256 row holds its record, its
    // digest's room and the expected digest: far under 200 bytes.
    EXPECT_LT(session.BytesHeld(), pathBytes + rows * 110) << session.BytesHeld() / rows << " bytes a row";
    EXPECT_EQ(session.Path(rows - 1), "/srv/spiegel/pool/main/p/paket-999999.deb");
}

} // namespace
