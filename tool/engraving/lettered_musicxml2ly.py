#!/usr/bin/env python3
"""LilyPond's own MusicXML converter, musicxml2ly, with letter-name noteheads.

Runs the musicxml2ly that LilyPond installs, unchanged but for a few hooks:

- a note whose <notehead-text> carries a `cantilexia-shape` attribute is
  drawn with a letter-name head: its <display-text> letter and
  <accidental-text> sharp or flat inside an oval of that shape (filled, half,
  whole); without a letter, a red head marked "?". In SVG output each such
  head is a group with the id "cantilexia-note-N" (N: its `cantilexia-note`
  attribute) and a data-head attribute naming the head (C, F-sharp, B-flat,
  H, none), so that pictures can be checked;
- `--first-measure`/`--last-measure` (indices from 0 into each part's
  measures) keep only those measures; the clefs, keys, meters and staff
  settings in force at the first of them are written at its start;
- bar numbers follow the score's own `number` attributes where they are
  plain integers, and stand at the start of every line;
- `--paper` sets the paper, and the pages carry numbers from the first on;
- lyrics stay with their notes past grace notes;
- faults of the converter that stop LilyPond are mended: dynamics whose
  name LilyPond cannot parse (such as "cresc.") are written as text, and
  pitches beyond double sharps and flats are spelled as LilyPond can read.

Usage: lettered_musicxml2ly.py [--musicxml2ly PATH] [--paper NAME]
           [--first-measure N] [--last-measure N] INPUT.musicxml OUTPUT.ly
"""

import argparse
import importlib.machinery
import importlib.util
import io
import os
import re
import shutil
import sys
from fractions import Fraction

LETTER_HEADS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "letter_heads.ly")
SHAPES = ("filled", "half", "whole")


def load_converter(path):
    """Loads the musicxml2ly program as a module without running its main."""
    loader = importlib.machinery.SourceFileLoader("musicxml2ly", path)
    spec = importlib.util.spec_from_loader("musicxml2ly", loader)
    module = importlib.util.module_from_spec(spec)
    saved = sys.argv
    sys.argv = [path]  # its relocation code finds LilyPond's modules from argv[0]
    try:
        loader.exec_module(module)
    finally:
        sys.argv = saved
    return module


