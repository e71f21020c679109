// The CDX layer: writing, reading back, an independent reader (Perl's XBase::Index,
// from Debian's libdbd-xbase-perl), a file laid out byte by byte here, and damaged files.
#include "platform/tables/cdx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tables::cdx;

namespace {

// Makes a fresh directory under the system temp directory, named from the process id and a random
// number so that test processes running side by side get separate directories. It is deleted with
// everything in it when the object goes out of scope.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        mPath = fs::temp_directory_path() /
                ("cdx_test_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(mPath);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor; such a
    // failure is not reported.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }
    const fs::path& path() const { return mPath; }

private:
    fs::path mPath;
};

// Returns the file's bytes unchanged, since binary mode stops newline translation. Tests use it to
// compare a file before and after a write that must fail, and to patch bytes of a written index.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates any existing file, so the result holds exactly `bytes`.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Drops trailing blanks and NUL bytes, which is how character keys are expected to look when
// XBase::Index prints them. For example "AB  " becomes "AB", and a key of eight blanks becomes "".
std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string numText(double v) {
    // As "%.15g" in the C locale, whatever the test's locale.
    char buf[64];
    // General format with precision 15 gives %.15g output: for example -462.75 prints as "-462.75"
    // and 500 as "500".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// Left-pads the decimal text with zeros up to `width` and never truncates: zero(7, 3) is "007",
// while zero(1234, 3) stays "1234".
std::string zero(long v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Orders entries by key bytes and then by record number. std::string compares its chars as
// unsigned bytes, so this is byte order. writeCdx needs its entries in this order and refuses keys
// that are out of order.
void sortEntries(TagData& t) {
    std::sort(t.entries.begin(), t.entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
}

// The catalogue's kinds of tags over n records: three-digit numbers, years, dates
// (some empty), and numeric keys with negatives and fractions. A big file keeps one
// character and one numeric tag, so that the test stays quick.
std::vector<TagData> catalogueTags(std::uint32_t n) {
    // The fourth field marks numeric keys; the tags with it set hold only 8-byte encoded numbers.
    TagData numero{"numero", "strZero(Numero,3)", "! deleted()", false, 3, false, false, {}};
    TagData anio{"Anio", "strZero(Anio,4)", "! deleted()", false, 4, false, false, {}};
    TagData vigencia{"Vigencia", "dToS(Vigencia)", "! deleted()", false, 8, false, false, {}};
    TagData reg{"Reg", "Reg", "! deleted()", true, 8, false, false, {}};
    TagData num{"REG2", "Numero", "", true, 8, false, false, {}};
    for (std::uint32_t i = 1; i <= n; ++i) {
        // 7919 shares no factor with 1000, so each run of 1000 records takes every number from 0
        // to 999 exactly once, in scattered order. For example i=1 gives 919 and i=2 gives 838.
        const long number = static_cast<long>((i * 7919u) % 1000u);
        numero.entries.push_back({zero(number, 3), i});
        // Years cycle over 1990 to 2029.
        anio.entries.push_back({zero(1990 + static_cast<long>(i % 40), 4), i});
        // Every 17th record gets eight blanks as an empty date. The others are YYYYMMDD with the
        // day at most 28, so each one is a real date. For example i=1 gives "19810202".
        std::string date = i % 17 == 0 ? std::string(8, ' ')
                                       : zero(1980 + static_cast<long>(i % 45), 4) +
                                             zero(1 + static_cast<long>(i % 12), 2) +
                                             zero(1 + static_cast<long>(i % 28), 2);
        vigencia.entries.push_back({date, i});
        // The integer part runs over -500 to 500 and the fraction over .00 to .75. For example i=1
        // gives 37 - 500 + 0.25 = -462.75.
        const double r =
            static_cast<double>(static_cast<long>((i * 37u) % 1001u) - 500) + 0.25 * (i % 4);
        reg.entries.push_back({encodeNumericKey(r), i});
        // REG2 holds the same number as numero, but as a numeric key.
        num.entries.push_back({encodeNumericKey(static_cast<double>(number)), i});
    }
    std::vector<TagData> tags;
    // Only big runs drop to two tags; every smaller run keeps all five.
    if (n > 10000) {
        tags = {std::move(numero), std::move(reg)};
    } else {
        tags = {std::move(numero), std::move(anio), std::move(vigencia), std::move(reg),
                std::move(num)};
    }
    // Each tag is sorted here, because its entries were generated in record order.
    for (TagData& t : tags) sortEntries(t);
    return tags;
}

// Lists every tag and its keys with XBase::Index; "" when Perl or the module is missing.
std::string perlListing(const fs::path& dir, const fs::path& cdx,
                        const std::vector<TagData>& tags) {
    // The script opens the first tag named on its command line to print the tag directory. It then
    // lists the keys of each tag in the order given, one "TAG<tab>key<tab>recno" line per key.
    const fs::path script = dir / "list_cdx.pl";
    writeFile(script,
              "use strict; use warnings; use XBase::Index;\n"
              "my $file = shift @ARGV;\n"
              "my ($t0, $y0) = split /:/, $ARGV[0];\n"
              "my $first = XBase::Index->new($file, tag => $t0, type => $y0) or die "
              "XBase::Index->errstr;\n"
              "print 'TAGS', \"\\t\", join(',', $first->tags), \"\\n\";\n"
              "for my $spec (@ARGV) {\n"
              "  my ($tag, $type) = split /:/, $spec;\n"
              "  my $idx = XBase::Index->new($file, tag => $tag, type => $type) or die "
              "XBase::Index->errstr;\n"
              "  $idx->prepare_select;\n"
              "  while (my ($key, $recno) = $idx->fetch) { print \"$tag\\t$key\\t$recno\\n\"; }\n"
              "}\n");
    // Each tag is passed as NAME:TYPE, with N for numeric keys and C for character keys.
    std::string cmd = "perl '" + script.string() + "' '" + cdx.string() + "'";
    for (const TagData& t : tags) {
        // Names are upper-cased, as the reader returns them.
        std::string name = t.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        cmd += " '" + name + (t.numericKeys ? ":N'" : ":C'");
    }
    // Stderr is merged into the output, so a Perl error shows up in the failing comparison.
    cmd += " 2>&1";
    std::string out;
    // If popen fails the result stays empty, and the comparison with the expected listing fails.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // A non-zero exit is flagged in the text itself, so the test output shows why the listings
        // differ.
        if (::pclose(p) != 0) return "perl failed: " + out;
    }
    return out;
}

// What XBase::Index should print for our tags: the directory in name order, then
// every key (character keys without their trailing blanks, numbers as Perl prints them).
std::string expectedListing(const std::vector<TagData>& tags) {
    // `names` keeps the tags' own order for the key lines; the sorted copy supplies the TAGS line.
    std::vector<std::string> names;
    for (const TagData& t : tags) {
        std::string name = t.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        names.push_back(name);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::string out = "TAGS\t";
    for (std::size_t i = 0; i < sorted.size(); ++i) out += (i ? "," : "") + sorted[i];
    out += "\n";
    for (std::size_t i = 0; i < tags.size(); ++i)
        for (const Entry& e : tags[i].entries)
            out += names[i] + "\t" +
                   (tags[i].numericKeys ? numText(decodeNumericKey(e.key)) : rtrim(e.key)) + "\t" +
                   std::to_string(e.recno) + "\n";
    return out;
}

// The 100,000-key file's tags, made once for the tests that use them.
const std::vector<TagData>& bigTags() {
    // A function-local static is built on first use and then shared by every test in the process
    // that asks for the big tags, so the 100,000 keys are generated only once.
    static const std::vector<TagData> tags = catalogueTags(100000);
    return tags;
}

// One seek request: which tag to search and the key to search for.
struct Seek {
    std::size_t tag; // index into the tags
    std::string key; // as XBase::Index takes it: text, or a number for numeric tags
};

// Seeks with XBase::Index, which goes down through the interior nodes: each seek
// prints the first key at or after the one sought.
std::string perlSeeks(const fs::path& dir, const fs::path& cdx, const std::vector<TagData>& tags,
                      const std::vector<Seek>& seeks) {
    // Arguments come in triples of tag, type and key. For each triple the script opens the tag
    // again, seeks the key and fetches one entry, or prints EOF when no key is at or after it.
    const fs::path script = dir / "seek_cdx.pl";
    writeFile(script, "use strict; use warnings; use XBase::Index;\n"
                      "my $file = shift @ARGV;\n"
                      "while (@ARGV) {\n"
                      "  my ($tag, $type, $key) = splice @ARGV, 0, 3;\n"
                      "  my $idx = XBase::Index->new($file, tag => $tag, type => $type) or die "
                      "XBase::Index->errstr;\n"
                      "  $idx->prepare_select_eq($key) or die 'seek failed';\n"
                      "  my ($found, $recno) = $idx->fetch;\n"
                      "  print defined $found ? \"$tag\\t$key\\t$found\\t$recno\\n\" : "
                      "\"$tag\\t$key\\tEOF\\n\";\n"
                      "}\n");
    // Each seek adds its upper-cased tag name, its type letter and its key, each quoted.
    std::string cmd = "perl '" + script.string() + "' '" + cdx.string() + "'";
    for (const Seek& k : seeks) {
        std::string name = tags[k.tag].name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        cmd += " '" + name + "' " + (tags[k.tag].numericKeys ? "N" : "C") + " '" + k.key + "'";
    }
    cmd += " 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        // Only a few short lines come back, so a small buffer is enough.
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (::pclose(p) != 0) return "perl failed: " + out;
    }
    return out;
}

// Computes the answer each seek should get by a linear search of the sorted entries, with no tree
// involved, to compare against XBase::Index's walk through the nodes.
std::string expectedSeeks(const std::vector<TagData>& tags, const std::vector<Seek>& seeks) {
    std::string out;
    for (const Seek& k : seeks) {
        const TagData& t = tags[k.tag];
        std::string name = t.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        double v = 0;
        // Numeric seek keys are parsed as doubles. If the text does not parse, `v` stays 0.
        if (t.numericKeys) std::from_chars(k.key.data(), k.key.data() + k.key.size(), v);
        // Encoded numeric keys sort like the numbers they hold, so a byte comparison finds the
        // right one. For example, seeking -3.3 in a tag holding -3.5 and -3.25 finds -3.25.
        const std::string sought = t.numericKeys ? encodeNumericKey(v) : k.key;
        // Entries are sorted, so the first key at or after the one sought is what a seek returns.
        // If no such key exists the line ends in EOF.
        const auto it = std::find_if(t.entries.begin(), t.entries.end(),
                                     [&](const Entry& e) { return e.key >= sought; });
        out += name + "\t" + k.key + "\t";
        if (it == t.entries.end()) {
            out += "EOF\n";
        } else {
            out += (t.numericKeys ? numText(decodeNumericKey(it->key)) : rtrim(it->key)) + "\t" +
                   std::to_string(it->recno) + "\n";
        }
    }
    return out;
}

bool perlAvailable() {
    // Succeeds only if perl runs and can load XBase::Index. Tests that depend on Perl skip when it
    // cannot.
    return std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") == 0;
}

// Checks what the reader returned against what was written. The reader stores tag names
// upper-cased; every other header field must match exactly.
void expectSameTags(const std::vector<TagData>& written, const std::vector<TagData>& read) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        std::string upper = written[i].name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(read[i].name, upper);
        EXPECT_EQ(read[i].keyExpr, written[i].keyExpr);
        EXPECT_EQ(read[i].forExpr, written[i].forExpr);
        EXPECT_EQ(read[i].keyLength, written[i].keyLength);
        EXPECT_EQ(read[i].numericKeys, written[i].numericKeys);
        EXPECT_EQ(read[i].descending, written[i].descending);
        EXPECT_EQ(read[i].unique, written[i].unique);
        ASSERT_EQ(read[i].entries.size(), written[i].entries.size());
        // Stops at the first differing entry, so a broken tag of 100,000 keys reports one failure
        // instead of thousands.
        for (std::size_t k = 0; k < written[i].entries.size(); ++k) {
            if (read[i].entries[k].key != written[i].entries[k].key ||
                read[i].entries[k].recno != written[i].entries[k].recno) {
                ADD_FAILURE() << "entry " << k << " differs";
                break;
            }
        }
    }
}

// Reads four bytes at `at` as a little-endian number, starting from the most significant byte at
// at+3. Node headers are read this way.
std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
// Reads four bytes as a big-endian number. The record numbers and child offsets inside
// interior-node entries are stored this way.
std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
// Writes the low `n` bytes of `v`, least significant first. It is used with n = 2 or n = 4 to
// patch node and header fields.
void setLE(std::string& b, std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Returns a mask of the low `bits` bits, for example 7 for 3. The case of 32 is handled apart
// because shifting 1u by 32 is undefined.
std::uint32_t lowBits(std::uint32_t bits) {
    return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
}

// The big-endian counterpart of setLE, used to patch interior-node entries.
void setBE32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

} // namespace

TEST(CdxNumericKey, SortsAsNumbersAndComesBack) {
    // The values are in ascending order, from large negatives through zero to large positives, so
    // each encoded key must sort after the one before it.
    const std::vector<double> values{-1e300, -123456.75, -500, -1,    -0.25, 0.0,  0.25,
                                     1,      2,          7,    500.5, 1e15,  1e300};
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        const std::string k = encodeNumericKey(values[i]);
        // Every encoded key is 8 bytes long and must decode back to exactly the same double.
        ASSERT_EQ(k.size(), 8u);
        EXPECT_EQ(decodeNumericKey(k), values[i]);
        if (i > 0) {
            // std::string compares as unsigned bytes, so this checks that byte order agrees with
            // numeric order.
            EXPECT_LT(encodeNumericKey(values[i - 1]), k);
        }
    }
    // Negative zero must encode the same as zero, or equal numbers would get different keys.
    EXPECT_EQ(encodeNumericKey(-0.0), encodeNumericKey(0.0));
    // FoxPro's form: big-endian IEEE with the sign bit set for non-negative numbers.
    EXPECT_EQ(encodeNumericKey(1.0), std::string("\xBF\xF0\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(encodeNumericKey(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
}

// The parameter is the number of records given to catalogueTags.
class CdxSizes : public ::testing::TestWithParam<std::uint32_t> {};

// Written, read back by us and listed by XBase::Index: same tags, expressions, keys,
// record numbers and order. 100,000 keys give interior nodes over several levels.
TEST_P(CdxSizes, RoundTripAndIndependentReader) {
    TempDir dir;
    const fs::path file = dir.path() / "Tablas.cdx";
    // The 100,000 case reuses the cached tags instead of building them again.
    const std::vector<TagData> tags = GetParam() == 100000 ? bigTags() : catalogueTags(GetParam());
    ASSERT_TRUE(writeCdx(file, tags).ok);
    // The directory holds only the index itself, so writeCdx left no working file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              1); // no temporary left
    // The file is made of 512-byte pages, so its size is a whole number of pages.
    EXPECT_EQ(fs::file_size(file) % 512, 0u);

    const ReadResult r = readCdx(file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    expectSameTags(tags, r.tags);

    // With false as the second argument the reader returns headers only, so even a non-empty tag
    // comes back with no entries.
    const ReadResult headersOnly = readCdx(file, false);
    ASSERT_TRUE(headersOnly.status.ok) << headersOnly.status.message;
    ASSERT_EQ(headersOnly.tags.size(), tags.size());
    EXPECT_TRUE(headersOnly.tags[0].entries.empty());

    // The checks against our own reader have already run; only the comparison with the Perl reader
    // depends on Perl being installed.
    if (!perlAvailable()) GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is not installed";
    EXPECT_EQ(perlListing(dir.path(), file, tags), expectedListing(tags));

    // Seeks through the interior nodes: present and absent keys of the character tag
    // and of the numeric one (the last tag), within their ranges.
    std::vector<Seek> seeks;
    // These seeks go to tag 0 (numero), over its range "000" to "999".
    for (const char* k : {"000", "007", "123", "500", "998", "999"}) seeks.push_back({0, k});
    // These seeks go to the last tag, which is numeric: negatives, fractions and values that are
    // not present.
    for (const char* k : {"-500", "-3.3", "0", "0.25", "77", "499.75"})
        seeks.push_back({tags.size() - 1, k});
    // With a single record, the only seek made is for that record's own key.
    if (GetParam() == 1) seeks = {{0, tags[0].entries[0].key}};
    EXPECT_EQ(perlSeeks(dir.path(), file, tags, seeks), expectedSeeks(tags, seeks));
}

INSTANTIATE_TEST_SUITE_P(Keys, CdxSizes, ::testing::Values(1u, 100u, 100000u));

TEST(CdxWrite, TreeHasSeveralLevelsAndLinkedLeaves) {
    TempDir dir;
    const fs::path file = dir.path() / "big.cdx";
    // Only the character tag and the numeric tag of the big set are written.
    ASSERT_TRUE(writeCdx(file, bigTags()).ok);
    const std::string b = readFile(file);
    // One tag directory node at 1024; the first tag's header right after it.
    EXPECT_EQ(le32(b, 0), 1024u);
    const std::uint32_t header = 1536;
    // Byte 14 of a tag header holds the tag's option bits.
    EXPECT_EQ(static_cast<unsigned char>(b[header + 14]), 0x68); // compact, compound, FOR
    // The first four bytes of a tag header give the file offset of the tag's root node.
    const std::uint32_t root = le32(b, header);
    // The low 16 bits of a node's first word are its attributes: bit 0 marks the root and bit 1 a
    // leaf. So 1 is an interior root and 0 an interior node below it.
    EXPECT_EQ(le32(b, root) & 0xFFFF, 1u); // interior root
    // Interior entries start at byte 12 and hold the key (3 bytes here), a 4-byte record number
    // and then a 4-byte child offset. The first child therefore sits at 12 + 3 + 4.
    const std::uint32_t child = be32(b, root + 12 + 3 + 4);
    EXPECT_EQ(le32(b, child) & 0xFFFF, 0u); // and interior below it
    // Walk down the left edge to the first leaf, then the leaf chain to its end: it
    // meets every key of the tag once.
    std::uint32_t node = child;
    while ((le32(b, node) & 2) == 0) node = be32(b, node + 12 + 3 + 4);
    // The leftmost leaf has no left sibling, which is written as 0xFFFFFFFF.
    EXPECT_EQ(le32(b, node + 4), 0xFFFFFFFFu);
    std::size_t keys = 0;
    std::uint32_t prev = 0xFFFFFFFFu;
    // Walks the right links at +8 and checks that each leaf's left link at +4 points back to the
    // leaf before it. The count of keys is the 2-byte field at +2. The guard stops a chain that
    // loops.
    for (int guard = 0; node != 0xFFFFFFFFu && guard < 100000; ++guard) {
        EXPECT_EQ(le32(b, node + 4), prev);
        keys += le32(b, node + 2) & 0xFFFF;
        prev = node;
        node = le32(b, node + 8);
    }
    // The leaves together must hold every key exactly once.
    EXPECT_EQ(keys, 100000u);
}

TEST(CdxWrite, EmptyTagsManyTagsAndOptions) {
    TempDir dir;
    const fs::path file = dir.path() / "many.cdx";
    std::vector<TagData> tags;
    // Sixty tags need more than one directory node.
    for (int i = 0; i < 60; ++i) {
        // Names run from T059 down to T000, the reverse of sorted order, so the directory's name
        // order differs from the order the tags were given in.
        TagData t{"T" + zero(59 - i, 3),
                  "strZero(Numero,3)",
                  i % 2 ? "! deleted()" : "",
                  false,
                  3,
                  false,
                  false,
                  {}};
        // Tags hold zero, one or two keys in turn (i % 3), so empty tags are included.
        for (std::uint32_t r = 1; r <= static_cast<std::uint32_t>(i % 3); ++r)
            t.entries.push_back({zero(r, 3), r});
        tags.push_back(t);
    }
    tags[5].unique = true;
    // The descending tag's entries are given highest key first.
    tags[6].descending = true;
    tags[6].entries = {{"002", 2}, {"001", 1}};
    ASSERT_TRUE(writeCdx(file, tags).ok);
    const ReadResult r = readCdx(file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    expectSameTags(tags, r.tags);
    if (!perlAvailable()) GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is not installed";
    EXPECT_EQ(perlListing(dir.path(), file, tags), expectedListing(tags));
}

TEST(CdxWrite, ReplacesTheFileAndRefusesBadTags) {
    TempDir dir;
    const fs::path file = dir.path() / "x.cdx";
    // Contents that are not an index must simply be replaced by a successful write.
    writeFile(file, "old contents");
    TagData good{"numero", "strZero(Numero,3)",     "! deleted()", false, 3, false,
                 false,    {{"001", 1}, {"002", 2}}};
    ASSERT_TRUE(writeCdx(file, {good}).ok);
    ASSERT_TRUE(readCdx(file).status.ok);
    const std::string before = readFile(file);

    struct Case {
        const char* what;
        std::vector<TagData> tags;
    };
    TagData longName = good;
    // An eleven-letter name is refused.
    longName.name = "ABCDEFGHIJK";
    TagData emptyName = good;
    emptyName.name = "";
    TagData badOrder = good;
    // Swapping the entries puts "002" before "001".
    std::swap(badOrder.entries[0], badOrder.entries[1]);
    TagData longKey = good;
    // A four-byte key in a tag whose key length is 3.
    longKey.entries[0].key = "0001";
    TagData keyLength = good;
    // 241 is refused; key lengths up to 240 are accepted elsewhere in this file.
    keyLength.keyLength = 241;
    TagData longExpr = good;
    longExpr.keyExpr = std::string(400, 'x');
    longExpr.forExpr = std::string(200, 'y');
    TagData other = good;
    // The same name in other letter case counts as a duplicate.
    other.name = "NUMERO";
    // A numeric key has to be the full 8 bytes.
    TagData shortNumber{"REG", "Reg", "", true, 8, false, false, {{"\x80", 1}}};
    const std::vector<Case> cases{
        {"name too long", {longName}},      {"empty name", {emptyName}},
        {"keys out of order", {badOrder}},  {"key too long", {longKey}},
        {"key length", {keyLength}},        {"expressions too long", {longExpr}},
        {"same name twice", {good, other}}, {"numeric key of 1 byte", {shortNumber}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tables::Status s = writeCdx(file, c.tags);
        EXPECT_FALSE(s.ok);
        EXPECT_FALSE(s.message.empty());
        // After any refused write the previous file is still there byte for byte, and nothing else
        // has been left in the directory.
        EXPECT_EQ(readFile(file), before); // the old file stays as it was
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
    // Writing into a directory that does not exist fails.
    EXPECT_FALSE(writeCdx(dir.path() / "missing" / "x.cdx", {good}).ok);
    // A short character key is blank-padded to the key length.
    TagData shortKey{"Vigencia", "dToS(Vigencia)",          "", false, 8, false,
                     false,      {{"", 3}, {"20120315", 1}}};
    ASSERT_TRUE(writeCdx(file, {shortKey}).ok);
    const ReadResult r = readCdx(file);
    ASSERT_TRUE(r.status.ok);
    ASSERT_EQ(r.tags.at(0).entries.size(), 2u);
    // The empty key comes back as eight blanks and, padded, sorts before "20120315".
    EXPECT_EQ(r.tags[0].entries[0].key, std::string(8, ' '));
}

TEST(CdxRead, NumericKeysAnsweredByTheCaller) {
    TempDir dir;
    const fs::path file = dir.path() / "c8.cdx";
    // A character field of 8 keyed by its bare name looks numeric to the guess.
    TagData t{"CLAVE", "Clave", "", false, 8, false, false, {{"AB      ", 2}, {"ABC     ", 1}}};
    ASSERT_TRUE(writeCdx(file, {t}).ok);
    EXPECT_TRUE(readCdx(file).tags.at(0).numericKeys);
    // The third argument is called for each tag to decide whether its keys are numeric. Answering
    // false gives the keys back as characters, exactly as written.
    const ReadResult r = readCdx(file, true, [](const TagData&) { return false; });
    ASSERT_TRUE(r.status.ok);
    expectSameTags({t}, r.tags);
}

// A file laid out here from the published layout, not by writeCdx: the directory at
// the end of the file, tag headers first, four-byte descriptors (16-bit record numbers,
// 8-bit counts), no shared-prefix compression in one tag and full use of it in the other.
namespace {

// One key as it appears in a hand-built leaf.
struct LeafKey {
    std::string bytes; // full key
    std::uint32_t recno;
};

// Builds a 512-byte leaf. Attributes go at 0, the key count at 2, the left and right links at 4
// and 8, and the free byte count at 12. The masks for record number, shared count and trailing
// count follow from 14. Bytes 20 to 22 give their bit widths (16, 8 and 8), and byte 23 the
// descriptor size of 4. Descriptors follow from byte 24, while the key bytes are packed backwards
// from the end of the node.
std::string foreignLeaf(const std::vector<LeafKey>& keys, char fill, bool share, std::uint32_t attr,
                        std::uint32_t left, std::uint32_t right) {
    std::string n(512, '\0');
    setLE(n, 0, attr, 2);
    setLE(n, 2, static_cast<std::uint32_t>(keys.size()), 2);
    setLE(n, 4, left, 4);
    setLE(n, 8, right, 4);
    setLE(n, 14, 0xFFFF, 4);
    n[18] = static_cast<char>(0xFF);
    n[19] = static_cast<char>(0xFF);
    n[20] = 16;
    n[21] = 8;
    n[22] = 8;
    n[23] = 4;
    std::size_t end = 512;
    std::string prev;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& k = keys[i].bytes;
        // Counts the trailing fill bytes (blanks for character keys, NUL bytes for numeric ones);
        // they are not stored.
        std::size_t trail = 0;
        while (trail < k.size() && k[k.size() - 1 - trail] == fill) ++trail;
        std::size_t dup = 0;
        // With sharing, counts the leading bytes this key has in common with the previous key
        // without its trailing fill. The count never covers the trailing part of the current key.
        if (share && i > 0)
            while (dup < k.size() - trail && dup < prev.size() && k[dup] == prev[dup]) ++dup;
        const std::string stored = k.substr(dup, k.size() - dup - trail);
        end -= stored.size();
        n.replace(end, stored.size(), stored);
        // A descriptor holds the record number in its low 16 bits, the shared count in the next 8
        // and the trailing count in the top 8.
        setLE(n, 24 + 4 * i,
              keys[i].recno | static_cast<std::uint32_t>(dup << 16) |
                  static_cast<std::uint32_t>(trail << 24),
              4);
        prev = k.substr(0, k.size() - trail);
    }
    // The free space is whatever lies between the last descriptor and the first stored key byte.
    // For the directory keys "NUMERO    " and "REG       " the stored bytes are 6 and 3, so the
    // free space is 503 - 24 - 8 = 471.
    setLE(n, 12, static_cast<std::uint32_t>(end - 24 - 4 * keys.size()), 2);
    return n;
}

// Builds a 1024-byte tag header. The root offset goes at 0, the key length at 12, the options at
// 14 and 1 at 15. The key expression's length plus one goes at 504 and 510, and the FOR
// expression's length plus one at 506. The key expression text starts at 512 and the FOR text
// follows it after a NUL.
std::string foreignHeader(std::uint32_t root, int keyLength, std::uint8_t options,
                          const std::string& key, const std::string& forExpr) {
    std::string h(1024, '\0');
    setLE(h, 0, root, 4);
    setLE(h, 12, static_cast<std::uint32_t>(keyLength), 2);
    h[14] = static_cast<char>(options);
    h[15] = 1;
    setLE(h, 504, static_cast<std::uint32_t>(key.size() + 1), 2);
    setLE(h, 506, static_cast<std::uint32_t>(forExpr.size() + 1), 2);
    setLE(h, 510, static_cast<std::uint32_t>(key.size() + 1), 2);
    h.replace(512, key.size(), key);
    h.replace(512 + key.size() + 1, forExpr.size(), forExpr);
    return h;
}

} // namespace

TEST(CdxRead, FileLaidOutByAnotherWriter) {
    // Pages: 0 file header, 2 tag NUMERO header, 4 its interior root, 5-6 its leaves,
    // 7 tag REG header, 9 its root leaf, 10 the directory.
    std::vector<LeafKey> numero;
    // (r * 5) % 7 gives 5, 3, 1, 6, 4, 2 for r = 1 to 6. After sorting, records 3, 6 and 2 hold
    // "001" to "003" and go to the left leaf; records 5, 1 and 4 hold "004" to "006" and go to the
    // right leaf.
    for (std::uint32_t r = 1; r <= 6; ++r)
        numero.push_back({zero(static_cast<long>((r * 5) % 7), 3), r});
    std::sort(numero.begin(), numero.end(), [](const LeafKey& a, const LeafKey& b) {
        return a.bytes != b.bytes ? a.bytes < b.bytes : a.recno < b.recno;
    });
    const std::vector<LeafKey> left(numero.begin(), numero.begin() + 3),
        right(numero.begin() + 3, numero.end());
    std::vector<LeafKey> reg;
    for (double v : {-2.5, 0.0, 1.0, 3.0, 1024.0})
        reg.push_back({encodeNumericKey(v), static_cast<std::uint32_t>(reg.size() + 1)});

    std::string file(11 * 512, '\0');
    // The file header has the same layout as a tag header. Its root is the directory at page 10,
    // and its key length of 10 is the width of a tag name.
    file.replace(0, 1024, foreignHeader(10 * 512, 10, 0xE0, "", ""));
    file.replace(2 * 512, 1024,
                 foreignHeader(4 * 512, 3, 0x68, "strZero(Numero,3)", "! deleted()"));
    // An interior root (attribute 1) with two entries and no siblings. Each entry is 11 bytes: the
    // last key of a leaf, then that key's record number and the leaf's offset, both big-endian.
    std::string interior(512, '\0');
    setLE(interior, 0, 1, 2);
    setLE(interior, 2, 2, 2);
    setLE(interior, 4, 0xFFFFFFFF, 4);
    setLE(interior, 8, 0xFFFFFFFF, 4);
    interior.replace(12, 3, left.back().bytes);
    setBE32(interior, 15, left.back().recno);
    setBE32(interior, 19, 5 * 512);
    interior.replace(23, 3, right.back().bytes);
    setBE32(interior, 26, right.back().recno);
    setBE32(interior, 30, 6 * 512);
    file.replace(4 * 512, 512, interior);
    // The two leaves store keys without sharing and are linked to each other in both directions.
    file.replace(5 * 512, 512, foreignLeaf(left, ' ', false, 2, 0xFFFFFFFF, 6 * 512));
    file.replace(6 * 512, 512, foreignLeaf(right, ' ', false, 2, 5 * 512, 0xFFFFFFFF));
    // The REG tag's root is a single leaf, with NUL fill and prefix sharing, and it has no FOR
    // expression.
    file.replace(7 * 512, 1024, foreignHeader(9 * 512, 8, 0x60, "Reg", ""));
    file.replace(9 * 512, 512, foreignLeaf(reg, '\0', true, 3, 0xFFFFFFFF, 0xFFFFFFFF));
    // In the directory, each tag name is padded to 10 bytes and the descriptor's record number
    // field holds the offset of that tag's header.
    file.replace(10 * 512, 512,
                 foreignLeaf({{"NUMERO    ", 2 * 512}, {"REG       ", 7 * 512}}, ' ', true, 3,
                             0xFFFFFFFF, 0xFFFFFFFF));

    // Parses the bytes held in memory without touching the disk.
    const ReadResult r = readCdxBytes(file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    ASSERT_EQ(r.tags.size(), 2u);
    EXPECT_EQ(r.tags[0].name, "NUMERO");
    EXPECT_EQ(r.tags[0].keyExpr, "strZero(Numero,3)");
    EXPECT_EQ(r.tags[0].forExpr, "! deleted()");
    EXPECT_EQ(r.tags[0].keyLength, 3);
    // REG's header sets none of the ones the default guess goes by.
    EXPECT_FALSE(r.tags[0].numericKeys);
    ASSERT_EQ(r.tags[0].entries.size(), 6u);
    for (std::size_t i = 0; i < numero.size(); ++i) {
        EXPECT_EQ(r.tags[0].entries[i].key, numero[i].bytes);
        EXPECT_EQ(r.tags[0].entries[i].recno, numero[i].recno);
    }
    EXPECT_EQ(r.tags[1].name, "REG");
    EXPECT_EQ(r.tags[1].keyExpr, "Reg");
    EXPECT_EQ(r.tags[1].forExpr, "");
    EXPECT_TRUE(r.tags[1].numericKeys);
    ASSERT_EQ(r.tags[1].entries.size(), reg.size());
    for (std::size_t i = 0; i < reg.size(); ++i) {
        EXPECT_EQ(r.tags[1].entries[i].key, reg[i].bytes);
        EXPECT_EQ(r.tags[1].entries[i].recno, reg[i].recno);
    }

    // The same file through the file reader, and through XBase::Index as a check that
    // the layout above is the published one.
    TempDir dir;
    const fs::path path = dir.path() / "foreign.cdx";
    writeFile(path, file);
    const ReadResult fromFile = readCdx(path);
    ASSERT_TRUE(fromFile.status.ok) << fromFile.status.message;
    expectSameTags(r.tags, fromFile.tags);
    if (!perlAvailable()) GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is not installed";
    // r.tags were checked above against the hand-built keys, so they serve as the expected
    // listing.
    std::vector<TagData> expected = r.tags;
    std::string listing = perlListing(dir.path(), path, expected);
    EXPECT_EQ(listing, expectedListing(expected));
}

// The collation a tag was built in is named at a fixed place of its header (eight
// bytes from 494); nothing else in the header's reserved part is taken for it.
// Pages: 0 file header, 2 tag header, 4 its root leaf, 5 the directory.
namespace {

// Builds a file with one tag over a single root leaf. `mark` edits that tag's header before it is
// placed, which is how each case records a collation, a flag or reserved bytes.
std::string oneTagFile(const std::vector<LeafKey>& keys,
                       const std::function<void(std::string& header)>& mark) {
    std::string file(6 * 512, '\0');
    file.replace(0, 1024, foreignHeader(5 * 512, 10, 0xE0, "", ""));
    std::string header = foreignHeader(4 * 512, 4, 0x60, "UPPER(NOMBRE)", "");
    mark(header);
    file.replace(2 * 512, 1024, header);
    file.replace(4 * 512, 512, foreignLeaf(keys, ' ', true, 3, 0xFFFFFFFF, 0xFFFFFFFF));
    file.replace(5 * 512, 512,
                 foreignLeaf({{"NOMBRE    ", 2 * 512}}, ' ', true, 3, 0xFFFFFFFF, 0xFFFFFFFF));
    return file;
}

} // namespace

TEST(CdxRead, CollationIsReadFromItsPlaceOnly) {
    // Under a Spanish collation "ÑAME" sorts between "NUBE" and "OSO"; in byte order
    // (0xD1) after both.
    const std::vector<LeafKey> spanish = {{"NUBE", 1},
                                          {"\xD1"
                                           "AME",
                                           2},
                                          {"OSO ", 3}};
    const std::vector<LeafKey> bytes = {{"NUBE", 1},
                                        {"OSO ", 3},
                                        {"\xD1"
                                         "AME",
                                         2}};
    struct Case {
        const char* what;
        std::function<void(std::string&)> mark;
        const std::vector<LeafKey>* keys;
        std::string collation;
        bool ignoreCase;
    };
    // Each case gives the collation and ignore-case flag the reader should report. Each key list
    // is in the order its case calls correct, so none of them may be flagged as out of order.
    const std::vector<Case> cases = {
        {"nothing recorded: byte order", [](std::string&) {}, &bytes, "MACHINE", false},
        {"named machine order",
         [](std::string& h) { h.replace(494, 8, std::string("MACHINE\0", 8)); }, &bytes, "MACHINE",
         false},
        {"another collation, keys in its order",
         [](std::string& h) { h.replace(494, 8, std::string("SPANISH\0", 8)); }, &spanish,
         "SPANISH", false},
        {"eight letters, no zero byte", [](std::string& h) { h.replace(494, 8, "GENERAL "); },
         &spanish, "GENERAL", false},
        {"capitals elsewhere in the reserved part are no collation",
         [](std::string& h) {
             h.replace(92, 8, std::string("SPANISH\0", 8));
             h.replace(300, 6, "GERMAN");
         },
         &bytes, "MACHINE", false},
        {"keys upper-cased by their engine", [](std::string& h) { h[499] = 1; }, &bytes, "MACHINE",
         true},
        {"that flag belongs to the usual signature only",
         [](std::string& h) {
             h[499] = 1;
             // Byte 15 is 1 in every header that foreignHeader builds; with another value the flag
             // at 499 is not taken.
             h[15] = 0x20;
         },
         &bytes, "MACHINE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = readCdxBytes(oneTagFile(*c.keys, c.mark));
        ASSERT_TRUE(r.status.ok) << r.status.message;
        ASSERT_EQ(r.tags.size(), 1u);
        EXPECT_EQ(r.tags[0].collation, c.collation);
        EXPECT_EQ(r.tags[0].ignoreCase, c.ignoreCase);
        EXPECT_FALSE(r.tags[0].outOfOrder);
        ASSERT_EQ(r.tags[0].entries.size(), 3u);
        // Entries come back in the order stored, so the middle record shows which key order the
        // leaf had.
        EXPECT_EQ(r.tags[0].entries[1].recno, (*c.keys)[1].recno);
    }
    // A descending tag: its keys in descending byte order, or in that of a collation.
    const auto descending = [](std::string& h) { h[502] = 1; };
    // \xD1, O, N is descending byte order, which is right for a tag that names no collation.
    const ReadResult down = readCdxBytes(oneTagFile({{"\xD1"
                                                      "AME",
                                                      2},
                                                     {"OSO ", 3},
                                                     {"NUBE", 1}},
                                                    descending));
    ASSERT_TRUE(down.status.ok) << down.status.message;
    EXPECT_TRUE(down.tags[0].descending);
    EXPECT_FALSE(down.tags[0].outOfOrder);
    // With the \xD1 key between O and N the keys are not in descending byte order. Since no
    // collation is named, the tag is flagged as out of order.
    const ReadResult downSpanish = readCdxBytes(oneTagFile({{"OSO ", 3},
                                                            {"\xD1"
                                                             "AME",
                                                             2},
                                                            {"NUBE", 1}},
                                                           descending));
    ASSERT_TRUE(downSpanish.status.ok) << downSpanish.status.message;
    EXPECT_TRUE(downSpanish.tags[0].outOfOrder);
    // Keys out of byte order in a tag that names no collation: read as they are,
    // and said to be out of order (the engine that wrote them named no collation).
    const ReadResult unnamed = readCdxBytes(oneTagFile(spanish, [](std::string&) {}));
    ASSERT_TRUE(unnamed.status.ok) << unnamed.status.message;
    EXPECT_EQ(unnamed.tags[0].collation, "MACHINE");
    EXPECT_TRUE(unnamed.tags[0].outOfOrder);
    ASSERT_EQ(unnamed.tags[0].entries.size(), 3u);
    EXPECT_EQ(unnamed.tags[0].entries[1].recno, 2u);
}

// Damaged files: each gives an error status, never a crash, a hang or a huge allocation.
TEST(CdxRead, DamagedFilesAreErrors) {
    TempDir dir;
    const fs::path file = dir.path() / "d.cdx";
    // 3000 records make the first tag's root an interior node over leaves. Only numero and Anio
    // are kept.
    std::vector<TagData> tags = catalogueTags(3000);
    tags.resize(2);
    ASSERT_TRUE(writeCdx(file, tags).ok);
    const std::string good = readFile(file);
    ASSERT_TRUE(readCdxBytes(good).status.ok);

    const std::uint32_t header = 1536;             // first tag's header
    const std::uint32_t root = le32(good, header); // its interior root
    ASSERT_EQ(le32(good, root) & 0xFFFF, 1u);
    // The root's first child is a plain leaf (attribute 2), so the first tag has exactly two
    // levels, as the cases below assume.
    const std::uint32_t leaf = be32(good, root + 12 + 3 + 4);
    ASSERT_EQ(le32(good, leaf) & 0xFFFF, 2u);

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases{
        {"empty file", [](std::string& b) { b.clear(); }},
        {"text file", [](std::string& b) { b = std::string(4000, 'x'); }},
        {"truncated header", [](std::string& b) { b.resize(700); }},
        {"truncated after directory", [](std::string& b) { b.resize(1536); }},
        {"truncated mid-tree", [](std::string& b) { b.resize(b.size() / 2); }},
        {"truncated last node", [](std::string& b) { b.resize(b.size() - 100); }},
        {"directory root outside", [](std::string& b) { setLE(b, 0, 0x7FFFFE00, 4); }},
        {"directory root unaligned", [](std::string& b) { setLE(b, 0, 1030, 4); }},
        {"directory root is the header", [](std::string& b) { setLE(b, 0, 0, 4); }},
        {"tag root outside", [&](std::string& b) { setLE(b, header, 0xFFFFFFFF, 4); }},
        {"tag root is its own header", [&](std::string& b) { setLE(b, header, header, 4); }},
        {"key length zero", [&](std::string& b) { setLE(b, header + 12, 0, 2); }},
        {"key length too long", [&](std::string& b) { setLE(b, header + 12, 300, 2); }},
        {"expression outside its page", [&](std::string& b) { setLE(b, header + 508, 600, 2); }},
        {"child points at its parent",
         [&](std::string& b) { setBE32(b, root + 12 + 3 + 4, root); }},
        {"two children share a leaf",
         [&](std::string& b) { setBE32(b, root + 12 + 11 + 3 + 4, leaf); }},
        {"interior count zero", [&](std::string& b) { setLE(b, root + 2, 0, 2); }},
        {"interior count too large", [&](std::string& b) { setLE(b, root + 2, 1000, 2); }},
        {"leaf count too large", [&](std::string& b) { setLE(b, leaf + 2, 60000, 2); }},
        {"leaf descriptor size zero", [&](std::string& b) { b[leaf + 23] = 0; }},
        {"leaf descriptor bits too many", [&](std::string& b) { b[leaf + 20] = 40; }},
        {"node attributes unknown", [&](std::string& b) { setLE(b, leaf, 0xFF, 2); }},
        {"leaf keys overflow",
         [&](std::string& b) {
             // With no bits for the shared and trailing counts, every key would be stored at full
             // length, and the keys no longer fit in the node.
             b[leaf + 22] = 0;
             b[leaf + 21] = 0;
         }},
        {"leaf at the wrong depth",
         [&](std::string& b) {
             // The third leaf moves one level down, under a new interior node.
             const auto extra = static_cast<std::uint32_t>(b.size());
             std::string node(512, '\0');
             // Attribute 0: an interior node that is neither root nor leaf, with one entry.
             setLE(node, 2, 1, 2);
             setLE(node, 4, 0xFFFFFFFF, 4);
             setLE(node, 8, 0xFFFFFFFF, 4);
             // Copies the root's third 11-byte entry (key, record number, child), so the new node
             // points at the third leaf.
             node.replace(12, 11, b.substr(root + 12 + 2 * 11, 11));
             b += node;
             // Redirects the root's third child to the new node, putting that leaf one level
             // deeper than its siblings.
             setBE32(b, root + 12 + 2 * 11 + 3 + 4, extra);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = good;
        c.damage(b);
        const ReadResult r = readCdxBytes(b);
        EXPECT_FALSE(r.status.ok);
        // Every damage error carries the reader's wording for a damaged file, and no tags come
        // back with it.
        EXPECT_NE(r.status.message.find("dañado"), std::string::npos) << r.status.message;
        EXPECT_TRUE(r.tags.empty());
    }

    // A missing file is an error of its own.
    EXPECT_FALSE(readCdx(dir.path() / "none.cdx").status.ok);
}

TEST(CdxRead, RandomDamageNeverCrashes) {
    TempDir dir;
    const fs::path file = dir.path() / "r.cdx";
    std::vector<TagData> tags = catalogueTags(200);
    ASSERT_TRUE(writeCdx(file, tags).ok);
    const std::string good = readFile(file);
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 rng(12345);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        std::string b = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        // Overwrites one to eight random bytes with random values.
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<char>(rng() & 0xFF);
        // Every tenth round also cuts the file to a random length, possibly to nothing.
        if (round % 10 == 0) b.resize(rng() % b.size());
        const ReadResult r = readCdxBytes(b);
        if (!r.status.ok) ++failures;
    }
    // The test passes as long as the reader returns at all. It only requires that some of the
    // damage is detected.
    EXPECT_GT(failures, 0);
}

// Record numbers near the 32-bit limit and long keys need wider leaf descriptors
// (up to six bytes, the spare bits given to the counts).
TEST(CdxWrite, WideRecordNumbersAndLongKeys) {
    TempDir dir;
    const fs::path file = dir.path() / "wide.cdx";
    std::vector<TagData> tags;
    // Key lengths include 1, 15/16, 127/128 and the limit of 240.
    for (int keyLength : {1, 3, 15, 16, 100, 127, 128, 240}) {
        TagData t{"K" + std::to_string(keyLength),
                  "upper(Nombre)",
                  "",
                  false,
                  keyLength,
                  false,
                  false,
                  {}};
        // Record numbers cycle through values that need 1, 8, 17, 25, 31 and 32 bits.
        const std::vector<std::uint32_t> recnos{1, 255, 65536, 16777216, 0x7FFFFFFFu, 0xFFFFFFF0u};
        for (std::size_t i = 0; i < 400; ++i) {
            std::string key(static_cast<std::size_t>(keyLength), ' ');
            // "CLAVE" plus four digits is 9 characters, cut to the key length, and i / 3 repeats
            // each key three times. With key length 3 every key is "CLA"; with 100 the text is
            // padded with blanks.
            const std::string text = "CLAVE" + zero(static_cast<long>(i / 3), 4);
            key.replace(0, std::min(key.size(), text.size()),
                        text.substr(0, std::min(key.size(), text.size())));
            t.entries.push_back({key, recnos[i % recnos.size()]});
        }
        sortEntries(t);
        tags.push_back(t);
    }
    ASSERT_TRUE(writeCdx(file, tags).ok);
    const ReadResult r = readCdx(file);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    expectSameTags(tags, r.tags);
    if (!perlAvailable()) GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is not installed";
    EXPECT_EQ(perlListing(dir.path(), file, tags), expectedListing(tags));
}

// Key counts around the point where the last leaf fills the interior node above it
// and a new level has to be opened while the tree is being closed.
TEST(CdxWrite, LevelOpenedWhileClosingTheTree) {
    TempDir dir;
    const fs::path file = dir.path() / "edge.cdx";
    // Equal three-byte keys take three bytes each: 162 to a leaf, 45 leaves to an
    // interior node of keys of 3 bytes.
    for (std::uint32_t n : {162u * 45u - 1u, 162u * 45u, 162u * 45u + 1u, 162u * 45u + 2u}) {
        SCOPED_TRACE(n);
        TagData t{"numero", "strZero(Numero,3)", "", false, 3, false, false, {}};
        // All keys are equal, so the entries are in order by record number alone.
        for (std::uint32_t r = 1; r <= n; ++r) t.entries.push_back({"007", r});
        ASSERT_TRUE(writeCdx(file, {t}).ok);
        const ReadResult r = readCdx(file);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        expectSameTags({t}, r.tags);
    }
}

// Random tags (key lengths 1 to 240, character and numeric, many equal keys, blank
// and empty keys, record numbers of every width) come back as they were written.
TEST(CdxWrite, RandomTagsComeBack) {
    TempDir dir;
    const fs::path file = dir.path() / "random.cdx";
    std::mt19937 rng(2024);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::vector<TagData> tags;
        // Each round writes between one and four tags.
        const int ntags = 1 + static_cast<int>(rng() % 4);
        for (int ti = 0; ti < ntags; ++ti) {
            TagData t;
            t.name = "T" + std::to_string(ti);
            t.numericKeys = rng() % 3 == 0;
            t.keyExpr = t.numericKeys ? "Importe" : "upper(Nombre)";
            t.keyLength = t.numericKeys ? 8 : 1 + static_cast<int>(rng() % 240);
            // A tag can hold between 0 and 3999 entries.
            const std::uint32_t n = rng() % 4000;
            // Each tag's record numbers fit in 1 to 32 bits, chosen per tag, and 0 can occur.
            const std::uint32_t recBits = 1 + rng() % 32;
            for (std::uint32_t i = 0; i < n; ++i) {
                std::string key;
                if (t.numericKeys) {
                    // Multiples of 0.25 from -25 to 24.75, so many keys repeat.
                    key = encodeNumericKey(
                        static_cast<double>(static_cast<int>(rng() % 200) - 100) / 4.0);
                } else {
                    // 0 up to keyLength characters drawn from six bytes, including blanks and one
                    // byte above 0x7F, then padded with blanks. This yields empty, blank and
                    // trailing-blank keys.
                    const std::size_t len = rng() % (static_cast<std::size_t>(t.keyLength) + 1);
                    for (std::size_t c = 0; c < len; ++c)
                        key += static_cast<char>("AB  z\xE1"[rng() % 6]);
                    key.resize(static_cast<std::size_t>(t.keyLength), ' ');
                }
                const std::uint32_t recno = static_cast<std::uint32_t>(rng() & lowBits(recBits));
                t.entries.push_back({key, recno});
            }
            sortEntries(t);
            tags.push_back(std::move(t));
        }
        ASSERT_TRUE(writeCdx(file, tags).ok);
        // The callback answers from the key expression, since the numeric tags here are exactly
        // those keyed by "Importe".
        const ReadResult r =
            readCdx(file, true, [&](const TagData& t) { return t.keyExpr == "Importe"; });
        ASSERT_TRUE(r.status.ok) << r.status.message;
        expectSameTags(tags, r.tags);
    }
}
