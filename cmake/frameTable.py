#!/usr/bin/env python3
"""Embeds the frame table of an executable into it, as the non-loaded section .kelvane.frames.

The table maps the addresses of the project's own functions (code from files under the source
root, which the build's -ffile-prefix-map spells as relative paths) to a short function name and to
their source lines, so that a running process resolves a stack frame with a binary search instead
of reading its debug information. Library code inlined into such a function (std::function's call
operator, say) is given the line of the project's call that inlined it, read from the inlined
calls of .debug_info: a return address inside it then names the call, wherever the compiler laid
the library's instructions out. Frames of any other code are left out on purpose: they are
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
        length = r.uleb()
        r.pos += length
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
    """Every row of every line program: (address, path, line, end_of_sequence); and each program's
    file paths by its offset in .debug_line, which the inlined calls' file numbers index."""
    data = elf.section(".debug_line")
    rows = []
    files_at = {}
    pos = 0
    while pos < len(data):
        start = pos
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
        files_at[start] = paths
        r.pos = program
        run_program(r, end, paths, min_inst, line_base, line_range, opcode_base, lengths, rows)
    return rows, files_at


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


# ---- inlined calls ---------------------------------------------------------------------------

DW_TAG_compile_unit, DW_TAG_partial_unit, DW_TAG_inlined_subroutine = 0x11, 0x3C, 0x1D
DW_AT_stmt_list, DW_AT_low_pc, DW_AT_high_pc, DW_AT_ranges = 0x10, 0x11, 0x12, 0x55
DW_AT_call_file, DW_AT_call_line, DW_AT_rnglists_base = 0x58, 0x59, 0x74
DW_FORM_addr, DW_FORM_indirect, DW_FORM_implicit_const = 0x01, 0x16, 0x21
DW_UT_compile, DW_UT_partial = 1, 3
# Bytes of each fixed-size form: "o" is the unit's offset size, "a" its address size.
FIXED_FORMS = {0x01: "a", 0x05: 2, 0x06: 4, 0x07: 8, 0x0B: 1, 0x0C: 1, 0x0E: "o", 0x10: "o",
               0x11: 1, 0x12: 2, 0x13: 4, 0x14: 8, 0x17: "o", 0x19: 0, 0x1C: 4, 0x1D: "o",
               0x1E: 16, 0x1F: "o", 0x20: 8, 0x24: 8, 0x25: 1, 0x26: 2, 0x27: 3,
               0x28: 4, 0x29: 1, 0x2A: 2, 0x2B: 3, 0x2C: 4, 0x1F20: "o", 0x1F21: "o"}
ULEB_FORMS = {0x0D, 0x0F, 0x15, 0x1A, 0x1B, 0x22, 0x23, 0x1F01, 0x1F02}  # 0x0D is signed
BLOCK_FORMS = {0x03: 2, 0x04: 4, 0x09: None, 0x0A: 1, 0x18: None}  # length size; None: uleb
WANTED = {DW_TAG_compile_unit: {DW_AT_stmt_list, DW_AT_low_pc, DW_AT_rnglists_base},
          DW_TAG_partial_unit: {DW_AT_stmt_list, DW_AT_low_pc, DW_AT_rnglists_base},
          DW_TAG_inlined_subroutine: {DW_AT_low_pc, DW_AT_high_pc, DW_AT_ranges,
                                      DW_AT_call_file, DW_AT_call_line}}


def abbreviations(data, pos):
    """code -> (tag, has children, [(attribute, form, implicit value)])"""
    r = Reader(data, pos)
    table = {}
    while code := r.uleb():
        tag, children, attributes = r.uleb(), r.u("B"), []
        while True:
            attribute, form = r.uleb(), r.uleb()
            if attribute == 0 and form == 0:
                break
            attributes.append((attribute, form, r.sleb() if form == DW_FORM_implicit_const else 0))
        table[code] = (tag, children, attributes)
    return table