class Extension:
    def __init__(self, converter, args):
        self.converter = converter
        self.musicexp = sys.modules["musicexp"]
        self.musicxml = sys.modules["musicxml"]
        self.args = args
        self.heads = 0
        self.measures = None  # the first part's measures: (start, length, number, implicit)

    # -- letter-name heads -------------------------------------------------

    def letter_head_event(self, note):
        text = note.get_maybe_exist_named_child("notehead-text")
        if text is None:
            return None
        shape = text._attribute_dict.get("cantilexia-shape")
        if shape not in SHAPES:
            return None
        letter = ""
        accidental = 0
        for child in text.get_all_children():
            if child.get_name() == "display-text":
                letter = child.get_text().strip()
            elif child.get_name() == "accidental-text":
                accidental = {"sharp": 1, "flat": -1}.get(child.get_text().strip(), 0)
        self.heads += 1
        serial = text._attribute_dict.get("cantilexia-note", str(self.heads))
        return LetterHeadEvent(self.musicexp, serial, shape, letter, accidental)

    def hook_letter_heads(self):
        extension = self
        original = self.musicxml.Note.to_lily_object

        def to_lily_object(note, *args, **kwargs):
            event = original(note, *args, **kwargs)
            if isinstance(event, extension.musicexp.NoteEvent):
                head = extension.letter_head_event(note)
                if head is not None:
                    event.add_associated_event(head)
            return event

        self.musicxml.Note.to_lily_object = to_lily_object

    # -- measures shown and bar numbers ---------------------------------

    def hook_measure_timeline(self):
        extension = self
        original = self.musicxml.Part.interpret

        def interpret(part):
            original(part)
            if extension.measures is None:
                extension.measures = measure_timeline(extension.musicxml, part)

        self.musicxml.Part.interpret = interpret

    def control_context(self):
        """A context without output that keeps the score's own bar numbers."""
        if not self.measures:
            return None
        words = []
        now = Fraction(0)
        for start, length, number, implicit in self.measures:
            if start > now:
                words.append(skip(start - now))
                now = start
            if number is not None and not implicit:
                words.append("\\set Score.currentBarNumber = #%d" % number)
            if length > 0:
                words.append(skip(length))
                now = start + length
        return "\\new Devnull { %s }" % " ".join(words)

    # -- the measures shown -----------------------------------------------

    def hook_excerpt(self):
        extension = self
        converter = self.converter
        original = converter.read_xml

        def read_xml(io_object, use_lxml):
            from xml.dom import minidom
            document = minidom.parse(io_object)
            root = document.documentElement
            if root.tagName == "score-partwise":
                cut_excerpt(root, extension.args.first_measure, extension.args.last_measure)
            return extension.musicxml.minidom_demarshal_node(root)

        if self.args.first_measure > 0 or self.args.last_measure >= 0:
            converter.read_xml = read_xml

    def hook_score(self):
        extension = self
        musicexp = self.musicexp
        original = musicexp.Score.print_ly

        def print_ly(score, printer):
            contents = score.contents

            class WithControl:
                def print_ly(self, inner):
                    if contents:
                        contents.print_ly(inner)
                    control = extension.control_context()
                    if control:
                        inner.newline()
                        inner.print_verbatim(control)
                        inner.newline()

                def __getattr__(self, name):
                    return getattr(contents, name)

            score.contents = WithControl()
            try:
                original(score, printer)
            finally:
                score.contents = contents

        musicexp.Score.print_ly = print_ly

    # -- page, heads and layout -----------------------------------------

    def hook_preamble(self):
        extension = self
        original = self.converter.print_ly_additional_definitions

        def print_definitions(printer, filename=None):
            original(printer, filename)
            with open(LETTER_HEADS, encoding="utf-8") as heads:
                printer.print_verbatim(heads.read())
            printer.newline()
            printer.print_verbatim(extension.page_settings())
            printer.newline()

        self.converter.print_ly_additional_definitions = print_definitions

    def page_settings(self):
        paper = self.args.paper.replace('"', "")
        if self.args.one_page:
            pages = ("\\paper { page-breaking = #ly:one-page-breaking print-page-number = ##f }\n"
                     "\\header { tagline = ##f }\n")
        else:
            pages = "\\paper { print-first-page-number = ##t }\n"
        return (
            '#(set-default-paper-size "%s")\n' % paper + pages +
            "\\layout {\n"
            "  \\context { \\Score\n"
            "    barNumberVisibility = #(lambda (number position)\n"
            "      (zero? (ly:moment-main-numerator position)))\n"
            "    \\override BarNumber.break-visibility = ##(#f #f #t)\n"
            "  }\n"
            "}\n")

    # -- faults of the converter ----------------------------------------

    def hook_dynamics(self):
        """A dynamic LilyPond cannot parse as a name is written as text."""
        converter = self.converter
        musicexp = self.musicexp
        original = converter.musicxml_dynamics_to_lily_event

        def dynamics_event(entry):
            event = original(entry)
            if isinstance(event, musicexp.DynamicsEvent) and event.type:
                if not re.fullmatch(r"[A-Za-z]+", event.type):
                    text = musicexp.TextEvent()
                    text.text = event.type
                    text.force_direction = -1
                    text.markup = "\\dynamic"
                    if hasattr(text, "style"):
                        text.style = "italic"
                    return text
            return event

        converter.musicxml_dynamics_to_lily_event = dynamics_event

    def hook_pitch_names(self):
        """Alterations past a double sharp or flat have no note name in
        LilyPond: such a pitch is written through Scheme with its exact
        alteration, so that it sits on its written staff position."""
        musicexp = self.musicexp
        original = musicexp.Pitch.ly_expression

        def ly_expression(pitch):
            if abs(pitch.alteration) > 2:
                return explicit_pitch(pitch)
            return original(pitch)

        musicexp.Pitch.ly_expression = ly_expression
        if hasattr(musicexp.Pitch, "print_ly"):
            original_print = musicexp.Pitch.print_ly

            def print_ly(pitch, printer):
                if abs(pitch.alteration) > 2:
                    printer.add_word(explicit_pitch(pitch))
                else:
                    original_print(pitch, printer)

            musicexp.Pitch.print_ly = print_ly

    def hook_lyrics_over_graces(self):
        """LilyPond sets lyrics to the main notes only, so a grace note
        without a syllable gets no skip in the lyrics (the converter gives it
        one, which shifts every later syllable of the verse)."""
        converter = self.converter
        musicxml = self.musicxml
        original = converter.extract_lyrics

        def extract_lyrics(voice, lyric_key, lyrics_dict):
            elements = voice._elements
            voice._elements = [element for element in elements
                               if not (isinstance(element, musicxml.Note) and element.is_grace()
                                       and not element.get_typed_children(musicxml.Lyric))]
            try:
                original(voice, lyric_key, lyrics_dict)
            finally:
                voice._elements = elements

        converter.extract_lyrics = extract_lyrics

    def install(self):
        self.hook_letter_heads()
        self.hook_measure_timeline()
        self.hook_excerpt()
        self.hook_score()
        self.hook_preamble()
        self.hook_dynamics()
        self.hook_pitch_names()
        self.hook_lyrics_over_graces()


