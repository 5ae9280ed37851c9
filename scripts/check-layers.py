#!/usr/bin/env python3
"""The layer check of the whole tree.

Each folder with a CMakeLists.txt that defines a target (fisc_library, fisc_test, add_library,
add_executable) owns the .cpp/.h files directly in it (not below it), as fisc_library does; a
target given explicit source files owns those files. Every library folder outside tests/ and
bench/ is placed in one layer of LAYERS below. The check refuses:

  include         an include of a project header owned by a target outside the includer's
                  dependency closure (DEPS of fisc_library/fisc_test and target_link_libraries,
                  followed transitively; a fisc_test also uses fisc_testsupport)
  angle-include   a project header included with angle brackets
  unplaced        a library folder no pattern of LAYERS places
  higher-layer    a library depending on a library of a higher layer
  screen-dep      a library below the screens depending on a screen library
  engine-use      an engine depending on a lower layer it may not use (engines use support only,
                  payment engines support and integration)
  test-dep        a library depending on a test or bench target
  umbrella        an umbrella target (an INTERFACE library that only bundles others) in the
                  dependencies of any target
  sql             SQL text in a screen library or in the shell
  empty-catch     a `catch (...)` whose block holds nothing but blanks and comments
  std-throw       a standard exception thrown outside tests and benchmarks: every exception of
                  the system derives from EFiscException (common/base/FiscException.h)

Each fault is one line "layer fault: [<kind> <subject>] <what and the fix>". The bracketed key
of a known fault may be listed in PENDING_FAULTS: it is then reported as "pending" and
tolerated, and an entry that no longer occurs is a fault itself, so the list only shrinks.

    check-layers.py [--pending FILE] [root]
        FILE: the pending keys, one a line, instead of PENDING_FAULTS (tests of made-up trees)
        exit status 1 when a fault that is not pending is found, else 0
"""
import bisect
import os
import re
import sys

# ---------------------------------------------------------------------------------------------
# The layer map, lowest first. A library may use libraries of its own layer or of lower layers;
# an entry with a list of allowed layers may use, below its own layer, those only. A folder
# belongs to the highest layer one of whose patterns matches it (so `**/telas` puts every screen
# folder among the screens, whichever room it sits in). In a pattern `*` stands for one folder
# name and `**` for any number of them.
LAYERS = [
    # (layer, folder patterns, lower layers it may use (None: all))
    ("support", ["common/base", "common/cripto", "common/rede", "common/xml", "common/tabelas", "common/atualizacao"], None),
    ("database", ["db", "common/db"], None),
    ("integration", ["common/integracao"], None),
    ("data", ["common/dados", "common/relatorios"], None),
    ("engines", ["fiscal/engine", "fiscal/nfe/*", "fiscal/nfse/*", "fiscal/cte/*", "fiscal/mdfe/*", "fiscal/sat", "fiscal/print", "fiscal/print/relatorio", "devices/*", "backoffice/fiscalfiles/sped/escritor"], ["support"]),
    ("engines", ["payments/tef", "payments/pix", "payments/supertef", "payments/boleto"], ["support", "integration"]),
    ("domain", ["common/impressao", "pos/**", "payments/*/dados", "backoffice/*", "backoffice/finance/*", "backoffice/finance/boleto/base", "backoffice/produtos/servicos", "backoffice/os/faturamento", "backoffice/os/edicao", "backoffice/nfe/fechamento", "backoffice/compras/manifesto", "backoffice/transporte/cadastros", "backoffice/transporte/dados", "backoffice/transporte/mdfe", "backoffice/transporte/mdfe/lista", "backoffice/transporte/cte", "backoffice/fiscalfiles/*", "backoffice/fiscalfiles/sped/dados", "backoffice/fiscalfiles/sped/geracao", "backoffice/fiscalfiles/sped/icms", "backoffice/fiscalfiles/sped/contribuicoes", "backoffice/fiscalfiles/sped/prevalidacao", "backoffice/fiscalfiles/sintegra", "backoffice/vendas/saida", "simulacao"], None),
    ("domain", ["backoffice/os/cadastros", "backoffice/os/lista"], None),
    ("domain", ["backoffice/finance/boleto/remessa"], None),
    ("ui kit", ["common/ui"], None),
    ("screens", ["**/telas", "pos/sale/registro"], None),
    ("shell", ["shell"], None),
    ("programs", ["programs/*"], None),
]
# Test and bench targets stand outside the map: they may use whatever their DEPS list.
OUTSIDE = ["tests", "tests/**", "bench", "bench/**"]
SCREEN_LAYERS = {"screens", "shell"}   # no SQL text in these

