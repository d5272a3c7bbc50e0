/*
 * Turns a score file's bytes into a ScoreSource, and writes compressed MusicXML archives, both
 * through libzip working on buffers in memory. Reading checks for the ZIP signature: bytes without
 * it pass through as MusicXML, while an archive is opened, its META-INF/container.xml is read and
 * parsed with pugixml to find the score's entry, and that entry is inflated under the same byte
 * limit. Writing builds a new archive in a memory source, adds the mimetype, container and score
 * entries in that order with a fixed time, closes it and reads the finished bytes back.
 * LineOfOffset turns the byte offsets of XML parse errors into line numbers for messages.
 */
#include "score_file.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "tool_error.h"
#include "whole_file.h"

namespace cantilexia {
namespace {

constexpr const char* kContainerPath = "META-INF/container.xml";
constexpr const char* kScoreMediaType = "application/vnd.recordare.musicxml+xml";
constexpr const char* kArchiveMimeType = "application/vnd.recordare.musicxml";
// Bytes read per zip_fread call: 65536, held in a buffer on the stack in ReadEntry.
constexpr std::size_t kChunk = 1 << 16;

// Only the first four bytes are checked, the header signature a ZIP archive starts with. rfind
// from position 0 can match only at the start, so the same bytes later in a text file do not
// count.
bool LooksLikeZip(const std::string& bytes) {
    return bytes.rfind("PK\x03\x04", 0) == 0;
}

// zip_discard frees the archive without writing anything back, which suits an archive opened
// read-only or one whose close failed.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The entry as it inflates, counted in the bytes that come out rather than
// in the size the archive declares, so that neither a false size nor a
// small entry that inflates hugely takes more than `maxSize` bytes.
std::string ReadEntry(zip_t* archive, const std::string& archivePath, const std::string& entry,
                      std::uint64_t maxSize) {
    // When the archive gives a declared size, an oversized entry is rejected before any inflating.
    // The loop below still counts the real bytes because that declaration may be wrong.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, entry.c_str(), 0, &stat) != 0) {
        throw ToolError(archivePath + ": the archive has no " + entry);
    }
    const std::string tooLarge = archivePath + ": " + entry + " in the archive ";
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > maxSize) {
        throw ToolError(tooLarge + "declares " + std::to_string(stat.size) +
                        " bytes, more than the limit of " + SizeLimitText(maxSize));
    }
    const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen(archive, entry.c_str(), 0));
    if (!file) throw ToolError(archivePath + ": cannot read " + entry + " in the archive");
    std::string bytes;
    char buffer[kChunk];
    while (true) {
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0) {
            throw ToolError(archivePath + ": cannot read " + entry + " in the archive (" +
                            zip_file_strerror(file.get()) + ")");
        }
        if (read == 0) return bytes;
        // The check runs before the append, so an entry of exactly maxSize bytes is accepted and
        // one byte more throws.
        if (bytes.size() + static_cast<std::size_t>(read) > maxSize) {
            throw ToolError(tooLarge + "inflates to more than the limit of " +
                            SizeLimitText(maxSize));
        }
        bytes.append(buffer, static_cast<std::size_t>(read));
    }
}

// The container names the score as the first root file of the MusicXML
// media type (a root file without a media type counts as one).
std::string ScoreEntryOfContainer(const std::string& archivePath, const std::string& container) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(container.data(), container.size());
    const std::string where = archivePath + " (" + kContainerPath + ")";
    // pugixml reports a byte offset into the container, and LineOfOffset makes it the line shown
    // in the message.
    if (!parsed) {
        throw ToolError(where + ":" + std::to_string(LineOfOffset(container, parsed.offset)) +
                        ": malformed XML: " + parsed.description());
    }
    for (const pugi::xpath_node& found : document.select_nodes("/container/rootfiles/rootfile")) {
        const pugi::xml_node rootfile = found.node();
        const std::string mediaType = rootfile.attribute("media-type").value();
        const std::string path = rootfile.attribute("full-path").value();
        // Root files without a full-path are skipped even when their media type matches. The first
        // one that qualifies wins, so any later score entries are ignored.
        if (!path.empty() && (mediaType.empty() || mediaType == kScoreMediaType)) return path;
    }
    throw ToolError(archivePath + ": the archive names no MusicXML score");
}

