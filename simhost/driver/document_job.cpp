/*
 * Packs a command run into a job file and its outcome into a result file, and runs a decoded job.
 * Each decoder reads the fields in the order its encoder wrote them, and answers nothing unless
 * the reader ends complete. RunJob resets the simulated host, restores the job's document, hands
 * the command to InvokeCommand and gathers the host's state afterwards.
 */
#include "document_job.h"

#include <cstdio>
#include <cstring>

#include "byte_stream.h"
#include "command_run.h"
#include "simhost.h"

namespace harness {
namespace {

constexpr char kJobMagic[8] = {'Z', 'V', 'J', 'O', 'B', '1', 0, 0};
constexpr char kResultMagic[8] = {'Z', 'V', 'R', 'E', 'S', '1', 0, 0};

}  // namespace

std::vector<std::uint8_t> EncodeJob(const DocumentJob& job) {
    std::vector<std::uint8_t> bytes;
    simhost::ByteWriter write(bytes);
    write.Magic(kJobMagic);
    write.Integer(job.command, 4);
    // The region travels as the raw bytes of the record, so both programs must agree on EREGION's
    // layout; DecodeJob rejects a block of any other size.
    write.Bytes(&job.region, sizeof job.region);
    // The signed count widens to 32 bits here and DecodeJob narrows it back: -1 goes out as
    // 0xFFFFFFFF and returns as -1.
    write.Integer(static_cast<std::uint32_t>(job.layerCount), 4);
    write.Bytes(job.document.data(), job.document.size());
    return bytes;
}

std::optional<DocumentJob> DecodeJob(const std::vector<std::uint8_t>& bytes) {
    simhost::ByteReader read(bytes);
    DocumentJob job;
    read.Magic(kJobMagic);
    job.command = read.Unsigned32();
    const std::vector<std::uint8_t> region = read.Bytes();
    job.layerCount = static_cast<std::int16_t>(read.Unsigned32());
    job.document = read.Bytes();
    if (!read.Complete() || region.size() != sizeof job.region) return std::nullopt;
    std::memcpy(&job.region, region.data(), sizeof job.region);
    return job;
}

std::vector<std::uint8_t> EncodeResult(const JobResult& result) {
    std::vector<std::uint8_t> bytes;
    simhost::ByteWriter write(bytes);
    write.Magic(kResultMagic);
    write.Integer(result.answer, 4);
    write.Integer(static_cast<std::uint32_t>(result.liveFrames), 4);
    write.Integer(static_cast<std::uint32_t>(result.misuse.size()), 4);
    for (const std::string& text : result.misuse) write.Bytes(text.data(), text.size());
    write.Bytes(result.document.data(), result.document.size());
    return bytes;
}

std::optional<JobResult> DecodeResult(const std::vector<std::uint8_t>& bytes) {
    simhost::ByteReader read(bytes);
    JobResult result;
    read.Magic(kResultMagic);
    result.answer = read.Unsigned32();
    result.liveFrames = static_cast<std::int32_t>(read.Unsigned32());
    const std::uint32_t misuse = read.Unsigned32();
    // Stops at the first failed read instead of running on to the stated count.
    for (std::uint32_t k = 0; k < misuse && !read.Failed(); ++k) {
        const std::vector<std::uint8_t> text = read.Bytes();
        result.misuse.emplace_back(text.begin(), text.end());
    }
    result.document = read.Bytes();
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
    const std::optional<std::uint32_t> answer = InvokeCommand(plugin, job.command, job.region);
    if (!answer) return std::nullopt;
    JobResult result;
    result.answer = *answer;
    // These are read after InvokeCommand has terminated the plug-in, so they show what the command
    // left in the host.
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
    // fread answers 0 at end of file and on error alike; ferror tells the two apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is evaluated first, so the file is always closed; its result counts because buffered
    // bytes may reach the file only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace harness