# Known faults of the tree being mended: each key exactly as the fault prints it between
# brackets, one a line. They are reported as pending; remove a line as soon as its fault is gone
# (the check refuses a line whose fault no longer occurs). Never add one for new code.
PENDING_FAULTS = """
""".split("\n")
# ---------------------------------------------------------------------------------------------

SKIP_DIRS = {".git", "build", "node_modules"}
SOURCE_EXT = (".cpp", ".h")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "DEPS", "LABELS", "STATIC", "SHARED", "OBJECT", "MODULE"}
INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
ANGLE_RE = re.compile(r"^[ \t]*#[ \t]*include[ \t]*<([^>]+)>", re.M)
CALL_RE = re.compile(r"\b(fisc_library|fisc_test|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
EMPTY_CATCH_RE = re.compile(r"\bcatch\s*\(\s*\.\.\.\s*\)\s*\{\s*\}")
STD_THROW_RE = re.compile(r"\bthrow\s+std\s*::\s*(\w+)")
# SQL statements: a keyword as a whole word and a continuation only SQL has, so that texts such
# as "Selecione o produto", "Execute Script" or "update conflicts with ..." are no SQL.
SQL_RE = re.compile(r"""^\s*(?:
      (?-i:SELECT)\s+$
    | SELECT\b(?=\s*[*('"]|\s+(?:FIRST|SKIP|DISTINCT)\b|[^;]*?\bFROM\b
               |\s+[\w$.%"]+(?:\s*,|\(|\s*\|\|)|\s+\S+\s+(?:WHERE|AS|INTO|ORDER|GROUP|UNION)\b)
    | INSERT\s+INTO\b
    | UPDATE\s+OR\s+INSERT\s+INTO\b
    | UPDATE\b(?=\s+\S+(?:\s+[\w$]+)?\s+SET\b)
    | DELETE\s+FROM\b
    | MERGE\s+INTO\b
    | EXECUTE\s+(?:PROCEDURE|BLOCK|STATEMENT)\b
    | WITH\s+(?:RECURSIVE\s+)?[\w$"]+\s*(?:\([^)]*\)\s*)?AS\s*\((?=.*\bSELECT\b)
)""", re.I | re.X | re.S)


def strip_cmake_comments(text):
    out = []
    for line in text.splitlines():
        quoted = False
        cut = len(line)
        for i, ch in enumerate(line):
            if ch == '"':
                quoted = not quoted
            elif ch == "#" and not quoted:
                cut = i
                break
        out.append(line[:cut])
    return "\n".join(out)


def split_args(args):
    return re.findall(r'"[^"]*"|[^\s"]+', args)


def section(args, name, stops):
    """The arguments after keyword `name` up to the next keyword in `stops`."""
    out, on = [], False
    for a in args:
        if a == name:
            on = True
        elif a in stops:
            on = False
        elif on:
            out.append(a)
    return out


def matches(pattern, folder):
    """Whether folder (a/b/c) matches pattern, `*` one name, `**` any number of names."""
    def rec(p, f):
        if not p:
            return not f
        if p[0] == "**":
            return any(rec(p[1:], f[i:]) for i in range(len(f) + 1))
        return bool(f) and (p[0] == "*" or p[0] == f[0]) and rec(p[1:], f[1:])
    return rec(pattern.split("/"), folder.split("/") if folder else [])


def place(folder):
    """(rank, layer, allowed lower layers) of the highest layer placing folder, or None."""
    ranks = []
    for layer, _, _ in LAYERS:
        if layer not in ranks:
            ranks.append(layer)
    for layer, patterns, uses in reversed(LAYERS):
        if any(matches(p, folder) for p in patterns):
            return ranks.index(layer), layer, uses
    return None


def outside_map(folder):
    return any(matches(p, folder) for p in OUTSIDE)


RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}
IDENT = re.compile(r"[\w$]")
NEXT_TOKEN_RE = re.compile(r"""//|/\*|["']""")
NONBLANK_RE = re.compile(r"\S")
BLANK_RE = re.compile(r"[^\n]")
ESCAPE_RE = re.compile(r"\\[ntrfv]")
# A quoted literal up to its closing quote (or the end of its line when it has none).
QUOTED_RE = {q: re.compile(q + r"(?:[^" + q + r"\\\n]|\\.)*(?:" + q + "|$)", re.M) for q in "\"'"}


