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
  the staves are indented as far as the parts' names reach;
- lyrics stay with their notes past grace notes;
- faults of the converter are mended (each where it stopped the converter
  or LilyPond, or drew notes wrongly):
  - dynamics whose name LilyPond cannot parse ("cresc.") are text;
  - pitches past double sharps and flats are written through Scheme;
  - a tuplet inside another is written once, inside it; one never
    stopped is not grouped;
  - when a voice opens with grace notes, the other voices and the bar
    numbers get grace skips, so that clefs, keys and meters print once;
  - a metronome mark "note = note" is written; a key of the mode "none"
    is written by its fifths; a lone credit at the top is left out;
  - the score's bytes are read as the UTF-8 they are, whatever encoding
    its XML declaration names (as Windows text where they are not UTF-8).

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
        self.opening_grace = Fraction(0)  # the grace time before the score's first beat
        self.name_lengths = (0, 0)  # characters of the longest names, full and short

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
        if self.opening_grace > 0:
            # The first bar's number is set at the grace notes' time, as
            # the voices' clefs are, or the first line shows the number before.
            first_skip = next((k for k, word in enumerate(words) if word.startswith("s")), len(words))
            words.insert(first_skip, "\\grace { %s }" % skip(self.opening_grace))
        return "\\new Devnull { %s }" % " ".join(words)

    # -- the measures shown -----------------------------------------------

    def hook_reading(self):
        """The score is read from its bytes, which are UTF-8 whatever its
        XML declaration says (it may still name the encoding the score was
        written in, such as UTF-16), and cut to the measures shown."""
        extension = self
        converter = self.converter
        original = converter.read_xml
        excerpt = self.args.first_measure > 0 or self.args.last_measure >= 0

        def read_xml(io_object, use_lxml):
            if not isinstance(io_object, str):
                return original(io_object, use_lxml)  # an archive's container
            from xml.dom import minidom
            with open(io_object, "rb") as score:
                document = minidom.parseString(declared_utf8(score.read()))
            root = document.documentElement
            if excerpt and root.tagName == "score-partwise":
                cut_excerpt(root, extension.args.first_measure, extension.args.last_measure)
            extension.name_lengths = name_lengths(root)
            return extension.musicxml.minidom_demarshal_node(root)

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
        # The staves are indented as far as their names reach, which
        # LilyPond does not do itself: a long name would run off the page.
        full, short = self.name_lengths
        indents = "\\paper { indent = %.1f\\mm short-indent = %.1f\\mm }\n" % (
            max(15.0, name_width(full)), name_width(short))
        return (
            '#(set-default-paper-size "%s")\n' % paper + pages + indents + FITTING_TITLE +
            "\\layout {\n"
            "  \\context { \\Score\n"
            "    barNumberVisibility = #(lambda (number position)\n"
            "      (zero? (ly:moment-main-numerator position)))\n"
            "    \\override BarNumber.break-visibility = ##(#f #f #t)\n"
            "  }\n"
            "}\n")

    # -- faults of the converter ----------------------------------------

    def hook_dynamics(self):
        """A dynamic LilyPond cannot parse as a name ("cresc.", "p subito")
        is written as italic text, as LilyPond itself writes "cresc.", and
        the converter's definition of it, which LilyPond cannot read either,
        is dropped."""
        converter = self.converter
        musicexp = self.musicexp
        original = converter.musicxml_dynamics_to_lily_event

        def dynamics_event(entry):
            event = original(entry)
            if isinstance(event, musicexp.DynamicsEvent) and event.type:
                if not re.fullmatch(r"[A-Za-z]+", event.type):
                    needed = converter.needed_additional_definitions
                    needed[:] = [name for name in needed if name != event.type]
                    converter.additional_definitions.pop(event.type, None)
                    text = musicexp.TextEvent()
                    text.text = entry.get_text() if entry.get_name() == "other-dynamics" \
                        else event.type
                    text.force_direction = -1
                    text.markup = "\\italic"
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

    def hook_metronome(self):
        """The converter reads past the end of a metronome mark of the form
        "note = note" and of one without its tempo, and stops. The first is
        written as LilyPond's own "note = note" mark; the second is left out
        with a warning, as the converter leaves out marks it cannot read."""
        converter = self.converter
        musicexp = self.musicexp
        musicxml = self.musicxml
        original = converter.musicxml_metronome_to_ly

        def metronome(mxl_event, text_event=None):
            try:
                return original(mxl_event, text_event)
            except IndexError:
                pass
            units = []
            for child in mxl_event.get_all_children():
                if isinstance(child, musicxml.BeatUnit):
                    duration = musicexp.Duration()
                    duration.duration_log = converter.utilities.musicxml_duration_to_log(
                        child.get_text())
                    units.append(duration)
                elif isinstance(child, musicxml.BeatUnitDot) and units:
                    units[-1].dots += 1
            if len(units) != 2:
                converter.ly.warning("Incomplete metronome mark, ignoring")
                return None
            mark = musicexp.TempoMark()
            if text_event:
                mark.set_text(text_event.get_text().strip())
            mark.set_base_duration(units[0])
            mark.set_new_duration(units[1])
            return mark

        converter.musicxml_metronome_to_ly = metronome
        if "metronome" in converter.directions_dict:
            converter.directions_dict["metronome"] = metronome

    def hook_key_modes(self):
        """A key whose mode LilyPond does not know (MusicXML's "none", for
        a signature that names no key) was written with that mode as a
        command, which stops LilyPond. Its signature comes from its fifths
        alone, so it is written as the major key of those fifths."""
        converter = self.converter
        original = converter.musicxml_key_to_lily
        modes = ("major", "minor", "ionian", "dorian", "phrygian", "lydian", "mixolydian",
                 "aeolian", "locrian")

        def key_to_lily(attributes):
            change = original(attributes)
            if change is not None and getattr(change, "tonic", None) is not None \
                    and change.mode not in modes:
                change.mode = "major"
            return change

        converter.musicxml_key_to_lily = key_to_lily

    def hook_credits(self):
        """The converter guesses what a credit is (title, composer, ...)
        from its place among the others, and stops on a lone credit at the
        top of the page, looking for a second. Such a credit is left
        unplaced, as the converter leaves every credit it cannot place."""
        credit = self.musicxml.Credit
        original = credit.find_type

        def find_type(self, credits):
            try:
                return original(self, credits)
            except IndexError:
                return None

        credit.find_type = find_type

    def hook_titles(self):
        """A title is set on a line of its own, centred; one longer than the
        line (a credit of the whole page's top, say) would run off both sides
        of the page and into the music below, so such a title wraps within
        the line instead (FITTING_TITLE). A text of several lines is set as a
        column of its lines; the converter does so by dropping every double
        quote of the text, which leaves the backslash of each quote written
        in it ("\\Japanese Popular Music\\"), so its lines keep their quotes
        here."""
        header = self.musicexp.Header
        original = header.format_header_strings

        def format_header_strings(self, key, value, printer):
            quoted = len(value) >= 2 and value.startswith('"') and value.endswith('"')
            if quoted and "\n" in value and key != "texidoc":
                printer.dump(key + " = ")
                printer.dump("\\markup \\column {")
                for line in value[1:-1].split("\n"):
                    printer.newline()
                    printer.dump('\\line { "%s" }' % line)
                printer.dump("}")
                printer.newline()
                return
            if key in WRAPPED_TITLES and quoted:
                value = "\\markup \\cantilexia-fitting-title " + value
            original(self, key, value, printer)

        header.format_header_strings = format_header_strings

    def hook_nested_tuplets(self):
        """The converter groups each tuplet on its own, so that the notes of
        a tuplet inside another are written twice, once in each. Here a
        tuplet that lies inside another is grouped inside it, scaled by its
        own fraction over the enclosing one's (MusicXML's time modifications
        are the whole scaling of a note). A tuplet that is started and never
        stopped, on which the converter stops, is not grouped: its notes
        keep their scaled durations."""
        converter = self.converter
        musicexp = self.musicexp

        def group_tuplets(music_list, events):
            spans = []
            open_spans = {}
            j = 0
            for ev_chord, tuplet_elt, time_modification in events:
                while j < len(music_list) and music_list[j] != ev_chord:
                    j += 1
                number = getattr(tuplet_elt, "number", 0)
                if tuplet_elt.type == "start":
                    span = [j, None, converter.musicxml_tuplet_to_lily(tuplet_elt, time_modification)]
                    spans.append(span)
                    open_spans[number] = span
                elif tuplet_elt.type == "stop" and number in open_spans:
                    open_spans.pop(number)[1] = j
            spans = [span for span in spans if span[1] is not None and span[0] <= span[1]]
            spans.sort(key=lambda span: (span[0], -span[1]))
            return grouped(music_list, 0, len(music_list), spans, Fraction(1))

        def grouped(music_list, begin, end, spans, enclosing):
            result = []
            at = begin
            for index, (first, last, tsm) in enumerate(spans):
                if first < at:
                    continue  # inside a tuplet grouped already, or crossing one
                after = last + 1
                # Dynamics after the tuplet's last note belong to that note.
                while after < end and isinstance(music_list[after], musicexp.DynamicsEvent):
                    after += 1
                inner = [span for span in spans[index + 1:] if span[0] >= first and span[1] < after]
                own = Fraction(tsm.numerator, tsm.denominator)
                relative = own / enclosing
                tsm.numerator, tsm.denominator = relative.numerator, relative.denominator
                sequence = musicexp.SequentialMusic()
                sequence.elements = grouped(music_list, first, after, inner, own)
                tsm.element = sequence
                result.extend(music_list[at:first])
                result.append(tsm)
                at = after
            result.extend(music_list[at:end])
            return result

        converter.group_tuplets = group_tuplets

    def hook_opening_graces(self):
        """When a voice opens with grace notes and another does not, the
        clefs, keys and meters of the second come after the graces' time,
        and LilyPond prints them twice. Every voice that opens with less
        grace time than the longest gets a grace skip for the rest, after
        its opening clef, key and meter."""
        extension = self
        converter = self.converter
        musicexp = self.musicexp
        original = converter.get_all_voices

        def get_all_voices(parts):
            voices, staff_info = original(parts)
            sequences = [voice.ly_voice for part in voices.values() for voice in part.values()
                         if isinstance(getattr(voice, "ly_voice", None), musicexp.SequentialMusic)]
            graces = [opening_grace(musicexp, sequence) for sequence in sequences]
            longest = max(graces, default=Fraction(0))
            extension.opening_grace = longest
            if longest > 0:
                for sequence, grace in zip(sequences, graces):
                    if grace < longest:
                        sequence.elements.insert(first_timed(musicexp, sequence),
                                                 GraceSkip(musicexp, longest - grace))
            return voices, staff_info

        converter.get_all_voices = get_all_voices

    def install(self):
        self.hook_letter_heads()
        self.hook_measure_timeline()
        self.hook_reading()
        self.hook_score()
        self.hook_preamble()
        self.hook_dynamics()
        self.hook_pitch_names()
        self.hook_lyrics_over_graces()
        self.hook_nested_tuplets()
        self.hook_metronome()
        self.hook_key_modes()
        self.hook_credits()
        self.hook_titles()
        self.hook_opening_graces()


