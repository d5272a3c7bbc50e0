// Engraving a LilyPond file into a picture (SVG, PNG or PDF, after the
// picture's extension) with the lilypond program. LilyPond runs as a child
// process in a scratch directory beside the picture; the finished picture is
// renamed into place, so that a failed run never leaves a partial one.
#pragma once

#include <optional>
#include <string>

namespace engraving {

enum class PictureFormat { kSvg, kPng, kPdf };

// The format an extension asks for (".svg", ".png", ".pdf", any case).
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

struct RenderResult {
    bool ok = false;
    // On failure: what went wrong, with LilyPond's own error lines.
    std::string message;
};

// `lilypond`: the program to run, looked up on the PATH when it has no slash.
RenderResult RenderPicture(const std::string& lilypondSource, const std::string& picturePath,
                           const std::string& lilypond = "lilypond");

}  // namespace engraving
