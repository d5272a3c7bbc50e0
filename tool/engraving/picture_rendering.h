// Engraving a processed MusicXML score into pictures with LilyPond: the score
// goes through LilyPond's own converter, musicxml2ly, extended so that every
// note whose <notehead-text> carries a letter-name head (a `cantilexia-shape`
// attribute) is drawn with that head, and LilyPond engraves the result. Both
// run as child processes, without a shell, in a scratch folder that is always
// removed; the pictures come back as bytes, so that the caller decides when
// and where they are written.
#pragma once

#include <optional>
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
};

struct PicturePage {
    std::string bytes;
};

struct RenderResult {
    bool ok = false;
    // On failure: what went wrong, with the converter's or LilyPond's own lines.
    std::string message;
    std::vector<PicturePage> pages;  // one for PDF and for a cropped picture
    std::string lilypond;            // the converter's LilyPond source
    // What the converter said it could not carry into the picture.
    std::vector<std::string> warnings;
};

struct EngravingPrograms {
    std::string python = "python3";
    std::string musicxml2ly = "musicxml2ly";  // looked up on the PATH
    std::string lilypond = "lilypond";        // looked up on the PATH
};

RenderResult RenderPictures(const std::string& musicxml, const PictureRequest& request,
                            const EngravingPrograms& programs = {});

// The lettering converter and the head definitions it writes into its output.
std::string ConverterScriptPath();

}  // namespace engraving
