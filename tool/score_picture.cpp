#include "score_picture.h"

#include "lilypond_writer.h"
#include "picture_rendering.h"
#include "score_reading.h"
#include "simhost.h"
#include "tool_error.h"

namespace cantilexia {

void CheckPicturePath(const std::string& path) {
    if (!engraving::PictureFormatOf(path)) {
        throw ToolError("--render " + path +
                        ": the picture's extension must be .svg, .png or .pdf");
    }
}

void RenderProcessedScore(const ProcessedScore& processed, const std::string& path) {
    CheckPicturePath(path);
    engraving::EngravedScore picture = engraving::ReadEngravedScore(
        simhost::Host().Document(), processed.region, simhost::Host().hiddenLayers);
    for (engraving::EngravedStaff& staff : picture.staves) {
        staff.name = processed.score.StaffLabel(staff.staff);
    }
    const engraving::RenderResult result =
        engraving::RenderPicture(engraving::WriteLilyPond(picture), path);
    if (!result.ok) throw ToolError(result.message);
}

}  // namespace cantilexia
