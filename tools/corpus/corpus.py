#!/usr/bin/python3
"""Measures how much of real-world SELECT text the designer reads.

The corpus is MariaDB's own test suite (main/*.test of the installed mariadb-test-data). Every
SELECT statement in it that the server parses (PREPARE reports no syntax error; unknown tables
and columns are fine) is formatted with vantor-sql; the output must parse on the server again,
keep its clauses, qualified references and literals, and format to itself. Statements the
server refuses as syntax errors must be refused too.

Usage: corpus.py --vantor-sql PATH --out DIR [--suite DIR] [--limit N]
(scripts/corpus sets up the server and the tool, then runs this.)
"""

import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys

import pymysql

SYNTAX_ERRORS = {1064, 1149}
# mysqltest's own commands, which may stand without the "--" prefix.
MYSQLTEST_COMMANDS = {
    "let", "eval", "if", "while", "end", "source", "echo", "connect", "connection",
    "disconnect", "send", "reap", "error", "query", "exec", "perl", "sleep", "real_sleep",
    "inc", "dec", "die", "exit", "skip", "vertical_results", "horizontal_results", "replace_result",
    "replace_column", "replace_regex", "sorted_result", "disable_query_log", "enable_query_log",
    "disable_result_log", "enable_result_log", "disable_warnings", "enable_warnings", "require",
    "result", "system", "write_file", "append_file", "cat_file", "remove_file", "copy_file",
    "move_file", "file_exists", "mkdir", "rmdir", "list_files", "character_set", "ping",
    "send_eval", "query_vertical", "query_horizontal", "send_quit", "shutdown_server",
    "change_user", "chmod", "wait_for_slave_to_stop", "sync_slave_with_master", "save_master_pos",
    "sync_with_master", "lowercase_result", "disable_abort_on_error", "enable_abort_on_error",
    "disable_ps_protocol", "enable_ps_protocol", "disable_metadata", "enable_metadata",
    "start_timer", "end_timer", "disable_connect_log", "enable_connect_log", "disable_info",
    "enable_info", "disable_parsing", "enable_parsing", "delimiter",
}


# ----------------------------------------------------------------------------------------------
# Extraction


def statements_of(path):
    """The statements of one mysqltest file, as the server would receive them."""
    delimiter = ";"
    pending = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            stripped = line.strip()
            if not pending:
                if not stripped or stripped.startswith("#") or stripped in ("{", "}"):
                    continue
                if stripped.startswith("--"):
                    m = re.match(r"--\s*delimiter\s+(\S+)", stripped, re.I)
                    if m:
                        delimiter = m.group(1)
                    continue
                m = re.match(r"delimiter\s+(\S+?)\s*$", stripped, re.I)
                if m:
                    d = m.group(1)
                    delimiter = d[: -len(delimiter)] if d.endswith(delimiter) and d != delimiter else d
                    continue
                first = re.match(r"[A-Za-z_]+", stripped)
                if first and first.group(0).lower() in ("if", "while") and (
                    stripped.endswith("{") or stripped.endswith(")")
                ):
                    continue
            pending.append(line.rstrip("\n"))
            if stripped.endswith(delimiter):
                text = "\n".join(pending).strip()
                pending = []
                yield text[: -len(delimiter)].strip()


def select_statements(suite):
    """Each distinct SELECT statement once (many tests repeat theirs)."""
    found = []
    seen = set()
    for name in sorted(os.listdir(suite)):
        if not name.endswith(".test"):
            continue
        for text in statements_of(os.path.join(suite, name)):
            word = re.match(r"\s*([A-Za-z_]+)", text)
            if not word or word.group(1).lower() != "select":
                continue
            if "$" in text:  # mysqltest variables
                continue
            if text in seen:
                continue
            seen.add(text)
            found.append((name, text))
    return found


# ----------------------------------------------------------------------------------------------
# Tokens

TOKEN = re.compile(
    r"""
    (?P<space>\s+)
  | (?P<comment>--[ \t][^\n]*|\#[^\n]*|/\*.*?\*/)
  | (?P<string>'(?:[^'\\]|\\.|'')*'|"(?:[^"\\]|\\.|"")*")
  | (?P<quoted>`(?:[^`]|``)*`)
  | (?P<number>0x[0-9A-Fa-f]+|\d+\.?\d*(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?)
  | (?P<word>[A-Za-z_$@\u0080-\uffff][A-Za-z0-9_$@\u0080-\uffff]*)
  | (?P<other>.)
    """,
    re.S | re.X,
)


