// Engraving a processed MusicXML score into pictures with LilyPond: the score
// goes through LilyPond's own converter, musicxml2ly, extended so that every
// note whose <notehead-text> carries a letter-name head (a `cantilexia-shape`
// attribute) is drawn with that head, and LilyPond engraves the result. Both
// run as child processes, without a shell, in a scratch folder that is always
// removed; the pictures come back as bytes, so that the caller decides when
// and where they are written.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace engraving {

enum class PictureFormat { kSvg, kPng, kPdf };

// The format an extension asks for (".svg", ".png", ".pdf", any case).
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

struct PictureRequest {
    PictureFormat format = PictureFormat::kSvg;
    std::string paper = "a4";  // a paper size LilyPond knows
    int resolution = 150;      // dots per inch, for PNG
    // One picture of the music alone, cropped, instead of pages.
    bool crop = false;
    // The measures shown, as indices from 0 into each part's measures; a
    // last measure of -1 shows everything from the first on.
    int firstMeasure = 0;
    int lastMeasure = -1;
    // Each of the two programs is ended after this long; zero: no limit.
    std::chrono::milliseconds timeLimit{0};
    // A stop request ends the render: RenderPictures then throws.
    std::stop_token stop{};
};

struct PicturePage {
    std::string bytes;
};

struct RenderResult {
    std::vector<PicturePage> pages;  // one for PDF and for a cropped picture
    std::string lilypond;            // the converter's LilyPond source
    // The converter's warnings: what it could not carry into the picture,
    // or read in a way of its own. Not every one changes the picture.
    std::vector<std::string> warnings;
};

// A converter's warning as the tool tells it to the user.
inline std::string WarningLine(const std::string& warning) {
    return "the converter warns: " + warning;
}

struct EngravingPrograms {
    std::string python = "python3";
    std::string musicxml2ly = "musicxml2ly";  // looked up on the PATH
    std::string lilypond = "lilypond";        // looked up on the PATH
};

// Throws cantilexia::ToolError when either program cannot run or fails (with
// its own lines), runs too long, or is stopped, and when LilyPond writes no
// picture.
RenderResult RenderPictures(const std::string& musicxml, const PictureRequest& request,
                            const EngravingPrograms& programs = {});

// The lettering converter and the head definitions it writes into its output.
std::string ConverterScriptPath();

}  // namespace engraving
