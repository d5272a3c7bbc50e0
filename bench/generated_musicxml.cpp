/*
 * Builds a MusicXML partwise score in memory with pugixml and serialises it with two-space
 * indentation. GenerateMusicXml first declares fifteen parts, then appends measure after measure
 * to all of them until the count of pitched notes reaches the target. The count is checked only
 * between whole measures, so the result may overshoot. One Writer, holding a fixed-seed Mersenne
 * Twister, writes every voice and tallies notes and rests into the result, so the same target
 * always yields the same text.
 */
#include "generated_musicxml.h"

#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <vector>

namespace bench {
namespace {

constexpr int kParts = 15;
constexpr int kDivisions = 4;  // to a quarter
constexpr int kFifthsCycle[] = {0, 2, -2, 4, -1, 1, -3, 3};
constexpr int kMeasuresPerKey = 8;

// notes is the chord size, at most 4, since kSteps holds four intervals.
struct Slot {
    int duration;  // in divisions
    int notes;     // 0: a rest
    const char* type;
};
using Pattern = std::vector<Slot>;

const std::vector<Pattern>& Patterns() {
    // Every pattern fills a 4/4 measure of 16 divisions: for example 8 + 4 + 4, eight eighths of
    // 2, or one whole of 16.
    static const std::vector<Pattern> patterns = {
        {{4, 1, "quarter"}, {4, 1, "quarter"}, {4, 1, "quarter"}, {4, 1, "quarter"}},
        {{8, 3, "half"}, {4, 1, "quarter"}, {4, 0, "quarter"}},
        {{2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"},
         {2, 1, "eighth"}},
        {{16, 4, "whole"}},
        {{4, 1, "quarter"}, {4, 2, "quarter"}, {4, 0, "quarter"}, {4, 3, "quarter"}},
        {{8, 2, "half"}, {8, 2, "half"}},
    };
    return patterns;
}
// This also fills 16 divisions, matching the backup of 16 written before it.
const Pattern kSecondVoice = {{8, 1, "half"}, {4, 0, "quarter"}, {4, 1, "quarter"}};

class Writer {
  public:
    explicit Writer(GeneratedMusicXml& score) : score_(score), random_(20261213) {}

    void Voice(pugi::xml_node measure, const Pattern& pattern, int voice) {
        // Chord members lie 0, 2, 4 and 7 steps above the bass: root, third, fifth and octave.
        static constexpr int kSteps[] = {0, 2, 4, 7};
        static constexpr const char* kLetters[] = {"C", "D", "E", "F", "G", "A", "B"};
        for (const Slot& slot : pattern) {
            if (slot.notes == 0) {
                pugi::xml_node note = measure.append_child("note");
                note.append_child("rest");
                Leaf(note, "duration", slot.duration);
                Leaf(note, "voice", voice);
                note.append_child("type").text().set(slot.type);
                ++score_.rests;
                continue;
            }
            // Pitches are counted in diatonic steps from C of octave 0: a voice-1 bass falls in
            // 21..35, and each later voice sits four steps lower. A bass of 23 with k = 2 gives
            // step 27, written as B in octave 3.
            const int bass = 21 + static_cast<int>(random_() % 15) - 4 * (voice - 1);
            for (int k = 0; k < slot.notes; ++k) {
                const int step = bass + kSteps[k];
                pugi::xml_node note = measure.append_child("note");
                // Every member after the first carries chord, so it sounds with the first.
                if (k > 0) note.append_child("chord");
                pugi::xml_node pitch = note.append_child("pitch");
                pitch.append_child("step").text().set(kLetters[step % 7]);
                // Each note takes one draw: under 5 writes a sharp, 5..9 a flat, the rest nothing;
                // any change in the number of draws shifts every later pitch.
                const std::uint32_t draw = random_() % 100;
                const int alter = draw < 5 ? 1 : draw < 10 ? -1 : 0;
                if (alter != 0) Leaf(pitch, "alter", alter);
                Leaf(pitch, "octave", step / 7);
                Leaf(note, "duration", slot.duration);
                Leaf(note, "voice", voice);
                note.append_child("type").text().set(slot.type);
                ++score_.notes;
            }
        }
    }

  private:
    static void Leaf(pugi::xml_node parent, const char* name, int value) {
        parent.append_child(name).text().set(value);
    }

    GeneratedMusicXml& score_;
    std::mt19937 random_;
};

}  // namespace

GeneratedMusicXml GenerateMusicXml(std::int64_t notes) {
    GeneratedMusicXml score;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("score-partwise");
    root.append_attribute("version") = "4.0";
    pugi::xml_node list = root.append_child("part-list");
    std::vector<pugi::xml_node> parts;
    for (int p = 1; p <= kParts; ++p) {
        const std::string id = "P" + std::to_string(p);
        pugi::xml_node entry = list.append_child("score-part");
        entry.append_attribute("id") = id.c_str();
        entry.append_child("part-name").text().set(("Part " + std::to_string(p)).c_str());
        pugi::xml_node part = root.append_child("part");
        part.append_attribute("id") = id.c_str();
        parts.push_back(part);
    }
    Writer writer(score);
    while (score.notes < notes) {
        const int number = ++score.measures;
        for (int p = 1; p <= kParts; ++p) {
            pugi::xml_node measure = parts[static_cast<std::size_t>(p - 1)].append_child("measure");
            measure.append_attribute("number") = number;
            // Measures 1, 9, 17 and so on restate the key; divisions, time and clef appear only in
            // measure 1.
            if ((number - 1) % kMeasuresPerKey == 0) {
                pugi::xml_node attributes = measure.append_child("attributes");
                if (number == 1) attributes.append_child("divisions").text().set(kDivisions);
                pugi::xml_node key = attributes.append_child("key");
                // The fifths change by blocks of eight measures and repeat every 64: measure 17 is
                // in block 2, fifths -2.
                key.append_child("fifths").text().set(
                    kFifthsCycle[(number - 1) / kMeasuresPerKey % std::size(kFifthsCycle)]);
                if (number == 1) {
                    pugi::xml_node time = attributes.append_child("time");
                    time.append_child("beats").text().set(4);
                    time.append_child("beat-type").text().set(4);
                    pugi::xml_node clef = attributes.append_child("clef");
                    clef.append_child("sign").text().set("G");
                    clef.append_child("line").text().set(2);
                }
            }
            const auto& patterns = Patterns();
            // Part p in measure n takes pattern (5p + 3n) mod 6, so part 1 in measure 1 gets
            // pattern 2, the eighths, and parts 1 to 6 already use all six patterns.
            writer.Voice(measure,
                         patterns[static_cast<std::size_t>(p * 5 + number * 3) % patterns.size()],
                         1);
            // Every third part gets a second voice, written after a backup of 16 divisions returns
            // to the start of the measure.
            if (p % 3 == 0) {
                measure.append_child("backup").append_child("duration").text().set(16);
                writer.Voice(measure, kSecondVoice, 2);
            }
        }
    }
    std::ostringstream out;
    document.save(out, "  ");
    score.text = out.str();
    return score;
}

}  // namespace bench
