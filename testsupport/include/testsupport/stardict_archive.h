// StarDict archives for tests: a dictionary's three files (".ifo", ".idx" and the gzip ".dict.dz") and a
// bzip2 tar archive of any members, links and folders included. The test binary links libarchive and zlib.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/types.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ArchiveMember {
    std::string name;
    std::string data;
    mode_t type = AE_IFREG;
    std::string link{};  // for symbolic links
};

inline std::string gzipped(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, data.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// A StarDict dictionary's three files: words in order with their texts.
inline std::vector<ArchiveMember> starDictFiles(
    const std::string& base, const std::string& bookname,
    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string idx, dict;
    for (const auto& [word, text] : entries) {
        idx += word;
        idx.push_back('\0');
        for (std::uint32_t v :
             {static_cast<std::uint32_t>(dict.size()), static_cast<std::uint32_t>(text.size())})
            for (int shift = 24; shift >= 0; shift -= 8)
                idx.push_back(static_cast<char>((v >> shift) & 0xFF));
        dict += text;
    }
    std::string ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(entries.size()) +
                      "\nidxfilesize=" + std::to_string(idx.size()) + "\nbookname=" + bookname +
                      "\nsametypesequence=m\n";
    return {{base + ".ifo", ifo}, {base + ".idx", idx}, {base + ".dict.dz", gzipped(dict)}};
}

inline void writeArchive(const std::filesystem::path& path, const std::vector<ArchiveMember>& members) {
    archive* a = archive_write_new();
    archive_write_add_filter_bzip2(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, path.c_str());
    for (const ArchiveMember& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_filetype(e, m.type);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, m.type == AE_IFREG ? static_cast<la_int64_t>(m.data.size()) : 0);
        if (m.type == AE_IFLNK) archive_entry_set_symlink(e, m.link.c_str());
        archive_write_header(a, e);
        if (m.type == AE_IFREG) archive_write_data(a, m.data.data(), m.data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

}  // namespace testsupport