def attribute_value(r, form, implicit, offset_size, address_size):
    """The value of a numeric attribute, or None after skipping any other kind."""
    if form == DW_FORM_indirect:
        return attribute_value(r, r.uleb(), implicit, offset_size, address_size)
    if form == DW_FORM_implicit_const:
        return implicit
    if form in FIXED_FORMS:
        size = FIXED_FORMS[form]
        size = offset_size if size == "o" else address_size if size == "a" else size
        value = int.from_bytes(r.data[r.pos:r.pos + size], "little")
        r.pos += size
        return value
    if form in ULEB_FORMS:
        return r.sleb() if form == 0x0D else r.uleb()
    if form in BLOCK_FORMS:
        size = BLOCK_FORMS[form]
        length = r.uleb() if size is None else r.u({1: "B", 2: "H", 4: "I"}[size])
        r.pos += length
        return None
    if form == DW_FORM_string:
        r.string()
        return None
    raise SystemExit(f"frameTable: unsupported DWARF form {form:#x} in .debug_info")


def address_ranges(elf, unit, value, form, version):
    """[(start, end)] of a DW_AT_ranges value."""
    if version < 5:  # .debug_ranges: address pairs, a base selection, a (0, 0) end
        r, base, out = Reader(elf.section(".debug_ranges"), value), unit["base"], []
        fmt, top = ("Q", 2**64 - 1) if unit["address_size"] == 8 else ("I", 2**32 - 1)
        while True:
            start, end = r.u(fmt), r.u(fmt)
            if start == 0 and end == 0:
                return out
            if start == top:
                base = end
            else:
                out.append((base + start, base + end))
    data = elf.section(".debug_rnglists")
    if form == 0x23:  # rnglistx: an index into the offsets after the unit's rnglists base
        r = Reader(data, unit["rnglists_base"] + value * unit["offset_size"])
        value = unit["rnglists_base"] + r.u("Q" if unit["offset_size"] == 8 else "I")
    r, base, out = Reader(data, value), unit["base"], []
    fmt = "Q" if unit["address_size"] == 8 else "I"
    while (kind := r.u("B")) != 0:
        if kind == 4:  # offset_pair
            start, end = r.uleb(), r.uleb()
            out.append((base + start, base + end))
        elif kind == 5:  # base_address
            base = r.u(fmt)
        elif kind == 6:  # start_end
            start, end = r.u(fmt), r.u(fmt)
            out.append((start, end))
        elif kind == 7:  # start_length
            start = r.u(fmt)
            out.append((start, start + r.uleb()))
        else:  # the forms that index .debug_addr, which a split unit alone uses
            raise SystemExit(f"frameTable: unsupported range list entry {kind} in .debug_rnglists")
    return out


def inlined_calls(elf, files_at):
    """(start, end, depth, path, line) of every range of code inlined by a call in a project
    file; depth is the call's nesting in its unit."""
    data = elf.section(".debug_info")
    abbrev_data = elf.section(".debug_abbrev")
    tables = {}
    calls = []
    pos = 0
    while pos < len(data):
        r = Reader(data, pos)
        length, offset_size = r.u("I"), 4
        if length == 0xFFFFFFFF:
            length, offset_size = r.u("Q"), 8
        pos = r.pos + length
        version = r.u("H")
        if version >= 5:
            unit_type, address_size = r.u("B"), r.u("B")
            abbrev_at = r.u("Q" if offset_size == 8 else "I")
            if unit_type not in (DW_UT_compile, DW_UT_partial):
                continue
        else:
            abbrev_at = r.u("Q" if offset_size == 8 else "I")
            address_size = r.u("B")
        if abbrev_at not in tables:
            tables[abbrev_at] = abbreviations(abbrev_data, abbrev_at)
        table = tables[abbrev_at]
        unit = {"offset_size": offset_size, "address_size": address_size, "base": 0,
                "rnglists_base": 0, "paths": []}
        depth = 0
        while r.pos < pos:
            code = r.uleb()
            if code == 0:
                depth -= 1
                continue
            tag, children, attributes = table[code]
            wanted = WANTED.get(tag, ())
            values = {}
            for attribute, form, implicit in attributes:
                value = attribute_value(r, form, implicit, offset_size, address_size)
                if attribute in wanted:
                    values[attribute] = (value, form)
            if tag in (DW_TAG_compile_unit, DW_TAG_partial_unit):
                unit["base"] = values.get(DW_AT_low_pc, (0, 0))[0]
                unit["rnglists_base"] = values.get(DW_AT_rnglists_base, (0, 0))[0]
                unit["paths"] = files_at.get(values.get(DW_AT_stmt_list, (None, 0))[0], [])
            elif tag == DW_TAG_inlined_subroutine and DW_AT_call_file in values:
                index = values[DW_AT_call_file][0]
                path = unit["paths"][index] if index < len(unit["paths"]) else ""
                line = values.get(DW_AT_call_line, (0, 0))[0]
                if is_project(path) and line > 0:
                    for start, end in inline_ranges(elf, unit, values, version):
                        calls.append((start, end, depth, path, line))
            if children:
                depth += 1
    return calls


