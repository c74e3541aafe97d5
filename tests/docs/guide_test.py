#!/usr/bin/env python3
"""The user guide (docs/guida/) against the programs it describes.

- Every message it quotes, «like this», is one the programs can show: its fixed
  parts are found in the string literals of src/ (adjacent literals joined, as
  the compiler joins them, and literals concatenated at run time joined at
  their ends); a part written *in italics* inside the quote stands for what
  changes (a file name, a number).
- Every key of Banca.ini and sendflows.ini it documents (the table after
  "<!-- chiavi: FILE -->") is one the programs read, and every key they read is
  documented. The keys read are the IniFile calls of src/sendflows/ and
  src/bankexport/, followed through the helpers that forward a key, through a
  mode's settings table (the ModeSetting rows a mode's `.settings` names), and
  through a reader stored as a function (`run.setting = [..](key) {..}`) to
  every call of it. A key composed at run time ("Bollo" + code) is a family,
  documented as `Bollo<codice>`; a key read by a mode's own files lives in that
  mode's section ([Dati15]).
- Every picture it shows exists for each system that shows it, and every
  picture committed is shown.
- The page built carries its pictures inside (it opens without a network).

Usage: guide_test.py --source ROOT [--page guida.html --system windows|linux]
       guide_test.py --self-test
"""
import argparse
import pathlib
import re
import sys
import tempfile

SETTINGS_FILES = {"sendflows": "sendflows.ini", "bankexport": "Banca.ini"}
INI_READS = ("ReadString", "ReadInteger", "ValueExists", "WriteString")
SYSTEMS = ("windows", "linux")


# --- C++ string literals -------------------------------------------------

def _unescape(body):
    out = bytearray()
    i = 0
    simple = {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0", "\\": b"\\", '"': b'"', "'": b"'", "?": b"?",
              "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v"}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        nxt = body[i + 1]
        if nxt == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif nxt in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += simple.get(nxt, nxt.encode("utf-8"))
            i += 2
    return out.decode("utf-8", errors="replace")


def string_literals(code):
    """The string literals of a C++ source, adjacent ones joined into one."""
    literals = []
    pending = None  # the literal being joined
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            i = code.find("\n", i)
            i = n if i < 0 else i
            continue
        if code.startswith("/*", i):
            i = code.find("*/", i + 2)
            i = n if i < 0 else i + 2
            continue
        if c.isspace():
            i += 1
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', code[i:i + 40])
        if raw:
            end = code.find(")" + raw.group(1) + '"', i)
            text = code[i + len(raw.group(0)):end]
            pending = (pending or "") + text
            i = end + len(raw.group(1)) + 2
            continue
        prefixed = re.match(r'(?:u8|u|U|L)?"', code[i:i + 3])
        if prefixed and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
            j = i + len(prefixed.group(0))
            start = j
            while code[j] != '"':
                j += 2 if code[j] == "\\" else 1
            pending = (pending or "") + _unescape(code[start:j])
            i = j + 1
            continue
        if pending is not None:
            literals.append(pending)
            pending = None
        if c == "'":  # a character literal: '"' must not open a string
            j = i + 1
            while code[j] != "'":
                j += 2 if code[j] == "\\" else 1
            i = j + 1
            continue
        i += 1
    if pending is not None:
        literals.append(pending)
    return literals


def normalized(text):
    return re.sub(r"\s+", " ", text)