ScoreSource ReadArchive(const std::string& path, const std::string& bytes, std::uint64_t maxSize) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads `bytes` in place (freep 0), so the caller's string must outlive the
    // archive. It does, because the archive is destroyed before this function returns.
    Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) throw ToolError(path + ": cannot read the archive");
    // If opening fails, the Source pointer still owns the buffer source and frees it as the
    // exception leaves.
    Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!archive) {
        const std::string reason = zip_error_strerror(&error);
        // The reason is copied out before zip_error_fini releases the error's message.
        zip_error_fini(&error);
        throw ToolError(path + ": not a readable compressed MusicXML file (" + reason + ")");
    }
    source.release();  // the archive owns its source now
    zip_error_fini(&error);
    // Looking the container up by name first gives a missing container its own message, rather
    // than ReadEntry's general one.
    if (zip_name_locate(archive.get(), kContainerPath, 0) < 0) {
        throw ToolError(path + ": the archive has no " + kContainerPath + ", so no score");
    }
    // The container is read under the same limit as the score, and then the entry it names is
    // read. The returned name joins the archive path and the entry, e.g. "song.mxl (score.xml)".
    const std::string entry =
        ScoreEntryOfContainer(path, ReadEntry(archive.get(), path, kContainerPath, maxSize));
    return {path + " (" + entry + ")", ReadEntry(archive.get(), path, entry, maxSize),
            ScoreFormat::kArchive};
}

std::string ContainerFor(const std::string& entryName) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node rootfile =
        document.append_child("container").append_child("rootfiles").append_child("rootfile");
    rootfile.append_attribute("full-path") = entryName.c_str();
    rootfile.append_attribute("media-type") = kScoreMediaType;
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void AddEntry(zip_t* archive, const char* name, const std::string& bytes, zip_int32_t method) {
    // zip_source_buffer does not copy `bytes`, and the data is read when the archive is closed.
    // Each string passed here must therefore stay alive until zip_close, which is why
    // WriteScoreArchive keeps its strings as locals.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr) throw ToolError(std::string("cannot make the archive: ") + name);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    // A failed zip_file_add leaves the source with the caller, so it is freed here. After a
    // successful add the archive owns it.
    if (index < 0) {
        zip_source_free(source);
        throw ToolError(std::string("cannot make the archive: ") + zip_strerror(archive));
    }
    // A fixed time (1 January 1980, the format's first day) keeps the
    // archive's bytes a function of the score alone.
    const auto at = static_cast<zip_uint64_t>(index);
    // The DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day in the
    // low five bits. Year 0, month 1, day 1 gives 33, and time 0 is midnight.
    if (zip_set_file_compression(archive, at, method, 0) != 0 ||
        zip_file_set_dostime(archive, at, 0, (0 << 9) | (1 << 5) | 1, 0) != 0) {
        throw ToolError(std::string("cannot make the archive: ") + zip_strerror(archive));
    }
}

}  // namespace

ScoreSource ReadScoreFile(const std::string& path, std::uint64_t maxSize) {
    // "-" is renamed only for messages. The byte limit on the file itself is left to
    // ReadWholeFile.
    return ReadScoreBytes(path == "-" ? "standard input" : path, ReadWholeFile(path, maxSize),
                          maxSize);
}

ScoreSource ReadScoreBytes(const std::string& name, std::string bytes, std::uint64_t maxSize) {
    // Anything without the ZIP signature is taken unchanged as MusicXML text; whether it parses is
    // not checked here.
    if (LooksLikeZip(bytes)) return ReadArchive(name, bytes, maxSize);
    return {name, std::move(bytes), ScoreFormat::kMusicXml};
}

std::string WriteScoreArchive(const std::string& entryName, const std::string& score) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source, opened with ZIP_TRUNCATE below, starts a new archive in memory.
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer) throw ToolError("cannot make the archive");
    zip_source_keep(buffer.get());  // the bytes are read from it after the archive closes
    Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr));
    if (!archive) {
        zip_source_free(buffer.get());  // the reference the archive would have owned
        throw ToolError("cannot make the archive");
    }
    const std::string mimeType = kArchiveMimeType;
    const std::string container = ContainerFor(entryName);
    // The mimetype entry is added first and stored uncompressed. mimeType and container are locals
    // so that they stay alive until zip_close reads them.
    AddEntry(archive.get(), "mimetype", mimeType, ZIP_CM_STORE);
    AddEntry(archive.get(), kContainerPath, container, ZIP_CM_DEFLATE);
    AddEntry(archive.get(), entryName.c_str(), score, ZIP_CM_DEFLATE);
    // On failure the archive is still open, and Archive's deleter discards it. On success
    // zip_close has already freed it, hence the release.
    if (zip_close(archive.get()) != 0) {
        throw ToolError(std::string("cannot make the archive: ") + zip_strerror(archive.get()));
    }
    archive.release();  // closed
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The source is opened only after the archive has closed, so that its finished bytes can be
    // read. stat gives their count, so one read fills the string.
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0) {
        throw ToolError("cannot make the archive");
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // A short read counts as a failure, so a truncated archive is never returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        throw ToolError("cannot make the archive");
    }
    return bytes;
}

int LineOfOffset(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(text));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

}  // namespace cantilexia
