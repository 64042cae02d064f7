#!/usr/bin/env python3
"""Puts one test executable's files into batches (one translation unit each) that can share a unit.

A batch includes its files one after another, so two files that define the same name of their own
at namespace scope (a helper in an anonymous namespace, a test fixture class, a constant) cannot
share one: the second definition is a redefinition.  This reads each file's namespace-scope
definitions and fills batches of at most --size files, in the order given, each file going into
the first batch that defines none of its names.  Adding or removing a file thus never puts two
such files together, whatever the order of the others.

  test_batches.py [--size N] FILE ...   prints "<batch> <file>" for every file, batches from 0
  test_batches.py [--size N] --request FILE [--cache FILE]
                                        the configure step's: FILE's lines "<target>\t<file>"
                                        answered "<target>\t<file>\t<batch>"
  test_batches.py --names FILE          prints the names FILE defines, one a line (for checking)
"""

import json
import os
import re
import sys

# Keywords and specifiers that come before a declaration's name.
SPECIFIERS = {
    "static", "inline", "constexpr", "consteval", "constinit", "const", "volatile", "extern",
    "thread_local", "mutable", "unsigned", "signed", "short", "long", "int", "char", "bool",
    "float", "double", "void", "auto", "typename", "virtual", "explicit", "friend", "noexcept",
    "override", "final", "operator", "decltype", "sizeof", "alignas", "register", "struct",
    "class", "union", "enum", "using", "typedef", "template", "namespace", "return", "new",
    "delete", "this", "true", "false", "nullptr",
}
TOKEN = re.compile(
    r"""R"(?P<delim>[^()\\\s]{0,16})\((?:.|\n)*?\)(?P=delim)"   # raw string literal
      | (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"                   # string literal
      | (?:u8|u|U|L)?'(?:\\.|[^'\\\n])+'                   # character literal
      | //[^\n]*                                           # line comment
      | /\*(?:.|\n)*?\*/                                   # block comment
      | ^[ \t]*\#(?:\\\n|[^\n])*                           # preprocessor line
      | [A-Za-z_][A-Za-z0-9_]*                             # identifier
      | \d[\w.']*                                          # number
      | <=>|::|->|==|!=|<=|>=|&&|\|\||<<|[-+*/%&|^]=|\+\+|--  # operators of two or three
      | \S                                                # punctuation
    """,
    re.VERBOSE | re.MULTILINE,
)


def tokens(text):
    """The file's tokens, without comments, literals' contents and preprocessor lines (a
    #define's name is kept as a definition of its own: a macro reaches every later file)."""
    result = []
    for match in TOKEN.finditer(text):
        token = match.group(0)
        if token.startswith(("//", "/*")):
            continue
        if token.lstrip().startswith("#"):
            define = re.match(r"\s*#\s*define\s+([A-Za-z_]\w*)", token)
            if define:
                result.append(("#define", define.group(1)))
            continue
        if token[0] in "\"'" or token[:2] in ('R"', 'u8', 'u"', "u'", 'U"', "U'", 'L"', "L'"):
            if len(token) > 1 and (token.endswith('"') or token.endswith("'")):
                result.append(("literal", '""'))
                continue
        result.append(("token", token))
    return result


def skip_balanced(items, index, opening, closing):
    """The index just past the bracket that closes the one at `index`."""
    depth = 0
    while index < len(items):
        token = items[index]
        if token == opening:
            depth += 1
        elif token == closing:
            depth -= 1
            if depth == 0:
                return index + 1
        index += 1
    return index


def strip_templates(statement):
    """The statement without `template <...>` heads and angle-bracketed arguments."""
    result = []
    depth = 0
    for token in statement:
        if token == "<" and (depth > 0 or (result and (result[-1] == "template" or
                                                       re.match(r"[A-Za-z_]", result[-1])))):
            depth += 1
            continue
        if token == ">" and depth > 0:
            depth -= 1
            continue
        if depth == 0:
            result.append(token)
    return [token for token in result if token != "template"]


def is_name(token):
    return bool(re.match(r"[A-Za-z_]\w*$", token)) and token not in SPECIFIERS


def is_macro_call(statement):
    """TEST(...), TEST_F(...) and other upper-case macros at namespace scope."""
    return (len(statement) >= 2 and bool(re.match(r"[A-Z][A-Z0-9_]*$", statement[0])) and
            statement[1] == "(")


