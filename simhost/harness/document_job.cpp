/*
 * Packs a command run into a job file and its outcome into a result file with a local
 * little-endian Writer and Reader, and runs a decoded job against the simulated host. Decoders
 * read fields in the order the encoders wrote them, and answer nothing unless no read failed and
 * every byte was used. RunJob restores the document, runs the handshake, invokes one command and
 * terminates the plug-in before gathering the host's state.
 */
#include "document_job.h"

#include <cstdio>
#include <cstring>

#include "harness_run.h"
#include "simhost.h"

namespace harness {
namespace {

constexpr char kJobMagic[8] = {'Z', 'V', 'J', 'O', 'B', '1', 0, 0};
constexpr char kResultMagic[8] = {'Z', 'V', 'R', 'E', 'S', '1', 0, 0};

class Writer {
  public:
    void Magic(const char (&magic)[8]) { bytes.insert(bytes.end(), magic, magic + 8); }
    void Integer(std::uint32_t value) {
        // Low byte first: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Block(const void* data, std::size_t size) {
        // A block is its 32-bit length, then its bytes.
        Integer(static_cast<std::uint32_t>(size));
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    std::vector<std::uint8_t> bytes;
};

// Failures are sticky: after one, Integer answers 0 and Block an empty vector, so callers read
// every field and check Complete once. The vector is held by reference and must outlive the
// reader.
class Reader {
  public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool Magic(const char (&magic)[8]) {
        if (!Has(8) || std::memcmp(bytes_.data() + at_, magic, 8) != 0)
            return failed_ = true, false;
        at_ += 8;
        return true;
    }
    std::uint32_t Integer() {
        if (!Has(4)) return 0;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
        return value;
    }
    std::vector<std::uint8_t> Block() {
        const std::size_t size = Integer();
        if (!Has(size)) return {};
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return out;
    }
    bool Complete() const { return !failed_ && at_ == bytes_.size(); }
    bool Failed() const { return failed_; }

  private:
    bool Has(std::size_t size) {
        // at_ never passes bytes_.size(), so the subtraction cannot wrap.
        if (failed_ || bytes_.size() - at_ < size) failed_ = true;
        return !failed_;
    }
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace

std::vector<std::uint8_t> EncodeJob(const DocumentJob& job) {
    Writer write;
    write.Magic(kJobMagic);
    write.Integer(job.command);
    write.Block(&job.region, sizeof job.region);
    write.Integer(static_cast<std::uint32_t>(job.layerCount));
    write.Block(job.document.data(), job.document.size());
    return write.bytes;
}

std::optional<DocumentJob> DecodeJob(const std::vector<std::uint8_t>& bytes) {
    Reader read(bytes);
    DocumentJob job;
    read.Magic(kJobMagic);
    job.command = read.Integer();
    const std::vector<std::uint8_t> region = read.Block();
    // Narrowed back from what EncodeJob widened: a layerCount of -1 travels as FF FF FF FF and
    // returns as -1.
    job.layerCount = static_cast<std::int16_t>(read.Integer());
    job.document = read.Block();
    // Trailing bytes fail Complete too, and the region must be exactly as long as EREGION before
    // it is copied in.
    if (!read.Complete() || region.size() != sizeof job.region) return std::nullopt;
    std::memcpy(&job.region, region.data(), sizeof job.region);
    return job;
}

std::vector<std::uint8_t> EncodeResult(const JobResult& result) {
    Writer write;
    write.Magic(kResultMagic);
    write.Integer(result.answer);
    write.Integer(static_cast<std::uint32_t>(result.liveFrames));
    write.Integer(static_cast<std::uint32_t>(result.misuse.size()));
    for (const std::string& text : result.misuse) write.Block(text.data(), text.size());
    write.Block(result.document.data(), result.document.size());
    return write.bytes;
}

std::optional<JobResult> DecodeResult(const std::vector<std::uint8_t>& bytes) {
    Reader read(bytes);
    JobResult result;
    read.Magic(kResultMagic);
    result.answer = read.Integer();
    result.liveFrames = static_cast<std::int32_t>(read.Integer());
    const std::uint32_t misuse = read.Integer();
    // Each Block needs four length bytes, so a count far above the data left fails once the bytes
    // run out, and the loop stops there.
    for (std::uint32_t k = 0; k < misuse && !read.Failed(); ++k) {
        const std::vector<std::uint8_t> text = read.Block();
        result.misuse.emplace_back(text.begin(), text.end());
    }
    result.document = read.Block();
    if (!read.Complete()) return std::nullopt;
    return result;
}

std::optional<JobResult> RunJob(const PluginEntryPoints& plugin, const DocumentJob& job) {
    simhost::SimHost& host = simhost::Host();
    host.Reset();
    host.maxLayers = job.layerCount;
    // A document that cannot be restored ends the job before the handshake, so the plug-in is
    // never called.
    if (!host.Document().Restore(job.document)) return std::nullopt;
    const HandshakeResult handshake = RunHandshake(plugin, kHarnessHostVersion);
    // The plug-in has been initialised by now, so a command index at or past the enumerated count
    // still terminates it.
    if (handshake.commands.size() <= job.command) {
        plugin.terminate(0);
        return std::nullopt;
    }
    // The host hands the plug-in its own copy of the region.
    EREGION region = job.region;
    JobResult result;
    result.answer = plugin.invoke(0, job.command, &region, 0);
    plugin.terminate(0);
    // Read after terminate, so these show what the command and termination left in the host.
    result.liveFrames = host.LiveFrameCount();
    result.misuse = host.Misuse();
    result.document = host.Document().Snapshot();
    return result;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    // fread answers 0 at end of file and on error alike; ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is evaluated first so the file is always closed; its result counts because buffered
    // bytes may be written only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace harness