def scan_cpp(text):
    """Splits C++ text into its code, of the same length, with comments and the contents of
    literals blanked (line breaks kept), and its string literals, adjacent ones joined as the
    compiler joins them: a list of (offset, text)."""
    code = []
    groups = []
    i, n = 0, len(text)
    last_end = None      # offset just past the last string literal
    touched = None       # offset of the first code other than blanks after it

    def blank(s):
        return BLANK_RE.sub(" ", s)

    while i < n:
        m = NEXT_TOKEN_RE.search(text, i)
        j = m.start() if m else n
        if j > i:   # plain code up to the next comment or literal
            code.append(text[i:j])
            if touched is None:
                b = NONBLANK_RE.search(text, i, j)
                touched = b.start() if b else None
            i = j
            continue
        c = text[i]
        if text.startswith("//", i) or text.startswith("/*", i):
            if c == "/" and text[i + 1] == "/":
                j = text.find("\n", i)
                j = n if j < 0 else j
            else:
                j = text.find("*/", i + 2)
                j = n if j < 0 else j + 2
            code.append(blank(text[i:j]))
            i = j
        elif c == '"':
            k = i
            while k > 0 and IDENT.match(text[k - 1]):
                k -= 1
            if text[k:i] in RAW_PREFIXES:
                open_ = text.find("(", i)
                delim = text[i + 1:open_] if open_ >= 0 else ""
                close = text.find(")" + delim + '"', open_ + 1) if open_ >= 0 else -1
                if close < 0:
                    end, value = n, text[i + 1:]
                else:
                    end, value = close + len(delim) + 2, text[open_ + 1:close]
            else:
                end = QUOTED_RE["\""].match(text, i).end()
                value = ESCAPE_RE.sub(" ", text[i + 1:end - 1])
            while end < n and IDENT.match(text[end]):   # user-defined suffix
                end += 1
            if last_end is not None and (touched is None or touched >= k):
                groups[-1] = (groups[-1][0], groups[-1][1] + value)
            else:
                groups.append((i, value))
            code.append(text[i] + blank(text[i + 1:end - 1]) + text[end - 1] if end - i >= 2 else text[i:end])
            last_end, touched = end, None
            i = end
        elif c == "'":
            k = i
            while k > 0 and re.match(r"[\w.]", text[k - 1]):
                k -= 1
            if k < i and text[k].isdigit():   # digit separator
                code.append(c)
                i += 1
                continue
            end = QUOTED_RE["'"].match(text, i).end()
            code.append(text[i] + blank(text[i + 1:end - 1]) + text[end - 1] if end - i >= 2 else text[i:end])
            if touched is None:
                touched = i
            i = end
    return "".join(code), groups