def declared_name(statement):
    """The name that a statement at namespace scope declares, or None."""
    if "=" in statement:
        statement = statement[:statement.index("=")]
    statement = strip_templates(statement)
    while statement and statement[0] == "[":  # attributes
        statement = statement[skip_balanced(statement, 0, "[", "]"):]
    if not statement or is_macro_call(statement) or statement[0] in ("static_assert", "friend"):
        return None
    if statement[0] == "using":
        # An alias names a type; a using-directive or -declaration defines nothing of its own.
        return statement[1] if len(statement) >= 2 and is_name(statement[1]) and \
            len(statement) == 2 else None
    if statement[0] == "typedef" or "(" not in statement:
        # A type alias, a class, struct, union or enum, or a variable: its name is the last
        # name before any base list, bit-field or array bound.
        for stop in (":", "["):
            if stop in statement and statement[0] != "typedef":
                cut = statement.index(stop)
                if stop == ":" and cut + 1 < len(statement) and statement[cut + 1] == ":":
                    continue
                statement = statement[:cut]
        names = [token for token in statement if is_name(token)]
        if statement[0] == "typedef" or len(names) >= 2 or any(
                key in statement for key in ("struct", "class", "union", "enum")):
            return names[-1] if names else None
        return names[-1] if names and statement[-1] == names[-1] and len(statement) >= 2 else None
    # A function: the name before its parameters (an operator is named by its symbol).
    cut = statement.index("(")
    if "operator" in statement[:cut]:
        return "operator" + "".join(statement[statement.index("operator") + 1:cut])
    return statement[cut - 1] if cut > 0 and is_name(statement[cut - 1]) else None


def is_unscoped_enum(statement):
    """Whether a statement that a body follows heads an enumeration whose enumerators belong to
    the enclosing scope (not an `enum class` or `enum struct`)."""
    if "enum" not in statement:
        return False
    after = statement[statement.index("enum") + 1:statement.index("enum") + 2]
    return after not in (["class"], ["struct"])


def enumerators(items, index):
    """The enumerators of the enumeration body that opens at `index`: the first name of each
    comma-separated entry (initializers' brackets skipped)."""
    found = []
    end = skip_balanced(items, index, "{", "}") - 1
    index += 1
    expect_name = True
    while index < end:
        token = items[index]
        if token in ("(", "{", "["):
            index = skip_balanced(items, index, token, {"(": ")", "{": "}", "[": "]"}[token])
            continue
        if token == ",":
            expect_name = True
        elif expect_name and is_name(token):
            found.append(token)
            expect_name = False
        index += 1
    return found


def definitions(text):
    """The names a file defines at namespace scope, each after its named namespaces
    ("outer::inner::Name"; an anonymous namespace adds nothing), and "#NAME" for each macro it
    defines."""
    found = set()
    flat = []
    for kind, token in tokens(text):
        if kind == "#define":
            found.add("#" + token)
        else:
            flat.append(token)
    scopes = []  # the names of each open namespace (none for an anonymous one or extern "C")
    statement = []  # the tokens since the last statement's end, parentheses' contents left out
    declared = False  # the statement's name is recorded (a class body or initializer went past)

    def record():
        name = declared_name(statement)
        if name:
            found.add("::".join(sum(scopes, []) + [name]))

    index = 0
    while index < len(flat):
        token = flat[index]
        if token == "{" and (statement[:1] == ["namespace"] or statement[:2] == ["extern", '""']):
            scopes.append([t for t in statement[1:] if is_name(t) and t != "inline"])
            statement, declared = [], False
            index += 1
        elif token == "{":
            if not declared:
                record()
            if is_unscoped_enum(statement):
                # Its enumerators are names of the enclosing scope, as its own name is.
                found.update("::".join(sum(scopes, []) + [name])
                             for name in enumerators(flat, index))
            index = skip_balanced(flat, index, "{", "}")
            is_function = "(" in statement and "=" not in statement and not any(
                key in statement[:statement.index("(")] for key in ("struct", "class", "union", "enum"))
            if is_function or is_macro_call(statement):
                statement, declared = [], False  # a body: the statement ends with it
            else:
                declared = True  # a class body or an initializer: declarators may follow
                statement.append("{...}")
        elif token == "}":
            if scopes:
                scopes.pop()
            statement, declared = [], False
            index += 1
        elif token == ";":
            # A class's forward declaration or a function's declaration defines nothing: the
            # definition is read where it stands.
            forward = ("=" not in statement and "(" in statement) or (
                any(key in statement for key in ("struct", "class", "union", "enum")) and
                "=" not in statement)
            if statement and not declared and not forward:
                record()
            elif declared and statement[-1:] != ["{...}"] and is_name(statement[-1]):
                # A variable declared with its class: struct Point {...} gPoint;
                found.add("::".join(sum(scopes, []) + [statement[-1]]))
            statement, declared = [], False
            index += 1
        elif token == "(":
            statement += ["(", ")"]
            index = skip_balanced(flat, index, "(", ")")
        else:
            statement.append(token)
            index += 1
    return found


def identifiers(text):
    return {token for kind, token in tokens(text) if kind == "token" and is_name(token)}


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TESTS = os.path.join(PROJECT, "tests")
TEST_FOLDERS = [TESTS] + sorted(os.path.join(TESTS, folder) for folder in os.listdir(TESTS))


