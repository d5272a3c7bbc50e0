// A command run handed from one program to another: the document, the
// region and the command go to FINALE.EXE (or its Linux twin) in a job file;
// the program loads the plug-in, runs the command, and writes the document
// as the plug-in left it into a result file. So the real plug-in DLL under
// Wine can work on a document that a native program imported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handshake.h"
#include "records.h"

namespace harness {

struct DocumentJob {
    std::uint32_t command = 0;
    EREGION region{};
    std::int16_t layerCount = 4;         // the host's number of layers
    std::vector<std::uint8_t> document;  // a document snapshot
};

struct JobResult {
    std::uint32_t answer = 0;  // what the invoke entry point answered
    std::int32_t liveFrames = 0;
    std::vector<std::string> misuse;     // as the host recorded it
    std::vector<std::uint8_t> document;  // the snapshot after the command
};

std::vector<std::uint8_t> EncodeJob(const DocumentJob& job);
std::optional<DocumentJob> DecodeJob(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> EncodeResult(const JobResult& result);
std::optional<JobResult> DecodeResult(const std::vector<std::uint8_t>& bytes);

// Makes the job's document the host's current one, runs the handshake and
// the command through the plug-in's entry points, terminates the plug-in,
// and answers the document as the command left it. Nothing when the
// document cannot be restored or the plug-in lacks the command.
std::optional<JobResult> RunJob(const PluginEntryPoints& plugin, const DocumentJob& job);

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace harness