class MessageTexts:
    """Answers whether a text can come out of the literals, joined at their ends."""

    def __init__(self, literals):
        texts = {normalized(t) for t in literals if t}
        # A message may begin or end with a line break the guide does not quote.
        texts |= {t.strip() for t in texts if t.strip()}
        self.literals = sorted(texts)
        self.by_first = {}
        for literal in self.literals:
            self.by_first.setdefault(literal[0], []).append(literal)

    def can_show(self, fragment, starts_message=False, ends_message=False):
        """Whether the fragment is the end of one literal, whole literals, then the start of another; a
        fragment that starts (ends) the quoted message starts (ends) a literal."""
        for literal in self.literals:
            if starts_message and ends_message:
                whole = literal == fragment
            elif starts_message:
                whole = literal.startswith(fragment)
            elif ends_message:
                whole = literal.endswith(fragment)
            else:
                whole = fragment in literal
            if whole:
                return True
        starts = set()
        for literal in self.literals:
            if starts_message:
                if fragment.startswith(literal) and len(literal) < len(fragment):
                    starts.add(len(literal))
            else:
                starts |= {k for k in range(1, min(len(literal), len(fragment) - 1) + 1)
                           if fragment.startswith(literal[-k:])}
        seen = set()
        while starts:
            at = starts.pop()
            if at in seen:
                continue
            seen.add(at)
            rest = fragment[at:]
            for literal in self.by_first.get(rest[0], []):
                if literal == rest or (not ends_message and literal.startswith(rest)):
                    return True
                if rest.startswith(literal) and len(literal) < len(rest):
                    starts.add(at + len(literal))
        return False


# --- the guide ------------------------------------------------------------

PLACEHOLDER = re.compile(r"\*[^*]+\*")


def quotes(markdown):
    """Each «quoted message» of a guide chapter, as its fixed fragments."""
    found = []
    for match in re.finditer(r"«([^«»]*)»", markdown):
        text = normalized(re.sub(r"\\([\\`*_{}\[\]()#+\-.!<>|\"'])", r"\1", match.group(1)))
        parts = PLACEHOLDER.split(text)
        fragments = [(f, i == 0, i == len(parts) - 1) for i, f in enumerate(parts) if f.strip()]
        found.append((text, fragments))
    return found