def tokens(text):
    """(kind, value) pairs without blanks and comments; names unquoted and lower-cased."""
    out = []
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        value = m.group(kind)
        if kind in ("space", "comment"):
            continue
        if kind == "quoted":
            out.append(("name", value[1:-1].replace("``", "`").lower()))
        elif kind == "word":
            out.append(("name", value.lower()))
        else:
            out.append((kind, value))
    return out


def plain_text(text):
    """The statement with strings and comments blanked, for the scope checks."""
    return " ".join(v if k != "string" else "''" for k, v in tokens(text))


OUT_OF_SCOPE = [
    ("subquery", re.compile(r"\(\s*select\b|\bselect\b.*\bselect\b", re.I | re.S)),
    ("UNION/EXCEPT/INTERSECT", re.compile(r"\b(union|except|intersect)\b", re.I)),
    ("CASE", re.compile(r"\bcase\b", re.I)),
    ("window function", re.compile(r"\bover\s*\(|\bover\s+\w+\s*$|\bwindow\b", re.I)),
    ("WITH", re.compile(r"^\s*with\b", re.I)),
    ("INTO", re.compile(r"\binto\b", re.I)),
    ("locking clause", re.compile(
        r"\bfor\s+update\b|\block\s+in\s+share\s+mode\b|\bfor\s+share\b|\bskip\s+locked\b|\bnowait\b",
        re.I)),
]


def scope_of(text):
    plain = plain_text(text)
    for name, pattern in OUT_OF_SCOPE:
        if pattern.search(plain):
            return name
    return None


CLAUSES = [("select",), ("distinct",), ("from",), ("where",), ("group", "by"), ("having",),
           ("order", "by"), ("limit",), ("offset",), ("with", "rollup")]


def clauses_of(toks):
    names = [v for k, v in toks if k == "name"]
    found = set()
    for clause in CLAUSES:
        n = len(clause)
        if any(tuple(names[i : i + n]) == clause for i in range(len(names) - n + 1)):
            found.add(" ".join(clause))
    return found


def qualified_refs(toks):
    refs = collections.Counter()
    i = 0
    while i < len(toks):
        if toks[i][0] == "name" and i + 2 < len(toks) and toks[i + 1] == ("other", ".") and (
            toks[i + 2][0] == "name" or toks[i + 2] == ("other", "*")
        ):
            parts = [toks[i][1], toks[i + 2][1]]
            j = i + 3
            while j + 1 < len(toks) and toks[j] == ("other", ".") and toks[j + 1][0] == "name":
                parts.append(toks[j + 1][1])
                j += 2
            # A call of a qualified function (db.f()) is no column reference.
            if not (j < len(toks) and toks[j] == ("other", "(")):
                refs[".".join(parts)] += 1
            i = j
        else:
            i += 1
    return refs


def literal_value(kind, value):
    """A literal as its value: 'it''s', "it's" and 'it\\'s' are one string."""
    if kind == "number":
        return value.lower()
    quote = value[0]
    escapes = {"0": "\0", "n": "\n", "r": "\r", "t": "\t", "b": "\b", "Z": "\x1a"}
    body = re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), value[1:-1],
                  flags=re.S)
    return "'" + body.replace(quote * 2, quote) + "'"


def literals(toks):
    """Strings and numbers, but not a string that names an output (AS 'x')."""
    return collections.Counter(
        literal_value(k, v) for i, (k, v) in enumerate(toks)
        if k in ("string", "number") and not (k == "string" and i > 0 and toks[i - 1] == ("name", "as")))


# ----------------------------------------------------------------------------------------------
# The tool and the server


def run_format(tool, text):
    p = subprocess.run([tool, "format"], input=text.encode("utf-8", "replace"),
                       capture_output=True, timeout=60)
    if p.returncode == 0:
        return True, p.stdout.decode("utf-8", "replace")
    message = p.stderr.decode("utf-8", "replace").splitlines()
    return False, message[0] if message else "exit %d" % p.returncode


class Server:
    def __init__(self):
        self.db = pymysql.connect(
            unix_socket=os.environ.get("MYSQL_UNIX_PORT"), user="root", charset="utf8mb4",
            autocommit=True)
        cur = self.db.cursor()
        cur.execute("CREATE DATABASE IF NOT EXISTS vantor_corpus")
        cur.execute("USE vantor_corpus")

    def syntax_ok(self, text):
        """False only for a syntax error; PREPARE runs nothing."""
        cur = self.db.cursor()
        try:
            cur.execute("PREPARE vantor_corpus_s FROM %s", (text,))
            cur.execute("DEALLOCATE PREPARE vantor_corpus_s")
            return True
        except pymysql.err.MySQLError as e:
            code = e.args[0] if e.args else 0
            if code in (2006, 2013):  # lost: reconnect and count the statement as refused
                self.__init__()
                return False
            return code not in SYNTAX_ERRORS