# Children of <attributes> in the order MusicXML writes them, and whether
# several of a kind stand side by side, told apart by their number attribute.
ATTRIBUTE_ORDER = ["footnote", "level", "divisions", "key", "time", "staves", "part-symbol",
                   "instruments", "clef", "staff-details", "transpose", "for-part", "directive"]


def elements(node, name=None):
    return [child for child in node.childNodes
            if child.nodeType == child.ELEMENT_NODE and (name is None or child.tagName == name)]


def cut_excerpt(score, first, last):
    """Keeps the measures from `first` to `last` (indices from 0; -1: to the
    end) of every part; the first of them begins with the attributes in
    force there."""
    for part in elements(score, "part"):
        measures = elements(part, "measure")
        if not measures:
            continue
        begin = max(0, min(first, len(measures) - 1))
        end = len(measures) - 1 if last < 0 else max(begin, min(last, len(measures) - 1))
        in_force = {}
        for measure in measures[:begin]:
            for attributes in elements(measure, "attributes"):
                for child in elements(attributes):
                    in_force[(child.tagName, child.getAttribute("number"))] = child
        for measure in measures[:begin] + measures[end + 1:]:
            part.removeChild(measure)
        if not in_force:
            continue
        carried = score.ownerDocument.createElement("attributes")
        for name in ATTRIBUTE_ORDER:
            for (tag, _), child in sorted(in_force.items(), key=lambda item: item[0][1]):
                if tag == name:
                    carried.appendChild(child.cloneNode(True))
        opening = measures[begin]
        opening.insertBefore(carried, opening.firstChild)


def explicit_pitch(pitch):
    # Absolute pitch in Scheme: octave 0 is the octave below middle C's
    # (LilyPond's c), musicexp counts octave 0 from middle C's octave minus one.
    return "$(ly:make-pitch %d %d %s)" % (
        pitch.octave, pitch.step, pitch_alteration(pitch.alteration))


def pitch_alteration(alteration):
    value = Fraction(alteration) / 2
    return "%d/%d" % (value.numerator, value.denominator)


