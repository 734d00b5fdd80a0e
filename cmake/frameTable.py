#!/usr/bin/env python3
"""Embeds the frame table of an executable into it, as the non-loaded section .kelvane.frames.

The table maps the addresses of the project's own functions (code from files under the source
root, which the build's -ffile-prefix-map spells as relative paths) to a short function name and to
their source lines, so that a running process resolves a stack frame with a binary search instead
of reading its debug information. Frames of any other code are left out on purpose: they are
standard-library plumbing and C start-up, of no use to a reader of an error answer.

Layout (little-endian; addresses are offsets from __ehdr_start, the executable's first byte in
memory, so that a position-independent executable resolves wherever it is loaded):
  header     "KVFT", u32 version, u32 function count, u32 row count, u32 string bytes
  functions  sorted by start: u32 start, u32 size, u32 name offset, u32 first row; a function's
             rows run up to the next function's first row
  rows       sorted by address: u32 address, u32 file offset, u32 line; a row holds from its
             address up to the next row of its function
  strings    NUL-terminated

usage: frameTable.py --nm NM --objcopy OBJCOPY EXECUTABLE
"""
import argparse
import bisect
import os
import re
import struct
import subprocess
import sys
import tempfile

SECTION = ".kelvane.frames"


# ---- ELF -------------------------------------------------------------------------------------


class Elf:
    def __init__(self, data):
        if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
            raise SystemExit("frameTable: only 64-bit little-endian ELF executables are supported")
        self.data = data
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
        headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
                   for i in range(shnum)]
        names = headers[shstrndx]
        self.sections = {}
        for h in headers:
            name = cstring(data, names[4] + h[0])
            self.sections[name] = data[h[4]:h[4] + h[5]]

    def section(self, name):
        return self.sections.get(name, b"")


def cstring(data, offset):
    return data[offset:data.index(b"\0", offset)].decode("utf-8", "replace")


# ---- DWARF line programs ---------------------------------------------------------------------


class Reader:
    def __init__(self, data, pos=0):
        self.data, self.pos = data, pos

    def u(self, fmt):
        v, = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return v

    def uleb(self, signed=False):
        result = shift = 0
        while True:
            b = self.data[self.pos]
            self.pos += 1
            result |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return result - (1 << shift) if signed and b & 0x40 else result

    def sleb(self):
        return self.uleb(signed=True)

    def string(self):
        end = self.data.index(b"\0", self.pos)
        s = self.data[self.pos:end].decode("utf-8", "replace")
        self.pos = end + 1
        return s


DW_FORM_block, DW_FORM_data1, DW_FORM_data2, DW_FORM_data4 = 0x09, 0x0B, 0x05, 0x06
DW_FORM_data8, DW_FORM_data16, DW_FORM_string, DW_FORM_strp = 0x07, 0x1E, 0x08, 0x0E
DW_FORM_line_strp, DW_FORM_udata, DW_FORM_strx = 0x1F, 0x0F, 0x1A
DW_FORM_strx1, DW_FORM_strx2, DW_FORM_strx4 = 0x25, 0x26, 0x28
DW_LNCT_path, DW_LNCT_directory_index = 1, 2


def read_form(r, form, offset_size, elf):
    if form == DW_FORM_string:
        return r.string()
    if form in (DW_FORM_line_strp, DW_FORM_strp):
        off = r.u("Q" if offset_size == 8 else "I")
        return cstring(elf.section(".debug_line_str" if form == DW_FORM_line_strp
                                   else ".debug_str"), off)
    if form == DW_FORM_udata:
        return r.uleb()
    sizes = {DW_FORM_data1: 1, DW_FORM_data2: 2, DW_FORM_data4: 4, DW_FORM_data8: 8,
             DW_FORM_data16: 16, DW_FORM_strx1: 1, DW_FORM_strx2: 2, DW_FORM_strx4: 4}
    if form in sizes:
        value = int.from_bytes(r.data[r.pos:r.pos + sizes[form]], "little")
        r.pos += sizes[form]
        return value
    if form == DW_FORM_block:
        r.pos += r.uleb()
        return None
    if form == DW_FORM_strx:
        r.uleb()
        return None
    raise SystemExit(f"frameTable: unsupported DWARF form {form:#x} in a line table header")


def entry_table(r, offset_size, elf):
    formats = [(r.uleb(), r.uleb()) for _ in range(r.u("B"))]
    entries = []
    for _ in range(r.uleb()):
        entry = {}
        for content, form in formats:
            entry[content] = read_form(r, form, offset_size, elf)
        entries.append(entry)
    return entries


