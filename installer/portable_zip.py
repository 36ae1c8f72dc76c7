#!/usr/bin/env python3
"""Writes the portable zip of one product, the same bytes every time from the same files:

    portable_zip.py OUT_ZIP FILE...

The files go in at the top of the zip, in the order given, as plain files (rw-r--r--),
deflated at level 9. Every entry carries one time: SOURCE_DATE_EPOCH if it is set (as
scripts/package.sh sets it, to the last commit's time), otherwise 1980-01-01, the first
time a zip can hold. Nothing else of the build machine (owner, file times) goes in."""
import os
import sys
import time
import zipfile
from pathlib import Path


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return (1980, 1, 1, 0, 0, 0)
    stamp = time.gmtime(max(int(epoch), 315532800))  # zip times start in 1980
    return stamp[:5] + (stamp[5] // 2 * 2,)  # to the two seconds a zip time resolves


def main(out_zip, files):
    when = entry_time()
    out = Path(out_zip)
    partial = out.with_name(out.name + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        for name in files:
            info = zipfile.ZipInfo(Path(name).name, date_time=when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = 0o100644 << 16
            archive.writestr(info, Path(name).read_bytes(), compresslevel=9)
    partial.replace(out)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
