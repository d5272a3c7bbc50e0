#include "score_file.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "tool_error.h"

namespace cantilexia {
namespace {

constexpr const char* kContainerPath = "META-INF/container.xml";
constexpr const char* kScoreMediaType = "application/vnd.recordare.musicxml+xml";

std::string ReadWholeFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ToolError(path + ": cannot read the file (it is a folder)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path + ": cannot open the file");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw ToolError(path + ": cannot read the file");
    return bytes.str();
}

bool LooksLikeZip(const std::string& bytes) {
    return bytes.rfind("PK\x03\x04", 0) == 0;
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

std::string ReadEntry(zip_t* archive, const std::string& archivePath, const std::string& entry) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, entry.c_str(), 0, &stat) != 0) {
        throw ToolError(archivePath + ": the archive has no " + entry);
    }
    zip_file_t* file = zip_fopen(archive, entry.c_str(), 0);
    if (file == nullptr)
        throw ToolError(archivePath + ": cannot read " + entry + " in the archive");
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        throw ToolError(archivePath + ": cannot read " + entry + " in the archive");
    }
    return bytes;
}

// The container names the score as the first root file of the MusicXML
// media type (a root file without a media type counts as one).
std::string ScoreEntryOfContainer(const std::string& archivePath, const std::string& container) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(container.data(), container.size());
    const std::string where = archivePath + " (" + kContainerPath + ")";
    if (!parsed) {
        throw ToolError(where + ":" + std::to_string(LineOfOffset(container, parsed.offset)) +
                        ": malformed XML: " + parsed.description());
    }
    for (const pugi::xpath_node& found : document.select_nodes("/container/rootfiles/rootfile")) {
        const pugi::xml_node rootfile = found.node();
        const std::string mediaType = rootfile.attribute("media-type").value();
        const std::string path = rootfile.attribute("full-path").value();
        if (!path.empty() && (mediaType.empty() || mediaType == kScoreMediaType)) return path;
    }
    throw ToolError(archivePath + ": the archive names no MusicXML score");
}

ScoreSource ReadArchive(const std::string& path, const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> source(
        zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) throw ToolError(path + ": cannot read the archive");
    Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!archive) {
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ToolError(path + ": not a readable compressed MusicXML file (" + reason + ")");
    }
    source.release();  // the archive owns its source now
    zip_error_fini(&error);
    if (zip_name_locate(archive.get(), kContainerPath, 0) < 0) {
        throw ToolError(path + ": the archive has no " + kContainerPath + ", so no score");
    }
    const std::string entry =
        ScoreEntryOfContainer(path, ReadEntry(archive.get(), path, kContainerPath));
    return {path + " (" + entry + ")", ReadEntry(archive.get(), path, entry)};
}

}  // namespace

ScoreSource ReadScoreFile(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    if (LooksLikeZip(bytes)) return ReadArchive(path, bytes);
    return {path, std::move(bytes)};
}

int LineOfOffset(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(text));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

}  // namespace cantilexia
