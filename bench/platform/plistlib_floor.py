#!/usr/bin/env python3
"""Python's plistlib writing the tree PlatformBenchmarks.cpp writes: the floor of the platform's
property-list writer. Prints the median of five runs in the layout of the benchmark programs."""

import plistlib
import statistics
import time

RECORDS = 40000  # as kPlistRecords in PlatformBenchmarks.cpp


def tree():
    records = [
        {
            "name": f"Item {i} & more",
            "index": i,
            "ratio": i * 0.25 + 0.125,
            "enabled": i % 2 == 0,
            "tags": ["alpha", "beta"],
        }
        for i in range(RECORDS)
    ]
    return {"records": records, "version": 3}


def main():
    value = tree()
    times = []
    size = 0
    for _ in range(5):
        start = time.perf_counter()
        size = len(plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True))
        times.append(time.perf_counter() - start)
    print(f"BM_PlistWrite_PythonPlistlib_median {statistics.median(times) * 1000:12.1f} ms  ({size} bytes)")


if __name__ == "__main__":
    main()