def line_rows(elf):
    """Every row of every line program: (address, path, line, end_of_sequence)."""
    data = elf.section(".debug_line")
    rows = []
    pos = 0
    while pos < len(data):
        r = Reader(data, pos)
        length = r.u("I")
        offset_size = 4
        if length == 0xFFFFFFFF:
            length, offset_size = r.u("Q"), 8
        end = r.pos + length
        pos = end
        version = r.u("H")
        if version >= 5:
            r.u("B")  # address size
            r.u("B")  # segment selector size
        header_length = r.u("Q" if offset_size == 8 else "I")
        program = r.pos + header_length
        min_inst = r.u("B")
        if version >= 4:
            r.u("B")  # maximum operations per instruction
        r.u("B")  # default is_stmt
        line_base = r.u("b")
        line_range = r.u("B")
        opcode_base = r.u("B")
        lengths = [r.u("B") for _ in range(opcode_base - 1)]
        if version >= 5:
            dirs = [e.get(DW_LNCT_path, "") for e in entry_table(r, offset_size, elf)]
            files = [(e.get(DW_LNCT_path, ""), e.get(DW_LNCT_directory_index, 0))
                     for e in entry_table(r, offset_size, elf)]
        else:
            dirs = [""]
            while (d := r.string()) != "":
                dirs.append(d)
            files = [("", 0)]
            while (name := r.string()) != "":
                files.append((name, r.uleb()))
                r.uleb()
                r.uleb()
        paths = [file_path(name, dirs[d] if d < len(dirs) else "", d) for name, d in files]
        r.pos = program
        run_program(r, end, paths, min_inst, line_base, line_range, opcode_base, lengths, rows)
    return rows


def file_path(name, directory, index):
    # Directory 0 is the compilation directory; a relative name under it was already made relative
    # to the source root by the prefix map, so it is not joined.
    if name.startswith("/") or index == 0 or not directory:
        return os.path.normpath(name) if name else ""
    return os.path.normpath(os.path.join(directory, name))


