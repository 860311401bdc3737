// Writes the seed corpus of every harness into <folder>/<harness>/: small valid inputs made with the
// project's own writers (the fixture data file and its ink, user files, a dictionary table, pad reports
// and sessions, a settings file, PNG and BMP images, a memo database).
#include <dicteng/dict_table.h>
#include <hwrfixture/fixture_writer.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ns_image_bitmapptr.h"
#include "memostore/memo_data_manager.h"
#include "padsim/pad_session.h"
#include "padsim/report_encoder.h"
#include "platform/diagnostics.h"
#include "platform/image.h"
#include "platform/json_value.h"
#include "seed_writer.h"

namespace fs = std::filesystem;

namespace seeds {

fs::path root;
bool failed = false;

void put(const std::string& harness, const std::string& name, const Bytes& bytes) {
    const fs::path dir = root / harness;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + (dir / name).string());
}
void put(const std::string& harness, const std::string& name, const std::string& text) {
    put(harness, name, Bytes(text.begin(), text.end()));
}
void fail(const std::string& what) {
    std::fprintf(stderr, "make_seeds: %s\n", what.c_str());
    failed = true;
}
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace seeds

namespace {

using seeds::Bytes;
using seeds::put;

void le16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// {"strokes": [[[x, y], ...], ...]} of a page-format point list.
std::string inkLine(const std::vector<point_type>& points) {
    std::string s = "{\"strokes\": [[";
    bool firstPoint = true, firstStroke = true;
    for (const point_type& p : points) {
        if (p.x == -2) break;
        if (p.x == -1) {
            s += "]";
            firstPoint = true;
            firstStroke = false;
            continue;
        }
        if (firstPoint && !firstStroke) s += ", [";
        if (!firstPoint) s += ", ";
        s += "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
        firstPoint = false;
    }
    return s + "]}\n";
}

void inkSeeds() {
    const auto& chars = hwr::fixture::characters();
    std::string all;
    for (size_t i = 0; i < chars.size() && i < 4; ++i) {
        const std::string line = inkLine(hwr::fixture::page_ink(chars[i]));
        put("ink_json", "char-" + std::to_string(i) + ".jsonl", line);
        all += line;
    }
    all += "\n{\"strokes\": []}\nnot json\n{\"strokes\": [[[0, 0], [32767, 32767]]]}\n";
    put("ink_json", "lines.jsonl", all);
}

void userFileSeeds(const Bytes& data) {
    auto aiFile = [](const char* magic, size_t recordSize, uint8_t which) {
        Bytes f(1 + 10 + recordSize, 0);
        f[0] = which;
        std::memcpy(&f[1], magic, 6);
        le16(f, 7, 1);
        le16(f, 9, static_cast<uint16_t>(recordSize));
        for (size_t i = 0; i < recordSize; ++i)
            f[11 + i] = static_cast<uint8_t>(i * 7);
        return f;
    };
    put("user_files", "ai", aiFile(hwr::fixture::kAiMagic, 106, 0));
    put("user_files", "multi-ai", aiFile("AM10EN", 114, 1));
    Bytes learn(1 + 4 + 16, 0);
    learn[0] = 2;
    learn[1] = 16;
    std::memcpy(&learn[5], hwr::fixture::kLearn90Magic, 4);
    put("user_files", "learn", learn);
    (void)data;
}

void dictSeeds() {
    std::vector<dicteng::DictWord> words = {
        {"an", dicteng::kPlain, 10},        {"at", dicteng::kPlain, 10},
        {"cat", dicteng::kNoun, 10},        {"dog", dicteng::kNoun, 10},
        {"city", dicteng::kNoun, 20},       {"walk", dicteng::kNoun | dicteng::kVerb, 20},
        {"happy", dicteng::kAdjective, 30}, {"walked", dicteng::kVerb, 35},
    };
    std::string error;
    const Bytes table = dicteng::writeDictTable(words, &error);
    if (table.empty()) {
        seeds::fail("dictionary table: " + error);
        return;
    }
    Bytes seed = {'c', 'i', 't', 'i', 'e', 's', '\n'};
    seed.insert(seed.end(), table.begin(), table.end());
    put("dict_table", "small-table", seed);
}

std::vector<padsim::PenSample> penSamples(int scale) {
    std::vector<padsim::PenSample> s;
    for (int i = 0; i < 6; ++i)
        s.push_back(
            {8 * i, i < 5, scale * (100 + 20 * i), scale * (200 + 10 * i), 0, static_cast<uint8_t>(40 * i)});
    s.push_back({60, false, scale * 200, scale * 250, padsim::PenSample{}.keys, 0});
    return s;
}

// The reports an encoder makes of the samples, after a first byte that names the family to the harness.
template <class Encoder, size_t N>
Bytes encodedReports(Encoder& encoder, uint8_t family, int scale) {
    Bytes out = {family};
    for (const auto& s : penSamples(scale)) {
        std::array<uint8_t, N> r;
        encoder.encode(s, r);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

void padSeeds() {
    padsim::ElanReportEncoder elan(paddriver::ElanProtocol::defaults());
    put("pad_reports", "elan",
        encodedReports<padsim::ElanReportEncoder, padsim::kElanReportSize>(elan, 0, 1));
    const padsim::MosArtReportEncoder mosArt(paddriver::MosArtProtocol::defaults());
    put("pad_reports", "mosart",
        encodedReports<const padsim::MosArtReportEncoder, padsim::kMosArtReportSize>(mosArt, 1, 4));

    for (padsim::PadFamily family : {padsim::PadFamily::Elan, padsim::PadFamily::MosArt}) {
        padsim::PadSession session;
        session.family = family;
        session.samples = penSamples(1);
        session.samples.back().keys = 0x01 | 0x20;
        std::ostringstream out;
        padsim::writePadSession(out, session);
        put("pad_session", padsim::familyName(family), out.str() + "# a comment\n\n5 x 1 2 - 0\n");
    }
}

void defaultsSeeds() {
    platform::Dictionary d;
    d["name"] = platform::Value(std::string("Quorvine"));
    d["count"] = platform::Value(int64_t{42});
    d["ratio"] = platform::Value(0.75);
    d["on"] = platform::Value(true);
    d["bytes"] = platform::Value(platform::Bytes{1, 2, 3, 250});
    d["when"] = platform::Value(platform::Date{1700000000.5});
    d["AppleLanguages"] = platform::Value(platform::Array{platform::Value(std::string("en-US"))});
    platform::Dictionary inner;
    inner["x"] = platform::Value(int64_t{-3});
    d["inner"] = platform::Value(inner);
    put("user_defaults", "defaults.json", platform::encodeJson(platform::Value(d)) + "\n");
}

void smallImageSeeds() {
    platform::ImagePtr image = platform::Image::make({5, 3}, platform::Color::rgb(0.2, 0.4, 0.6, 0.5));
    put("image", "small.png", image->pngData());
    if (auto bmp = foundation::NSImageBITMAPPTR::bmpData(*image)) put("image", "small.bmp", *bmp);
}

void memoSeeds() {
    const fs::path docs = seeds::root / ".memo-documents";
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    {
        memostore::MemoDataManager store;
        auto tag = std::make_shared<memostore::Tag>(std::string("Work"));
        store.addTag(tag);
        auto memo = std::make_shared<memostore::Memo>();
        memo->setTitle(std::string("Groceries"));
        memo->setSummary(std::string("milk, eggs"));
        store.addMemo(memo);
        store.addTagToMemo(memo, {tag});
    }
    std::ifstream in(docs / "Quorvine/QZNotewell/UserData/NoteDefault.sqlite", std::ios::binary);
    const Bytes db((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (db.empty()) seeds::fail("no memo database was written");
    put("memo_store", "notes.sqlite", db);
    std::error_code ec;
    fs::remove_all(docs, ec);
}

// The small files of the user's own that programs read back: the learn strings' ink, the documents folder's
// user-dirs.dirs, the calendar's token file; and pictures as the barcode tool reads them.
void localFileSeeds() {
    Bytes ink;
    for (auto [x, y] : std::initializer_list<std::pair<int16_t, int16_t>>{
             {10, 20}, {30, 40}, {-1, -1}, {50, 60}, {-1, -1}, {-1, 0}, {5, 5}, {-1, -1}, {-1, 0}})
        ink.insert(ink.end(), {uint8_t(x), uint8_t(uint16_t(x) >> 8), uint8_t(y), uint8_t(uint16_t(y) >> 8)});
    put("learn_ink", "two-strings.ink", ink);
    put("learn_ink", "no-end.ink", Bytes(ink.begin(), ink.begin() + 12));

    put("user_dirs", "xdg-user-dirs-update",
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    put("user_dirs", "odd-lines",
        "  XDG_DOCUMENTS_DIR=\"/srv/My \\\"Docs\\\"/\"\n# XDG_DOCUMENTS_DIR=\"/commented\"\n"
        "XDG_DOCUMENTS_DIR=\"relative\"\nXDG_DOCUMENTS_DIR=\"$HOME\nXDG_DOCUMENTS_DIR=\"$HOME\"\n");

    put("calendar_tokens", "signed-in.json",
        "{\"access_token\":\"ya29.a0\",\"refresh_token\":\"1//0g\",\"expires_at\":1797336000.5,"
        "\"email\":\"me@example.com\"}");
    put("calendar_tokens", "odd-types.json",
        "{\"access_token\":7,\"refresh_token\":[\"x\"],\"expires_at\":\"soon\",\"email\":null}");

    put("barcode_picture", "small.pbm", "P1\n# a comment\n4 2\n0 1 1 0\n1 0 0 1\n");
    put("barcode_picture", "small.pgm",
        std::string("P5\n3 2\n255\n") + std::string("\x00\x80\xff\x40\xc0\x20", 6));
    platform::ImagePtr image = platform::Image::make({6, 4}, platform::Color::rgb(0.9, 0.9, 0.9));
    put("barcode_picture", "small.png", image->pngData());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds FOLDER OCR_FIXTURE_DATA\n");
        return 2;
    }
    seeds::root = argv[1];
    platform::setDiagnosticSink([](const std::string&) {});
    const Bytes data = hwr::fixture::build_data_file();
    put("data_file", "fixture.bin", data);
    inkSeeds();
    userFileSeeds(data);
    dictSeeds();
    padSeeds();
    defaultsSeeds();
    smallImageSeeds();
    seeds::imageSeeds();
    seeds::dictionarySeeds();
    seeds::messageSeeds();
    seeds::onlineSeeds();
    seeds::ocrDataSeeds(argv[2]);
    memoSeeds();
    localFileSeeds();
    return seeds::failed ? 1 : 0;
}