# Header fields LilyPond sets centred on a line of their own.
WRAPPED_TITLES = ("title", "subtitle", "subsubtitle")

# A title on one line where it fits, else wrapped within the line.
FITTING_TITLE = """#(define-markup-command (cantilexia-fitting-title layout props text) (string?)
  (let ((line (interpret-markup layout props text)))
    (if (> (interval-length (ly:stencil-extent line X))
           (ly:output-def-lookup layout 'line-width))
        (interpret-markup layout props (make-wordwrap-string-markup text))
        line)))
"""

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


# The width an instrument's name takes at the start of a system, in
# millimetres: LilyPond's text at its own size, and the gap to the staff.
NAME_CHARACTER_MM = 2.1
NAME_GAP_MM = 4.0


def name_width(characters):
    return NAME_CHARACTER_MM * characters + NAME_GAP_MM if characters else 0.0


def name_lengths(score):
    """The characters of the longest line of the parts' names and of their
    short names, each with the names of the groups around it."""
    part_list = next(iter(elements(score, "part-list")), None)
    if part_list is None:
        return (0, 0)

    def length(node, name):
        texts = [child for child in elements(node, name)
                 if child.getAttribute("print-object") != "no"]
        lines = [line.strip() for text in texts
                 for line in "".join(t.data for t in text.childNodes
                                     if t.nodeType == t.TEXT_NODE).splitlines()]
        return max((len(line) for line in lines), default=0)

    full = short = 0
    groups = {}
    for child in elements(part_list):
        if child.tagName == "part-group":
            number = child.getAttribute("number") or "1"
            if child.getAttribute("type") == "start":
                groups[number] = (length(child, "group-name"), length(child, "group-abbreviation"))
            else:
                groups.pop(number, None)
        elif child.tagName == "score-part":
            around_full = sum(group[0] + 1 for group in groups.values() if group[0])
            around_short = sum(group[1] + 1 for group in groups.values() if group[1])
            full = max(full, length(child, "part-name") + around_full)
            short = max(short, length(child, "part-abbreviation") + around_short)
    return (full, short)


