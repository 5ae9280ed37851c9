#!/usr/bin/env python3
"""Checks that every file includes only project headers of libraries it may use.

Each folder with a CMakeLists.txt that defines a target (fisc_library, fisc_test, add_library,
add_executable) owns the .cpp/.h files directly in it (not below it), as fisc_library does; a
target given explicit source files owns those files. A target may include the headers of its
own files and of the targets in its dependency closure (DEPS of fisc_library/fisc_test and
target_link_libraries, followed transitively; a fisc_test also uses fisc_testsupport). An
include of a project header owned by any other target is a layer fault.

    check-layers.py [root]        exit status 1 and one line per fault when any is found
"""
import os
import re
import sys

SKIP_DIRS = {".git", "build", "node_modules"}
# Order of the rooms of common/, lowest first: a room's dependencies never reach a higher one,
# whatever its DEPS say. The fiscal libraries use common/base only.
RANKS = ["common/base", "common/db", "common/integracao", "common/dados", "common/ui"]
BASE_ONLY = ["fiscal/"]
SOURCE_EXT = (".cpp", ".h")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "DEPS", "LABELS", "STATIC", "SHARED", "OBJECT"}
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CALL_RE = re.compile(r"\b(fisc_library|fisc_test|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)


def strip_comments(text):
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


class Tree:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.deps = {}    # target -> set of targets/link items
        self.owner = {}   # file (relative path) -> target
        self.dir_owner = {}  # folder (relative path) -> target owning its files
        self.read_cmake()

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def walk(self):
        for d, dirs, files in os.walk(self.root):
            dirs[:] = sorted(x for x in dirs if x not in SKIP_DIRS and not x.startswith("build"))
            yield d, files

    def read_cmake(self):
        for d, files in self.walk():
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(d, "CMakeLists.txt"), encoding="utf-8") as f:
                text = strip_comments(f.read())
            folder = self.rel(d)
            for cmd, raw in CALL_RE.findall(text):
                args = split_args(raw)
                if not args:
                    continue
                target = args[0]
                if cmd == "fisc_library":
                    self.deps.setdefault(target, set()).update(section(args, "DEPS", {"DEPS"}))
                    self.dir_owner.setdefault(folder, target)
                elif cmd == "fisc_test":
                    d_ = section(args, "DEPS", {"LABELS"})
                    self.deps.setdefault(target, set()).update(d_ + ["fisc_testsupport"])
                    self.dir_owner.setdefault(folder, target)
                elif cmd in ("add_library", "add_executable"):
                    self.deps.setdefault(target, set())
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

    def closure(self, target):
        seen, todo = set(), [target]
        while todo:
            t = todo.pop()
            for d in self.deps.get(t, ()):
                if d in self.deps and d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen

    def faults(self):
        found = []
        closures = {}
        for d, files in self.walk():
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(d, name)
                rel = self.rel(path)
                target = self.target_of(rel)
                if target is None:
                    continue
                allowed = closures.setdefault(target, self.closure(target) | {target})
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for inc in INCLUDE_RE.findall(text):
                    cand = [inc, os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")]
                    header = next((c for c in cand if os.path.isfile(os.path.join(self.root, c))), None)
                    if header is None:
                        continue  # generated or outside the tree
                    owner = self.target_of(header)
                    if owner is not None and owner not in allowed:
                        found.append(f"{rel}: includes {header} of {owner}, which {target} does not list "
                                     f"among its dependencies (DEPS)")
        return found + self.rank_faults()

    def folder_of(self, target):
        return next((f for f, t in self.dir_owner.items() if t == target), None)

    def rank_faults(self):
        found = []
        rank = {}
        for i, folder in enumerate(RANKS):
            t = self.dir_owner.get(folder)
            if t:
                rank[t] = i
        upper = {t for t, r in rank.items() if r > 0}
        for t in sorted(self.deps):
            folder = self.folder_of(t) or ""
            closure = self.closure(t)
            if t in rank:
                for d in sorted(closure):
                    if d in rank and rank[d] > rank[t]:
                        found.append(f"{folder}: {t} depends on {d} of {RANKS[rank[d]]}, a higher room of common/")
            if any(folder.startswith(b) for b in BASE_ONLY):
                for d in sorted(closure):
                    if d in upper or d == "common":
                        found.append(f"{folder}: {t} depends on {d}; fiscal libraries use common/base only")
        return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = Tree(root).faults()
    for line in faults:
        print("layer fault: " + line)
    if faults:
        print(f"{len(faults)} include(s) cross the library layers; add the library to DEPS when the "
              "dependency is meant (lower libraries never include higher ones), else move the code.")
        return 1
    print("layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