# ----------------------------------------------------------------------------------------------


def percent(n, d):
    return "%6.1f %%" % (100.0 * n / d) if d else "     - "


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vantor-sql", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--suite", default="/usr/share/mysql/mysql-test/main")
    ap.add_argument("--limit", type=int, default=0)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    found = select_statements(args.suite)
    if args.limit:
        found = found[: args.limit]
    server = Server()
    valid, invalid = [], []
    for name, text in found:
        (valid if server.syntax_ok(text) else invalid).append((name, text))

    def format_twice(item):
        name, text = item
        ok, first = run_format(args.vantor_sql, text)
        if not ok:
            return name, text, False, first, None
        ok2, second = run_format(args.vantor_sql, first)
        return name, text, True, first, second if ok2 else None

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(format_twice, valid))
        wrongly_accepted = [
            (n, t) for (n, t), (ok, _) in zip(invalid, pool.map(lambda i: run_format(args.vantor_sql, i[1]), invalid))
            if ok]

    figures = {"all": collections.Counter(), "in scope": collections.Counter()}
    refusals = collections.Counter()
    scopes = collections.Counter()
    problems = collections.defaultdict(list)
    for name, text, ok, first, second in results:
        scope = scope_of(text)
        scopes[scope or "in scope"] += 1
        groups = ["all"] + ([] if scope else ["in scope"])
        for g in groups:
            figures[g]["statements"] += 1
        if not ok:
            if not scope:
                refusals[re.sub(r" at position .*", "", first)] += 1
                problems["refused"].append((name, text, first))
            continue
        checks = {}
        checks["server-valid"] = server.syntax_ok(first)
        checks["idempotent"] = second == first
        tin, tout = tokens(text), tokens(first)
        checks["clauses kept"] = clauses_of(tin) <= clauses_of(tout)
        checks["references kept"] = not (qualified_refs(tin) - qualified_refs(tout))
        checks["literals kept"] = not (literals(tin) - literals(tout))
        for g in groups:
            figures[g]["accepted"] += 1
            for check, passed in checks.items():
                figures[g][check] += passed
        for check, passed in checks.items():
            if not passed:
                problems[check].append((name, text, first))

    lines = ["Corpus: %s" % args.suite,
             "SELECT statements found: %d; the server parses %d, refuses %d as syntax errors"
             % (len(found), len(valid), len(invalid)),
             "Of the server-parsed ones, in scope: %d; out of scope: %s" % (
                 scopes["in scope"],
                 ", ".join("%s %d" % (k, v) for k, v in scopes.most_common() if k != "in scope")),
             ""]
    header = "%-16s %10s %10s" % ("", "all", "in scope")
    lines.append(header)
    for key in ["statements", "accepted", "server-valid", "idempotent", "clauses kept",
                "references kept", "literals kept"]:
        row = "%-16s" % key
        for g in ("all", "in scope"):
            n, base = figures[g][key], figures[g]["statements" if key in ("statements", "accepted") else "accepted"]
            row += " %10s" % (str(n) if key == "statements" else percent(n, base))
        if key != "statements":
            row += "   (%d of the in-scope %s)" % (figures["in scope"][key], "statements" if key == "accepted" else "accepted")
        lines.append(row)
    lines.append("")
    lines.append("Server syntax errors that Vantor accepts: %d of %d" % (len(wrongly_accepted), len(invalid)))
    lines.append("")
    lines.append("In-scope refusals by message (top 40):")
    for message, count in refusals.most_common(40):
        lines.append("%6d  %s" % (count, message))
    report = "\n".join(lines)
    print(report)
    with open(os.path.join(args.out, "report.txt"), "w") as f:
        f.write(report + "\n")
    for kind, items in list(problems.items()) + [("wrongly-accepted", [(n, t, "") for n, t in wrongly_accepted])]:
        with open(os.path.join(args.out, kind.replace(" ", "-") + ".txt"), "w") as f:
            for name, text, detail in items:
                f.write("=== %s\n%s\n--- %s\n" % (name, text, detail))
    return 0


if __name__ == "__main__":
    sys.exit(main())