def documented_keys(markdown):
    """{file: {(section, key)}} from the tables after <!-- chiavi: FILE -->."""
    keys = {}
    current = None
    for line in markdown.splitlines():
        marker = re.match(r"\s*<!--\s*chiavi:\s*(\S+)\s*-->", line)
        if marker:
            current = keys.setdefault(marker.group(1), set())
            continue
        if current is None:
            continue
        if line.startswith("|"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 2 or set(cells[0]) <= set("-: ") or cells[0] == "Sezione":
                continue
            section = cells[0].strip("`").strip("[]")
            current.add((section, cells[1].strip("`")))
        elif line.strip() and current:
            current = None  # the table ended
    return keys


def pictures(markdown):
    """[(name, systems)] of the pictures a chapter shows, by the system blocks around them."""
    shown = []
    blocks = []
    for line in markdown.splitlines():
        opening = re.match(r"\s*:::+\s*\{?\s*\.?(\w+)\s*\}?\s*$", line)
        if opening:
            blocks.append(opening.group(1))
            continue
        if re.match(r"\s*:::+\s*$", line):
            if blocks:
                blocks.pop()
            continue
        systems = [b for b in blocks if b in SYSTEMS]
        for match in re.finditer(r"!\[[^\]]*\]\(immagini/([^)\s]+)\)", line):
            shown.append((match.group(1), systems[-1:] or list(SYSTEMS)))
    return shown


# --- the keys the programs read ------------------------------------------

def _closing(code, opening, literals=True):
    """The position of the bracket that closes the one at `opening`, literals skipped; a function's body
    (literals=False) by its braces alone, since a file's text holds quotes and brackets no literal
    encloses (comments, character literals)."""
    opening_marks, closing_marks = ("([{", ")]}") if literals else ("{", "}")
    depth, i = 0, opening
    while True:
        c = code[i]
        if literals and c == '"':
            i += 1
            while code[i] != c:
                i += 2 if code[i] == "\\" else 1
        elif c in opening_marks:
            depth += 1
        elif c in closing_marks:
            depth -= 1
            if depth == 0:
                return i
        i += 1


def _arguments(code, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren."""
    return _split_top(code[open_paren + 1:_closing(code, open_paren)], ",")


def _functions(code):
    """[(name, [parameter names], body start, body end, name's position)] of the functions a file defines."""
    found = []
    for m in re.finditer(r"\b(\w+)\s*\(([^;{}()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{", code):
        i = _closing(code, m.end() - 1, literals=False)
        names = [re.findall(r"\w+", p.split("=")[0])[-1] for p in m.group(2).split(",") if re.search(r"\w", p)]
        found.append((m.group(1), names, m.end(), i, m.start(1)))
    return found


def _literal(argument):
    m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', argument)
    return m.group(1) if m else None


def _split_top(expression, separator):
    """The parts of an expression split at the separators outside brackets and literals."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(expression):
        c = expression[i]
        if c == '"':
            i += 1
            while expression[i] != '"':
                i += 2 if expression[i] == "\\" else 1
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and expression.startswith(separator, i):
            parts.append(expression[start:i].strip())
            start = i + len(separator)
            i = start
            continue
        i += 1
    parts.append(expression[start:].strip())
    return parts


def _unwrapped(expression):
    expression = expression.strip()
    while expression.startswith("(") and expression.endswith(")"):
        inner = expression[1:-1]
        depth = 0
        for c in inner:
            depth += {"(": 1, ")": -1}.get(c, 0)
            if depth < 0:
                return expression
        expression = inner.strip()
    call = re.fullmatch(r"std::string\((.*)\)", expression, re.S)
    return _unwrapped(call.group(1)) if call else expression


FAMILY = "<…>"


def family(key):
    """A key with what changes at run time made one mark: Bollo<codice> and Bollo<…> are one family."""
    return re.sub(r"<[^>]*>", FAMILY, key).lower()


def _rows(code, open_brace):
    """The top-level {..} rows of the initializer whose "{" is at open_brace."""
    rows, depth, start = [], 0, None
    i = open_brace
    while True:
        c = code[i]
        if c == '"':
            i += 1
            while code[i] != '"':
                i += 2 if code[i] == "\\" else 1
        elif c == "{":
            depth += 1
            if depth == 2 + (code[open_brace + 1:open_brace + 2] == "{"):
                start = i
        elif c == "}":
            if depth == 2 + (code[open_brace + 1:open_brace + 2] == "{") and start is not None:
                rows.append(code[start + 1:i])
                start = None
            depth -= 1
            if depth == 0:
                return rows
        i += 1


class ProgramSources:
    """The files of one program, the mode each file belongs to, and its modes' settings tables."""

    def __init__(self, folder, source_root):
        self.root = source_root
        self.code = {path: re.sub(r"//[^\n]*", "", path.read_text(encoding="utf-8"))
                     for path in sorted(folder.rglob("*")) if path.suffix in (".cpp", ".h")}
        self.tables = {}  # mode argument -> [keys of its settings table]
        self.mode_of = {}  # file -> the one mode whose row names a function it defines
        self.problems = []
        defined = {}
        for path, code in self.code.items():
            for f in _functions(code):
                defined.setdefault(f[0], set()).add(path)
        owners = {}
        for path, code in self.code.items():
            for row in re.finditer(r"\{\s*\.argument\s*=\s*\"(\w+)\"", code):
                mode = row.group(1)
                body = self._row(code, row.start())
                for name in re.findall(r"=\s*(\w+)\b", body):
                    for owner in defined.get(name, ()):
                        owners.setdefault(owner, set()).add(mode)
                table = re.search(r"\.settings\s*=\s*(\w+)\(\)", body)
                if table:
                    keys = self._table_keys(table.group(1), defined)
                    if keys is None:
                        self.problems.append(f"{path.relative_to(source_root)}: cannot tell the keys of the "
                                             f"settings table {table.group(1)}() of mode {mode}")
                    else:
                        self.tables[mode] = keys
        self.mode_of = {path: next(iter(modes)) for path, modes in owners.items() if len(modes) == 1}

    @staticmethod
    def _row(code, at):
        return code[at + 1:_closing(code, at)]

    def _table_keys(self, function, defined):
        for path in defined.get(function, ()):
            code = self.code[path]
            body = re.search(r"\b%s\s*\(\s*\)\s*\{\s*return\s+(\w+)\s*;" % function, code)
            if body:
                return self.array_keys(code, body.group(1))
        return None

    @staticmethod
    def array_keys(code, array):
        """The key of each row of the array: its ".key" member, or its first member when the row's struct
        declares "key" first; None when a row names none."""
        definition = re.search(r"\b(?:std::array<\s*(\w+)\s*,[^>]*>|(\w+))\s+%s\s*(?:\[\s*\w*\s*\])?\s*=?\s*\{" % array,
                               code)
        if definition is None:
            return None
        struct = definition.group(1) or definition.group(2)
        declared = re.search(r"\bstruct\s+%s\s*\{\s*([^;]*);" % struct, code)
        key_first = declared is not None and re.search(r"\bkey\s*(?:=.*)?$", declared.group(1)) is not None
        keys = []
        for row in _rows(code, definition.end() - 1):
            named = re.search(r"\.key\s*=\s*\"((?:[^\"\\]|\\.)*)\"", row)
            first = _literal(_split_top(row, ",")[0])
            key = named.group(1) if named else first if key_first else None
            if key is None:
                return None
            keys.append(key)
        return keys


def _enclosing(functions, at):
    inside = [f for f in functions if f[2] <= at <= f[3]]
    return inside[-1] if inside else None


def _lambda_around(code, at):
    """(the member it is stored in, [its parameters]) of the lambda around position at, or None."""
    found = None
    for m in re.finditer(r"(?:\.|->)\s*(\w+)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)\s*(?:->\s*[\w:<>]+\s*)?\{", code):
        if m.end() <= at <= _closing(code, m.end() - 1):
            names = [re.findall(r"\w+", p.split("=")[0])[-1] for p in m.group(2).split(",") if re.search(r"\w", p)]
            found = (m.group(1), names)
    return found


def _keys_of(expression, code, at, sources, path, depth=0):
    """The keys (families with <…>) an argument can name, or None when they cannot be told."""
    if depth > 8:
        return None
    expression = _unwrapped(expression)
    text = _literal(expression)
    if text is not None:
        return [text]
    functions = _functions(code)
    ternary = _split_top(expression, "?")
    if len(ternary) == 2:
        choices = _split_top(ternary[1], ":")
        if len(choices) == 2:
            out = []
            for choice in choices:
                keys = _keys_of(choice, code, at, sources, path, depth + 1)
                if keys is None:
                    return None
                out += keys
            return out
    parts = _split_top(expression, "+")
    if len(parts) > 1:
        combined = [""]
        literal_part = False
        for part in parts:
            keys = _keys_of(part, code, at, sources, path, depth + 1) if _literal(_unwrapped(part)) is not None \
                or "?" in part or "\"" in part else None
            if keys is None:
                keys = [FAMILY]  # what changes at run time
            else:
                literal_part = True
            combined = [c + k for c in combined for k in keys]
        return [re.sub("(%s)+" % re.escape(FAMILY), FAMILY, c) for c in combined] if literal_part else None
    member = re.fullmatch(r"(\w+)\s*(?:\.|->)\s*key", expression)
    if member:
        loop = None
        for m in re.finditer(r"for\s*\([^;:()]*\b%s\s*:\s*([^)]*)\)" % member.group(1), code[:at]):
            loop = m
        if loop is None:
            return None
        over = loop.group(1).strip()
        if re.search(r"(?:\.|->)\s*settings$", over):
            return None  # the modes' tables: told by the caller, with their sections
        if re.fullmatch(r"\w+", over):
            return ProgramSources.array_keys(code, over)
        return None
    if re.fullmatch(r"\w+", expression):
        function = _enclosing(functions, at)
        if function is not None:
            definitions = list(re.finditer(r"\b%s\s*=\s*([^;]+);" % expression, code[function[2]:at]))
            if definitions:
                return _keys_of(definitions[-1].group(1), code, function[2] + definitions[-1].start(1), sources, path,
                                depth + 1)
            if expression in function[1]:
                position = function[1].index(expression)
                starts = {f[4] for f in functions if f[0] == function[0]}
                out = []
                callers = [c for c in re.finditer(r"\b%s\s*\(" % function[0], code) if c.start() not in starts]
                for caller in callers:
                    outer = _arguments(code, caller.end() - 1)
                    if position >= len(outer):
                        return None
                    keys = _keys_of(outer[position], code, caller.start(), sources, path, depth + 1)
                    if keys is None:
                        return None
                    out += keys
                return out if callers else None
    return None


def read_keys(source_root):
    """{file: {(section, key)}} of every key src/ reads, and the calls it could not follow."""
    root = pathlib.Path(source_root)
    src = root / "src"
    keys = {name: set() for name in SETTINGS_FILES.values()}
    unknown = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir() and p.name != "platform"):
        sources = ProgramSources(folder, root)
        for path, code in sources.code.items():
            calls = list(re.finditer(r"(?:\.|->)\s*(?:%s)\s*\(" % "|".join(INI_READS), code))
            if not calls:
                continue
            where = lambda at, path=path, code=code: f"{path.relative_to(root)}:{code.count(chr(10), 0, at) + 1}"
            if folder.name not in SETTINGS_FILES:
                unknown.append(f"{where(calls[0].start())}: a settings file of {folder.name} the guide does not know")
                continue
            unknown += sources.problems
            settings = keys[SETTINGS_FILES[folder.name]]
            for call in calls:
                _read_call(call, code, path, sources, settings, unknown, where)
    return keys, unknown


def _section_of(argument, code, path):
    text = _literal(argument)
    if text is not None:
        return text
    call = re.fullmatch(r"(\w+)\(\)", argument)
    if call:
        # A section named by the mode: "Dati" + the mode's argument.
        pattern = call.group(1) + r'\(\)\s*const\s*\{\s*return\s*"(\w+)"\s*\+\s*modeArgument_'
        body = re.search(pattern, code)
        for header in sorted(path.parent.glob("*.h")):
            body = body or re.search(pattern, header.read_text(encoding="utf-8"))
        if body:
            return body.group(1) + "<modo>"
    return None


def _read_call(call, code, path, sources, settings, unknown, where):
    args = _arguments(code, call.end() - 1)
    section = _section_of(args[0], code, path)
    key_argument = args[1] if len(args) > 1 else ""
    if section is not None and section.endswith("<modo>"):
        member = re.fullmatch(r"(\w+)\s*(?:\.|->)\s*key", _unwrapped(key_argument))
        loop = member and re.search(r"for\s*\([^;:()]*\b%s\s*:\s*[^)]*(?:\.|->)\s*settings\s*\)" % member.group(1),
                                    code[:call.start()])
        if loop:
            # One mode's table: its keys live in that mode's section.
            for mode, table in sources.tables.items():
                settings.update((section[:-len("<modo>")] + mode, k) for k in table)
            if not sources.tables:
                unknown.append(f"{where(call.start())}: cannot tell the key read (no mode names a settings table)")
            return
    stored = _lambda_around(code, call.start())
    if section is not None and stored is not None and _unwrapped(key_argument) in stored[1]:
        # A reader kept as a function: every call of it reads a key, in the section of the mode whose files call it.
        position = stored[1].index(_unwrapped(key_argument))
        readers = [(p, c, m) for p, c in sources.code.items()
                   for m in re.finditer(r"(?:\.|->)\s*%s\s*\(" % stored[0], c)]
        if not readers:
            unknown.append(f"{where(call.start())}: cannot tell the key read (nothing calls {stored[0]})")
        for reader_path, reader_code, reader in readers:
            outer = _arguments(reader_code, reader.end() - 1)
            found = _keys_of(outer[position], reader_code, reader.start(), sources, reader_path) \
                if position < len(outer) else None
            if found is None:
                unknown.append(f"{reader_path.relative_to(sources.root)}:"
                               f"{reader_code.count(chr(10), 0, reader.start()) + 1}: cannot tell the key read")
                continue
            mode = sources.mode_of.get(reader_path)
            reader_section = section[:-len("<modo>")] + mode if mode and section.endswith("<modo>") else section
            settings.update((reader_section, k) for k in found)
        return
    if section is not None:
        found = _keys_of(key_argument, code, call.start(), sources, path)
        if found is not None:
            settings.update((section, k) for k in found)
            return
    # A helper that forwards its section: its own callers name it.
    functions = _functions(code)
    inside = _enclosing(functions, call.start())
    if inside is None:
        unknown.append(f"{where(call.start())}: cannot tell the key read")
        return
    name, params = inside[:2]
    positions = [params.index(a) if a in params else None for a in args[:2]]
    key = _literal(key_argument)
    if (section is None and positions[0] is None) or (key is None and positions[1] is None):
        unknown.append(f"{where(call.start())}: cannot tell the key read")
        return
    definitions = {f[4] for f in functions if f[0] == name}
    callers = [c for c in re.finditer(r"\b%s\s*\(" % name, code) if c.start() not in definitions]
    for caller in callers:
        outer = _arguments(code, caller.end() - 1)
        s = section if section is not None else _section_of(outer[positions[0]], code, path)
        k = key if key is not None else _literal(outer[positions[1]])
        if s is None or k is None:
            unknown.append(f"{where(caller.start())}: cannot tell the key {name} reads")
        else:
            settings.add((s, k))


# --- the checks -------------------------------------------------------------

def check(source_root, page=None, system=None):
    root = pathlib.Path(source_root)
    guide = root / "docs" / "guida"
    chapters = {p.name: p.read_text(encoding="utf-8") for p in sorted(guide.glob("*.md"))}
    failures = []

    literals = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix in (".cpp", ".h") and "usage" not in path.name:
            literals += string_literals(path.read_text(encoding="utf-8"))
    texts = MessageTexts(literals)
    quoted = 0
    for name, text in chapters.items():
        for message, fragments in quotes(text):
            quoted += 1
            if not fragments:
                failures.append(f"{name}: «{message}» has no fixed text to check")
            for fragment, starts_message, ends_message in fragments:
                if not texts.can_show(fragment, starts_message, ends_message):
                    failures.append(f"{name}: «{message}»: no program shows \"{fragment}\"")
    if quoted == 0:
        failures.append("the guide quotes no message")

    documented = {}
    for text in chapters.values():
        for file, keys in documented_keys(text).items():
            documented.setdefault(file, set()).update(keys)
    read, unknown = read_keys(root)
    failures += unknown
    for file, keys in read.items():
        if not keys:
            failures.append(f"no key of {file} found in src/: has the code that reads it moved?")
        got = {(s.lower(), family(k)) for s, k in documented.get(file, set())}
        want = {(s.lower(), family(k)) for s, k in keys}
        for section, key in sorted(keys):
            if (section.lower(), family(key)) not in got:
                failures.append(f"{file}: [{section}] {key} is read by the programs but not documented in the guide")
        for section, key in sorted(documented.get(file, set())):
            if (section.lower(), family(key)) not in want:
                failures.append(f"{file}: [{section}] {key} is documented but no program reads it")
    for file in set(documented) - set(read):
        failures.append(f"the guide documents keys of {file}, a file no program reads")

    used = {s: set() for s in SYSTEMS}
    for name, text in chapters.items():
        for picture, systems in pictures(text):
            for s in systems:
                used[s].add(picture)
                if not (guide / "immagini" / s / picture).is_file():
                    failures.append(f"{name}: immagini/{picture} is missing for {s} (scripts/docs/guide-pictures.sh)")
    for s in SYSTEMS:
        for committed in sorted((guide / "immagini" / s).glob("*.png")):
            if committed.name not in used[s]:
                failures.append(f"immagini/{s}/{committed.name} is shown nowhere in the guide")

    if page:
        html = pathlib.Path(page).read_text(encoding="utf-8")
        images = re.findall(r"<img\b[^>]*\bsrc=\"([^\"]*)\"", html)
        if len(images) < len(used[system]):
            failures.append(f"{page}: {len(images)} pictures, the {system} guide shows {len(used[system])}")
        for src in images:
            if not src.startswith("data:image/png;base64,"):
                failures.append(f"{page}: a picture is not inside the page: {src[:80]}")
        for external in re.findall(r"<(?:link|script)\b[^>]*\b(?:href|src)=\"(https?:[^\"]*)\"", html):
            failures.append(f"{page}: needs the network: {external}")
        if re.search(r'class="[^"]*\b(%s|%s)\b' % SYSTEMS, html):
            failures.append(f"{page}: a block of a system is left in the page (the filter did not run)")
    return failures


# --- the checker's own cases ------------------------------------------------

SELF_CASES = [
    # (what, guide chapter, source of src/sendflows/x.cpp (or, after "bankexport:", of src/bankexport/z.cpp),
    #  a failure expected to contain, or None)
    ("a quote the code holds", "«Chiamata al servizio annullata»\n",
     'auto t = "Chiamata al servizio annullata";', None),
    ("a quote with a placeholder over joined literals", "«Impossibile scrivere il file \"*nome*\": spazio su disco esaurito»\n",
     'std::string a = std::string("Impossibile scrivere il file") + " \\"" + p + "\\": " + "spazio su disco "\n  "esaurito";', None),
    ("a literal with escaped UTF-8", "«Il file è già stato chiuso»\n", 'auto t = "Il file \\xC3\\xA8 gi\\xC3\\xA0 stato chiuso";', None),
    ("a quote with a changed word", "«Chiamata al servizio interrotta»\n",
     'auto t = "Chiamata al servizio annullata";', "no program shows"),
    ("a quote cut short", "«Cartella non creata!»\n", 'auto t = "Cartella non creata!!";', "no program shows"),
    ("a quote that starts inside a message", "«al servizio annullata»\n", 'auto t = "Chiamata al servizio annullata";',
     "no program shows"),
    ("a quote from a comment only", "«Testo solo in un commento»\n", '// "Testo solo in un commento"\nint x;', "no program shows"),
    ("a key read and documented", "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n",
     'int p = ini.ReadInteger("Servizio", "Porta", 0);', None),
    ("a key read, not documented", "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n",
     'int p = ini.ReadInteger("Servizio", "Porta", 0);\nauto r = ini.ReadString("Servizio",\n    "Revoca", "");',
     "[Servizio] Revoca is read by the programs but not documented"),
    ("a key documented, not read", "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n| `[Servizio]` | `Vecchia` |\n",
     'int p = ini.ReadInteger("Servizio", "Porta", 0);', "[Servizio] Vecchia is documented but no program reads it"),
    ("a key read through a helper", "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n",
     'long Bound(const IniFile& ini, const char* key) {\n  return ini.ReadInteger("Servizio", key, 0);\n}\n'
     'void F(const IniFile& ini) { long a = Bound(ini, "Porta"); long b = Bound(ini, "Nascosta"); }',
     "[Servizio] Nascosta is read by the programs but not documented"),
    ("a key that cannot be told", "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n",
     'int p = ini.ReadInteger("Servizio", "Porta", 0);\nstd::string k = Name();\nauto v = ini.ReadString("Servizio", k, "");',
     "cannot tell the key read"),
    ("a key of a mode's settings table, not documented",
     "<!-- chiavi: Banca.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Dati15]` | `Codice` |\n",
     'bankexport:constexpr std::array<ModeSetting, 2> kSettings{{{.key = "Codice"}, {.key = "Tramite"}}};\n'
     'std::span<const ModeSetting> OpiSettings() { return kSettings; }\n'
     'const std::vector<BankMode> kModes = {{.argument = "15", .settings = OpiSettings()}};\n'
     'std::string E::SettingsSection() const { return "Dati" + modeArgument_; }\n'
     'void E::Saved() { for (const ModeSetting& setting : mode_->settings)\n'
     '  v[setting.key] = s->ReadString(SettingsSection(), setting.key, ""); }',
     "[Dati15] Tramite is read by the programs but not documented"),
    ("a family of keys through a stored reader, documented",
     "<!-- chiavi: Banca.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Dati]` | `Tipo` |\n| `[Dati]` | `Tipo<codice>` |\n",
     'bankexport:void E::Load() { run_.setting = [this](const std::string& key) { return s->ReadString("Dati", key, ""); }; }\n'
     'std::string W::Setting(const std::string& key) const { return run_.setting(key); }\n'
     'std::string W::Type(const std::string& code) const {\n  const std::string typeKey = (a ? "Tipo" : "Tipo") + code;\n'
     '  return Setting(typeKey) + run_.setting("Tipo"); }', None),
    ("a family of keys through a stored reader, not documented",
     "<!-- chiavi: Banca.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Dati]` | `Tipo` |\n",
     'bankexport:void E::Load() { run_.setting = [this](const std::string& key) { return s->ReadString("Dati", key, ""); }; }\n'
     'std::string W::Type(const std::string& code) const { return run_.setting("Tipo" + code) + run_.setting("Tipo"); }',
     "[Dati] Tipo<…> is read by the programs but not documented"),
    ("a stored reader called with a key that cannot be told", "",
     'bankexport:void E::Load() { run_.setting = [this](const std::string& key) { return s->ReadString("Dati", key, ""); }; }\n'
     'std::string W::Type() const { return run_.setting(Name()); }', "cannot tell the key read"),
    ("a picture missing for one system", "![x](immagini/finestra.png)\n", 'int x;', "immagini/finestra.png is missing for windows"),
    ("a picture of one system only", "::: linux\n![x](immagini/finestra.png)\n:::\n", 'int x;', None),
]


def self_test():
    failed = 0
    for what, chapter, code, expected in SELF_CASES:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "src" / "sendflows").mkdir(parents=True)
            # Every case has a key of each file and a message besides its own, so that only its own point fails.
            base = "" if "Porta" in code else '\nint base = ini.ReadInteger("Servizio", "Porta", 0);'
            (root / "src" / "bankexport").mkdir(parents=True)
            if code.startswith("bankexport:"):
                (root / "src" / "bankexport" / "z.cpp").write_text(code[len("bankexport:"):], encoding="utf-8")
                code = ""
            (root / "src" / "sendflows" / "x.cpp").write_text(code + base, encoding="utf-8")
            (root / "src" / "bankexport" / "y.cpp").write_text('auto a = s->ReadString("Dati", "Id", ""); auto b = "Pronto";',
                                                               encoding="utf-8")
            guide = root / "docs" / "guida"
            for s in SYSTEMS:
                (guide / "immagini" / s).mkdir(parents=True)
            (guide / "immagini" / "linux" / "finestra.png").write_bytes(b"png")
            keys = "" if "chiavi: sendflows.ini" in chapter else \
                "<!-- chiavi: sendflows.ini -->\n\n| Sezione | Chiave |\n|---|---|\n| `[Servizio]` | `Porta` |\n"
            (guide / "caso.md").write_text(chapter + "\n«Pronto»\n\n<!-- chiavi: Banca.ini -->\n\n"
                                           "| Sezione | Chiave |\n|---|---|\n| `[Dati]` | `Id` |\n\n" + keys, encoding="utf-8")
            if "immagini/finestra.png" not in chapter:
                (guide / "immagini" / "linux" / "finestra.png").unlink()
            failures = check(root)
        ok = not failures if expected is None else any(expected in f for f in failures) and len(failures) == 1
        if not ok:
            failed += 1
            print(f"FAILED: {what}: expected {expected or 'no failure'}, got {failures}")
    print(f"{len(SELF_CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source")
    parser.add_argument("--page")
    parser.add_argument("--system", choices=SYSTEMS)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    failures = check(args.source, args.page, args.system)
    for failure in failures:
        print(failure)
    print("the guide agrees with the programs" if not failures else f"{len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