def run_program(r, end, paths, min_inst, line_base, line_range, opcode_base, lengths, rows):
    def reset():
        return {"address": 0, "file": 1, "line": 1}

    s = reset()

    def emit(end_sequence=False):
        f = s["file"]
        rows.append((s["address"], paths[f] if f < len(paths) else "", s["line"], end_sequence))

    while r.pos < end:
        op = r.u("B")
        if op >= opcode_base:
            adjusted = op - opcode_base
            s["address"] += (adjusted // line_range) * min_inst
            s["line"] += line_base + adjusted % line_range
            emit()
        elif op == 0:
            size = r.uleb()
            after = r.pos + size
            sub = r.u("B")
            if sub == 1:  # end_sequence
                emit(True)
                s = reset()
            elif sub == 2:  # set_address
                s["address"] = int.from_bytes(r.data[r.pos:after], "little")
            r.pos = after
        elif op == 1:  # copy
            emit()
        elif op == 2:  # advance_pc
            s["address"] += r.uleb() * min_inst
        elif op == 3:  # advance_line
            s["line"] += r.sleb()
        elif op == 4:  # set_file
            s["file"] = r.uleb()
        elif op == 8:  # const_add_pc
            s["address"] += ((255 - opcode_base) // line_range) * min_inst
        elif op == 9:  # fixed_advance_pc
            s["address"] += r.u("H")
        else:  # set_column, negate_stmt, set_basic_block, prologue/epilogue, isa and unknown
            for _ in range(lengths[op - 1]):
                r.uleb()


# ---- function names --------------------------------------------------------------------------

OPERATOR = re.compile(r"operator(\(\)|\[\]|<=>|->\*|->|<<=|>>=|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--"
                      r"|[-+*/%^&|~!=<>,]=?)")
QUALIFIER = re.compile(r"( const| volatile| &&| &| noexcept)+")


def skip_group(name, i):
    """Index after the balanced group that opens at name[i]."""
    pairs = {"<": ">", "(": ")", "[": "]", "{": "}"}
    stack = [pairs[name[i]]]
    i += 1
    while i < len(name) and stack:
        c = name[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c == stack[-1]:
            stack.pop()
        i += 1
    return i


def short_name(name):
    """A demangled name without template argument lists, parameter lists, return type and clone
    suffixes: "ns::type::{lambda#1}::operator()"."""
    name = re.sub(r" \[clone [^\]]*\]", "", name).replace("[abi:cxx11]", "")
    out = ""
    i = 0
    while i < len(name):
        c = name[i]
        if name.startswith("operator", i) and (i == 0 or name[i - 1] in ": "):
            m = OPERATOR.match(name, i)
            if m:
                out += m.group(0)
                i = m.end()
                if name.startswith(" <", i):  # template operator: "operator< <int>"
                    i += 1
                continue
            # new, delete and conversion operators: the words up to their parameters
            j = i + len("operator")
            while j < len(name) and name[j] not in "(<":
                j += 1
            out += name[i:j]
            i = j
        elif name.startswith("(anonymous namespace)", i):
            out += "(anonymous namespace)"
            i += len("(anonymous namespace)")
        elif c == "{":
            end = skip_group(name, i)
            out += "{" + short_name(name[i + 1:end - 1]) + "}"
            i = end
        elif c in "<(":
            i = skip_group(name, i)
            if c == "(":
                m = QUALIFIER.match(name, i)
                if m:
                    i = m.end()
        elif c == " ":
            # Whatever stands before a blank at this level is a return type or a "thunk to".
            out = ""
            i += 1
        else:
            out += c
            i += 1
    return out


def functions(nm, executable):
    """(start, size, demangled name) of every defined code symbol, and __ehdr_start (None when
    the executable does not refer to it)."""
    out = subprocess.run([nm, "--defined-only", "--print-size", "--demangle", executable],
                         check=True, capture_output=True, text=True).stdout
    funcs, start = {}, None
    for line in out.splitlines():
        parts = line.split(" ", 3)
        if len(parts) == 3 and parts[2] == "__ehdr_start":
            start = int(parts[0], 16)
        if len(parts) < 4 or parts[2] not in ("t", "T", "W", "w"):
            continue
        address, size = int(parts[0], 16), int(parts[1], 16)
        if size:
            # Aliases share an address: keep one name, the same one on every build.
            funcs[address] = min(funcs.get(address, (size, parts[3])), (size, parts[3]))
    return sorted((a, s, n) for a, (s, n) in funcs.items()), start


# ---- the table -------------------------------------------------------------------------------


def is_project(path):
    return bool(path) and not path.startswith("/") and not path.startswith("..")


def build_table(funcs, rows):
    rows = sorted(rows, key=lambda r: r[0])  # stable: views at one address keep their order
    addresses = [r[0] for r in rows]
    chosen = []  # (start, size, name, [(address, path, line)])
    entry_of = {}
    for start, size, name in funcs:
        lo = bisect.bisect_left(addresses, start)
        hi = bisect.bisect_left(addresses, start + size)
        own = [r for r in rows[lo:hi] if not r[3]]
        if not own:
            continue
        short = short_name(name)
        located = locate(own)
        if is_project(own[0][1]):
            entry_of.setdefault(short, located[0][1:] if located else None)
            chosen.append([start, size, short, located])
        elif " [clone ." in name:
            chosen.append([start, size, short, located])  # kept if its base function is ours
    table = []
    for start, size, short, located in chosen:
        if short not in entry_of:
            continue
        if not located:
            entry = entry_of[short]
            if entry is None:
                continue
            located = [(start,) + entry]
        elif located[0][0] != start:
            located[0] = (start,) + located[0][1:]
        table.append((start, size, short, located))
    return table


def locate(own):
    """Rows of one function, each with a project location. Where several rows share an address
    (an inlined call begins there) the first project one, the statement of the function itself,
    holds; code inlined from outside the source root, or without a line, stays at the statement
    before it (at the function's start: the first project line of the function)."""
    first = next(((p, l) for _, p, l, _ in own if is_project(p) and l > 0), None)
    if first is None:
        return []
    out = []
    last = first
    for address, path, line, _ in own:
        if out and out[-1][0] == address:
            if not out[-1][3] and is_project(path) and line > 0:
                out[-1] = (address, path, line, True)
                last = (path, line)
            continue
        if is_project(path) and line > 0:
            last = (path, line)
            out.append((address, path, line, True))
        else:
            out.append((address,) + last + (False,))
    merged = []
    for address, path, line, _ in out:
        if not merged or merged[-1][1:] != (path, line):
            merged.append((address, path, line))
    return merged


def encode(table, ehdr_start):
    strings = bytearray()
    offsets = {}

    def intern(s):
        if s not in offsets:
            offsets[s] = len(strings)
            strings.extend(s.encode() + b"\0")
        return offsets[s]

    funcs = bytearray()
    rows = bytearray()
    count = 0
    for start, size, name, located in table:
        funcs += struct.pack("<IIII", start - ehdr_start, size, intern(name), count)
        for address, path, line in located:
            rows += struct.pack("<III", address - ehdr_start, intern(path), line)
            count += 1
    header = b"KVFT" + struct.pack("<IIII", 1, len(table), count, len(strings))
    return header + funcs + rows + strings


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--objcopy", default="objcopy")
    parser.add_argument("executable")
    args = parser.parse_args()

    with open(args.executable, "rb") as f:
        elf = Elf(f.read())
    funcs, ehdr_start = functions(args.nm, args.executable)
    if ehdr_start is None:
        return 0  # the resolver, which refers to __ehdr_start, is not linked in: no stacks here
    table = build_table(funcs, line_rows(elf))
    blob = encode(table, ehdr_start)
    with tempfile.NamedTemporaryFile(dir=os.path.dirname(os.path.abspath(args.executable)),
                                     suffix=".frames", delete=False) as f:
        f.write(blob)
    try:
        subprocess.run([args.objcopy, "--remove-section", SECTION, "--add-section",
                        f"{SECTION}={f.name}", "--set-section-flags", f"{SECTION}=readonly",
                        args.executable], check=True)
    finally:
        os.unlink(f.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