def included_project_files(path, text):
    """The project's files that a file includes by a quoted name: beside itself, in src/, or in
    any folder of tests/ (each test executable names its own include folders there).  A name
    found in several folders counts for each: keeping a file apart too often costs only a unit."""
    found = []
    for name in INCLUDE.findall(text):
        beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
        if os.path.isfile(beside):
            found.append(beside)
            continue
        candidates = [os.path.join(PROJECT, "src", name)] + [
            os.path.join(folder, name) for folder in TEST_FOLDERS]
        found += [os.path.normpath(c) for c in candidates if os.path.isfile(c)]
    return found


class Scanner:
    """What each file defines and names, with what the project's headers it includes define: a
    header's definition is kept with the header, since two files that include one header share
    its single definition, while a file's own name clashes with a header's of the same name."""

    def __init__(self, cache_path=None):
        # path -> (names defined there, identifiers named there, included files)
        self.read = {}
        # What an earlier run read, by path, with the file's time and size then.
        self.cache_path = cache_path
        self.cached = {}
        self.changed = False
        # The reading itself is part of the key: a changed reader reads every file again.
        status = os.stat(os.path.abspath(__file__))
        self.reader = f"{status.st_mtime_ns} {status.st_size}"
        if cache_path and os.path.isfile(cache_path):
            try:
                with open(cache_path, encoding="utf-8") as cache:
                    kept = json.load(cache)
                if kept.get("reader") == self.reader:
                    self.cached = kept.get("files", {})
            except (OSError, ValueError, AttributeError):
                self.cached = {}

    def scan(self, path):
        if path not in self.read:
            status = os.stat(path)
            stamp = [status.st_mtime_ns, status.st_size]
            earlier = self.cached.get(path)
            if earlier and earlier[0] == stamp:
                self.read[path] = (set(earlier[1]), set(earlier[2]), earlier[3])
            else:
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                defined, named = definitions(text), identifiers(text)
                included = included_project_files(path, text)
                self.read[path] = (defined, named, included)
                self.cached[path] = [stamp, sorted(defined), sorted(named), included]
                self.changed = True
        return self.read[path]

    def save(self):
        """Keeps what was read for the next configure, when anything was read anew (the whole
        text at once: the encoder's streaming form is several times slower)."""
        if self.cache_path and self.changed:
            text = json.dumps({"reader": self.reader, "files": self.cached})
            with open(self.cache_path, "w", encoding="utf-8") as cache:
                cache.write(text)

    def origins(self, path):
        """Each name the file's unit defines, with the file that defines it."""
        result = {}
        pending = [path]
        seen = set()
        while pending:
            current = pending.pop()
            if current in seen:
                continue
            seen.add(current)
            defined, _, included = self.scan(current)
            for name in defined:
                result.setdefault(name, set()).add(current)
            pending += included
        return result


def batches(files, size, scanner=None):
    """Each file's batch: the first with room whose files define none of its names (unless from
    one shared header), and where no macro of one file names anything in another."""
    scanner = scanner or Scanner()
    defined = {path: scanner.origins(path) for path in files}
    used = {path: scanner.scan(path)[1] for path in files}
    # The plain names of a file's own definitions and macros.
    own = {path: {name.lstrip("#").rpartition("::")[2] for name, where in defined[path].items()
                  if path in where} for path in files}

    def clash(one, other):
        for name in defined[one].keys() & defined[other].keys():
            if defined[one][name] != defined[other][name]:
                return True
        # A name of a file's own (or its macro) that the other file names at all: a local of
        # that name would shadow it (a warning, an error here), a use could find it.
        return bool(own[one] & used[other]) or bool(own[other] & used[one])

    groups = []
    result = []
    for path in files:
        for number, group in enumerate(groups):
            if len(group) < size and not any(clash(path, member) for member in group):
                group.append(path)
                result.append((number, path))
                break
        else:
            groups.append([path])
            result.append((len(groups) - 1, path))
    return result


def answer_request(path, size, cache_path):
    """Batches for the lines "<target>\t<file>" of a request file, each target's files apart;
    prints "<target>\t<file>\t<batch>" for each."""
    files_of = {}
    with open(path, encoding="utf-8") as request:
        for line in request:
            if line.strip():
                target, file = line.rstrip("\n").split("\t")
                files_of.setdefault(target, []).append(file)
    scanner = Scanner(cache_path)
    for target, files in files_of.items():
        for number, file in batches(files, size, scanner):
            print(f"{target}\t{file}\t{number}")
    scanner.save()


def main(arguments):
    if arguments[:1] == ["--names"]:
        for path in arguments[1:]:
            with open(path, encoding="utf-8", errors="replace") as source:
                for name in sorted(definitions(source.read())):
                    print(name)
        return 0
    size = 8
    if arguments[:1] == ["--size"]:
        size = int(arguments[1])
        arguments = arguments[2:]
    if arguments[:1] == ["--request"]:
        # --request FILE [--cache FILE]: the configure step's question, with what was read of
        # each file kept for the next configure.
        answer_request(arguments[1], size, arguments[3] if arguments[2:3] == ["--cache"] else None)
        return 0
    for number, path in batches(arguments, size):
        print(f"{number} {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