def inline_ranges(elf, unit, values, version):
    if DW_AT_ranges in values:
        value, form = values[DW_AT_ranges]
        return address_ranges(elf, unit, value, form, version)
    if DW_AT_low_pc in values and DW_AT_high_pc in values:
        low = values[DW_AT_low_pc][0]
        high, form = values[DW_AT_high_pc]
        return [(low, high if form == DW_FORM_addr else low + high)]
    return []


def innermost_calls(calls):
    """Non-overlapping (start, end, path, line), sorted, each from the innermost call whose
    inlined code covers it. Inlined ranges nest: a call's range lies within its caller's."""
    out = []
    stack = []  # (end, path, line) of the calls covering the position, innermost last
    at = 0

    def emit(end):
        nonlocal at
        if stack and at < end:
            out.append((at, end) + stack[-1][1:])
        at = max(at, end)

    for start, end, _, path, line in sorted(calls, key=lambda c: (c[0], -c[1], c[2])):
        while stack and stack[-1][0] <= start:
            emit(stack[-1][0])
            stack.pop()
        emit(start)
        stack.append((min(end, stack[-1][0]) if stack else end, path, line))
    while stack:
        emit(stack[-1][0])
        stack.pop()
    return out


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


def build_table(funcs, rows, calls=()):
    rows = sorted(rows, key=lambda r: r[0])  # stable: views at one address keep their order
    addresses = [r[0] for r in rows]
    calls = innermost_calls(calls)
    call_starts = [c[0] for c in calls]
    chosen = []  # (start, size, name, [(address, path, line)])
    entry_of = {}
    for start, size, name in funcs:
        lo = bisect.bisect_left(addresses, start)
        hi = bisect.bisect_left(addresses, start + size)
        own = [r for r in rows[lo:hi] if not r[3]]
        if not own:
            continue
        short = short_name(name)
        first = max(bisect.bisect_right(call_starts, start) - 1, 0)
        last = bisect.bisect_left(call_starts, start + size)
        inlined = [(max(s, start), min(e, start + size), path, line)
                   for s, e, path, line in calls[first:last] if e > start and s < start + size]
        located = [r for r in locate(own, inlined) if r[0] < start + size]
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


def locate(own, inlined=()):
    """Rows of one function, each with a project location. Where several rows share an address
    (an inlined call begins there) the first project one, the statement of the function itself,
    holds. Code inlined from outside the source root takes the line of the innermost project call
    that inlined it (inlined: sorted, non-overlapping (start, end, path, line) within the
    function), wherever the compiler placed it; code without either, or without a line, stays at
    the statement before it (at the function's start: the first project line of the function)."""
    first = next(((p, l) for _, p, l, _ in own if is_project(p) and l > 0), None)
    if first is None:
        return []
    statements = []  # (address, project location or None), one per address
    for address, path, line, _ in own:
        location = (path, line) if is_project(path) and line > 0 else None
        if statements and statements[-1][0] == address:
            if statements[-1][1] is None:
                statements[-1] = (address, location)
            continue
        statements.append((address, location))
    starts = [a for a, _ in statements]
    # A location changes where a row or an inlined call begins, and where a call ends.
    edges = {a for s, e, *_ in inlined for a in (s, e) if a >= starts[0]}
    points = sorted(set(starts) | edges)
    inlined_starts = [c[0] for c in inlined]
    out = []
    last = first
    for address in points:
        location = statements[bisect.bisect_right(starts, address) - 1][1]
        if location is not None:
            last = location
        else:
            i = bisect.bisect_right(inlined_starts, address) - 1
            if i >= 0 and address < inlined[i][1]:
                location = inlined[i][2:]
            else:
                location = last
        if not out or out[-1][1:] != location:
            out.append((address,) + location)
    return out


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
    rows, files_at = line_rows(elf)
    table = build_table(funcs, rows, inlined_calls(elf, files_at))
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