def declared_utf8(data):
    """UTF-8 bytes of an XML document with its declaration naming UTF-8."""
    if data.startswith((b"\xff\xfe", b"\xfe\xff")):
        return data  # UTF-16 with its byte order mark: as it says
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        # Text in a Windows code page under a UTF-8 declaration, as some
        # programs write it: read as such rather than not at all.
        data = data.decode("cp1252", errors="replace").encode("utf-8")
    return re.sub(rb"^(\xef\xbb\xbf)?(\s*<\?xml[^>]*?encoding\s*=\s*)([\"'])[^\"']*\3",
                  rb'\1\2"UTF-8"', data, count=1)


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


def holds_time(musicexp, element):
    """Whether an element of a voice takes time or holds notes, unlike the
    clefs, keys, meters and marks that open a voice."""
    if isinstance(element, (musicexp.ChordEvent, musicexp.MusicWrapper, musicexp.NestedMusic,
                            musicexp.RhythmicEvent, musicexp.RepeatedMusic)):
        return True
    length = getattr(element, "get_length", None)
    return length is not None and length() > 0


def first_timed(musicexp, sequence):
    """The index of the first element of a voice that holds time: what
    stands before it is the voice's opening."""
    for index, element in enumerate(sequence.elements):
        if holds_time(musicexp, element):
            return index
    return len(sequence.elements)


def opening_grace(musicexp, music):
    """The length of the grace notes before a voice's first note or rest."""
    while music is not None:
        if isinstance(music, musicexp.ChordEvent):
            if not music.grace_elements:
                return Fraction(0)
            return sum((element.get_length() for element in music.grace_elements.elements),
                       Fraction(0))
        if isinstance(music, musicexp.MusicWrapper):
            music = music.element
        elif isinstance(music, musicexp.RepeatedMusic):
            music = music.music
        elif isinstance(music, musicexp.NestedMusic):
            music = next((element for element in music.elements
                          if holds_time(musicexp, element)), None)
        else:
            return Fraction(0)
    return Fraction(0)


def GraceSkip(musicexp, length):
    class Skip(musicexp.Music):
        def get_length(self):
            return Fraction(0)

        def print_ly(self, printer):
            printer("\\grace { %s }" % skip(length))

    return Skip()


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
