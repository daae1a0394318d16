#!/usr/bin/env python3
"""Checks the Windows resources of a built executable: the version resource (texts, and fixed
versions of the project's version with a fourth part 0), the manifest (asInvoker, uiAccess false,
Common Controls 6.0.0.0, per-monitor DPI awareness) and the icon group 32512 with its one
256 x 256 image of 16 colours, equal to the image of the icon file.

  check-resources.py <program.exe> <icon.ico> <version, e.g. 2.0.1>
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def read_resources(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{path} is not a PE file")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    if resource_rva == 0:
        return {}
    sections = []
    table = optional + optional_size
    for i in range(sections_count):
        _, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
        sections.append((vaddr, max(vsize, rawsize), rawptr))

    def offset(rva):
        for vaddr, size, rawptr in sections:
            if vaddr <= rva < vaddr + size:
                return rawptr + rva - vaddr
        raise SystemExit(f"RVA {rva:#x} outside every section")

    base = offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    resources = {}
    for kind, kind_target in entries(0):
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            for _, lang_target in entries(name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + lang_target)
                resources[(kind, name)] = data[offset(rva):offset(rva) + size]
    return resources


def version_text(block, key):
    needle = (key + "\0").encode("utf-16-le")
    at = block.find(needle)
    if at < 0:
        return None
    at += len(needle)
    at += (-at) % 4  # values start on a 32-bit boundary
    end = at
    while block[end:end + 2] != b"\0\0":
        end += 2
    return block[at:end].decode("utf-16-le")


def main():
    exe, ico, project_version = sys.argv[1:4]
    major, minor, patch = (int(part) for part in project_version.split("."))
    resources = read_resources(exe)
    problems = []

    version = resources.get((RT_VERSION, 1))
    if not version:
        problems.append("no version resource")
    else:
        expected = {"FileDescription": "Vantorin Setup", "ProductName": "Vantorin Setup",
                    "FileVersion": project_version, "ProductVersion": project_version, "CompanyName": "Vantorin"}
        for key, value in expected.items():
            if version_text(version, key) != value:
                problems.append(f"{key} is {version_text(version, key)!r}, not {value!r}")
        if not version_text(version, "LegalCopyright"):
            problems.append("no LegalCopyright")
        fixed = version.find(struct.pack("<I", 0xFEEF04BD))
        if fixed < 0:
            problems.append("no fixed file information")
        else:
            file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", version, fixed + 8)
            ms, ls = major << 16 | minor, patch << 16
            if (file_ms, file_ls, product_ms, product_ls) != (ms, ls, ms, ls):
                problems.append(f"fixed file and product versions are not {project_version}.0")

    manifest = resources.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    for needle in ('level="asInvoker"', 'uiAccess="false"', 'name="Microsoft.Windows.Common-Controls"',
                   'version="6.0.0.0"', ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>"):
        if needle not in manifest:
            problems.append(f"manifest lacks {needle}")

    group = resources.get((RT_GROUP_ICON, 32512))
    if not group:
        problems.append("no icon group 32512")
    else:
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        if kind != 1 or count != 1:
            problems.append(f"icon group holds {count} images, not one")
        width, height, colours, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
        if (width, height, colours, bits) != (0, 0, 16, 4):
            problems.append(f"icon image is {width}x{height}, {colours} colours, {bits} bits")
        image = resources.get((RT_ICON, icon_id))
        icon_file = open(ico, "rb").read()
        file_size, file_offset = struct.unpack_from("<II", icon_file, 6 + 8)
        if image != icon_file[file_offset:file_offset + file_size] or size != file_size:
            problems.append("the icon image differs from the icon file's")

    if problems:
        print("\n".join(f"{exe}: {p}" for p in problems))
        sys.exit(1)
    print(f"{exe}: version, manifest and icon group 32512 as expected")


if __name__ == "__main__":
    main()
