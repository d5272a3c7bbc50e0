// Helpers of the tool's tests: fixture scores, running the tool's processing
// in this process, and reading what a note's notehead text says.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "score_file.h"
#include "score_processing.h"
#include "whole_file.h"

namespace tooltest {

inline std::string FixturePath(const std::string& name) {
    return std::string(ZV_TOOL_FIXTURES) + "/" + name;
}

inline std::string ReadBytes(const std::string& path) {
    return cantilexia::ReadWholeFile(path);
}

inline cantilexia::ProcessedScore Process(const std::string& fixture, cantilexia::NamingStyle style,
                                          cantilexia::Selection selection = {}) {
    cantilexia::ProcessRequest request;
    request.style = style;
    request.selection = selection;
    return cantilexia::ProcessScore(cantilexia::ReadScoreFile(FixturePath(fixture)), request);
}

inline void Parse(pugi::xml_document& document, const std::string& bytes) {
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
}

// Every <note> of a partwise score with the staff (in score order) and the
// measure (from 1) it lies in.
struct PlacedNote {
    pugi::xml_node element;
    int staff = 0;
    int measure = 0;
};

inline std::vector<PlacedNote> NotesOf(const pugi::xml_document& document) {
    std::vector<PlacedNote> notes;
    int firstStaff = 1;
    for (const pugi::xml_node& part : document.child("score-partwise").children("part")) {
        int staves = 1;
        int measure = 0;
        for (const pugi::xml_node& m : part.children("measure")) {
            ++measure;
            for (const pugi::xml_node& a : m.children("attributes")) {
                staves = std::max(staves, a.child("staves").text().as_int(1));
            }
            for (const pugi::xml_node& note : m.children("note")) {
                notes.push_back(
                    {note, firstStaff + note.child("staff").text().as_int(1) - 1, measure});
            }
        }
        firstStaff += staves;
    }
    return notes;
}

struct NoteheadText {
    bool present = false;
    std::string display;
    std::string accidental;
};

inline NoteheadText NoteheadTextOf(const pugi::xml_node& note) {
    NoteheadText text;
    const pugi::xml_node element = note.child("notehead-text");
    text.present = static_cast<bool>(element);
    text.display = element.child_value("display-text");
    text.accidental = element.child_value("accidental-text");
    return text;
}

// What a shell command left: its exit status and both output streams.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs `command` through the shell with its output streams caught in files
// of `dir`.
inline Outcome RunShell(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "stdout.txt";
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string line = "(" + command + ") >" + out.string() + " 2>" + err.string();
    const int status = std::system(line.c_str());
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    ReadBytes(out.string()), ReadBytes(err.string())};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A test with a folder of its own under the temporary folder, named after
// the suite's prefix and the test, empty when the test begins and removed
// when it ends; the tool runs there.
class FolderTest : public testing::Test {
  protected:
    explicit FolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        // A parameterised test's name holds a slash.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process's number keeps two checkouts testing at once apart.
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    // The tool with the arguments, through the shell.
    Outcome Run(const std::string& arguments) {
        return RunShell(std::string(ZV_CANTILEXIA_PROGRAM) + " " + arguments, dir_);
    }

    std::filesystem::path dir_;

  private:
    std::string prefix_;
};

}  // namespace tooltest
