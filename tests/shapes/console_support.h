// Catches what the framework writes to its debug console, piece by piece as
// the platform receives it, for the console test programs.
#pragma once

#include <string>
#include <vector>

#include "standin.h"

class ConsoleCapture {
  public:
    ConsoleCapture() {
        zvplatform::standin::SetConsoleSink(
            [this](const std::string& piece) { pieces_.push_back(piece); });
    }
    ~ConsoleCapture() { zvplatform::standin::SetConsoleSink(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Each write as it arrived.
    const std::vector<std::string>& Pieces() const { return pieces_; }

    // The text split at line feeds; a final piece without its line feed shows
    // as a last line "<unterminated: ...>".
    std::vector<std::string> Lines() const {
        std::string all;
        for (const std::string& piece : pieces_) all += piece;
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(all.substr(start, end - start));
        }
        if (start < all.size()) lines.push_back("<unterminated: " + all.substr(start) + ">");
        return lines;
    }

    void Clear() { pieces_.clear(); }

  private:
    std::vector<std::string> pieces_;
};