class Tree:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.deps = {}       # target -> set of targets/link items
        self.folder = {}     # target -> folder of the CMakeLists.txt defining it
        self.interface = set()   # add_library(... INTERFACE) targets
        self.owner = {}      # file (relative path) -> target
        self.dir_owner = {}  # folder (relative path) -> target owning its files
        self.files = []      # every source file (relative path)
        self.read_tree()

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def read_tree(self):
        for d, dirs, files in os.walk(self.root):
            dirs[:] = sorted(x for x in dirs if x not in SKIP_DIRS and not x.startswith("build"))
            folder = self.rel(d)
            folder = "" if folder == "." else folder
            self.files += [f"{folder}/{f}" if folder else f for f in sorted(files) if f.endswith(SOURCE_EXT)]
            if "CMakeLists.txt" in files:
                with open(os.path.join(d, "CMakeLists.txt"), encoding="utf-8") as f:
                    self.read_cmake(folder, strip_cmake_comments(f.read()))

    def read_cmake(self, folder, text):
        for cmd, raw in CALL_RE.findall(text):
            args = split_args(raw)
            if not args:
                continue
            target = args[0]
            if cmd != "target_link_libraries":
                self.folder.setdefault(target, folder)
            if cmd == "fisc_library":
                self.deps.setdefault(target, set()).update(section(args, "DEPS", {"DEPS"}))
                self.dir_owner.setdefault(folder, target)
            elif cmd == "fisc_test":
                d_ = section(args, "DEPS", {"LABELS"})
                self.deps.setdefault(target, set()).update(d_ + ["fisc_testsupport"])
                self.dir_owner.setdefault(folder, target)
            elif cmd in ("add_library", "add_executable"):
                self.deps.setdefault(target, set())
                if "INTERFACE" in args[1:]:
                    self.interface.add(target)
                sources = [a.strip('"') for a in args[1:] if a not in KEYWORDS]
                # A glob of the folder (or no sources: a header-only library) owns the folder.
                if not sources or any("${" in s for s in sources):
                    self.dir_owner.setdefault(folder, target)
                for s in sources:
                    if "${" not in s and s.endswith(SOURCE_EXT):
                        p = os.path.normpath(os.path.join(folder, s)).replace(os.sep, "/")
                        self.owner[p] = target
            elif cmd == "target_link_libraries":
                self.deps.setdefault(target, set()).update(a for a in args[1:] if a not in KEYWORDS)

    def target_of(self, rel_path):
        if rel_path in self.owner:
            return self.owner[rel_path]
        return self.dir_owner.get(os.path.dirname(rel_path))

    def project_deps(self, target):
        return sorted(d for d in self.deps.get(target, ()) if d in self.deps)

    def closure(self, target):
        seen, todo = set(), [target]
        while todo:
            t = todo.pop()
            for d in self.project_deps(t):
                if d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen

    def owning(self):
        """The targets that own at least one source file."""
        return {self.target_of(f) for f in self.files}

    def umbrellas(self):
        """INTERFACE libraries that own no file and link other project libraries."""
        owning = self.owning()
        return {t for t in self.interface if t not in owning and self.project_deps(t)}

    def read(self, rel):
        with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
            return f.read()

    def faults(self):
        """A list of (key, message)."""
        found = []
        umbrellas = self.umbrellas()
        owning = self.owning()
        placed = {}   # target -> (rank, layer, uses)
        for t in sorted(self.deps):
            folder = self.folder.get(t)
            if folder is None or outside_map(folder) or t in umbrellas:
                continue
            if t in self.interface and t not in owning and not self.project_deps(t):
                continue   # a name for an outside library (fbclient_lib)
            where = place(folder)
            if where is None:
                found.append((f"unplaced {folder or '.'}",
                              f"{folder or '.'}: library {t} has no layer; place its folder in LAYERS of "
                              "scripts/check-layers.py"))
            else:
                placed[t] = where
        found += self.dependency_faults(placed, umbrellas)
        found += self.file_faults(placed)
        return found

    def dependency_faults(self, placed, umbrellas):
        found = []
        for t in sorted(self.deps):
            folder = self.folder.get(t) or "."
            for u in self.project_deps(t):
                if u in umbrellas and t not in umbrellas:
                    found.append((f"umbrella {t} -> {u}",
                                  f"{folder}: {t} lists the umbrella target {u} among its dependencies; list the "
                                  "libraries it uses instead"))
            if t not in placed:
                continue
            rank, layer, uses = placed[t]
            todo, seen = self.project_deps(t), set()
            while todo:   # through umbrellas to the libraries they bundle
                d = todo.pop(0)
                if d in seen:
                    continue
                seen.add(d)
                if d in umbrellas:
                    todo += self.project_deps(d)
                    continue
                dfolder = self.folder.get(d, "")
                if outside_map(dfolder):
                    found.append((f"test-dep {t} -> {d}",
                                  f"{folder}: {t} depends on the test target {d}; libraries never use test code"))
                    continue
                if d not in placed:
                    continue
                drank, dlayer, _ = placed[d]
                if drank > rank and dlayer == "screens":
                    found.append((f"screen-dep {t} -> {d}",
                                  f"{folder}: {t} ({layer}) depends on the screen library {d}; screens sit above "
                                  "the logic, so move what it uses into a logic library below both"))
                elif drank > rank:
                    found.append((f"higher-layer {t} -> {d}",
                                  f"{folder}: {t} ({layer}) depends on {d} of the higher layer {dlayer}; drop the "
                                  "dependency or move the code to a layer that may use it"))
                elif drank < rank and uses is not None and dlayer not in uses:
                    found.append((f"engine-use {t} -> {d}",
                                  f"{folder}: {t} ({layer}) depends on {d} ({dlayer}); it may use only "
                                  f"{' and '.join(uses)} below its layer, so move that code out of it"))
        return found

    def file_faults(self, placed):
        found = []
        closures = {}
        for rel in self.files:
            text = self.read(rel)
            code, literals = scan_cpp(text)
            lines = [m.start() for m in re.finditer("\n", text)]

            def line_of(offset):
                return bisect.bisect_left(lines, offset) + 1

            target = self.target_of(rel)
            includes = []
            for inc in directives(INCLUDE_RE, text, code):
                cand = [inc, os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")]
                header = next((c for c in cand if os.path.isfile(os.path.join(self.root, c))), None)
                if header is not None:
                    includes.append(header)
            for inc in directives(ANGLE_RE, text, code):
                if os.path.isfile(os.path.join(self.root, inc)):
                    includes.append(inc)
                    found.append((f"angle-include {rel} -> {inc}",
                                  f"{rel}: includes the project header <{inc}> with angle brackets; write "
                                  f'#include "{inc}"'))
            if target is not None:
                allowed = closures.setdefault(target, self.closure(target) | {target})
                for header in includes:
                    owner = self.target_of(header)
                    if owner is not None and owner not in allowed:
                        found.append((f"include {rel} -> {header}",
                                      f"{rel}: includes {header} of {owner}, which {target} does not list among its "
                                      "dependencies (DEPS); add it when the dependency is meant (lower layers never "
                                      "include higher ones), else move the code"))
            for m in EMPTY_CATCH_RE.finditer(code):
                found.append((f"empty-catch {rel}",
                              f"{rel}:{line_of(m.start())}: an empty catch (...) swallows every failure; handle, "
                              "log or let it pass"))
            if not outside_map(os.path.dirname(rel)):
                for m in STD_THROW_RE.finditer(code):
                    found.append((f"std-throw {rel}",
                                  f"{rel}:{line_of(m.start())}: throws std::{m.group(1)}; throw an exception "
                                  "derived from EFiscException (common/base/FiscException.h) with the same text"))
            if target in placed and placed[target][1] in SCREEN_LAYERS:
                for offset, value in literals:
                    if SQL_RE.match(value):
                        shown = " ".join(value.split())[:48]
                        found.append((f"sql {rel}",
                                      f'{rel}:{line_of(offset)}: SQL text "{shown}" in {target} '
                                      f"({placed[target][1]}); move the query to a logic library below it"))
        return found


def directives(regex, text, code):
    """The matches of an include regex that are code (not inside a comment)."""
    for m in regex.finditer(text):
        hash_ = m.start() + m.group(0).index("#")
        if code[hash_] == "#":
            yield m.group(1)


def read_pending(path):
    if path is None:
        lines = PENDING_FAULTS
    else:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    return [x.strip() for x in lines if x.strip() and not x.strip().startswith("#")]


def main(argv):
    args = argv[1:]
    pending_file = None
    if len(args) >= 2 and args[0] == "--pending":
        pending_file = args[1]
        args = args[2:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    pending = read_pending(pending_file)
    faults = Tree(root).faults()
    by_key = {}
    for key, message in faults:
        by_key.setdefault(key, []).append(message)
    new = 0
    for key, messages in by_key.items():
        if key in pending:
            more = f" (and {len(messages) - 1} more)" if len(messages) > 1 else ""
            print(f"pending: [{key}] {messages[0]}{more}")
        else:
            for message in messages:
                print(f"layer fault: [{key}] {message}")
            new += len(messages)
    stale = [p for p in pending if p not in by_key]
    for p in stale:
        print(f"layer fault: [{p}] is listed as pending but no longer occurs; remove it from PENDING_FAULTS in "
              "scripts/check-layers.py")
    if new or stale:
        print(f"{new + len(stale)} layer fault(s); see above for the fix of each.")
        return 1
    print(f"layers: ok ({len(pending)} pending)" if pending else "layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