def skip(length):
    length = Fraction(length)
    return "s1*%d/%d" % (length.numerator, length.denominator)


def plain_number(text):
    text = (text or "").strip()
    return int(text) if re.fullmatch(r"-?\d+", text) else None


def measure_timeline(musicxml, part):
    """(start, length, number, implicit) of each measure, in whole notes."""
    measures = part.get_typed_children(musicxml.Measure)
    starts = []
    ends = []
    for measure in measures:
        moments = [child._when for child in measure.get_all_children() if hasattr(child, "_when")]
        ends_here = [child._when + child._duration for child in measure.get_all_children()
                     if hasattr(child, "_when") and getattr(child, "_duration", 0) > 0]
        starts.append(min(moments) if moments else None)
        ends.append(max(ends_here) if ends_here else None)
    timeline = []
    previous_end = Fraction(0)
    for index, measure in enumerate(measures):
        start = starts[index] if starts[index] is not None else previous_end
        following = next((s for s in starts[index + 1:] if s is not None), None)
        if following is not None:
            end = following
        else:
            end = ends[index] if ends[index] is not None else start
        end = max(end, start)
        number = plain_number(measure._attribute_dict.get("number"))
        implicit = measure._attribute_dict.get("implicit") == "yes" and index > 0
        timeline.append((start, end - start, number, implicit))
        previous_end = end
    return timeline


def LetterHeadEvent(musicexp, serial, shape, letter, accidental):
    class LetterHead(musicexp.Event):
        def tweaks(self):
            name = "none" if not letter else letter + {1: "-sharp", -1: "-flat"}.get(accidental, "")
            attributes = "\\tweak output-attributes #'((id . \"cantilexia-note-%s\") (data-head . \"%s\")) " % (
                serial, name)
            if letter:
                stencil = "\\tweak stencil #(cantilexia-head %s %d '%s)" % (
                    scheme_string(letter), accidental, shape)
            else:
                stencil = "\\tweak stencil #(cantilexia-no-letter '%s)" % shape
            return attributes + stencil

        def pre_chord_ly(self):
            return ""

        def pre_note_ly(self, is_chord_element):
            return self.tweaks()

        def ly_expression(self):
            return self.tweaks()

        def print_ly(self, printer):
            printer.add_word(self.tweaks())

    return LetterHead()


def scheme_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--musicxml2ly", default="musicxml2ly")
    parser.add_argument("--paper", default="a4")
    parser.add_argument("--first-measure", type=int, default=0)
    parser.add_argument("--last-measure", type=int, default=-1)
    parser.add_argument("--one-page", action="store_true",
                        help="the music alone on one page of any length, to be cropped")
    parser.add_argument("input")
    parser.add_argument("output")
    args = parser.parse_args()

    converter = load_converter(shutil.which(args.musicxml2ly) or args.musicxml2ly)
    Extension(converter, args).install()

    # The converter's own options: no page layout, breaks or margins of the
    # score's source program (the paper is ours), absolute pitches.
    options = converter.option_parser().parse_args(
        ["--npl", "--nsb", "--npb", "--npm", "-a", "--loglevel=WARN", "-o", "-", args.input])[0]
    converter.options = options
    converter.conversion_settings.ignore_beaming = not options.convert_beaming
    converter.conversion_settings.convert_stem_directions = options.convert_stem_directions
    converter.conversion_settings.convert_rest_positions = options.convert_rest_positions
    converter.conversion_settings.convert_system_breaks = False
    converter.conversion_settings.convert_page_breaks = False
    converter.conversion_settings.convert_page_margins = False
    converter.conversion_settings.convert_page_layout = False

    output = io.StringIO()
    saved = sys.stdout
    sys.stdout = output
    try:
        converter.convert(args.input, options)
    finally:
        sys.stdout = saved
    with open(args.output, "w", encoding="utf-8") as out:
        out.write(output.getvalue())


if __name__ == "__main__":
    main()
